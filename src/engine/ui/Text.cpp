/*
 * Turns a UTF-8 string into textured triangles in the element's local space: it decodes the bytes
 * to code points, breaks them into lines and places the glyphs line by line. Glyph metrics and
 * line breaking use the font's bake units, and positions are scaled by fontSize over kBakeSize.
 * Text::Draw keeps the finished triangles together with the inputs they came from and lays out
 * again when one differs; DrawTextRun lays out on each call.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/content/FieldCodec.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBatch.h"

namespace engine {

void Text::Register(TypeBuilder<Text>& t) {
  t.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("color", static_cast<Color Text::*>(&Graphic::color))
      .Field("alignment", &Text::alignment)
      .Field("wrap", &Text::wrap)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("raycastTarget", static_cast<bool Text::*>(&Graphic::raycastTarget))
      .Op("SetText", &Text::SetText);
}

namespace {

std::vector<unsigned> DecodeUtf8(std::string_view s) {
  std::vector<unsigned> out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits tell how many bytes follow; -1 marks a byte that cannot start a
    // character. Such a byte, or a sequence cut off by the end of the string, yields one '?' and
    // decoding resumes at the next byte.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || (extra > 0 && i + extra >= s.size())) {
      out.push_back('?');
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits. For the bytes C3 A9, extra is 1, the lead
    // leaves 3, and (3 << 6) | 0x29 makes 233.
    unsigned cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

float Advance(const UiFont& font, const std::vector<unsigned>& line, std::size_t from, std::size_t to) {
  float w = 0;
  for (std::size_t i = from; i < to; ++i) w += font.Get(line[i]).advance;
  return w;
}

// Greedy word wrap in bake units; returns [begin, end) ranges of each line.
std::vector<std::pair<std::size_t, std::size_t>> BreakLines(const UiFont& font,
                                                            const std::vector<unsigned>& cps, bool wrap,
                                                            float width) {
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  std::size_t begin = 0;
  // The <= lets a trailing newline produce a last, empty line: "a\n" gives [0, 1) and [2, 2).
  while (begin <= cps.size()) {
    std::size_t end = begin;
    while (end < cps.size() && cps[end] != '\n') ++end;
    if (!wrap) {
      lines.push_back({begin, end});
    } else {
      std::size_t start = begin;
      while (true) {
        std::size_t cut = end;
        if (Advance(font, cps, start, end) > width) {
          std::size_t lastSpace = std::string::npos;
          for (std::size_t i = start; i < end; ++i) {
            // The space itself is not counted, as it is dropped at a break. With glyphs 10 wide
            // and a width of 55, "aa bb cc" finds spaces at 2 (20 wide) and 5 (50 wide), stops at
            // 60, and splits into "aa bb" and "cc".
            if (cps[i] == ' ' && Advance(font, cps, start, i) <= width) lastSpace = i;
            if (Advance(font, cps, start, i + 1) > width) break;
          }
          // A space right at the start is no place to cut, since it would make an empty line.
          if (lastSpace != std::string::npos && lastSpace > start) cut = lastSpace;
        }
        lines.push_back({start, cut});
        if (cut >= end) break;
        start = cut + 1;  // the space that broke the line goes with it
      }
    }
    if (end >= cps.size()) break;
    begin = end + 1;
  }
  return lines;
}

// The triangles of a run of text in `r`, in local space.
void LayOut(const UiFont& font, const UiRect& r, std::string_view text, int fontSize, Color c,
            TextAnchor alignment, bool wrap, float lineSpacing, std::vector<OverlayVertex>& vertices) {
  float s = static_cast<float>(fontSize) / UiFont::kBakeSize;
  std::vector<unsigned> cps = DecodeUtf8(text);
  // Dividing by s takes the width into bake units: at s = 0.5 a rectangle 200 wide holds 400 of
  // them.
  auto lines = BreakLines(font, cps, wrap, r.width / s);
  float lineHeight = font.LineHeight() * s * lineSpacing;
  float blockHeight = lineHeight * static_cast<float>(lines.size());
  // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, so column 2 and
  // row 1. Reordering the enum would break this.
  int column = static_cast<int>(alignment) % 3;
  int row = static_cast<int>(alignment) / 3;
  // With y up, top is the block's upper edge; a middle block starts half its height above the
  // rectangle's centre.
  float top = row == 0 ? r.y + r.height : row == 1 ? r.y + r.height / 2 + blockHeight / 2 : r.y + blockHeight;

  vertices.clear();
  float baseline = top - font.Ascent() * s;
  for (const auto& [from, to] : lines) {
    float width = Advance(font, cps, from, to) * s;
    float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - width) / 2 : r.x + r.width - width;
    for (std::size_t i = from; i < to; ++i) {
      const UiFont::Glyph& g = font.Get(cps[i]);
      // A glyph without area, such as a space, adds no triangles but still moves x on.
      if (g.size.x > 0 && g.size.y > 0) {
        Vector2 lo{x + g.offset.x * s, baseline + g.offset.y * s};
        Vector2 hi = lo + g.size * s;
        OverlayVertex a{lo, g.uvMin, c}, b{{hi.x, lo.y}, {g.uvMax.x, g.uvMin.y}, c}, d{hi, g.uvMax, c},
            e{{lo.x, hi.y}, {g.uvMin.x, g.uvMax.y}, c};
        vertices.insert(vertices.end(), {a, b, d, a, d, e});
      }
      x += g.advance * s;
    }
    baseline -= lineHeight;
  }
}

}  // namespace

// The inputs of the last LayOut call with its result. A new setting that affects layout has to be
// added here, in Matches and in the copying in Draw, or old triangles would stay on screen.
struct Text::Layout {
  const UiFont* font = nullptr;
  std::string text;
  int fontSize = 0;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = false;
  float lineSpacing = 0;
  UiRect rect;
  Color color;
  std::vector<OverlayVertex> vertices;

  bool Matches(const UiFont* f, const Text& t, const UiRect& r, const Color& c) const {
    return font == f && text == t.text && fontSize == t.fontSize && alignment == t.alignment && wrap == t.wrap &&
           lineSpacing == t.lineSpacing && rect.x == r.x && rect.y == r.y && rect.width == r.width &&
           rect.height == r.height && color == c;
  }
};

// Constructor and destructor are defined here because unique_ptr needs the complete Layout to
// delete it, and the header just declares it.
Text::Text() = default;
Text::~Text() = default;

void Text::Draw(UiBatch& batch, const Matrix4& toScreen, const UiRect& rect, float alpha) const {
  if (text.empty() || fontSize <= 0) return;
  const UiFont* font = batch.Font();
  if (!font) return;
  Color c = color;
  // The faded colour is baked into the vertices and compared by Matches, so a changing alpha
  // causes a new layout.
  c.a *= alpha;
  if (!layout_) layout_ = std::make_unique<Layout>();
  Layout& laid = *layout_;
  if (!laid.Matches(font, *this, rect, c)) {
    LayOut(*font, rect, text, fontSize, c, alignment, wrap, lineSpacing, laid.vertices);
    laid.font = font;
    laid.text = text;
    laid.fontSize = fontSize;
    laid.alignment = alignment;
    laid.wrap = wrap;
    laid.lineSpacing = lineSpacing;
    laid.rect = rect;
    laid.color = c;
  }
  if (laid.vertices.empty()) return;
  // The batch turns the triangles it is given into screen space in place.
  std::vector<OverlayVertex> vertices = laid.vertices;
  batch.Triangles(font->Texture(), toScreen, vertices);
}

// Keeps nothing between calls. The vertices are its own, so the batch may change them in place
// without a copy.
void DrawTextRun(UiBatch& batch, const Matrix4& toScreen, const UiRect& rect, std::string_view text,
                 int fontSize, Color c, TextAnchor alignment, bool wrap, float lineSpacing) {
  if (text.empty() || fontSize <= 0) return;
  const UiFont* font = batch.Font();
  if (!font) return;
  std::vector<OverlayVertex> vertices;
  LayOut(*font, rect, text, fontSize, c, alignment, wrap, lineSpacing, vertices);
  if (!vertices.empty()) batch.Triangles(font->Texture(), toScreen, vertices);
}

}  // namespace engine
