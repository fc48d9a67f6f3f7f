// Overlay2D: textured triangles drawn over the 3D view, in screen pixels — what the UI, the
// ad stand-ins and debug text draw with.
//
// - Positions are pixels with the origin at the top-left of the screen, y down.
// - Submissions are for the current frame only and are drawn in submission order after the 3D
//   view; the renderer clears them once drawn.
// - Headless, nothing is drawn, but textures and submissions are still tracked so layout code
//   runs the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/base/Math.h"

namespace engine {

using TextureId = std::uint32_t;  // 0 is a plain white texture

struct OverlayVertex {
  Vector2 position;
  Vector2 uv;
  Color color;
};

// What a renderer implements to take overlay drawing.
class OverlayBackend {
 public:
  virtual ~OverlayBackend() = default;
  virtual TextureId CreateTexture(int width, int height, const std::uint8_t* rgba) = 0;
  virtual void UpdateTexture(TextureId id, int width, int height, const std::uint8_t* rgba) = 0;
  virtual void DestroyTexture(TextureId id) = 0;
  virtual void Submit(TextureId texture, const OverlayVertex* vertices, std::size_t count) = 0;
};

class Overlay2D {
 public:
  // RGBA8 pixels, rows top to bottom.
  static TextureId CreateTexture(int width, int height, const std::uint8_t* rgba);
  static void UpdateTexture(TextureId id, int width, int height, const std::uint8_t* rgba);
  static void DestroyTexture(TextureId id);
  // `count` vertices, three per triangle.
  static void SubmitTriangles(TextureId texture, const OverlayVertex* vertices, std::size_t count);
  // A quad with the whole texture (two triangles).
  static void SubmitQuad(TextureId texture, Vector2 min, Vector2 max, Color color, Vector2 uvMin = {0, 0},
                         Vector2 uvMax = {1, 1});

  // Triangles submitted since the last frame was drawn (headless keeps counting per frame).
  static std::size_t SubmittedTriangles();
  static void EndFrame();

  // The renderer installs its backend; nullptr returns to the headless one.
  static void SetBackend(OverlayBackend* backend);
};

// The drawable area in pixels: the window's size, or 1280x720 headless unless set.
class Screen {
 public:
  static int Width();
  static int Height();
  static void SetSize(int width, int height);
};

}  // namespace engine
