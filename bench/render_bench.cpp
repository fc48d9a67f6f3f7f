// Rendering cost of a furnished room: 200 textured objects lit by 16 point and spot lights in a
// 1280x720 window at the default quality level (its shadows, normal maps and post pass), against
// an empty frame of the same window, and what each of those features costs: the frame with it
// over the frame without it, measured in alternating runs so a busy machine slows both alike.
// Needs a display (run under xvfb-run -a -s "-screen 0 1280x720x24" for the software driver).
#include <benchmark/benchmark.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "RenderBenchSupport.h"
#include "engine/app/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextureLibrary.h"

namespace {

using namespace engine;
using namespace render_bench;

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
      auto* floor = tile->AddComponent<MeshRenderer>();
      floor->mesh = PrimitiveType::Plane;
      floor->material().texture = floor->material().normalMap = "floorboards";
      floor->material().tileSize = 2;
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
    static const char* surfaces[] = {"roughwood", "metal", "fabric", "plaster"};
    r->material().texture = r->material().normalMap = surfaces[i % 4];
    r->material().tileSize = 0.5f;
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

}  // namespace

namespace {

// An empty world of a runtime on the bench's own folders, drawn into a 1280x720 window
// (no renderer when there is no display; `why` says why).
struct WindowedWorld {
  static RuntimeConfig Config(const BenchFolders& folders) {
    RuntimeConfig config;
    config.assetsDir = folders.root / "assets";
    config.dataDir = folders.root / "data";
    return config;
  }
  BenchFolders folders;
  Runtime runtime{Config(folders)};
  std::string why;
  std::unique_ptr<GlRenderer> renderer = GlRenderer::CreateWindowed(1280, 720, &why, false, false);
};

void BM_RenderFrame(benchmark::State& state) {
  WindowedWorld window;
  if (!window.renderer) {
    state.SkipWithError(("no window: " + window.why).c_str());
    return;
  }
  Runtime& runtime = window.runtime;
  GlRenderer* renderer = window.renderer.get();
  RenderSettings::Current().ambientLight = {0.03f, 0.03f, 0.04f, 1};
  auto* room = runtime.world.CreateObject("Room");
  BuildRoom(runtime.world, *room);

  room->SetActive(false);
  double emptyMs = MillisecondsPerFrame(*renderer, 30);
  room->SetActive(true);
  renderer->RenderFrame();

  TimeFrames(state, *renderer);
  state.counters["empty_ms"] = emptyMs;
  state.counters["ratio_to_empty"] = state.counters["ms_per_frame"] / emptyMs;
  ReportFeatureCosts(state, *renderer);
}
// Real time: the software driver draws on threads of its own, so the benchmark's thread is idle.
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// A warehouse of 3,200 crates, boards and beams that never move, in four materials, lit by a few
// lamps and a flashlight that casts: what the frame costs the game's thread, and how few draw
// calls the static batches leave.
void BM_RenderFrame3200(benchmark::State& state) {
  WindowedWorld window;
  if (!window.renderer) {
    state.SkipWithError(("no window: " + window.why).c_str());
    return;
  }
  Runtime& runtime = window.runtime;
  GlRenderer* renderer = window.renderer.get();
  RenderSettings::Current().ambientLight = {0.05f, 0.05f, 0.06f, 1};
  auto* cam = runtime.world.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform.SetPosition({0, 14, -34});
  cam->transform.SetEulerAngles({28, 0, 0});
  cam->AddComponent<Camera>();
  static const char* surfaces[] = {"roughwood", "metal", "fabric", "plaster"};
  constexpr int kObjects = 3200;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> size(0.3f, 1.2f), turn(0, 360);
  for (int i = 0; i < kObjects; ++i) {
    auto* go = runtime.world.CreateObject("Crate");
    const float x = static_cast<float>(i % 80) - 40, z = static_cast<float>(i / 80 % 40) - 10;
    const Vector3 s{size(rng), size(rng), size(rng)};
    go->transform.SetPosition({x, s.y * 0.5f, z});
    go->transform.SetEulerAngles({0, turn(rng), 0});
    go->transform.SetLocalScale(s);
    auto* r = go->AddComponent<MeshRenderer>();
    r->material().texture = r->material().normalMap = surfaces[i % 4];
    r->material().tileSize = 0.5f;
  }
  for (int i = 0; i < 8; ++i) {
    auto* go = runtime.world.CreateObject("Lamp");
    go->transform.SetPosition({static_cast<float>(i % 4) * 20 - 30, 4, static_cast<float>(i / 4) * 20});
    auto* light = go->AddComponent<Light>();
    light->range = 12;
    light->intensity = 2;
  }
  auto* torch = runtime.world.CreateObject("Flashlight");
  torch->transform.SetPosition({0, 6, -12});
  torch->transform.SetEulerAngles({30, 0, 0});
  auto* beam = torch->AddComponent<Light>();
  beam->type = LightType::Spot;
  beam->range = 30;
  beam->spotAngle = 50;
  beam->intensity = 3;
  for (int i = 0; i < 10; ++i) renderer->RenderFrame();  // everything settles into batches

  TimeFrames(state, *renderer);
  state.counters["objects"] = kObjects;
  state.counters["draw_calls_per_object"] = renderer->LastFrame().drawCalls / static_cast<double>(kObjects);
}
BENCHMARK(BM_RenderFrame3200)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

namespace {

// Making every surface and cookie the House uses, as one run of the game does once, against
// reading the same images back from PNG files (what a disk cache would cost).
void BM_TextureGenerate(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const auto& name : TextureLibrary::GeneratedNames()) {
      TextureImage albedo, normal;
      const int size = name == "torch" ? TextureLibrary::kCookieSize : TextureLibrary::kSurfaceSize;
      TextureLibrary::Generate(name, size, albedo, normal);
      bytes = albedo.rgba.size();
      benchmark::DoNotOptimize(normal.rgba.data());
    }
  }
  state.counters["textures"] = static_cast<double>(TextureLibrary::GeneratedNames().size());
  state.counters["albedo_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TextureGenerate)->Unit(benchmark::kMillisecond);

void BM_TexturePngDecode(benchmark::State& state) {
  BenchFolders folders;
  std::vector<std::filesystem::path> files;
  for (const auto& name : TextureLibrary::GeneratedNames()) {
    TextureImage albedo, normal;
    const int size = name == "torch" ? TextureLibrary::kCookieSize : TextureLibrary::kSurfaceSize;
    TextureLibrary::Generate(name, size, albedo, normal);
    for (const auto* image : {&albedo, &normal}) {
      files.push_back(folders.root / (name + std::to_string(files.size()) + ".png"));
      stbi_write_png(files.back().string().c_str(), image->width, image->height, 4, image->rgba.data(),
                     image->width * 4);
    }
  }
  for (auto _ : state)
    for (const auto& file : files) {
      int w = 0, h = 0, n = 0;
      stbi_uc* pixels = stbi_load(file.string().c_str(), &w, &h, &n, 4);
      benchmark::DoNotOptimize(pixels);
      stbi_image_free(pixels);
    }
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_TexturePngDecode)->Unit(benchmark::kMillisecond);

}  // namespace
