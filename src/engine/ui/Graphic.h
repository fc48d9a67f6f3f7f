// Graphic: the base of drawn UI elements (Image, Text): a colour and whether the element takes
// the pointer.
#pragma once

#include "engine/base/Math.h"
#include "engine/scene/GameObject.h"

namespace engine {

class RectTransform;
class UiBatch;

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  // Takes pointer events (and so hides what lies beneath from the pointer).
  bool raycastTarget = true;

  RectTransform* Rect() const;
  // Draws the element (in screen space, already multiplied by the group alpha).
  virtual void Draw(UiBatch& batch, const Matrix4& toScreen, float alpha) const = 0;
};

}  // namespace engine
