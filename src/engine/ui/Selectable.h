// Selectable: the base of UI controls (Button, Slider, Toggle, Dropdown).
//
// A control reacts to the pointer only while it is interactable: its own flag on, active and
// enabled, and no CanvasGroup above it with interactable off. A control that is not
// interactable still blocks the pointer from what lies beneath it.
#pragma once

#include "engine/content/FieldCodec.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Selectable : public Component {
 public:
  bool interactable = true;
  // The graphic that shows the control's state (pressed sprite, tint); may be empty.
  Ref<Graphic> targetGraphic;

  bool IsInteractable() const;
  void SetInteractable(bool value) { interactable = value; }

 protected:
  // The fields and operations every control registers.
  template <class T>
  static void RegisterSelectable(TypeBuilder<T>& t) {
    t.Field("interactable", static_cast<bool T::*>(&Selectable::interactable))
        .Field("targetGraphic", static_cast<Ref<Graphic> T::*>(&Selectable::targetGraphic))
        .Op("SetInteractable", static_cast<void (T::*)(bool)>(&Selectable::SetInteractable));
  }
};

}  // namespace engine
