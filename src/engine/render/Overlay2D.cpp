/*
 * Forwards overlay textures and triangles to the installed backend, or to one that draws nothing
 * when none is set. The triangle count and screen size live here, so they work without a renderer
 * too.
 */
#include "engine/render/Overlay2D.h"

#include <atomic>

namespace engine {

namespace {

class HeadlessOverlay final : public OverlayBackend {
 public:
  // Counts up before returning, so the first id is 1 and 0 stays the white texture.
  TextureId CreateTexture(int, int, const std::uint8_t*) override { return ++next_; }
  void UpdateTexture(TextureId, int, int, const std::uint8_t*) override {}
  void DestroyTexture(TextureId) override {}
  void Submit(TextureId, const OverlayVertex*, std::size_t) override {}

 private:
  TextureId next_ = 0;
};

HeadlessOverlay& Headless() {
  static HeadlessOverlay headless;
  return headless;
}
// Not owned: whoever installs a backend must replace or clear it before destroying it.
OverlayBackend* backend = nullptr;
std::size_t triangles = 0;
int screenWidth = 1280;
int screenHeight = 720;

OverlayBackend& Backend() {
  return backend ? *backend : Headless();
}

}  // namespace

TextureId Overlay2D::CreateTexture(int width, int height, const std::uint8_t* rgba) {
  return Backend().CreateTexture(width, height, rgba);
}
void Overlay2D::UpdateTexture(TextureId id, int width, int height, const std::uint8_t* rgba) {
  Backend().UpdateTexture(id, width, height, rgba);
}
void Overlay2D::DestroyTexture(TextureId id) {
  Backend().DestroyTexture(id);
}

void Overlay2D::SubmitTriangles(TextureId texture, const OverlayVertex* vertices, std::size_t count) {
  // Whole triangles only: 7 vertices count as 2, though all 7 are passed on.
  triangles += count / 3;
  Backend().Submit(texture, vertices, count);
}

void Overlay2D::SubmitQuad(TextureId texture, Vector2 min, Vector2 max, Color color, Vector2 uvMin,
                           Vector2 uvMax) {
  // Two triangles share the diagonal from `min` to `max`, both running clockwise on screen as y
  // points down.
  OverlayVertex v[6] = {
      {{min.x, min.y}, {uvMin.x, uvMin.y}, color}, {{max.x, min.y}, {uvMax.x, uvMin.y}, color},
      {{max.x, max.y}, {uvMax.x, uvMax.y}, color}, {{min.x, min.y}, {uvMin.x, uvMin.y}, color},
      {{max.x, max.y}, {uvMax.x, uvMax.y}, color}, {{min.x, max.y}, {uvMin.x, uvMax.y}, color},
  };
  SubmitTriangles(texture, v, 6);
}

std::size_t Overlay2D::SubmittedTriangles() {
  return triangles;
}
void Overlay2D::EndFrame() {
  triangles = 0;
}
void Overlay2D::SetBackend(OverlayBackend* b) {
  backend = b;
}

int Screen::Width() {
  return screenWidth;
}
int Screen::Height() {
  return screenHeight;
}
// Each side is checked alone: 800 by 0 sets the width and keeps the old height.
void Screen::SetSize(int width, int height) {
  if (width > 0) screenWidth = width;
  if (height > 0) screenHeight = height;
}

}  // namespace engine
