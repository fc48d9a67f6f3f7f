// Toggle: an on/off control; a click flips it. onValueChanged runs only on a change.
// The graphic (a check mark) is shown while on.
#pragma once

#include "engine/content/Event.h"
#include "engine/content/TypeRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle final : public Selectable, public IPointerClickHandler {
 public:
  Ref<Graphic> graphic;
  ValueEvent<bool> onValueChanged;

  static void Register(TypeBuilder<Toggle>& t);
  void Awake() override;

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(PointerEventData& eventData) override;

 private:
  void Set(bool on, bool notify);
  bool isOn_ = true;
};

}  // namespace engine
