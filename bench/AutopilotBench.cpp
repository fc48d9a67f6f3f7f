// The autopilot playing the House from start to the garden gate, headless at a fixed frame time
// of 0.02 s: how much game time is simulated per second of wall-clock time (the "ratio"
// counter), bot and game together. Arg 0 plays with keyboard and mouse, 1 with touch.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "engine/app/EngineSetup.h"
#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "game/GameTypes.h"
#include "game/autopilot/Autopilot.h"

using namespace engine;

namespace {

void BM_AutopilotHouse(benchmark::State& state) {
  LogSink::SetStdout(false);
  RegisterEngineTypes();
  Varkhold::RegisterGameTypes();
  double played = 0, wall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RuntimeConfig config;
    config.assetsDir = VARKHOLD_SOURCE_ASSETS;
    config.dataDir = std::filesystem::temp_directory_path() / "varkhold-bench-autopilot";
    std::filesystem::remove_all(config.dataDir);  // from the start, not the last checkpoint
    config.fixedFrameTime = 0.02;
    config.seed = 1;
    config.app.autopilot = true;
    config.app.controller = state.range(0) ? "mobile" : "pc";
    auto rt = std::make_unique<Runtime>(config);
    InstallEngineSystems(*rt);
    Varkhold::Autopilot& pilot = Varkhold::Autopilot::Install(*rt, {});
    if (!rt->scenes.LoadNow(rt->content->SceneIndex("House")).empty()) {
      state.SkipWithError("the House did not load");
      return;
    }
    state.ResumeTiming();
    const auto begin = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 30000 && !pilot.Finished(); ++frame) rt->Frame();
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    state.PauseTiming();
    if (!pilot.Succeeded()) {
      state.SkipWithError(("the autopilot did not finish the House: " + pilot.Report().failure).c_str());
      return;
    }
    played += pilot.Report().Seconds();
    rt.reset();
    state.ResumeTiming();
  }
  state.counters["gameSeconds"] = played / static_cast<double>(state.iterations());
  state.counters["ratio"] = wall > 0 ? played / wall : 0;
}
BENCHMARK(BM_AutopilotHouse)->ArgName("touch")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
