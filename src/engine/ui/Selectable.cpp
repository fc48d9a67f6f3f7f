/*
 * Answers whether a control may react right now, asking CanvasGroup last.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && CanvasGroup::InteractableOf(gameObject);
}

}  // namespace engine
