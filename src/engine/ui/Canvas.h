// Canvas: the root of a screen-space UI, drawn over the 3D view.
//
// - The canvas is laid out in reference units: a 1920x1080 reference by default, scaled to the
//   screen by matching its width, its height or a blend of the two (matchWidthOrHeight 0 = width,
//   1 = height), as a canvas scaler does.
// - Canvases draw in sortingOrder (then creation order); inside a canvas, elements draw in
//   hierarchy order, later siblings over earlier ones. Pointer events go to the topmost element.
// - A Canvas nested inside another canvas is part of the outer one.
#pragma once

#include <cstdint>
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

  // The canvases taking part now (enabled, on active objects), kept as they come and go, so
  // the UI finds them each frame without a search through every object.
  static const std::vector<Canvas*>& Live();
  // Made earlier than `other` (canvases of the same sorting order draw in the order made).
  bool MadeBefore(const Canvas& other) const { return made_ < other.made_; }

  // Screen pixels per canvas unit.
  float ScaleFactor() const;
  // The screen's size in canvas units.
  Vector2 CanvasSize() const;

 private:
  std::uint64_t made_ = 0;
};

}  // namespace engine
