/*
 * Times how long the tween system takes to advance ten thousand tweens that each write one float
 * of a shared vector. Runtime, system and tweens are built before the measured loop, which moves
 * the clock by a sixtieth of a second and then runs the tween pass directly.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/tween/TweenSystem.h"

namespace {

// 10,000 running tweens of plain floats (endless, so none finishes) advanced by one frame.
void BM_TweenUpdate10k(benchmark::State& state) {
  engine::RuntimeConfig config;
  config.assetsDir = VARKHOLD_SOURCE_ASSETS;
  config.dataDir = std::filesystem::temp_directory_path() / "varkhold-bench-tween";
  config.fixedFrameTime = 1.0 / 60.0;
  engine::Runtime runtime(config);
  engine::InstallTweens(runtime);
  std::vector<float> values(10000, 0.0f);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Both lambdas keep this raw pointer, so the vector must keep its size from here on: a
    // reallocation would leave them dangling.
    float* v = &values[i];
    engine::Tween::To<float>([v] { return *v; }, [v](float x) { *v = x; }, 1.0f + static_cast<float>(i % 7),
                             1.5f)
        .SetEase(i % 2 ? engine::Ease::InOutSine : engine::Ease::OutQuad)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  auto* tweens = runtime.GetSystem<engine::TweenSystem>();
  runtime.Frame(1.0 / 60.0);
  for (auto _ : state) {
    runtime.clock.Advance(1.0 / 60.0);
    tweens->OnTweens();
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["tweens"] = static_cast<double>(tweens->CountActive());
}
BENCHMARK(BM_TweenUpdate10k)->Unit(benchmark::kMicrosecond);

}  // namespace
