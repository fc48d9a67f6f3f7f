// The fixture of the pistol and bat tests: the small level with the two weapons on an object of
// the player's hands (so hiding takes them away with the player), an impact effect whose two
// bursts tell a wall from a demon, clips on the pistol and bat hands, and the weapon sounds on
// the audio manager. The camera stands at (0, 1.6, 0) looking along +Z; things to shoot at are
// boxes placed straight ahead.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/ParticleSystem.h"
#include "game/enemies/Demon_Script.h"
#include "game/interaction/Hide_Script.h"
#include "game/level/Inventory_Manager.h"
#include "game/level/LevelFixture.h"
#include "game/weapons/Base_Ball_Bat_Script.h"
#include "game/weapons/ImpactEffect.h"
#include "game/weapons/PistolAmmo_Script.h"
#include "game/weapons/Pistol_Script.h"

namespace weapon_testing {

using level_testing::json;

class WeaponFixture : public level_testing::LevelFixture {
 protected:
  // A box collider straight ahead of the camera, `distance` metres from it.
  static json Ahead(const std::string& id, float distance, bool trigger = false) {
    json box = {{"type", "BoxCollider"}, {"size", {1, 1, 0.2}}};
    if (trigger) box["isTrigger"] = true;
    return {{"id", id}, {"name", id}, {"position", {0, 1.6, distance}}, {"components", json::array({box})}};
  }
  static json BurstObject(const std::string& id) {
    return {
        {"id", id},
        {"name", id},
        {"components",
         json::array(
             {{{"type", "ParticleSystem"}, {"playOnAwake", false}, {"loop", false}, {"duration", 0.05}}})}};
  }

  // `rules` are the GameManager's fields; `extra` more objects (targets).
  void LaunchWeapons(json rules = json::object(), std::vector<json> extra = {}) {
    if (!installed_) {
      engine::InstallPhysics(world->Rt());
      engine::InstallInput(world->Rt());
      engine::InstallAnimation(world->Rt());
      installed_ = true;
    }
    level_testing::LevelSetup setup;
    setup.rules = rules;
    setup.extraObjects = {
        {{"id", "impact"},
         {"name", "Impact"},
         {"components", json::array({{{"type", "ImpactEffect"},
                                      {"wallParticles", json::array({{{"ref", "wallBurst"}}})},
                                      {"demonParticles", json::array({{{"ref", "demonBurst"}}})}}})},
         {"children", json::array({BurstObject("wallBurst"), BurstObject("demonBurst")})}}};
    for (auto& o : extra) setup.extraObjects.push_back(o);
    item_testing::AddInventory(setup);
    Launch(setup);

    engine::GameObject* weapons = world->World().CreateObject("Weapons");
    weapons->transform.SetParent(&Object("hands")->transform, false);
    pistol = weapons->AddComponent<Varkhold::Pistol_Script>();
    bat = weapons->AddComponent<Varkhold::Base_Ball_Bat_Script>();
    pistol->SetEnabled(false);
    bat->SetEnabled(false);
    auto* effect = Object("impact")->GetComponent<Varkhold::ImpactEffect>();
    pistol->impactEffect = effect;
    bat->impactEffect = effect;
    AddClips("handPistol", {"Firing", "Reloading"});
    AddClips("handBat", {"Hitting"});

    auto& audio = *Varkhold::AudioManager::Instance;
    audio.Audio_PistolFire = engine::AudioClip::Find("gunshot");
    audio.Audio_PistolEmpty = engine::AudioClip::Find("dry_fire");
    audio.Audio_Reload = engine::AudioClip::Find("reload");
    audio.Audio_BaseBallHit = engine::AudioClip::Find("bat_hit");
    audio.Item_Grab = engine::AudioClip::Find("item_grab");
    world->Step();
  }

  // Makes a placed target a demon that neither notices nor strikes the player: a target only.
  Varkhold::Demon_Script& MakeDemon(const std::string& id) {
    auto& demon = *Object(id)->AddComponent<Varkhold::Demon_Script>();
    demon.ChaseRange = 0;
    demon.AttackRange = 0;
    return demon;
  }

  // What the pistol pick-up does with the pistol; `before` when this pick-up was taken before.
  void TakePistol(bool before = false) {
    bat->SetEnabled(false);
    pistol->SetEnabled(true);
    pistol->Grabbed(before);
    world->Step();
  }
  void TakeBat() {
    pistol->SetEnabled(false);
    bat->SetEnabled(true);
    bat->Grabbed();
    world->Step();
  }
  // A box of `rounds` lying in the level, taken.
  void TakeBox(int rounds) {
    engine::GameObject* box = world->World().CreateObject("AmmoBox");
    auto* ammo = box->AddComponent<Varkhold::PistolAmmo_Script>();
    ammo->AmmoCount = rounds;
    ammo->GrabIt();
  }

  // A whole click of the left mouse button, seen over two frames.
  void Click() {
    engine::InputFeed::MouseButtonDown(0);
    engine::InputFeed::MouseButtonUp(0);
    world->Step(2);
  }

  // Where the pistol's rounds are, as the HUD writes them.
  std::string Rounds() const {
    return std::to_string(pistol->AmmoInMag) + "/" + std::to_string(pistol->AmmoTotal);
  }
  std::string AmmoText() const { return Object("Text_Ammo")->GetComponent<engine::Text>()->text; }
  const std::string& LastSound() const {
    static const std::string none;
    const engine::AudioClip& clip = Object("audio")->GetComponent<engine::AudioSource>()->LastOneShot();
    return clip ? clip.name() : none;
  }
  int Sounds() const { return Object("audio")->GetComponent<engine::AudioSource>()->OneShotCount(); }
  bool Playing(const std::string& hand, const std::string& clip) const {
    return Object(hand)->GetComponent<engine::Animation>()->IsPlaying(clip);
  }
  // Which burst the last shot or blow raised: "wall", "demon" or "" for none since the reset.
  std::string Struck() const {
    if (Burst("demonBurst").ParticleCount() > 0 || Burst("demonBurst").IsPlaying()) return "demon";
    if (Burst("wallBurst").ParticleCount() > 0 || Burst("wallBurst").IsPlaying()) return "wall";
    return "";
  }
  void ForgetStrikes() {
    for (const char* id : {"wallBurst", "demonBurst"}) {
      Burst(id).Stop();
      Burst(id).Clear();
    }
  }

  Varkhold::Pistol_Script* pistol = nullptr;
  Varkhold::Base_Ball_Bat_Script* bat = nullptr;

 private:
  engine::ParticleSystem& Burst(const std::string& id) const {
    return *Object(id)->GetComponent<engine::ParticleSystem>();
  }
  void AddClips(const std::string& hand, std::vector<std::string> names) {
    auto* motion = Object(hand)->AddComponent<engine::Animation>();
    motion->playAutomatically = false;
    for (const auto& name : names) {
      engine::AnimationCurve curve;
      curve.keys = {{0, {0, 0, 0}}, {0.3f, {0, 0.1f, 0}}};
      motion->AddClip(engine::AnimationClip::Create(name, 0.3f, engine::WrapMode::Once, {curve}), name);
    }
  }
  bool installed_ = false;
};

}  // namespace weapon_testing
