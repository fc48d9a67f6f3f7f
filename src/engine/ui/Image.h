// Image: a sprite (or a plain colour) filling the element's rectangle, tinted by its colour.
//
// - type Filled ("imageType" in content, where "type" names the component) shows only part of it: fillAmount
// (0 to 1, clamped) of the rectangle, from
//   fillOrigin, horizontally, vertically or as a radial sweep (Radial360).
//   fillOrigin: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial360 0 bottom,
//   1 right, 2 top, 3 left.
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
 public:
  Sprite sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;

  static void Register(TypeBuilder<Image>& t);
  void Awake() override;

  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  void SetSprite(const Sprite& s) { sprite = s; }

  void Draw(UiBatch& batch, const Matrix4& toScreen, const UiRect& rect, float alpha) const override;

 private:
  float fillAmount_ = 1;
};

}  // namespace engine
