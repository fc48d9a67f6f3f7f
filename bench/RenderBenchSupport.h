// Timing helpers shared by the render benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>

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

// CPU time of the calling thread, in milliseconds: what drawing costs the game's own thread
// (the software driver rasterises on threads of its own).
inline double ThreadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The counters of the last frame drawn.
inline void ReportFrame(benchmark::State& state, GlRenderer& renderer) {
  const GlRenderer::FrameStats& frame = renderer.LastFrame();
  state.counters["draw_calls"] = frame.drawCalls;
  state.counters["shadow_draw_calls"] = frame.shadowDrawCalls;
  state.counters["depth_draw_calls"] = frame.depthDrawCalls;
  state.counters["batches"] = frame.batches;
  state.counters["batched_objects"] = frame.batchedObjects;
  state.counters["shadow_maps"] = frame.shadowMaps;
  state.counters["lights"] = frame.lights;
}

// Times the frames of the benchmark's loop, with the usual counters.
inline void TimeFrames(benchmark::State& state, GlRenderer& renderer) {
  double total = 0, cpu = 0;
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();
    const double cpuBegin = ThreadMilliseconds();
    renderer.RenderFrame();
    renderer.PixelAt(0, 0);
    cpu += ThreadMilliseconds() - cpuBegin;
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  }
  const double frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["ms_per_frame"] = total / frames;
  state.counters["cpu_ms_per_frame"] = cpu / frames;
  state.counters["fps"] = 1000.0 / (total / frames);
  ReportFrame(state, renderer);
}

}  // namespace render_bench
