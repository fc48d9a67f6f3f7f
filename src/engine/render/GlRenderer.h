// GlRenderer: draws the scene (through the main camera) and the 2D overlay with OpenGL 3.3 core
// or OpenGL ES 3.0, into a window (SDL) or offscreen (EGL, no display needed), and reads frames
// back.
//
// - One frame, as the quality level (QualitySettings::Render, read every frame) asks: the
//   shadow maps of the lights that cast; opaque renderers near to far, then transparent ones
//   back to front, then particles, all lit per pixel in linear light by up to its light count
//   with ambient light and fog from RenderSettings, at its render scale; then, with the post
//   pass, exposure, tone map, vignette, grain and the damage pulse (CameraEffects) while
//   scaling to the full size; then the overlay triangles at full size, in submission order.
// - The shader dialect (GLSL 3.30 or GLSL ES 3.00) follows the context the renderer was made
//   with.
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
#include "engine/render/Shaders.h"

namespace engine {

enum class GlApi { OpenGl33, OpenGlEs3 };

class GlRenderer final : public OverlayBackend {
 public:
  static std::unique_ptr<GlRenderer> CreateOffscreen(int width, int height, std::string* error = nullptr,
                                                     GlApi api = GlApi::OpenGl33);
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
    int shadowMaps = 0;       // shadow maps drawn (six for a point light)
    int shadowDrawCalls = 0;  // of drawCalls, those into shadow maps
    int depthDrawCalls = 0;   // of drawCalls, those of the depth pass before the lit one
    int batches = 0;          // static batches drawn in the view (each one draw call)
    int batchedObjects = 0;   // renderers standing still in static batches, seen or not
    bool postProcess = false;
  };
  const FrameStats& LastFrame() const;

  // Features a benchmark or test can leave out whatever the quality level says, to measure or
  // check each one alone.
  enum Feature : unsigned { kShadows = 1, kNormalMaps = 2, kPostProcess = 4 };
  void SetDisabledFeatures(unsigned features);
  ShaderDialect Dialect() const;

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
