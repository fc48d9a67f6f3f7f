// Rendering a frame of the House: the entrance hall seen from the level's start with the
// flashlight on, the HUD over it, at the default quality level in a 1280x720 window; and what
// its shadows, normal maps and post pass each cost. The game runs headless between the timed
// frames, so only drawing is timed. Needs a display (xvfb-run -a -s "-screen 0 1280x720x24").
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "RenderBenchSupport.h"
#include "engine/app/EngineSetup.h"
#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/render/Light.h"
#include "game/GameTypes.h"

using namespace engine;
using namespace render_bench;

namespace {

// The House frame at a quality level (-1: the default), with the cost of each feature of the
// default level when asked for.
void RenderHouse(benchmark::State& state, int level, bool featureCosts) {
  LogSink::SetStdout(false);
  RegisterEngineTypes();
  Varkhold::RegisterGameTypes();
  RuntimeConfig config;
  config.assetsDir = VARKHOLD_SOURCE_ASSETS;
  config.dataDir = std::filesystem::temp_directory_path() / "varkhold-bench-house-render";
  std::filesystem::remove_all(config.dataDir);
  config.fixedFrameTime = 1.0 / 60.0;
  config.seed = 11;
  Runtime rt(config);
  InstallEngineSystems(rt);
  struct Level {
    int kept = QualitySettings::GetQualityLevel();
    ~Level() { QualitySettings::SetQualityLevel(kept); }
  } restore;
  if (level >= 0) QualitySettings::SetQualityLevel(level);
  // The window comes first, so the HUD's textures are made on it.
  std::string why;
  auto renderer = GlRenderer::CreateWindowed(1280, 720, &why, false, false);
  if (!renderer) {
    state.SkipWithError(("no window: " + why).c_str());
    return;
  }
  if (!rt.scenes.LoadNow(rt.content->SceneIndex("House")).empty()) {
    state.SkipWithError("the House did not load");
    return;
  }
  for (int i = 0; i < 30; ++i) rt.Frame();
  auto named = [&](std::string_view name) -> GameObject* {
    for (GameObject* object : rt.world.Objects())
      if (object->name == name) return object;
    return nullptr;
  };
  GameObject* torch = named("FlashLight");
  GameObject* hand = named("Hand_FlashLight");
  Light* beam = torch ? torch->GetComponent<Light>() : nullptr;
  if (!beam || !hand) {
    state.SkipWithError("the House has no flashlight in the hands");
    return;
  }
  hand->SetActive(true);
  beam->SetEnabled(true);
  // A software driver builds a shader variant the first time it meets a new state: a few frames
  // first, so that the timed ones are the steady state.
  for (int i = 0; i < 10; ++i) {
    rt.Frame();
    renderer->RenderFrame();
  }

  double total = 0, cpu = 0;
  for (auto _ : state) {
    rt.Frame();  // the HUD submits its triangles for the frame drawn next
    auto begin = std::chrono::steady_clock::now();
    const double cpuBegin = ThreadMilliseconds();
    renderer->RenderFrame();
    renderer->PixelAt(0, 0);
    cpu += ThreadMilliseconds() - cpuBegin;
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  }
  const double frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["ms_per_frame"] = total / frames;
  state.counters["cpu_ms_per_frame"] = cpu / frames;
  state.counters["fps"] = 1000.0 / (total / frames);
  ReportFrame(state, *renderer);
  if (featureCosts) ReportFeatureCosts(state, *renderer);
}

void BM_RenderHouse(benchmark::State& state) {
  RenderHouse(state, -1, true);
}
BENCHMARK(BM_RenderHouse)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// Each level of the settings' drop-down, from Very Low (0) to Ultra (5).
void BM_RenderHouseLevel(benchmark::State& state) {
  RenderHouse(state, static_cast<int>(state.range(0)), false);
  state.SetLabel(QualitySettings::Names()[static_cast<std::size_t>(state.range(0))]);
}
BENCHMARK(BM_RenderHouseLevel)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace
