/*
 * Static entry points that pass pointer input to the single UiSystem, which holds the pointer
 * state, plus a helper that finds where an element lies on screen.
 */
#include "engine/ui/EventSystem.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UiSystem.h"

namespace engine {

float EventSystem::dragThreshold = 10;

void EventSystem::PointerDown(int pointerId, Vector2 screenPosition) {
  UiSystem::Get().PointerDown(pointerId, screenPosition);
}
void EventSystem::PointerMove(int pointerId, Vector2 screenPosition) {
  UiSystem::Get().PointerMove(pointerId, screenPosition);
}
void EventSystem::PointerUp(int pointerId, Vector2 screenPosition) {
  UiSystem::Get().PointerUp(pointerId, screenPosition);
}
void EventSystem::CancelAll() {
  UiSystem::Get().CancelAll();
}
GameObject* EventSystem::Raycast(Vector2 screenPosition) {
  return UiSystem::Get().Raycast(screenPosition);
}

// The checks run from the object up to its root canvas, and the first that fails yields nullopt.
std::optional<Vector2> UiScreenCentre(GameObject& object) {
  auto* rect = object.GetComponent<RectTransform>();
  if (!rect || !object.ActiveInHierarchy() || object.IsDestroying()) return std::nullopt;
  Canvas* canvas = rect->RootCanvas();
  if (!canvas || !canvas->IsActiveAndEnabled()) return std::nullopt;
  // Uses the rectangle's centre and not the transform's origin, so the pivot does not shift the
  // point.
  return RectTransformUtility::LocalPointToScreenPoint(*rect, rect->Rect().Center());
}

}  // namespace engine
