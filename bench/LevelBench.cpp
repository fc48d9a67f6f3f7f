// The House, the game's first level: one headless frame while the player walks (every
// component, physics and navigation running), and a cold load of the level (reading the scene
// and its templates, building every object and baking the navigation mesh).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/app/EngineSetup.h"
#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/content/FieldCodec.h"
#include "engine/content/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/nav/NavSystem.h"
#include "game/GameTypes.h"
#include "game/enemies/Demon_Script.h"
#include "game/enemies/Enemy_Spawner_Script.h"

using namespace engine;

namespace {

std::unique_ptr<Runtime> MakeRuntime(const std::filesystem::path& assets = VARKHOLD_SOURCE_ASSETS) {
  LogSink::SetStdout(false);
  RegisterEngineTypes();
  Varkhold::RegisterGameTypes();
  RuntimeConfig config;
  config.assetsDir = assets;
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

// The frames measured: the House's one demon, as its spawner makes it once awake, on the upper
// floor (it patrols and hunts the player below, but cannot reach him and end the walk), then a
// slow circle round the entrance hall: forward held, the view turning a degree a frame, so the
// controller slides along walls and the triggers and the use ray keep working.
void WalkTheHall(benchmark::State& state, Runtime& rt) {
  if (auto* spawner = Varkhold::Enemy_Spawner_Script::Instance.Get();
      spawner && spawner->Points_Demon.size() > 3)
    spawner->Demons.push_back(
        Instantiate(spawner->DemonPrefab, spawner->Points_Demon[3]->Position(), Quaternion(1, 0, 0, 0)));
  for (int i = 0; i < 30; ++i) rt.Frame();
  InputFeed::KeyDown(KeyCode::W);
  for (auto _ : state) {
    InputFeed::MouseDelta({2, 0});
    rt.Frame();
  }
  InputFeed::KeyUp(KeyCode::W);
  state.counters["demons"] = static_cast<double>(rt.world.FindObjectsOfType<Varkhold::Demon_Script>().size());
}

void BM_LevelFrame(benchmark::State& state) {
  auto rt = MakeRuntime();
  if (!rt->scenes.LoadNow(HouseIndex(*rt)).empty()) {
    state.SkipWithError("the House did not load");
    return;
  }
  WalkTheHall(state, *rt);
  state.counters["polygons"] = NavSystem::Active() ? NavSystem::Active()->PolygonCount() : 0;
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

// A static object and its static children as scene content, from their registered fields.
nlohmann::json AsContent(const GameObject& go) {
  nlohmann::json components = nlohmann::json::array();
  for (const Component* c : go.Components()) {
    if (c == &go.transform || !c->Type()) continue;
    nlohmann::json j = {{"type", c->TypeName()}};
    for (const auto& f : c->Type()->fields) j[f.name] = f.write(*c);
    components.push_back(j);
  }
  nlohmann::json children = nlohmann::json::array();
  for (const Transform* child : go.transform.Children())
    if (child->gameObject.IsStatic()) children.push_back(AsContent(child->gameObject));
  const Transform& t = go.transform;
  return {{"name", go.name},
          {"tag", go.tag},
          {"layer", go.layer},
          {"active", go.ActiveSelf()},
          {"position", FieldCodec<Vector3>::Write(t.LocalPosition())},
          {"rotation", FieldCodec<Quaternion>::Write(t.LocalRotation())},
          {"scale", FieldCodec<Vector3>::Write(t.LocalScale())},
          {"components", components},
          {"children", children}};
}

// An assets folder like the game's, whose House holds `copies` - 1 more copies of everything in it
// that never moves, each set well away from the house so that nothing in the house meets it.
std::filesystem::path ScaledAssets(int copies) {
  namespace fs = std::filesystem;
  const fs::path source = VARKHOLD_SOURCE_ASSETS;
  const fs::path dir = fs::temp_directory_path() / ("varkhold-bench-scaled-" + std::to_string(copies));
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  for (const auto& entry : fs::directory_iterator(source))
    if (entry.path().filename() != "scenes") fs::create_symlink(entry.path(), dir / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(source / "scenes"))
    if (entry.path().filename() != "House.json")
      fs::create_symlink(entry.path(), dir / "scenes" / entry.path().filename());

  nlohmann::json scene;
  std::ifstream(source / "scenes" / "House.json") >> scene;
  nlohmann::json still = nlohmann::json::array();
  {
    auto rt = MakeRuntime();
    rt->scenes.LoadNow(HouseIndex(*rt));
    for (const GameObject* go : rt->world.Objects()) {
      const Transform* parent = go->transform.Parent();
      if (go->IsStatic() && (!parent || !parent->gameObject.IsStatic())) {
        nlohmann::json placed = AsContent(*go);
        placed["position"] = FieldCodec<Vector3>::Write(go->transform.Position());
        placed["rotation"] = FieldCodec<Quaternion>::Write(go->transform.Rotation());
        placed["scale"] = FieldCodec<Vector3>::Write(go->transform.LossyScale());
        still.push_back(placed);
      }
    }
  }
  for (int k = 1; k < copies; ++k)
    scene["objects"].push_back(
        {{"name", "Copy" + std::to_string(k)}, {"position", {200.0 * k, 0, 0}}, {"children", still}});
  std::ofstream(dir / "scenes" / "House.json") << scene.dump();
  return dir;
}

// BM_LevelFrame's walk, with 1, 4 or 16 times the House's objects that never move: the frame
// should cost about the same whatever stands still round it.
void BM_LevelFrameScaled(benchmark::State& state) {
  const auto assets = ScaledAssets(static_cast<int>(state.range(0)));
  auto rt = MakeRuntime(assets);
  if (!rt->scenes.LoadNow(HouseIndex(*rt)).empty()) {
    state.SkipWithError("the scaled House did not load");
    return;
  }
  WalkTheHall(state, *rt);
  state.counters["objects"] = static_cast<double>(rt->world.Objects().size());
}
BENCHMARK(BM_LevelFrameScaled)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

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
