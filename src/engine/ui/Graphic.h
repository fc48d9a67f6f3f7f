// Graphic: the base of drawn UI elements (Image, Text): a colour and whether the element takes
// the pointer.
#pragma once

#include "engine/base/Math.h"
#include "engine/scene/GameObject.h"

namespace engine {

class RectTransform;
class UiBatch;
struct UiRect;

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  // Takes pointer events (and so hides what lies beneath from the pointer).
  bool raycastTarget = true;

  RectTransform* Rect() const;
  // Draws the element: `rect` is its rectangle in local space, `toScreen` maps local space to
  // screen pixels (y up), `alpha` is the groups' opacity above it.
  virtual void Draw(UiBatch& batch, const Matrix4& toScreen, const UiRect& rect, float alpha) const = 0;
};

}  // namespace engine
