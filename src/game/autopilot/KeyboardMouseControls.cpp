/*
 * Turns the autopilot's walk, turn and press orders into key and mouse events fed to
 * engine::InputFeed. A frame runs from BeginFrame, which lets go of the last frame's taps and
 * clears the orders, to EndFrame, which sends the walk and turn gathered in between. Presses go
 * out at once and last until the next BeginFrame, while holds stay down until they are ended. Both
 * kinds share the key lists and the left-button flags, so a press is refused while its key or
 * button is already down.
 */
#include "game/autopilot/KeyboardMouseControls.h"

#include <algorithm>

#include "engine/prefs/Prefs.h"
#include "game/core/PrefKeys.h"
#include "game/movement/Camera_Look.h"

namespace Varkhold {

namespace {

using engine::KeyCode;
using engine::Vector2;

// Mouse pixels are worth 0.1 of an axis unit; the view turns by that times its speed and the
// player's sensitivity.
constexpr float kAxisPerPixel = 0.1f;
// A direction component beyond cos(67.5 degrees) takes its key: eight directions in all.
constexpr float kKeyThreshold = 0.38f;

std::optional<KeyCode> KeyOf(Control control) {
  switch (control) {
    case Control::Use:
    case Control::LeaveHiding:
    case Control::CloseNote:
    case Control::InstructionOk:
    case Control::NextLevel:
      return KeyCode::E;
    case Control::Inventory:
      return KeyCode::Tab;
    case Control::InventoryRight:
      return KeyCode::D;
    case Control::Flashlight:
      return KeyCode::F;
    // InventoryUse and Restart are left to their on-screen buttons, while Escape and Fire become a
    // click in place.
    case Control::InventoryUse:
    case Control::Restart:
    case Control::Escape:
    case Control::Fire:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

bool KeyboardMouseControls::Held(KeyCode key) const {
  return std::find(held_.begin(), held_.end(), key) != held_.end();
}

// Feeds an event only on a change, so held_ lists a key at most once and callers may repeat the
// same state each frame.
void KeyboardMouseControls::SetKey(KeyCode key, bool down) {
  if (down == Held(key)) return;
  if (down) {
    held_.push_back(key);
    engine::InputFeed::KeyDown(key);
  } else {
    std::erase(held_, key);
    engine::InputFeed::KeyUp(key);
  }
}

void KeyboardMouseControls::BeginFrame() {
  for (KeyCode key : pressed_) SetKey(key, false);
  pressed_.clear();
  if (clicked_) engine::InputFeed::MouseButtonUp(0);
  clicked_ = false;
  // Orders last one frame: unless a walk is given again before EndFrame, the player is brought to
  // a stop.
  walk_ = {0, 0};
  turnYaw_ = turnPitch_ = 0;
}

void KeyboardMouseControls::EndFrame() {
  // Keys tapped this frame are left alone here; otherwise the walk state would release them before
  // the tap had lasted a frame.
  auto want = [this](KeyCode key, bool down) {
    if (std::find(pressed_.begin(), pressed_.end(), key) == pressed_.end()) SetKey(key, down);
  };
  struct Pair {
    KeyCode key, opposite;
    bool wanted;
  };
  // For a unit direction 30 degrees right of forward, x is 0.5 and y 0.87, so W and D are both
  // held; at 20 degrees x is 0.34 and W alone is.
  const Pair pairs[] = {{KeyCode::W, KeyCode::S, walk_.y > kKeyThreshold},
                        {KeyCode::S, KeyCode::W, walk_.y < -kKeyThreshold},
                        {KeyCode::D, KeyCode::A, walk_.x > kKeyThreshold},
                        {KeyCode::A, KeyCode::D, walk_.x < -kKeyThreshold}};
  const bool stopping = walk_ == Vector2{0, 0};
  for (const Pair& p : pairs) {
    // A released key's axis glides back to rest for a third of a second, and the player walks
    // on at full speed all that while; a tap of the opposite key snaps it to rest at once.
    if (stopping && Held(p.key) && std::find(pressed_.begin(), pressed_.end(), p.key) == pressed_.end() &&
        !Held(p.opposite)) {
      SetKey(p.key, false);
      SetKey(p.opposite, true);
      // Listing the opposite key as a tap keeps the loop below from lifting it, and the next
      // BeginFrame releases it.
      pressed_.push_back(p.opposite);
    }
  }
  for (const Pair& p : pairs) want(p.key, p.wanted);

  Camera_Look* look = Camera_Look::Instance.Get();
  if (!look || (turnYaw_ == 0 && turnPitch_ == 0)) return;
  const float s = engine::Prefs::GetFloat(PrefKeys::MouseSensivity, PrefKeys::MouseSensivityDefault);
  // These values are divisors below; at zero the turn is dropped for this frame.
  if (s <= 0 || look->horizontalRotationSpeed == 0 || look->verticalRotationSpeed == 0) return;
  // With a speed of 2 and a sensitivity of 1.5, a pixel turns 0.1 * 2 * 1.5 = 0.3, so a yaw of 6
  // takes 20 pixels.
  const float dx = turnYaw_ / (kAxisPerPixel * look->horizontalRotationSpeed * s);
  const float dy = -turnPitch_ / (kAxisPerPixel * look->verticalRotationSpeed * s);
  engine::InputFeed::MouseDelta({dx, dy});
}

void KeyboardMouseControls::ReleaseAll() {
  // Walks a copy, because SetKey erases from held_.
  for (KeyCode key : std::vector<KeyCode>(held_)) SetKey(key, false);
  pressed_.clear();
  if (clicked_ || holdingPointer_) engine::InputFeed::MouseButtonUp(0);
  if (holdingBlue_) engine::InputFeed::MouseButtonUp(1);
  clicked_ = holdingPointer_ = holdingUse_ = holdingBlue_ = false;
}

bool KeyboardMouseControls::Available(Control control) const {
  if (KeyOf(control) || control == Control::Escape || control == Control::Fire) return true;
  // A locked cursor cannot be pointed at a button, so controls without a key need it unlocked.
  return ControlButton(control) && engine::Cursor::LockState() != engine::CursorLockMode::Locked;
}

bool KeyboardMouseControls::Press(Control control) {
  if (control == Control::Escape || control == Control::Fire) return ClickInPlace();
  if (std::optional<KeyCode> key = KeyOf(control)) {
    // A key that is already down would give no new key-down event, so the caller has to try again
    // once it is up.
    if (Held(*key)) return false;
    SetKey(*key, true);
    pressed_.push_back(*key);
    return true;
  }
  engine::GameObject* button = ControlButton(control);
  return button && PressButton(*button);
}

bool KeyboardMouseControls::PressButton(engine::GameObject& button) {
  if (clicked_ || holdingPointer_ || engine::Cursor::LockState() == engine::CursorLockMode::Locked)
    return false;
  std::optional<engine::Vector2> at = engine::Input::ResolveUiPoint(button);
  if (!at) return false;
  // The pointer has to be on the button before the left button goes down.
  engine::InputFeed::MouseMove(*at, false);
  engine::InputFeed::MouseButtonDown(0);
  clicked_ = true;
  return true;
}

bool KeyboardMouseControls::ClickInPlace() {
  if (clicked_ || holdingPointer_) return false;
  engine::InputFeed::MouseButtonDown(0);
  clicked_ = true;
  return true;
}

void KeyboardMouseControls::HoldBlueLight(bool down) {
  if (down == holdingBlue_) return;
  holdingBlue_ = down;
  if (down)
    engine::InputFeed::MouseButtonDown(1);
  else
    engine::InputFeed::MouseButtonUp(1);
}

void KeyboardMouseControls::HoldUse(bool down) {
  holdingUse_ = down;
  SetKey(KeyCode::E, down);
}

void KeyboardMouseControls::HoldPointer(bool down) {
  // A click and a hold share the left button, so a hold asked for during a click is ignored and
  // must be asked for again.
  if (down == holdingPointer_ || clicked_) return;
  holdingPointer_ = down;
  if (down)
    engine::InputFeed::MouseButtonDown(0);
  else
    engine::InputFeed::MouseButtonUp(0);
}

}  // namespace Varkhold
