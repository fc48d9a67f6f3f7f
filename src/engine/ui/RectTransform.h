// RectTransform: the rectangle of a UI element, laid out in its parent's rectangle.
//
// - A UI element is a scene object with a RectTransform next to its Transform. The element's
//   local rotation and scale come from the Transform; its place comes from the anchors, the
//   pivot and anchoredPosition, in canvas units (y up).
// - anchoredPosition is the pivot's offset from the anchor reference point (the anchors'
//   rectangle in the parent, weighted by the pivot). It is kept in step with the Transform's
//   local position, so moving the Transform (a local-move tween, a shake) moves the element too.
// - Size: the parent's size times (anchorMax - anchorMin), plus sizeDelta.
// - The root of a canvas (the object with the Canvas) covers the whole screen, scaled by the
//   canvas; its own anchors and position are ignored.
// - Screen points are pixels from the bottom-left corner of the screen, y up (pointer events
//   use the same); Overlay2D's y-down pixels are only used for drawing.
#pragma once

#include "engine/base/Math.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Canvas;

// A rectangle in an element's local space (x, y of the lower-left corner).
struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;
  Vector2 Min() const { return {x, y}; }
  Vector2 Max() const { return {x + width, y + height}; }
  Vector2 Size() const { return {width, height}; }
  Vector2 Center() const { return {x + width / 2, y + height / 2}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class RectTransform final : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100, 100};

  static void Register(TypeBuilder<RectTransform>& t);
  void Awake() override;

  Vector2 AnchoredPosition() const;
  void SetAnchoredPosition(Vector2 position);
  // The element's rectangle around its pivot, in its own local space (canvas units).
  UiRect Rect() const;
  Vector2 Size() const;
  void SetSizeWithCurrentAnchors(Vector2 size);

  // The parent element's RectTransform, or nullptr at a root.
  RectTransform* ParentRect() const;
  // The outermost Canvas above (or on) this element, or nullptr outside any canvas.
  Canvas* RootCanvas() const;
  // Local space (canvas units, pivot at the origin) to screen pixels (y up); z is carried along.
  Matrix4 LocalToScreen() const;
  // Placement in the parent's local space.
  Matrix4 LocalMatrix() const;
  // Screen point to local point in the element's plane; false when the element is edge-on.
  bool ScreenToLocal(Vector2 screen, Vector2& local) const;

  // Writes the layout position into the Transform (the UI system does this every frame).
  void SyncTransform();

  // The same, given the parent's rectangle (the UI system lays out a tree in one pass).
  UiRect RectIn(const UiRect& parentRect) const;
  Matrix4 LocalMatrixIn(const UiRect& parentRect) const;
  void SyncTransformIn(const UiRect& parentRect);

 private:
  bool IsCanvasRoot() const;
  Vector2 AnchorReference() const;
  Vector2 AnchorReferenceIn(const UiRect& parentRect) const;
  Vector2 AnchoredPositionIn(const UiRect& parentRect) const;
  mutable Vector2 anchoredPosition_{0, 0};
  mutable Vector2 synced_{0, 0};  // the local position last written, to notice outside moves
  mutable bool hasSynced_ = false;
};

namespace detail {
// A screen point through an element's local-to-screen mapping back into its plane.
bool ScreenToLocalWith(const Matrix4& toScreen, Vector2 screen, Vector2& local);
}  // namespace detail

}  // namespace engine
