// A level room for the world-object tests (doors, padlock, containers, boxes, hiding places):
// the level fixture's player and HUD, with physics, clip playback and input running, and an
// audio manager whose every effect has a clip of its own, so the last one-shot names the sound.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/level/LevelFixture.h"

namespace interaction_testing {

class ChestRoom : public level_testing::LevelFixture {
 protected:
  // Loads the level with `objects` and lets 1.1 s pass, so the first attempts are not too early.
  void Open(std::vector<json> objects, json rules = json::object(), std::map<std::string, bool> hud = {}) {
    engine::InstallPhysics(world->Rt());
    engine::InstallAnimation(world->Rt());
    engine::InstallInput(world->Rt());
    level_testing::LevelSetup setup;
    setup.audioManager = false;
    setup.rules = rules;
    setup.active = std::move(hud);
    setup.extraObjects = std::move(objects);
    setup.extraObjects.push_back(SoundsObject());
    Launch(setup);
    Seconds(1.1);
  }

  std::string LastSound() const {
    return Varkhold::AudioManager::Instance->audioSource->LastOneShot().name();
  }
  int SoundCount() const { return Varkhold::AudioManager::Instance->audioSource->OneShotCount(); }
  // The warning on screen, or "" when the panel is hidden.
  std::string Warning() const {
    if (!Shown("Panel_WarningPanel")) return "";
    return Object("WarningLabel")->GetComponent<engine::Text>()->text;
  }
  void HoldKey(int id) {
    Hero().currentKeyIdinHands = id;
    Object("handKey")->SetActive(true);
  }
  bool KeyInHands() const { return Shown("handKey"); }
  template <class T>
  T& Get(const std::string& id) const {
    return *Object(id)->GetComponent<T>();
  }
  engine::AnimationState& State(const std::string& id, const std::string& clip) const {
    return Get<engine::Animation>(id)[clip];
  }
  bool Playing(const std::string& id, const std::string& clip) const {
    return Get<engine::Animation>(id).IsPlaying(clip);
  }
  bool Reachable(const std::string& id) const { return Get<engine::Collider>(id).IsEnabled(); }
};

}  // namespace interaction_testing
