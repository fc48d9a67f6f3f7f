// One frame of a busy world: 10,000 objects with three components each.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/Engine.h"

using namespace engine;

namespace {

class Mover final : public Component {
 public:
  float speed = 1;
  void Update() override {
    transform.SetLocalPosition(transform.LocalPosition() + Vector3{0, 0, speed * 0.001f});
  }
};

class Follower final : public Component {
 public:
  float sum = 0;
  void LateUpdate() override { sum += transform.LocalPosition().z; }
};

class Pulser final : public Component {
 public:
  int beats = 0;
  void Start() override { StartSequence(Pulse()); }
  Task Pulse() {
    while (true) {
      co_await Wait(0.5f);
      ++beats;
    }
  }
};

std::filesystem::path BenchAssets() {
  auto dir = std::filesystem::temp_directory_path() / "varkhold-bench-assets";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "build.json") << R"({"scenes": []})";
  return dir;
}

void BM_ComponentUpdate(benchmark::State& state) {
  RuntimeConfig config;
  config.assetsDir = BenchAssets();
  config.dataDir = config.assetsDir / "data";
  config.fixedFrameTime = 1.0 / 60.0;
  Runtime rt(config);
  const int objects = 10000;
  for (int i = 0; i < objects; ++i) {
    GameObject* go = CreateObject("Object");
    go->AddComponent<Mover>();
    go->AddComponent<Follower>();
    go->AddComponent<Pulser>();
  }
  rt.Frame(1.0 / 60.0);  // starts every component
  for (auto _ : state) rt.Frame(1.0 / 60.0);
  // Seconds per component per frame (shown as e.g. "8n" for 8 ns).
  state.counters["per_component"] = benchmark::Counter(
      objects * 3.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComponentUpdate)->Unit(benchmark::kMillisecond);

// The floor under BM_ComponentUpdate: the same objects, and only the same virtual calls in a
// plain loop, with none of the frame's bookkeeping round them.
void BM_ComponentUpdateFloor(benchmark::State& state) {
  RuntimeConfig config;
  config.assetsDir = BenchAssets();
  config.dataDir = config.assetsDir / "data";
  config.fixedFrameTime = 1.0 / 60.0;
  Runtime rt(config);
  const int objects = 10000;
  std::vector<Component*> movers, followers;
  for (int i = 0; i < objects; ++i) {
    GameObject* go = CreateObject("Object");
    movers.push_back(go->AddComponent<Mover>());
    followers.push_back(go->AddComponent<Follower>());
    go->AddComponent<Pulser>();
  }
  rt.Frame(1.0 / 60.0);
  for (auto _ : state) {
    for (Component* c : movers) c->Update();
    for (Component* c : followers) c->LateUpdate();
  }
  state.counters["per_component"] = benchmark::Counter(
      objects * 3.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComponentUpdateFloor)->Unit(benchmark::kMillisecond);

}  // namespace
