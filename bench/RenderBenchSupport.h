// Timing helpers shared by the render benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "engine/render/GlRenderer.h"

namespace render_bench {

using engine::GlRenderer;

inline double MillisecondsPerFrame(GlRenderer& renderer, int frames) {
  renderer.RenderFrame();
  renderer.PixelAt(0, 0);  // waits for the GPU
  auto begin = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    renderer.RenderFrame();
    renderer.PixelAt(0, 0);
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count() / frames;
}

// The cost of each feature of the default level: the frame with it over the frame without it,
// alternating short runs of each so that load on the machine weighs on both alike.
inline void ReportFeatureCosts(benchmark::State& state, GlRenderer& renderer) {
  struct Feature {
    const char* counter;
    unsigned mask;
  };
  const Feature features[] = {{"shadows_ratio", GlRenderer::kShadows},
                              {"normal_maps_ratio", GlRenderer::kNormalMaps},
                              {"post_ratio", GlRenderer::kPostProcess}};
  for (const Feature& f : features) {
    double with = 0, without = 0;
    for (int round = 0; round < 4; ++round) {
      renderer.SetDisabledFeatures(0);
      with += MillisecondsPerFrame(renderer, 8);
      renderer.SetDisabledFeatures(f.mask);
      without += MillisecondsPerFrame(renderer, 8);
    }
    renderer.SetDisabledFeatures(0);
    state.counters[f.counter] = with / without;
  }
}

// Times the frames of the benchmark's loop, with the usual counters.
inline void TimeFrames(benchmark::State& state, GlRenderer& renderer) {
  double total = 0;
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();
    renderer.RenderFrame();
    renderer.PixelAt(0, 0);
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  }
  double ms = total / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["ms_per_frame"] = ms;
  state.counters["fps"] = 1000.0 / ms;
  state.counters["draw_calls"] = renderer.LastFrame().drawCalls;
  state.counters["shadow_maps"] = renderer.LastFrame().shadowMaps;
  state.counters["lights"] = renderer.LastFrame().lights;
}

}  // namespace render_bench
