// UiBatch: what UI elements draw with — sprite textures, the UI font and triangles in an
// element's local space sent to Overlay2D in screen pixels. Owned by the UI system.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Overlay2D.h"
#include "engine/ui/Sprite.h"

namespace engine {

// DejaVu Sans baked once into a texture at kBakeSize pixels; Latin-1 glyphs.
class UiFont {
 public:
  static constexpr float kBakeSize = 48;
  struct Glyph {
    Vector2 uvMin{0, 0}, uvMax{0, 0};  // y up: uvMin is the lower-left corner
    Vector2 offset{0, 0};              // lower-left corner from the pen, y up
    Vector2 size{0, 0};
    float advance = 0;
  };

  UiFont();
  ~UiFont();
  // Loads and bakes the font file; false (and logs why) when it cannot.
  bool Load(const std::filesystem::path& file);
  const Glyph& Get(unsigned codepoint) const;
  float Ascent() const { return ascent_; }
  float Descent() const { return descent_; }
  float LineHeight() const { return ascent_ - descent_ + lineGap_; }
  TextureId Texture() const { return texture_; }

 private:
  std::vector<Glyph> glyphs_;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  TextureId texture_ = 0;
};

class UiBatch {
 public:
  explicit UiBatch(std::filesystem::path spriteFolder);
  ~UiBatch();
  UiBatch(const UiBatch&) = delete;
  UiBatch& operator=(const UiBatch&) = delete;

  // The sprite's texture (0, plain white, when there is none or it cannot be read).
  TextureId SpriteTexture(const Sprite& sprite);
  // The UI font, loaded on first use; nullptr when it cannot be read.
  const UiFont* Font();

  // Triangles (three vertices each) in local space, uv y up, through `toScreen` (y up pixels).
  void Triangles(TextureId texture, const Matrix4& toScreen, std::vector<OverlayVertex>& vertices);
  void Quad(TextureId texture, const Matrix4& toScreen, Vector2 min, Vector2 max, Vector2 uvMin,
            Vector2 uvMax, Color color);

  // Elements drawn since the counter was last reset (the UI system resets it every frame).
  int drawnElements = 0;

 private:
  std::filesystem::path spriteFolder_;
  std::map<std::string, TextureId> textures_;
  std::unique_ptr<UiFont> font_;
  bool fontTried_ = false;
};

}  // namespace engine
