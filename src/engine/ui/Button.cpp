/*
 * Turns pointer events into the button's own events and swaps the image's sprite while it is held.
 * A press saves the resting sprite, and both release and disabling put it back through Release,
 * which does nothing unless a swap is pending.
 */
#include "engine/ui/Button.h"

#include "engine/ui/Image.h"

namespace engine {

void Button::Register(TypeBuilder<Button>& t) {
  RegisterSelectable(t);
  t.Field("onClick", &Button::onClick)
      .Field("onPointerDown", &Button::onPointerDown)
      .Field("onPointerUp", &Button::onPointerUp)
      .Field("pressedSprite", &Button::pressedSprite)
      .Op("Click", &Button::Click);
}

void Button::Click() {
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  if (auto* image = dynamic_cast<Image*>(targetGraphic.Get()); image && pressedSprite) {
    restSprite_ = image->sprite;
    image->sprite = pressedSprite;
    swapped_ = true;
  }
  onPointerDown.Invoke();
}

void Button::OnPointerUp(PointerEventData&) {
  // Read before Release clears the flag, so a button made non-interactable in mid-press still
  // reports the release if its sprite had been swapped.
  bool wasPressed = swapped_;
  Release();
  if (IsInteractable() || wasPressed) onPointerUp.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
  Click();
}

void Button::OnDisable() {
  Release();
}

void Button::Release() {
  if (!swapped_) return;
  swapped_ = false;
  if (auto* image = dynamic_cast<Image*>(targetGraphic.Get())) image->sprite = restSprite_;
}

}  // namespace engine
