// Pointer events for UI elements: what the mouse and touches do to the element under them.
//
// Feeding (the input layer and tests): EventSystem::PointerDown / PointerMove / PointerUp with a
// pointer id (kMousePointer for the mouse, 0.. for touches) and a screen point (pixels from the
// bottom-left, y up; a window's y-down mouse position y becomes Screen::Height() - y). Each call
// is handled at once, so handlers run inside the caller's frame phase.
//
// Delivery:
// - The pointer hits the topmost Graphic under it that takes the pointer: active, enabled,
//   raycastTarget on, on an enabled canvas, and no CanvasGroup above it with blocksRaycasts
//   off. Nothing beneath the topmost hit sees the event.
// - From the hit element up its parents, the first object with a component implementing the
//   handler gets it (all its implementing components do).
// - Down goes to the pressed element; Up to the same element wherever the pointer is; Click on
//   release over the element that was pressed (or its children). A drag begins once the
//   pointer has moved dragThreshold pixels from where it went down; BeginDrag, Drag (every move)
//   and EndDrag go to the element under the press that handles dragging.
#pragma once

#include <functional>
#include <optional>

#include "engine/base/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {

class Camera;

inline constexpr int kMousePointer = -1;

struct PointerEventData {
  int pointerId = kMousePointer;
  Vector2 position{0, 0};  // screen pixels, y up
  Vector2 delta{0, 0};     // since the previous event of this pointer
  Vector2 pressPosition{0, 0};
  // The camera of the event's canvas; null for screen-overlay canvases (all of ours).
  Camera* pressEventCamera = nullptr;
  Camera* enterEventCamera = nullptr;
  Ref<GameObject> pointerPress;           // the element that took the press
  Ref<GameObject> pointerDrag;            // the element being dragged
  Ref<GameObject> pointerCurrentRaycast;  // the topmost element under the pointer now
  bool dragging = false;
  bool eligibleForClick = false;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

class EventSystem {
 public:
  static void PointerDown(int pointerId, Vector2 screenPosition);
  static void PointerMove(int pointerId, Vector2 screenPosition);
  static void PointerUp(int pointerId, Vector2 screenPosition);
  // Forgets every pressed pointer without sending anything (focus loss, scene change).
  static void CancelAll();
  // The topmost element that takes the pointer at a screen point, or nullptr.
  static GameObject* Raycast(Vector2 screenPosition);
  static bool IsPointerOverUi(Vector2 screenPosition) { return Raycast(screenPosition) != nullptr; }
  // Pixels a pressed pointer must travel before a drag begins.
  static float dragThreshold;
};

// The centre of a UI element's rectangle in screen pixels (y up), or nullopt when the object is
// not a shown UI element (no RectTransform, inactive, or not on an enabled canvas). The input
// layer uses it for scripted taps on named elements.
std::optional<Vector2> UiScreenCentre(GameObject& object);

}  // namespace engine
