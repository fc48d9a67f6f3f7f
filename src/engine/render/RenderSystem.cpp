/*
 * Ties a run's window and GL renderer to the engine's frame loop. InstallRender makes the window,
 * or falls back to headless when that fails, hands the renderer to a RenderSystem and sets
 * Runtime::present to call its Present. From then on OnSceneLoaded applies the environment and
 * prepares textures, and Present draws a windowed frame, takes the one requested screenshot and
 * ends the overlay's frame.
 */
#include "engine/render/RenderSystem.h"

#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/content/Content.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextureLibrary.h"

namespace engine {

namespace {
// Reads the window's events when no input system takes them as a source.
class WindowEvents final : public System {
 public:
  explicit WindowEvents(GlRenderer& window) : window_(window) {}
  void OnInput() override { window_.PumpEvents(); }

 private:
  GlRenderer& window_;
};
}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<GlRenderer> renderer) : renderer_(std::move(renderer)) {
  const auto& app = Runtime::Current().Config().app;
  screenshotFile_ = app.screenshotFile;
  // Values below 1 mean the first frame: both 0 and -1 become 1.
  screenshotFrame_ = app.screenshotFrame >= 1 ? app.screenshotFrame : 1;
  RenderSettings::ApplySceneSection(nullptr);
}

RenderSystem::~RenderSystem() {
  if (!screenshotFile_.empty() && !screenshotDone_)
    Log("screenshot: frame " + std::to_string(screenshotFrame_) + " never ran; " + screenshotFile_ +
        " not written");
}

void RenderSystem::OnSceneLoaded(const BuiltScene& scene) {
  auto it = scene.sections.find("environment");
  // A null section resets to the defaults, so a scene without one does not keep the previous
  // scene's fog or ambient light.
  RenderSettings::ApplySceneSection(it != scene.sections.end() ? &*it : nullptr);
  // The scene's surfaces are made now, all at once, rather than one by one in its first frames.
  if (!renderer_ && screenshotFile_.empty()) return;
  std::vector<std::string> names;
  for (GameObject* object : Runtime::Current().world.Objects()) {
    for (auto* r : object->GetComponents<MeshRenderer>())
      for (const Material& m : r->materials) {
        names.push_back(m.texture);
        names.push_back(m.normalMap);
      }
    for (auto* light : object->GetComponents<Light>()) names.push_back(light->cookie);
  }
  // The names go in as gathered: a texture shared by two materials is listed twice.
  TextureLibrary::Prepare(names);
}

void RenderSystem::Present() {
  bool shotNow = !screenshotFile_.empty() && !screenshotDone_ && Time::FrameCount() == screenshotFrame_;
  if (renderer_ && renderer_->Windowed()) {
    renderer_->RenderFrame();
    lastFrame_ = renderer_->LastFrame();
    if (shotNow) TakeScreenshot();
  } else if (shotNow) {
    TakeScreenshot();
  }
  Overlay2D::EndFrame();
}

void RenderSystem::TakeScreenshot() {
  // Set before the attempt, so a failure is neither retried nor reported by the destructor as a
  // frame that never ran.
  screenshotDone_ = true;
  GlRenderer* renderer = renderer_.get();
  std::unique_ptr<GlRenderer> offscreen;
  if (!renderer) {
    // Headless: draw just this frame offscreen. The overlay of this frame went to the headless
    // backend, so only the 3D view is in the picture.
    std::string why;
    offscreen = GlRenderer::CreateOffscreen(Screen::Width(), Screen::Height(), &why);
    if (!offscreen) {
      Log("screenshot: no OpenGL for " + screenshotFile_ + " (" + why + ")");
      return;
    }
    offscreen->RenderFrame();
    lastFrame_ = offscreen->LastFrame();
    renderer = offscreen.get();
  }
  std::string error;
  if (renderer->SavePng(screenshotFile_, &error))
    Log("screenshot: wrote " + screenshotFile_);
  else
    Log("screenshot: " + error);
}

void RegisterRenderTypes() {
  auto& registry = TypeRegistry::Global();
  registry.Add<Camera>("Camera");
  registry.Add<MeshRenderer>("MeshRenderer");
  registry.Add<Light>("Light");
  registry.Add<ParticleSystem>("ParticleSystem");
  RenderSettings::RegisterSection();
}

void InstallRender(Runtime& runtime) {
  std::unique_ptr<GlRenderer> renderer;
  if (!runtime.Config().headless) {
    std::string why;
    renderer = GlRenderer::CreateWindowed(Screen::Width(), Screen::Height(), &why);
    if (!renderer) {
      Log("render: no window (" + why + "); running headless");
      runtime.FallBackToHeadless();
    }
  }
  // Taken before the move below, which leaves renderer null.
  GlRenderer* window = renderer.get();
  auto& system = runtime.AddSystem<RenderSystem>(std::move(renderer));
  // The callback holds a reference to the system, so it must not be called once the system is
  // gone.
  runtime.present = [&system] { system.Present(); };
  if (window) {
    // With an input file set, the window's events are still pumped, but with deviceInput false.
    const bool deviceInput = runtime.Config().app.inputFile.empty();
    // One of the two branches pumps the window. GetSystem can find only an input system that is
    // already there, so that one has to be added before this runs.
    if (auto* input = runtime.GetSystem<InputSystem>())
      input->AddSource([window, deviceInput] { window->PumpEvents(deviceInput); });
    else
      runtime.AddSystem<WindowEvents>(*window);
  }
}

}  // namespace engine
