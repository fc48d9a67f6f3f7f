/*
 * Holds an on/off state and shows it by enabling or disabling graphic; clicks and calls from code
 * both go through Set.
 */
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::Register(TypeBuilder<Toggle>& t) {
  RegisterSelectable(t);
  t.Field("isOn", &Toggle::isOn_)
      .Field("graphic", &Toggle::graphic)
      .Field("onValueChanged", &Toggle::onValueChanged)
      .Op("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::Awake() {
  // Set returns early on an unchanged state, so the loaded state has to be shown here.
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::SetIsOn(bool on) {
  Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
  Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  isOn_ = on;
  if (Graphic* g = graphic.Get()) g->SetEnabled(on);
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace engine
