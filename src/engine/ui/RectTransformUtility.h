// Screen points and UI rectangles.
#pragma once

#include "engine/base/Math.h"

namespace engine {

class Camera;
class RectTransform;

class RectTransformUtility {
 public:
  // The screen point (pixels, y up) in `rect`'s plane, relative to its pivot, in its local units.
  // `camera` is the event camera (null for screen-overlay canvases). False when the rectangle
  // is edge-on to the screen.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                 const Camera* camera, Vector2& localPoint);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                           const Camera* camera = nullptr);
  // A local point of `rect` in screen pixels (y up).
  static Vector2 LocalPointToScreenPoint(const RectTransform& rect, Vector2 localPoint);
};

}  // namespace engine
