// The House, the game's first level: one headless frame while the player walks (every
// component, physics and navigation running), and a cold load of the level (reading the scene
// and its templates, building every object and baking the navigation mesh).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/app/EngineSetup.h"
#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/nav/NavSystem.h"
#include "game/GameTypes.h"
#include "game/enemies/Demon_Script.h"
#include "game/enemies/Enemy_Spawner_Script.h"

using namespace engine;

namespace {

std::unique_ptr<Runtime> MakeRuntime() {
  LogSink::SetStdout(false);
  RegisterEngineTypes();
  Varkhold::RegisterGameTypes();
  RuntimeConfig config;
  config.assetsDir = VARKHOLD_SOURCE_ASSETS;
  config.dataDir = std::filesystem::temp_directory_path() / "varkhold-bench-level";
  std::filesystem::remove_all(config.dataDir);
  config.fixedFrameTime = 1.0 / 60.0;
  config.seed = 11;
  auto rt = std::make_unique<Runtime>(config);
  InstallEngineSystems(*rt);
  return rt;
}

int HouseIndex(Runtime& rt) {
  return rt.content->SceneIndex("House");
}

void BM_LevelFrame(benchmark::State& state) {
  auto rt = MakeRuntime();
  if (!rt->scenes.LoadNow(HouseIndex(*rt)).empty()) {
    state.SkipWithError("the House did not load");
    return;
  }
  // The House's one demon, as its spawner makes it once awake, on the upper floor: it patrols
  // and hunts the player below, but cannot reach him and end the walk.
  if (auto* spawner = Varkhold::Enemy_Spawner_Script::Instance.Get();
      spawner && spawner->Points_Demon.size() > 3)
    spawner->Demons.push_back(
        Instantiate(spawner->DemonPrefab, spawner->Points_Demon[3]->Position(), Quaternion(1, 0, 0, 0)));
  for (int i = 0; i < 30; ++i) rt->Frame();
  // Walks in a slow circle round the entrance hall: forward held, the view turning a degree a
  // frame, so the controller slides along walls and the triggers and the use ray keep working.
  InputFeed::KeyDown(KeyCode::W);
  for (auto _ : state) {
    InputFeed::MouseDelta({2, 0});
    rt->Frame();
  }
  InputFeed::KeyUp(KeyCode::W);
  state.counters["polygons"] = NavSystem::Active() ? NavSystem::Active()->PolygonCount() : 0;
  state.counters["demons"] =
      static_cast<double>(rt->world.FindObjectsOfType<Varkhold::Demon_Script>().size());
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelLoad(benchmark::State& state) {
  auto rt = MakeRuntime();
  const int index = HouseIndex(*rt);
  for (auto _ : state) {
    // A fresh content folder each time, so the templates are read again as on a first load.
    rt->content = std::make_unique<Content>(VARKHOLD_SOURCE_ASSETS);
    if (!rt->scenes.LoadNow(index).empty()) {
      state.SkipWithError("the House did not load");
      return;
    }
  }
  state.counters["objects"] = static_cast<double>(rt->world.Objects().size());
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond);

}  // namespace
