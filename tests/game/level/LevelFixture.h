// The fixture of the level, player and HUD tests: the small level of support/LevelScenes.h
// launched in scene A of a fresh test world, with the log captured.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/AudioManager.h"
#include "game/hud/GameCanvas.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/level/PlayerLevelManager.h"
#include "support/LevelScenes.h"
#include "support/TestWorld.h"

namespace level_testing {

using nlohmann::json;

class LevelFixture : public ::testing::Test {
 protected:
  // Capture starts and is cleared before the world is built, so counts made by a test cover that
  // test's own lines and no earlier ones. B and C can be written here because they are empty. A
  // depends on the setup and waits for Launch.
  LevelFixture() {
    engine::LogSink::SetStdout(false);
    engine::LogSink::StartCapture();
    engine::LogSink::ClearCaptured();
    world = std::make_unique<testing_support::TestWorld>(kBuild, 0.02);
    world->WriteScene("B", R"({"name": "B", "objects": []})");
    world->WriteScene("C", R"({"name": "C", "objects": []})");
  }
  ~LevelFixture() override {
    // The world is destroyed while capture is still on, so lines logged during teardown do not
    // reach stdout. Left to the member's own destructor, it would go only after this body had
    // finished.
    world.reset();
    engine::LogSink::StopCapture();
    engine::LogSink::SetStdout(true);
  }

  // Call this before Object, Hud, Hero, Rules or Fill, which need the loaded level. Index 0 is
  // scene A, and the one step lets the level start.
  void Launch(const LevelSetup& setup = {}) {
    world->WriteScene("A", LevelScene(setup));
    world->Load(0);
    world->Step();
  }

  // Matches either id or name and returns the first hit, or null. It searches on each call, so
  // after a reload it finds the new object.
  engine::GameObject* Object(const std::string& name) const {
    for (engine::GameObject* go : world->World().Objects())
      if (go->id == name || go->name == name) return go;
    return nullptr;
  }
  // A missing object counts as not shown.
  bool Shown(const std::string& name) const {
    engine::GameObject* go = Object(name);
    return go && go->ActiveSelf();
  }
  Varkhold::GameCanvas& Hud() { return *Varkhold::GameCanvas::Instance; }
  Varkhold::HeroPlayer_Script& Hero() { return *Varkhold::HeroPlayer_Script::Instance; }
  Varkhold::GameManager& Rules() { return *Varkhold::GameManager::Instance; }
  float Fill(const std::string& name) const {
    return Object(name)->GetComponent<engine::Image>()->FillAmount();
  }
  void Seconds(double s) { world->StepSeconds(s); }

  std::unique_ptr<testing_support::TestWorld> world;
};

}  // namespace level_testing
