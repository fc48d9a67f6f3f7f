// A room for the scare and dread tests: a floor, the player (a capsule tagged "Player" with the
// player component), the camera look and an audio manager whose gasp is "player_shock_1", with
// physics and clip playback running. Tests add their own objects as JSON.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/frontend/AudioManager.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/movement/Camera_Look.h"
#include "support/TestWorld.h"

namespace scare_testing {

using nlohmann::json;

// Builds one scene object with `id` doubling as its name. The "children" key is written only when
// there are some, so a plain object's JSON stays without it.
inline json Placed(const std::string& id, std::vector<float> at, json components,
                   json children = json::array()) {
  json o = {{"id", id}, {"name", id}, {"position", at}, {"components", components}};
  if (!children.empty()) o["children"] = children;
  return o;
}

// `size` is the full extent on each axis, not half of it: the floor below, 1 high and centred at y
// = -0.5, has its top at y = 0.
inline json Box(std::vector<float> size, bool trigger = false) {
  return {{"type", "BoxCollider"}, {"size", size}, {"isTrigger", trigger}};
}

// Open() must run before the helpers further down: they go through `world` or through singletons
// that exist only once the scene is loaded.
class ScareRoom : public ::testing::Test {
 protected:
  ScareRoom() {
    engine::LogSink::SetStdout(false);
    engine::LogSink::StartCapture();
    engine::LogSink::ClearCaptured();
  }
  ~ScareRoom() override {
    // Destroyed by hand while the log is still captured. Left to the member's own destruction,
    // which follows this body, teardown messages would come after standard output is back on.
    world.reset();
    engine::LogSink::StopCapture();
    engine::LogSink::SetStdout(true);
  }

  // Loads the room with `objects`; the player stands at `playerAt`.
  void Open(const std::vector<json>& objects, std::vector<float> playerAt = {0, 1, -10},
            std::uint64_t seed = 1) {
    world = std::make_unique<testing_support::TestWorld>("", 0.02);
    // Physics and animation are installed before the load below, so they are in place when the
    // scene's objects are created.
    engine::InstallPhysics(world->Rt());
    engine::InstallAnimation(world->Rt());
    json all = json::array();
    all.push_back(Placed("floor", {0, -0.5f, 0}, json::array({Box({60, 1, 60})})));
    all.push_back({{"id", "player"},
                   {"name", "Player"},
                   {"tag", "Player"},
                   {"position", playerAt},
                   {"components",
                    {{{"type", "CharacterController"}, {"height", 1.8}, {"radius", 0.35}},
                     {{"type", "HeroPlayer_Script"}}}}});
    all.push_back(Placed("camera", {0, 1.7f, -10}, json::array({{{"type", "Camera_Look"}}})));
    all.push_back(Placed("audio", {0, 0, 0},
                         json::array({{{"type", "AudioSource"}, {"playOnAwake", false}},
                                      {{"type", "AudioManager"},
                                       {"audioSource", {{"ref", "audio"}}},
                                       {"PlayerShock", {"player_shock_1"}}}})));
    // The test's own objects come after the room's, so they can refer to "player", "camera" or
    // "audio" by id.
    for (const auto& o : objects) all.push_back(o);
    world->WriteScene("A", json{{"name", "A"}, {"objects", all}}.dump());
    // Seeded before the load and the first frame, so random draws made in either repeat from run
    // to run.
    engine::Random::Seed(seed);
    world->Load(0);
    // One frame passes before the test goes on, so its first look at the objects is not at freshly
    // loaded ones.
    world->Step();
  }

  // Searches in the world's order and returns the first match, or null when no object has the id.
  engine::GameObject* Object(const std::string& id) const {
    for (engine::GameObject* go : world->World().Objects())
      if (go->id == id) return go;
    return nullptr;
  }
  template <class T>
  T& Get(const std::string& id) const {
    // There is no null check: the id must exist and its object must carry a T.
    return *Object(id)->GetComponent<T>();
  }
  engine::GameObject& Player() const { return *Object("player"); }
  void PlaceThePlayer(engine::Vector3 at) { Player().transform.SetPosition(at); }
  void Seconds(double s) { world->StepSeconds(s); }

  engine::AudioSource& Effects() const { return *Varkhold::AudioManager::Instance->audioSource; }
  std::string LastSound() const { return Effects().LastOneShot().name(); }
  float Jolt() const { return Varkhold::Camera_Look::Instance->fCamShakeImpulse; }

  std::unique_ptr<testing_support::TestWorld> world;
};

}  // namespace scare_testing
