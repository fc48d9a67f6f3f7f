/*
 * Draws a sprite as one quad, a cropped quad or a fan of triangles, depending on type and fill.
 * Fill amounts are clamped to 0 to 1 on loading and in SetFillAmount, and Draw relies on that
 * range.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/content/FieldCodec.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBatch.h"

namespace engine {

void Image::Register(TypeBuilder<Image>& t) {
  // color and raycastTarget belong to Graphic, so their member pointers are cast to Image's type
  // to match the builder.
  t.Field("sprite", &Image::sprite)
      .Field("color", static_cast<Color Image::*>(&Graphic::color))
      .Field("raycastTarget", static_cast<bool Image::*>(&Graphic::raycastTarget))
      .Field("imageType", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("fillAmount", &Image::fillAmount_)
      .Op("SetFillAmount", &Image::SetFillAmount);
}

void Image::Awake() {
  fillAmount_ = std::clamp(fillAmount_, 0.0f, 1.0f);
}

void Image::SetFillAmount(float amount) {
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

namespace {

constexpr float kPi = 3.14159265358979f;

// A point on the rectangle's border in the direction `degrees` from its centre, as a fraction
// of the rectangle (0 to 1 on each axis).
Vector2 BorderPoint(float degrees) {
  float r = degrees * kPi / 180;
  Vector2 d{std::cos(r), std::sin(r)};
  // Dividing by the larger component pushes the direction out from the unit circle to a square. At
  // 45 degrees (0.71, 0.71) becomes (1, 1), which maps to the top right corner.
  float m = std::max(std::abs(d.x), std::abs(d.y));
  return Vector2{0.5f, 0.5f} + d / m * 0.5f;
}

void RadialFill(std::vector<OverlayVertex>& out, const UiRect& r, float amount, int origin, bool clockwise,
                Color c) {
  static const float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
  float start = kStart[std::clamp(origin, 0, 3)];
  float sweep = 360 * amount;
  float sign = clockwise ? -1.0f : 1.0f;
  // Steps of 45 degrees from an edge's middle meet every corner, so each slice's outer side
  // lies along the border.
  std::vector<float> angles;
  // An amount of 0.3 sweeps 108 degrees: steps at 0, 45 and 90, then the end at 108, so three
  // triangles. The strict comparison keeps a sweep of exactly 90 from adding its end twice.
  for (float a = 0; a < sweep; a += 45) angles.push_back(start + sign * a);
  angles.push_back(start + sign * sweep);
  // The same fraction serves as position and texture coordinate, so the fill uncovers the sprite
  // without squeezing it.
  auto vertex = [&](Vector2 f) { return OverlayVertex{r.Min() + f * r.Size(), f, c}; };
  OverlayVertex centre = vertex({0.5f, 0.5f});
  for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
    out.push_back(centre);
    out.push_back(vertex(BorderPoint(angles[i])));
    out.push_back(vertex(BorderPoint(angles[i + 1])));
  }
}

}  // namespace

void Image::Draw(UiBatch& batch, const Matrix4& toScreen, const UiRect& rect, float alpha) const {
  const UiRect& r = rect;
  Color c = color;
  c.a *= alpha;
  TextureId texture = batch.SpriteTexture(sprite);
  float f = fillAmount_;
  if (type == ImageType::Simple || f >= 1) {
    batch.Quad(texture, toScreen, r.Min(), r.Max(), {0, 0}, {1, 1}, c);
    return;
  }
  if (f <= 0) return;
  // lo and hi bound the shown part as fractions of both rectangle and texture. A horizontal fill
  // of 0.25 from origin 1 sets lo.x to 0.75, showing the right quarter.
  Vector2 lo{0, 0}, hi{1, 1};
  switch (fillMethod) {
    case FillMethod::Horizontal:
      if (fillOrigin == 1)
        lo.x = 1 - f;
      else
        hi.x = f;
      break;
    case FillMethod::Vertical:
      if (fillOrigin == 1)
        lo.y = 1 - f;
      else
        hi.y = f;
      break;
    case FillMethod::Radial360: {
      std::vector<OverlayVertex> vertices;
      RadialFill(vertices, r, f, fillOrigin, fillClockwise, c);
      batch.Triangles(texture, toScreen, vertices);
      return;
    }
  }
  batch.Quad(texture, toScreen, r.Min() + lo * r.Size(), r.Min() + hi * r.Size(), lo, hi, c);
}

}  // namespace engine
