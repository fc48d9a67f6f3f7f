/*
 * Keeps the list of enabled canvases and works out the scale between reference units and screen
 * pixels. OnEnable and OnDisable keep the list current, and the destructor removes the canvas as
 * well, so no dangling pointer stays behind.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/content/FieldCodec.h"
#include "engine/render/Overlay2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// A function-local static is built on first use, so it is ready whatever the order of static
// initialisation.
std::vector<Canvas*>& LiveCanvases() {
  static std::vector<Canvas*> live;
  return live;
}
std::uint64_t made = 0;
}  // namespace

Canvas::Canvas() : made_(++made) {}

Canvas::~Canvas() {
  std::erase(LiveCanvases(), this);
}

const std::vector<Canvas*>& Canvas::Live() {
  return LiveCanvases();
}

void Canvas::OnEnable() {
  auto& live = LiveCanvases();
  if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
}

void Canvas::OnDisable() {
  std::erase(LiveCanvases(), this);
}

void Canvas::Register(TypeBuilder<Canvas>& t) {
  t.Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortingOrder", &Canvas::sortingOrder);
}

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject.AddComponent<RectTransform>();
}

float Canvas::ScaleFactor() const {
  float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // Blend in log space, so matching half-way treats halving and doubling alike.
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // With a 1920x1080 reference on a 3840x1080 screen, lw is 1 and lh is 0; a match of 0.5 gives
  // 2^0.5, about 1.41 pixels per unit.
  float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
  return std::pow(2.0f, lw + (lh - lw) * match);
}

Vector2 Canvas::CanvasSize() const {
  float s = ScaleFactor();
  return {Screen::Width() / s, Screen::Height() / s};
}

}  // namespace engine
