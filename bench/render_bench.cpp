// Rendering cost of a furnished room: 200 objects lit by 16 point and spot lights in a 1280x720
// window, against an empty frame of the same window. Needs a display (run under
// xvfb-run -a -s "-screen 0 1280x720x24" for the software driver).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/app/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

namespace {

using namespace engine;

struct BenchFolders {
  BenchFolders() {
    root = std::filesystem::temp_directory_path() /
           ("varkhold-render-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(root / "assets");
    std::ofstream(root / "assets" / "build.json") << R"({"scenes": [], "tags": ["Untagged", "MainCamera"]})";
  }
  ~BenchFolders() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path root;
};

void BuildRoom(World& world, GameObject& root) {
  auto* cam = world.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform.SetPosition({0, 1.7f, -14});
  cam->transform.SetEulerAngles({10, 0, 0});
  cam->AddComponent<Camera>();

  const PrimitiveType shapes[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                  PrimitiveType::Cylinder};
  // The floor is laid in 5 m tiles, as level floors are built room by room: 36 tiles, 164 props.
  constexpr int kTiles = 6;
  for (int x = 0; x < kTiles; ++x)
    for (int z = 0; z < kTiles; ++z) {
      auto* tile = world.CreateObject("Floor");
      tile->transform.SetParent(&root.transform);
      tile->transform.SetPosition({x * 5.0f - 12.5f, 0, z * 5.0f - 8.5f});
      tile->transform.SetLocalScale({0.5f, 1, 0.5f});
      tile->AddComponent<MeshRenderer>()->mesh = PrimitiveType::Plane;
    }
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> spread(-12, 12), tint(0.3f, 1);
  for (int i = kTiles * kTiles; i < 200; ++i) {
    auto* go = world.CreateObject("Prop");
    go->transform.SetParent(&root.transform);
    go->transform.SetPosition({spread(rng), 0.5f + (i % 3) * 0.6f, spread(rng) + 4});
    go->transform.SetEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = shapes[i % 4];
    r->material().color = {tint(rng), tint(rng), tint(rng), 1};
    if (i % 25 == 0) {
      r->material().EnableKeyword("_EMISSION");
      r->material().SetColor("_EmissionColor", {0.2f, 0.6f, 0.2f, 1});
    }
  }
  for (int i = 0; i < 16; ++i) {
    auto* go = world.CreateObject("Lamp");
    go->transform.SetParent(&root.transform);
    go->transform.SetPosition({(i % 4) * 7.0f - 10.5f, 3, (i / 4) * 7.0f - 6});
    go->transform.SetEulerAngles({90, 0, 0});
    auto* light = go->AddComponent<Light>();
    light->type = i % 3 == 0 ? LightType::Spot : LightType::Point;
    light->spotAngle = 70;
    light->range = 6;
    light->intensity = 2;
    light->color = {1, 0.85f, 0.7f, 1};
  }
}

double MillisecondsPerFrame(GlRenderer& renderer, int frames) {
  renderer.RenderFrame();
  renderer.PixelAt(0, 0);  // waits for the GPU
  auto begin = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    renderer.RenderFrame();
    renderer.PixelAt(0, 0);
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count() / frames;
}

void BM_RenderFrame(benchmark::State& state) {
  BenchFolders folders;
  RuntimeConfig config;
  config.assetsDir = folders.root / "assets";
  config.dataDir = folders.root / "data";
  Runtime runtime(config);
  std::string why;
  auto renderer = GlRenderer::CreateWindowed(1280, 720, &why, false, false);
  if (!renderer) {
    state.SkipWithError(("no window: " + why).c_str());
    return;
  }
  RenderSettings::Current().ambientLight = {0.03f, 0.03f, 0.04f, 1};
  auto* room = runtime.world.CreateObject("Room");
  BuildRoom(runtime.world, *room);

  room->SetActive(false);
  double emptyMs = MillisecondsPerFrame(*renderer, 30);
  room->SetActive(true);
  renderer->RenderFrame();

  double total = 0;
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();
    renderer->RenderFrame();
    renderer->PixelAt(0, 0);
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  }
  double ms = total / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["ms_per_frame"] = ms;
  state.counters["fps"] = 1000.0 / ms;
  state.counters["empty_ms"] = emptyMs;
  state.counters["ratio_to_empty"] = ms / emptyMs;
  state.counters["draw_calls"] = renderer->LastFrame().drawCalls;
  state.counters["lights"] = renderer->LastFrame().lights;
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
