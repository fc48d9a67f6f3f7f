/*
 * Converts between screen pixels and a RectTransform's local units through the element's own
 * mapping, and tests whether a screen point lies in its rectangle.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/ui/RectTransform.h"

namespace engine {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera*, Vector2& localPoint) {
  return rect.ScreenToLocal(screenPoint, localPoint);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                        const Camera*) {
  Vector2 local;
  // ScreenToLocal must come first: local means something only when it succeeds, and an edge-on
  // rectangle contains no point.
  return rect.ScreenToLocal(screenPoint, local) && rect.Rect().Contains(local);
}

Vector2 RectTransformUtility::LocalPointToScreenPoint(const RectTransform& rect, Vector2 localPoint) {
  Vector4 p = rect.LocalToScreen() * Vector4{localPoint.x, localPoint.y, 0, 1};
  return {p.x, p.y};
}

}  // namespace engine
