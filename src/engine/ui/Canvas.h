// Canvas: the root of a screen-space UI, drawn over the 3D view.
//
// - The canvas is laid out in reference units: a 1920x1080 reference by default, scaled to the
//   screen by matching its width, its height or a blend of the two (matchWidthOrHeight 0 = width,
//   1 = height), as a canvas scaler does.
// - Canvases draw in sortingOrder (then creation order); inside a canvas, elements draw in
//   hierarchy order, later siblings over earlier ones. Pointer events go to the topmost element.
// - A Canvas nested inside another canvas is part of the outer one.
#pragma once

#include <vector>

#include "engine/base/Math.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Canvas final : public Component {
 public:
  Vector2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;

  Canvas();
  ~Canvas() override;
  static void Register(TypeBuilder<Canvas>& t);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Every enabled canvas on an active object, kept as they are switched on and off, so the UI
  // need not search the whole scene each frame.
  static const std::vector<Canvas*>& AllEnabled();
  // Canvases of one sortingOrder draw in this order: the order they were made in.
  unsigned long long CreationOrder() const { return creationOrder_; }

  // Screen pixels per canvas unit.
  float ScaleFactor() const;
  // The screen's size in canvas units.
  Vector2 CanvasSize() const;

 private:
  unsigned long long creationOrder_;
};

}  // namespace engine
