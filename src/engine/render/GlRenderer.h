// GlRenderer: draws the scene (through the main camera) and the 2D overlay with OpenGL 3.3 core,
// into a window (SDL) or offscreen (EGL, no display needed), and reads frames back.
//
// - One frame: opaque renderers, then transparent ones back to front, then particles, all lit
//   per pixel by up to QualitySettings::PixelLightCount() lights with ambient light and fog from
//   RenderSettings; drawn at QualitySettings::RenderScale() and scaled to the full size; then
//   the overlay triangles at full size, in submission order.
// - The renderer installs itself as the Overlay2D backend while it lives and sets the Screen
//   size to its own.
// - Creation returns nullptr with the reason when no display or OpenGL is available.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Overlay2D.h"

namespace engine {

class GlRenderer final : public OverlayBackend {
 public:
  static std::unique_ptr<GlRenderer> CreateOffscreen(int width, int height, std::string* error = nullptr);
  // `vsync` waits for the display between frames (off for benchmarks).
  static std::unique_ptr<GlRenderer> CreateWindowed(int width, int height, std::string* error = nullptr,
                                                    bool hidden = false, bool vsync = true);
  ~GlRenderer() override;

  // Draws the frame; a window also shows it.
  void RenderFrame();
  bool Windowed() const;
  // SDL events of the window: keys, mouse, touches, focus, size, close (no-op offscreen).
  // Reads the window's events. With `deviceInput` false only quitting and resizing are taken:
  // a scripted run must not pick up the real keyboard, pointer or focus of the machine.
  void PumpEvents(bool deviceInput = true);

  // The last frame as RGBA8, rows top to bottom.
  std::vector<std::uint8_t> ReadPixels(int& width, int& height) const;
  // One pixel of the last frame, origin top-left.
  Color PixelAt(int x, int y) const;
  bool SavePng(const std::filesystem::path& file, std::string* error = nullptr) const;

  struct FrameStats {
    int drawCalls = 0;
    int lights = 0;
    int particles = 0;
    int overlayTriangles = 0;
  };
  const FrameStats& LastFrame() const;

  TextureId CreateTexture(int width, int height, const std::uint8_t* rgba) override;
  void UpdateTexture(TextureId id, int width, int height, const std::uint8_t* rgba) override;
  void DestroyTexture(TextureId id) override;
  void Submit(TextureId texture, const OverlayVertex* vertices, std::size_t count) override;

  struct Impl;

 private:
  explicit GlRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
