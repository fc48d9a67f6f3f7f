// Ray casts, the crowd frame and the navigation bake on levels of the game's size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

std::unique_ptr<Runtime> MakeRuntime(double frameTime = 1.0 / 60.0) {
  LogSink::SetStdout(false);
  RuntimeConfig config;
  config.assetsDir = VARKHOLD_SOURCE_ASSETS;
  config.dataDir = std::filesystem::temp_directory_path() / "varkhold-bench";
  config.fixedFrameTime = frameTime;
  config.seed = 7;
  return std::make_unique<Runtime>(config);
}

void AddBox(Runtime& rt, Vector3 position, Vector3 size) {
  GameObject* go = rt.world.CreateObject("Box");
  go->transform.SetPosition(position);
  go->AddComponent<BoxCollider>()->size = size;
}

// A floor of `extent` metres with `count` crates and pillars on a jittered grid.
void BuildLevel(Runtime& rt, float extent, int count, std::uint32_t seed) {
  AddBox(rt, {0, -0.5f, 0}, {extent, 1, extent});
  std::uint32_t state = seed;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / float(1 << 24);
  };
  int side = static_cast<int>(std::ceil(std::sqrt(float(count))));
  float cell = extent / float(side + 1);
  for (int i = 0; i < count; ++i) {
    float x = -extent / 2 + cell * float(i % side + 1) + (next() - 0.5f) * cell * 0.3f;
    float z = -extent / 2 + cell * float(i / side + 1) + (next() - 0.5f) * cell * 0.3f;
    float w = 0.4f + next() * cell * 0.3f, h = 0.5f + next() * 2.5f;
    AddBox(rt, {x, h / 2, z}, {w, h, w});
  }
}

void BM_Raycast(benchmark::State& state) {
  auto rt = MakeRuntime();
  rt->AddSystem<PhysicsSystem>();
  BuildLevel(*rt, 100, 499, 1);
  rt->Frame();
  std::uint32_t seed = 5;
  int hits = 0;
  for (auto _ : state) {
    seed = seed * 1664525u + 1013904223u;
    float a = float(seed >> 8) / float(1 << 24) * 6.2831853f;
    Vector3 origin{std::sin(a * 7) * 45, 1.2f, std::cos(a * 3) * 45};
    RaycastHit hit;
    hits += Physics::Raycast(origin, {std::cos(a), -0.02f, std::sin(a)}, hit, 50.0f);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_rate"] = benchmark::Counter(double(hits) / double(state.iterations()));
}
BENCHMARK(BM_Raycast);

void BM_CrowdUpdate200(benchmark::State& state) {
  auto rt = MakeRuntime();
  auto& nav = rt->AddSystem<NavSystem>();
  BuildLevel(*rt, 80, 60, 2);
  NavSettings settings;
  settings.cellSize = 0.25f;
  nav.Bake(settings);
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 200; ++i) {
    GameObject* go = rt->world.CreateObject("Agent");
    Vector3 at{-36.0f + float(i % 20) * 1.5f, 0, -36.0f + float(i / 20) * 1.5f};
    Vector3 nearest;
    if (nav.NearestPoint(at, 2, nearest)) at = nearest;
    go->transform.SetPosition(at);
    agents.push_back(go->AddComponent<NavMeshAgent>());
  }
  auto send = [&](float sign) {
    for (std::size_t i = 0; i < agents.size(); ++i)
      agents[i]->SetDestination(
          {sign * (30.0f - float(i % 20) * 1.5f), 0, sign * (30.0f - float(i / 20) * 1.5f)});
  };
  float sign = 1;
  send(sign);
  for (int i = 0; i < 30; ++i) nav.UpdateAgents(1.0f / 60);  // paths planned
  int frames = 0;
  for (auto _ : state) {
    nav.UpdateAgents(1.0f / 60);
    if (++frames % 600 == 0) {
      state.PauseTiming();
      sign = -sign;
      send(sign);
      for (int i = 0; i < 30; ++i) nav.UpdateAgents(1.0f / 60);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_CrowdUpdate200)->Unit(benchmark::kMicrosecond);

void BM_NavBake(benchmark::State& state) {
  auto rt = MakeRuntime();
  auto& nav = rt->AddSystem<NavSystem>();
  BuildLevel(*rt, 60, 166, 3);  // 12 triangles a box: 2,004 in all
  for (auto _ : state) benchmark::DoNotOptimize(nav.Bake());
  state.counters["polygons"] = nav.PolygonCount();
}
BENCHMARK(BM_NavBake)->Unit(benchmark::kMillisecond);

}  // namespace

// A physics step of a level whose item reaches (fixed trigger spheres) rest against the crates
// and the floor, as designers place them, with one moving player capsule.
void BM_StaticTriggersStep(benchmark::State& state) {
  auto rt = MakeRuntime();
  rt->AddSystem<PhysicsSystem>();
  BuildLevel(*rt, 40, 80, 3);
  for (int i = 0; i < 60; ++i) {
    GameObject* go = rt->world.CreateObject("Reach");
    go->transform.SetPosition({-18 + float(i % 10) * 4, 0.6f, -18 + float(i / 10) * 6});
    auto* sphere = go->AddComponent<SphereCollider>();
    sphere->radius = 1.5f;
    sphere->isTrigger = true;
  }
  GameObject* player = rt->world.CreateObject("Player");
  player->transform.SetPosition({0, 1, 0});
  player->AddComponent<CapsuleCollider>();
  player->AddComponent<Rigidbody>()->isKinematic = true;
  rt->Frame();
  float t = 0;
  for (auto _ : state) {
    t += 0.01f;
    player->transform.SetPosition({std::sin(t) * 15, 1, std::cos(t) * 15});
    rt->Frame();
  }
}
BENCHMARK(BM_StaticTriggersStep)->Unit(benchmark::kMicrosecond);

// A fixed step of a level where 40 small bodies (planks, keys and pebbles) keep tumbling and
// falling onto the floor and against the crates: every moving body is swept through the step.
void BM_TumblingBodiesStep(benchmark::State& state) {
  auto rt = MakeRuntime(0.02);  // one fixed step a frame
  rt->AddSystem<PhysicsSystem>();
  BuildLevel(*rt, 40, 80, 3);
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 40; ++i) {
    GameObject* go = rt->world.CreateObject("Body");
    go->transform.SetPosition({-18 + float(i % 8) * 5, 4, -18 + float(i / 8) * 8});
    if (i % 3 == 2)
      go->AddComponent<SphereCollider>()->radius = 0.03f;
    else
      go->AddComponent<BoxCollider>()->size =
          i % 3 ? Vector3(0.12f, 0.02f, 0.05f) : Vector3(1.5f, 0.22f, 0.06f);
    bodies.push_back(go->AddComponent<Rigidbody>());
  }
  rt->Frame();
  int step = 0;
  for (auto _ : state) {
    // Thrown up again now and then, so that they never settle to sleep.
    if (step++ % 60 == 0)
      for (std::size_t i = 0; i < bodies.size(); ++i) {
        bodies[i]->SetVelocity({float(i % 5) - 2, 12, float(i % 3) - 1});
        bodies[i]->SetAngularVelocity({5, 3, float(i % 7)});
      }
    rt->Frame();
  }
}
BENCHMARK(BM_TumblingBodiesStep)->Unit(benchmark::kMicrosecond);
