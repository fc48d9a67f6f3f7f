// Dropdown: a choice among labelled options; the caption shows the chosen one.
//
// - value is an index into options, always clamped to them (0 with no options).
//   onValueChanged runs only when the value changes; SetValueWithoutNotify skips it.
// - Changing options does not refresh the caption by itself: call RefreshShownValue
//   (ClearOptions resets the value to 0 silently and refreshes).
// - A click opens a list of the options under the control (as its child "Dropdown List", so it
//   draws over the control and its children but under later siblings); picking one sets the
//   value and closes the list, clicking the control again closes it.
#pragma once

#include <string>
#include <vector>

#include "engine/content/Event.h"
#include "engine/content/FieldCodec.h"
#include "engine/content/TypeRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

struct OptionData {
  std::string text;
  OptionData() = default;
  OptionData(std::string label) : text(std::move(label)) {}
};

template <>
struct FieldCodec<OptionData> {
  static std::string TypeName() { return "Option"; }
  static void Read(const nlohmann::json& j, OptionData& v, LoadContext& ctx) {
    if (j.is_string())
      v.text = j.get<std::string>();
    else if (j.is_object() && j.contains("text") && j["text"].is_string())
      v.text = j["text"].get<std::string>();
    else
      ctx.Error("expected an option label (a string or {\"text\": ...}), got " + JsonKind(j));
  }
  static nlohmann::json Write(const OptionData& v) { return v.text; }
};

class Dropdown final : public Selectable, public IPointerClickHandler {
 public:
  std::vector<OptionData> options;
  Ref<Text> captionText;
  ValueEvent<int> onValueChanged;

  static void Register(TypeBuilder<Dropdown>& t);
  void Awake() override;
  void OnDisable() override;

  int Value() const { return value_; }
  void SetValue(int value);
  void SetValueWithoutNotify(int value);
  void RefreshShownValue();
  void ClearOptions();
  void AddOptions(const std::vector<std::string>& labels);
  void AddOptions(const std::vector<OptionData>& more);

  // The option list.
  void Show();
  void Hide();
  bool IsExpanded() const { return static_cast<bool>(list_); }

  void OnPointerClick(PointerEventData& eventData) override;

 private:
  int Clamped(int value) const;
  int value_ = 0;
  Ref<GameObject> list_;
};

}  // namespace engine
