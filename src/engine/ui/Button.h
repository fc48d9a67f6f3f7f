// Button: runs onClick when clicked (pressed and released over it), and onPointerDown /
// onPointerUp on press and release, all only while interactable.
//
// With a pressedSprite and an Image as targetGraphic, the image shows that sprite while held.
#pragma once

#include "engine/content/Event.h"
#include "engine/content/TypeRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Button final : public Selectable,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
 public:
  Event onClick;
  Event onPointerDown;
  Event onPointerUp;
  Sprite pressedSprite;

  static void Register(TypeBuilder<Button>& t);

  // Runs the click as if the button had been clicked (when interactable).
  void Click();

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerClick(PointerEventData& eventData) override;
  void OnDisable() override;

 private:
  void Release();
  Sprite restSprite_;
  bool swapped_ = false;
};

}  // namespace engine
