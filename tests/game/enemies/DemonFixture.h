// A demon arena for the demon and spawner tests: the small level of support/LevelScenes.h on a
// real navigation mesh (a 40 m floor), with physics, animation and sound running, the shipped
// Demon template and its clips, the level's rules as the test asks, and optionally a spawner
// with four points and a hiding bed whose camera is the main one while the player hides.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/app/EngineSetup.h"
#include "engine/content/Template.h"
#include "engine/nav/NavSystem.h"
#include "engine/prefs/Prefs.h"
#include "game/enemies/Demon_Script.h"
#include "game/enemies/Enemy_Spawner_Script.h"
#include "game/hud/GameCanvas.h"
#include "game/interaction/Hide_Script.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"
#include "support/LevelScenes.h"
#include "support/TestWorld.h"

namespace demon_testing {

using level_testing::json;
using Varkhold::BehoviourType;
using Varkhold::Demon_Script;
using Varkhold::Enemy_Spawner_Script;
using Varkhold::EnemyType;
using Varkhold::GameType;

// The level's scenes with the shipped layers, the demons' among them.
inline const char* kDemonBuild = R"({
  "scenes": ["scenes/A.json", "scenes/B.json", "scenes/C.json"],
  "tags": ["Untagged", "Player", "Item", "MainCamera"],
  "layers": {"0": "Default", "2": "Ignore Raycast", "5": "UI", "8": "Demons"}
})";

// Spawn points, 12 m from the middle of the floor.
inline const std::vector<engine::Vector3> kPoints = {{-12, 0, -12}, {12, 0, -12}, {12, 0, 12}, {-12, 0, 12}};

struct Arena {
  GameType rule = GameType::DieWhenYourHealthIsRunOut;
  bool escape = true;
  bool spawner = true;
  bool canSpawn = false;
  int maxDemons = 1;
  float bornPeriod = 0;
  std::vector<engine::Vector3> points = kPoints;
  EnemyType typeToSpawn = EnemyType::Walking;
  bool bed = false;  // a hiding bed at (0, 0, -6), its camera tagged MainCamera
  // Seconds of game time to let pass after the load: attacks are spaced from the clock's start.
  double warmUp = 2.1;
};

inline std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(VARKHOLD_SOURCE_ASSETS) + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class DemonFixture : public ::testing::Test {
 protected:
  DemonFixture() {
    engine::LogSink::SetStdout(false);
    engine::LogSink::StartCapture();
    engine::LogSink::ClearCaptured();
    world = std::make_unique<testing_support::TestWorld>(kDemonBuild, 0.02);
    world->WriteScene("B", R"({"name": "B", "objects": []})");
    world->WriteScene("C", R"({"name": "C", "objects": []})");
    world->WriteTemplate("Demon", ReadSource("templates/Demon.json"));
    for (const auto& file :
         std::filesystem::directory_iterator(std::string(VARKHOLD_SOURCE_ASSETS) + "/animations"))
      world->Assets().Write("animations/" + file.path().filename().string(),
                            ReadSource("animations/" + file.path().filename().string()));
  }
  ~DemonFixture() override {
    world.reset();
    engine::LogSink::StopCapture();
    engine::LogSink::SetStdout(true);
  }

  // Loads the arena with the player in the middle of the floor, and lets a frame pass.
  void Open(const Arena& arena = {}, std::vector<json> extra = {}) {
    engine::InstallEngineSystems(world->Rt());
    level_testing::LevelSetup setup;
    setup.rules = {{"gameType", arena.rule == GameType::DieWhenYouAreCaught ? "DieWhenYouAreCaught"
                                                                            : "DieWhenYourHealthIsRunOut"},
                   {"canPlayerEscapeByClickEnough", arena.escape},
                   {"durationForClickingTime", 3}};
    setup.extraObjects.push_back({{"id", "floor"},
                                  {"name", "Floor"},
                                  {"position", {0, -0.5, 0}},
                                  {"components", {{{"type", "BoxCollider"}, {"size", {40, 1, 40}}}}}});
    if (arena.spawner) {
      json points = json::array(), refs = json::array();
      for (std::size_t i = 0; i < arena.points.size(); ++i) {
        const std::string id = "point" + std::to_string(i);
        const auto& p = arena.points[i];
        points.push_back({{"id", id}, {"name", id}, {"position", {p.x, p.y, p.z}}});
        refs.push_back({{"ref", id}});
      }
      setup.extraObjects.push_back({{"id", "points"}, {"name", "Points"}, {"children", points}});
      const char* type = arena.typeToSpawn == EnemyType::Walking    ? "Walking"
                         : arena.typeToSpawn == EnemyType::Crawling ? "Crawling"
                                                                    : "Random";
      setup.extraObjects.push_back({{"id", "spawner"},
                                    {"name", "Spawner"},
                                    {"components",
                                     {{{"type", "Enemy_Spawner_Script"},
                                       {"Points_Demon", refs},
                                       {"DemonPrefab", {{"template", "Demon"}}},
                                       {"MaxDemonCountAlive", arena.maxDemons},
                                       {"EnemyBornPeriod", arena.bornPeriod},
                                       {"canSpawn", arena.canSpawn},
                                       {"EnemyTypeToSpawn", type}}}}});
    }
    if (arena.bed)
      setup.extraObjects.push_back(
          {{"id", "bed"},
           {"name", "Bed"},
           {"position", {0, 0, -6}},
           {"components", {{{"type", "Hide_Script"}, {"camera", {{"ref", "bedCamera"}}}}}},
           {"children",
            {{{"id", "bedCamera"},
              {"name", "BedCamera"},
              {"tag", "MainCamera"},
              {"active", false},
              {"position", {0, 0.2, 0}},
              {"components", {{{"type", "Camera"}}}}}}}});
    for (auto& o : extra) setup.extraObjects.push_back(std::move(o));
    world->WriteScene("A", level_testing::LevelScene(setup));
    world->Load(0);
    world->Step();
    // In a far corner, out of the demons' sight until a test brings him closer.
    Hero().transform.SetPosition({0, 1, -19});
    Seconds(arena.warmUp);
  }

  // A demon made from the template at `at` (on the mesh), past its start routine.
  Demon_Script& Demon(engine::Vector3 at, EnemyType type = EnemyType::Walking, bool settle = true) {
    engine::GameObject* go = engine::Instantiate(Template(), at, engine::Quaternion(1, 0, 0, 0));
    EXPECT_NE(go, nullptr);
    auto* demon = go->GetComponent<Demon_Script>();
    demon->enemyType = type;
    if (settle) Seconds(0.2);
    return *demon;
  }
  engine::Template Template() {
    engine::ContentError error;
    return engine::Template(world->Rt().content->FindTemplate("Demon", error));
  }

  Varkhold::HeroPlayer_Script& Hero() { return *Varkhold::HeroPlayer_Script::Instance; }
  Varkhold::GameCanvas& Hud() { return *Varkhold::GameCanvas::Instance; }
  Varkhold::GameManager& Rules() { return *Varkhold::GameManager::Instance; }
  Enemy_Spawner_Script& Spawner() { return *Enemy_Spawner_Script::Instance; }
  engine::GameObject* Object(const std::string& id) const {
    for (engine::GameObject* go : world->World().Objects())
      if (go->id == id || go->name == id) return go;
    return nullptr;
  }

  // The player's feet `offset` from the demon (his body stands a metre up, as in the level).
  void PlayerAt(const Demon_Script& demon, engine::Vector3 offset) {
    engine::Vector3 feet = demon.transform.Position() + offset;
    Hero().transform.SetPosition({feet.x, 1, feet.z});
  }
  // The straight-line distance a demon's decision measures.
  float DistanceToPlayer(const Demon_Script& demon) {
    return glm::length(demon.transform.Position() - Hero().transform.Position());
  }
  // Lets the demon take a decision in the next frame, and steps it.
  void Tick(Demon_Script& demon) {
    demon.LastBehoviourTime = -10;
    world->Step();
  }
  // Steps until `done` holds or `limit` seconds passed; returns the seconds taken.
  double StepUntil(const std::function<bool()>& done, double limit) {
    double t = 0;
    for (; t < limit && !done(); t += world->FrameTime()) world->Step();
    return t;
  }
  void Seconds(double s) { world->StepSeconds(s); }
  static float Now() { return engine::Time::GameTime(); }
  static int Logged(const std::string& line) { return engine::LogSink::CountCaptured(line); }

  std::unique_ptr<testing_support::TestWorld> world;
};

}  // namespace demon_testing
