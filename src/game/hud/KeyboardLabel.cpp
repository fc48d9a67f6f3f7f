/*
 * Swaps the wording of labels and player texts between key names and touch-button names. The
 * scheme is asked for at the moment of each call, so text that is already filled in does not
 * follow a later change of scheme.
 */
#include "game/hud/KeyboardLabel.h"

#include <array>
#include <utility>

#include "engine/content/FieldCodec.h"
#include "engine/ui/Text.h"
#include "game/level/GameManager.h"

namespace Varkhold {

namespace {

struct ControlName {
  const char* token;
  const char* keyboard;
  const char* touch;
};

// clang-format off
constexpr std::array<ControlName, 5> kControls{{
    {"{use}",   "E",                     "the USE button"},
    {"{light}", "F",                     "the LIGHT button"},
    {"{bag}",   "Tab",                   "the BAG button"},
    {"{pause}", "Escape",                "the pause button"},
    {"{leave}", "E",                     "the LEAVE button"},
}};
// clang-format on

void CheckLabel(const KeyboardLabel& label, engine::ValidationReport& report) {
  // Start passes over an object without a Text silently, so this report is what brings the mistake
  // to light.
  if (!label.gameObject.GetComponent<engine::Text>())
    report.Error(label, "a KeyboardLabel needs a Text on the same object (add one, or move the label)");
}

}  // namespace

void KeyboardLabel::Register(engine::TypeBuilder<KeyboardLabel>& t) {
  t.Field("keyboardText", &KeyboardLabel::keyboardText);
  t.Validate(CheckLabel);
}

void KeyboardLabel::Start() {
  if (!KeyboardAndMouse()) return;
  if (auto* text = GetComponent<engine::Text>()) text->SetText(keyboardText);
}

std::string WithControlNames(std::string text) {
  const bool keyboard = KeyboardAndMouse();
  for (const ControlName& control : kControls) {
    const std::string token = control.token;
    const std::string name = keyboard ? control.keyboard : control.touch;
    // The search resumes behind the inserted name, so a name is never scanned again. With the
    // keyboard, "Press {use}" matches at 6, its 5 characters become "E", and the search goes on
    // from 7.
    for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + name.size()))
      text.replace(at, token.size(), name);
  }
  return text;
}

}  // namespace Varkhold
