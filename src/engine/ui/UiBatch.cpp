/*
 * Supplies the sprite textures and the font atlas for UI drawing and hands triangles to Overlay2D.
 * Sprites and the font are loaded on first request and failures are remembered, so later requests
 * do not go back to the disk. Elements pass vertices in local space with y and v pointing up;
 * Triangles maps them to the screen and flips both for Overlay2D.
 */
#include "engine/ui/UiBatch.h"

#include <stb/stb_image.h>
#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>

#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr int kFirstChar = 32;
constexpr int kCharCount = 224;  // 32..255: ASCII and Latin-1
constexpr int kAtlasSize = 1024;
}  // namespace

UiFont::UiFont() = default;

UiFont::~UiFont() {
  if (texture_) Overlay2D::DestroyTexture(texture_);
}

bool UiFont::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  // The emptiness check comes first because stb would read from the data.
  if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    Log("UI font cannot be read: " + file.string());
    return false;
  }
  std::vector<unsigned char> alpha(kAtlasSize * kAtlasSize);
  std::vector<stbtt_bakedchar> baked(kCharCount);
  // A result of zero or less means that not all characters fitted the atlas.
  if (stbtt_BakeFontBitmap(data.data(), 0, kBakeSize, alpha.data(), kAtlasSize, kAtlasSize, kFirstChar,
                           kCharCount, baked.data()) <= 0) {
    Log("UI font does not fit its texture: " + file.string());
    return false;
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  // The vertical metrics come in the font's own units; this scale brings them to the baked glyphs'
  // pixels.
  float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
  ascent_ = ascent * scale;
  descent_ = descent * scale;
  lineGap_ = gap * scale;

  glyphs_.resize(kCharCount);
  for (int i = 0; i < kCharCount; ++i) {
    const stbtt_bakedchar& b = baked[i];
    Glyph& g = glyphs_[i];
    g.size = {static_cast<float>(b.x1 - b.x0), static_cast<float>(b.y1 - b.y0)};
    // stb measures down from the baseline; our layout is y up.
    g.offset = {b.xoff, -(b.yoff + g.size.y)};
    // v counts from the atlas's bottom, so the lower row y1 gives uvMin: y1 = 256 becomes 0.75.
    // Triangles later turns it back into 0.25.
    g.uvMin = {b.x0 / static_cast<float>(kAtlasSize), 1 - b.y1 / static_cast<float>(kAtlasSize)};
    g.uvMax = {b.x1 / static_cast<float>(kAtlasSize), 1 - b.y0 / static_cast<float>(kAtlasSize)};
    g.advance = b.xadvance;
  }
  std::vector<std::uint8_t> rgba(alpha.size() * 4, 255);
  for (std::size_t i = 0; i < alpha.size(); ++i) rgba[i * 4 + 3] = alpha[i];
  texture_ = Overlay2D::CreateTexture(kAtlasSize, kAtlasSize, rgba.data());
  return true;
}

// Needs a successful Load, which fills glyphs_. 'A' (65) is at index 33; a code point outside the
// baked range, such as 8364, becomes '?' and so stays within the table.
const UiFont::Glyph& UiFont::Get(unsigned codepoint) const {
  if (codepoint < kFirstChar || codepoint >= kFirstChar + kCharCount) codepoint = '?';
  return glyphs_[codepoint - kFirstChar];
}

UiBatch::UiBatch(std::filesystem::path spriteFolder) : spriteFolder_(std::move(spriteFolder)) {}

UiBatch::~UiBatch() {
  for (auto& [file, id] : textures_)
    if (id) Overlay2D::DestroyTexture(id);
}

TextureId UiBatch::SpriteTexture(const Sprite& sprite) {
  if (!sprite) return 0;
  auto found = textures_.find(sprite.file);
  if (found != textures_.end()) return found->second;
  TextureId id = 0;
  auto path = spriteFolder_ / sprite.file;
  int w = 0, h = 0, channels = 0;
  // Asks for four channels whatever the file holds, to get RGBA pixels.
  if (unsigned char* pixels = stbi_load(path.string().c_str(), &w, &h, &channels, 4)) {
    id = Overlay2D::CreateTexture(w, h, pixels);
    stbi_image_free(pixels);
  } else {
    Log("UI sprite not found: " + path.string() + " (drawn as a plain colour)");
  }
  // A failed load is stored as 0 as well, so the file is neither tried nor logged again.
  textures_[sprite.file] = id;
  return id;
}

const UiFont* UiBatch::Font() {
  if (!fontTried_) {
    // Set before loading, so after a failure callers keep getting null without another attempt.
    fontTried_ = true;
    auto font = std::make_unique<UiFont>();
    if (font->Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) font_ = std::move(font);
  }
  return font_.get();
}

// Rewrites the caller's vertices, so a list that is to be drawn again must be passed as a copy.
void UiBatch::Triangles(TextureId texture, const Matrix4& toScreen, std::vector<OverlayVertex>& vertices) {
  float height = static_cast<float>(Screen::Height());
  for (auto& v : vertices) {
    Vector4 p = toScreen * Vector4{v.position.x, v.position.y, 0, 1};
    // On a screen 1080 high, y = 100 from the bottom becomes 980 from the top.
    v.position = {p.x, height - p.y};
    v.uv.y = 1 - v.uv.y;
  }
  Overlay2D::SubmitTriangles(texture, vertices.data(), vertices.size());
  ++drawnElements;
}

void UiBatch::Quad(TextureId texture, const Matrix4& toScreen, Vector2 min, Vector2 max, Vector2 uvMin,
                   Vector2 uvMax, Color color) {
  // Two triangles that share the diagonal from min to max.
  std::vector<OverlayVertex> v = {
      {min, uvMin, color}, {{max.x, min.y}, {uvMax.x, uvMin.y}, color},
      {max, uvMax, color}, {min, uvMin, color},
      {max, uvMax, color}, {{min.x, max.y}, {uvMin.x, uvMax.y}, color},
  };
  Triangles(texture, toScreen, v);
}

}  // namespace engine
