// The level fixture's player walking in touch play on a wide floor: a first-person controller on
// the player, a joystick whose values the tests set, and a breathing clip on the audio manager
// (the only effect with a clip, so one-shots on its source count breaths).
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/level/LevelFixture.h"
#include "game/movement/Camera_Look.h"
#include "game/movement/FirstPerson_Controller.h"
#include "game/movement/SimpleJoystick.h"
#include "game/movement/Touchpad.h"

namespace movement_testing {

using level_testing::json;

class MovementFixture : public level_testing::LevelFixture {
 protected:
  void LaunchWalker(json rules = json::object(), bool floor = true, json joystick = nullptr) {
    // 60 frames a second: sprint drain then steps past zero rather than landing on it.
    world.reset();
    world = std::make_unique<testing_support::TestWorld>(level_testing::kBuild, 1.0 / 60);
    world->WriteScene("B", R"({"name": "B", "objects": []})");
    world->WriteScene("C", R"({"name": "C", "objects": []})");
    engine::InstallPhysics(world->Rt());
    level_testing::LevelSetup setup;
    setup.rules = {{"controllerType", "Mobile"}, {"canSprint", true}, {"canJump", true}, {"canCrouch", true}};
    for (auto& [k, v] : rules.items()) setup.rules[k] = v;
    AddWalkerObjects(setup, floor, joystick);
    Launch(setup);
    controller = Object("player")->AddComponent<Varkhold::FirstPerson_Controller>();
    controller->GroundLayers.value = 1;
    Object("player")->layer = 2;  // the probe must not find the player's own capsule
    Varkhold::AudioManager::Instance->Audio_StaminaBreathing =
        engine::AudioClip::Create("breath", 8000, 1, {0.f, 0.f});
    world->Step();
  }
  void Stick(float x, float y) {
    Varkhold::SimpleJoystick::Instance->HorizontalValue = x;
    Varkhold::SimpleJoystick::Instance->VerticalValue = y;
  }
  float HorizontalSpeed() const {
    engine::Vector3 v = Object("player")->GetComponent<engine::CharacterController>()->Velocity();
    return glm::length(engine::Vector2{v.x, v.z});
  }
  int Breaths() const { return Varkhold::AudioManager::Instance->audioSource->OneShotCount(); }

  Varkhold::FirstPerson_Controller* controller = nullptr;
};

}  // namespace movement_testing
