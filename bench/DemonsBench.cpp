// Demons in the House: one headless frame with twenty of them about, patrolling the rooms and
// chasing the player who stands in the entrance hall (their crowd, decision ticks, animators,
// physics and sounds).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/app/EngineSetup.h"
#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/content/Template.h"
#include "game/GameTypes.h"
#include "game/enemies/Demon_Script.h"
#include "game/enemies/Enemy_Spawner_Script.h"

using namespace engine;

namespace {

void BM_DemonsFrame(benchmark::State& state) {
  LogSink::SetStdout(false);
  RegisterEngineTypes();
  Varkhold::RegisterGameTypes();
  RuntimeConfig config;
  config.assetsDir = VARKHOLD_SOURCE_ASSETS;
  config.dataDir = std::filesystem::temp_directory_path() / "varkhold-bench-demons";
  std::filesystem::remove_all(config.dataDir);
  config.fixedFrameTime = 1.0 / 60.0;
  config.seed = 5;
  auto rt = std::make_unique<Runtime>(config);
  InstallEngineSystems(*rt);
  if (!rt->scenes.LoadNow(rt->content->SceneIndex("House")).empty()) {
    state.SkipWithError("the House did not load");
    return;
  }
  rt->Frame();
  auto* spawner = Varkhold::Enemy_Spawner_Script::Instance.Get();
  if (!spawner || spawner->Points_Demon.empty()) {
    state.SkipWithError("the House has no demon spawner");
    return;
  }
  // Twenty at once, spread round the spawn points; the spawner keeps them and makes no more.
  spawner->canSpawn = false;
  for (int i = 0; i < 20; ++i) {
    const auto& point = spawner->Points_Demon[i % spawner->Points_Demon.size()];
    const Vector3 offset{0.9f * static_cast<float>(i / 6 % 3) - 0.9f, 0,
                         0.9f * static_cast<float>(i / 18) - 0.4f};
    GameObject* demon = Instantiate(spawner->DemonPrefab, point->Position() + offset, Quaternion(1, 0, 0, 0));
    if (!demon) {
      state.SkipWithError("the demon template did not instantiate");
      return;
    }
    auto* script = demon->GetComponent<Varkhold::Demon_Script>();
    script->enemyType = Varkhold::EnemyType::Random;
    // Close enough to chase, never close enough to end the game, which would stop the clock.
    script->AttackRange = 0.5f;
    spawner->Demons.push_back(demon);
  }
  // Past the start routines and the first roars, so every demon has a body and a purpose.
  for (int i = 0; i < 60 * 5; ++i) rt->Frame();
  for (auto _ : state) rt->Frame();
  int chasing = 0;
  for (const auto& demon : spawner->Demons)
    if (demon &&
        demon->GetComponent<Varkhold::Demon_Script>()->currentStatus == Varkhold::BehoviourType::Chasing)
      ++chasing;
  state.counters["demons"] = static_cast<double>(spawner->Demons.size());
  state.counters["chasing"] = chasing;
}
BENCHMARK(BM_DemonsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
