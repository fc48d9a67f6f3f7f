// Text: a line or paragraph in DejaVu Sans, laid out in the element's rectangle.
//
// - fontSize is in canvas units; alignment places the block in the rectangle; with wrap on,
//   lines break at spaces to fit the width (a word longer than the width overflows).
// - UTF-8 text; characters beyond Latin-1 draw as '?'.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/content/TypeRegistry.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text final : public Graphic {
 public:
  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1;

  Text();
  ~Text() override;
  static void Register(TypeBuilder<Text>& t);

  void SetText(std::string value) { text = std::move(value); }
  void Draw(UiBatch& batch, const Matrix4& toScreen, const UiRect& rect, float alpha) const override;

 private:
  // The last layout and what it was made from: most text stays the same from frame to frame,
  // and is laid out again only when something it depends on changes.
  struct Layout;
  mutable std::unique_ptr<Layout> layout_;
};

// Lays out and draws a run of text in `rect` (local space through `toScreen`) with the UI font.
void DrawTextRun(UiBatch& batch, const Matrix4& toScreen, const UiRect& rect, std::string_view text,
                 int fontSize, Color color, TextAnchor alignment, bool wrap, float lineSpacing);

}  // namespace engine
