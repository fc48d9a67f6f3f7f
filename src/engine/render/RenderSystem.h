// The presentation back end of a run: the window and GL renderer, or the headless stand-in.
//
// - Windowed (RuntimeConfig::headless false): an SDL window with OpenGL 3.3 core; the window's
//   events feed input and focus. Without a display or OpenGL the run falls back to headless with
//   one log line.
// - Headless: no window, GL or sound device; cameras, Screen (1280x720 unless set) and rays
//   still work, and the overlay still counts submissions.
// - --screenshot FILE --at-frame N writes a PNG of frame N (headless runs draw that frame
//   offscreen when OpenGL is there).
// - Each scene's "environment" section sets RenderSettings when the scene loads.
// - --dump's "statistics" give the counts of the last frame drawn (draw calls, static batches).
#pragma once

#include <memory>
#include <string>

#include "engine/app/System.h"
#include "engine/render/GlRenderer.h"

namespace engine {

class Runtime;
class GlRenderer;

class RenderSystem final : public System {
 public:
  // `renderer` may be null (headless).
  explicit RenderSystem(std::unique_ptr<GlRenderer> renderer);
  ~RenderSystem() override;
  void OnSceneLoaded(const BuiltScene& scene) override;
  // Draws and presents the finished frame (Runtime::present, after every system's OnRender).
  void Present();
  GlRenderer* Renderer() const { return renderer_.get(); }
  // The counts of the last frame drawn (window or screenshot); all zero when none was.
  const GlRenderer::FrameStats& LastFrame() const { return lastFrame_; }

 private:
  void TakeScreenshot();
  std::unique_ptr<GlRenderer> renderer_;
  std::string screenshotFile_;
  std::int64_t screenshotFrame_ = -1;
  bool screenshotDone_ = false;
  GlRenderer::FrameStats lastFrame_;
};

// Camera, MeshRenderer, Light, ParticleSystem and the "environment" scene section.
void RegisterRenderTypes();
// The render system for this run's configuration (windowed or headless).
void InstallRender(Runtime& runtime);

}  // namespace engine
