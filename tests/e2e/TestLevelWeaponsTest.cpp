// The test level's weapons against the demons of its arena, played through the input layer in
// both control schemes. The autopilot walks a route of this test's own: the pistol from the
// wing, the switch that wakes the arena (demons strike), a post in the alley, then the box of
// rounds and the bat, and the arena itself. The watch below meets the demons that come: it turns
// the view onto the nearest one and, whenever the crosshair is on it and the weapon is ready,
// pulls the trigger as a player would (a click of the left button, or a tap on the fire
// button). The pistol holds three rounds in this level: the first demon takes all three, the
// box reloads the empty magazine at once, and the bat deals with the second.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/common.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/app/EngineSetup.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Overlay2D.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/View.h"
#include "game/enemies/Demon_Script.h"
#include "game/hud/GameCanvas.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/level/PlayerLevelManager.h"
#include "game/weapons/Base_Ball_Bat_Script.h"
#include "game/weapons/Pistol_Script.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using Varkhold::Base_Ball_Bat_Script;
using Varkhold::BehoviourType;
using Varkhold::Demon_Script;
using Varkhold::Pistol_Script;

std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(VARKHOLD_SOURCE_ASSETS) + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

constexpr float kNoticeWithin = 14;  // metres: a demon this near, in plain view, is met

// Which weapon is in hand and ready to be used; nullptr when none is.
const char* ReadyWeapon() {
  const Pistol_Script* pistol = Pistol_Script::Instance.Get();
  const Base_Ball_Bat_Script* bat = Base_Ball_Bat_Script::Instance.Get();
  if (pistol && pistol->IsEnabled() && pistol->isGrabbed && pistol->AmmoInMag > 0) return "pistol";
  if (bat && bat->IsEnabled() && bat->isGrabbed) return "bat";
  return nullptr;
}

bool WeaponBusy() {
  const Pistol_Script* pistol = Pistol_Script::Instance.Get();
  const Base_Ball_Bat_Script* bat = Base_Ball_Bat_Script::Instance.Get();
  return (pistol && pistol->isFiring) || (bat && bat->isHitting);
}

// Where a demon's body is: the middle of its capsule.
engine::Vector3 BodyOf(const Demon_Script& demon) {
  if (auto* capsule = demon.GetComponent<engine::CapsuleCollider>())
    return demon.transform.TransformPoint(capsule->center);
  return demon.transform.Position() + engine::Vector3(0, 0.8f, 0);
}

// The first solid thing along `ray` within `reach`.
engine::GameObject* FirstSolid(const engine::Ray& ray, float reach) {
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(ray, hit, reach, engine::LayerMask::DefaultRaycastLayers(),
                                engine::QueryTriggerInteraction::Ignore))
    return nullptr;
  return hit.gameObject();
}

class Fighter final : public Varkhold::ThreatWatch {
 public:
  // Each demon seen dead, with the weapon that was in hand then.
  std::vector<std::string> kills;

  bool React(Varkhold::BotContext& bot) override {
    NoteDeaths();
    Varkhold::Controls& controls = *bot.controls;
    if (clicking_) {  // the second half of a click: the release shoots or swings
      controls.HoldPointer(false);
      clicking_ = false;
      return true;
    }
    // The route's plan: the pistol for the first demon, the bat for the next ones.
    const char* weapon = ReadyWeapon();
    if (!weapon || std::string(weapon) != (kills.empty() ? "pistol" : "bat")) return false;
    Demon_Script* demon = Nearest();
    if (!demon) {
      // One coming for the player but not in view yet: stand and face it.
      Demon_Script* coming = Coming();
      if (!coming) return false;
      Face(controls, BodyOf(*coming));
      return true;
    }
    fighting_ = demon;
    fightingWith_ = weapon;
    engaged_ = true;
    Face(controls, BodyOf(*demon));
    if (!WeaponBusy() && OnTarget(*demon, std::string(weapon) == "bat" ? Base_Ball_Bat_Script::kReach
                                                                       : Pistol_Script::kReach)) {
      if (controls.Touch()) {
        if (Varkhold::GameCanvas::Instance && Varkhold::GameCanvas::Instance->Button_Hit)
          controls.PressButton(*Varkhold::GameCanvas::Instance->Button_Hit);
      } else {
        controls.HoldPointer(true);
        clicking_ = true;
      }
    }
    return true;
  }

 private:
  void NoteDeaths() {
    if (!engaged_ || (fighting_ && fighting_->currentStatus != BehoviourType::Dead)) return;
    kills.push_back(fightingWith_);
    engaged_ = false;
  }
  static Demon_Script* Nearest() {
    const engine::Vector3 eye = Varkhold::EyePosition();
    Demon_Script* nearest = nullptr;
    float best = kNoticeWithin;
    for (Demon_Script* demon : engine::FindObjectsOfType<Demon_Script>()) {
      if (demon->currentStatus == BehoviourType::Dead) continue;
      const engine::Vector3 body = BodyOf(*demon);
      const float distance = glm::length(body - eye);
      if (distance >= best) continue;
      if (FirstSolid({eye, glm::normalize(body - eye)}, distance + 1) != &demon->gameObject) continue;
      nearest = demon;
      best = distance;
    }
    return nearest;
  }
  // Turns the view onto `point`, measured from the head rather than from the camera, which a
  // blow shakes; a view within a degree or so is left alone, since a look pad that keeps its
  // swing overshoots small corrections.
  static void Face(Varkhold::Controls& controls, const engine::Vector3& point) {
    const auto* hero = Varkhold::HeroPlayer_Script::Instance.Get();
    const engine::Vector3 head =
        hero ? hero->transform.Position() + engine::Vector3(0, 0.7f, 0) : Varkhold::EyePosition();
    const Varkhold::LookAngles want = Varkhold::AnglesTowards(head, point);
    const Varkhold::LookAngles aim = Varkhold::AimAngles();
    if (std::abs(Varkhold::AngleBetween(want.yaw, aim.yaw)) < 1.5f && std::abs(want.pitch - aim.pitch) < 1.5f)
      return;
    Varkhold::TurnTowards(controls, want);
  }
  static Demon_Script* Coming() {
    for (Demon_Script* demon : engine::FindObjectsOfType<Demon_Script>())
      if (demon->currentStatus == BehoviourType::Chasing || demon->currentStatus == BehoviourType::Attacking)
        return demon;
    return nullptr;
  }
  static bool OnTarget(const Demon_Script& demon, float reach) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return false;
    const engine::Vector2 centre(static_cast<float>(engine::Screen::Width() / 2),
                                 static_cast<float>(engine::Screen::Height() / 2));
    return FirstSolid(camera->ScreenPointToRay(centre), reach) == &demon.gameObject;
  }

  engine::Ref<Demon_Script> fighting_;
  const char* fightingWith_ = nullptr;
  bool engaged_ = false;
  bool clicking_ = false;
};

// A test world holding the shipped `scene` (as `level` says) with every template, clip and
// sprite of the shipped assets.
std::unique_ptr<testing_support::TestWorld> LevelWorld(const std::string& scene, const json& level) {
  auto build = json::parse(ReadSource("build.json"));
  build["scenes"] = {"scenes/" + scene + ".json"};
  auto world = std::make_unique<testing_support::TestWorld>(build.dump(), 0.02);
  world->WriteScene(scene, level.dump());
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(VARKHOLD_SOURCE_ASSETS) + "/templates"))
    world->WriteTemplate(entry.path().stem().string(),
                         ReadSource("templates/" + entry.path().filename().string()));
  for (const char* folder : {"animations", "ui"})
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VARKHOLD_SOURCE_ASSETS) + "/" + folder)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      world->Assets().Write(std::string(folder) + "/" + entry.path().filename().string(), bytes.str());
    }
  return world;
}

struct Played {
  std::string failure;
  std::vector<std::string> kills;
  std::string pistolRounds;
  bool pistolInHand = false;
  bool batInHand = false;
  int health = 0;
  std::vector<std::string> log;
};

Played Play(const char* controller) {
  engine::LogSink::SetStdout(false);
  engine::LogSink::StartCapture();
  engine::LogSink::ClearCaptured();
  json level = json::parse(ReadSource("scenes/TestLevel.json"));
  for (json& object : level["objects"]) {
    if (object.value("id", "") == "rules") object["components"][0]["controllerType"] = controller;
    if (object.value("id", "") != "route") continue;
    auto step = [](const char* what, const char* target) {
      return json{{"do", what}, {"target", {{"ref", target}}}};
    };
    // A short wait at the post the first time: the arena's first demon is on its way by then,
    // and the watch stands its ground while one comes.
    json post = step("goto", "alleyPost");
    post["seconds"] = 3;
    json longPost = step("goto", "arenaMiddle");
    longPost["seconds"] = 40;
    object["components"][0]["steps"] = {
        step("use", "pistolPickup"), step("use", "healthRuleSwitch"), post,
        step("use", "ammoBox"),      step("use", "batPickup"),        longPost};
    object["children"] = {{{"id", "alleyPost"}, {"name", "AlleyPost"}, {"position", {-8, 0, 0}}},
                          {{"id", "arenaMiddle"}, {"name", "ArenaMiddle"}, {"position", {-21, 0, 0}}}};
  }
  auto worldPtr = LevelWorld("TestLevel", level);
  testing_support::TestWorld& world = *worldPtr;
  engine::InstallEngineSystems(world.Rt());
  Varkhold::Autopilot& pilot = Varkhold::Autopilot::Install(world.Rt(), {});
  auto watch = std::make_unique<Fighter>();
  Fighter& fighter = *watch;
  pilot.SetThreatWatch(std::move(watch));
  world.Load(0);
  // The arena keeps sending demons: the run is over once the bat has dealt with one.
  for (int frame = 0; frame < 20000 && !pilot.Finished() && fighter.kills.size() < 2; ++frame) world.Step();

  Played played;
  played.failure = pilot.Report().failure;
  played.kills = fighter.kills;
  if (const Pistol_Script* pistol = Pistol_Script::Instance.Get()) {
    played.pistolRounds = std::to_string(pistol->AmmoInMag) + "/" + std::to_string(pistol->AmmoTotal);
    played.pistolInHand = pistol->IsEnabled();
  }
  if (const Base_Ball_Bat_Script* bat = Base_Ball_Bat_Script::Instance.Get())
    played.batInHand = bat->IsEnabled();
  if (const auto* hero = Varkhold::HeroPlayer_Script::Instance.Get()) played.health = hero->Health;
  played.log = engine::LogSink::Captured();
  engine::LogSink::StopCapture();
  engine::LogSink::SetStdout(true);
  return played;
}

class TestLevelWeapons : public ::testing::TestWithParam<const char*> {};

TEST_P(TestLevelWeapons, ThePistolKillsOneDemonAndAfterTheBoxAndTheBatTheBatKillsTheNext) {
  const Played run = Play(GetParam());
  std::string tail;
  for (std::size_t i = run.log.size() > 40 ? run.log.size() - 40 : 0; i < run.log.size(); ++i)
    tail += run.log[i] + "\n";
  EXPECT_TRUE(run.failure.empty()) << run.failure << "\n" << tail;
  EXPECT_EQ(run.kills, (std::vector<std::string>{"pistol", "bat"})) << tail;
  EXPECT_EQ(run.pistolRounds, "7/0") << "the box filled the empty magazine, and the pistol was put away";
  EXPECT_FALSE(run.pistolInHand);
  EXPECT_TRUE(run.batInHand);
  EXPECT_GT(run.health, 0);
}

INSTANTIATE_TEST_SUITE_P(Controls, TestLevelWeapons, ::testing::Values("PcAndConsole", "Mobile"),
                         [](const auto& info) {
                           return std::string(info.param) == "PcAndConsole" ? "KeyboardAndMouse" : "Touch";
                         });

// A demon's blow flashes the screen red; the fire button under the flash must still take the
// tap that answers it. The same holds for the healing flash and the caught overlay.
TEST(LevelOverlays, TheFireButtonTakesTapsUnderTheFullScreenFlashes) {
  for (const char* scene : {"House", "TestLevel"}) {
    json level = json::parse(ReadSource(std::string("scenes/") + scene + ".json"));
    auto world = LevelWorld(scene, level);
    engine::InstallEngineSystems(world->Rt());
    world->Load(0);
    world->Step();
    if (::PlayerLevelManager::Instance) ::PlayerLevelManager::Instance->CloseInstruction();
    Varkhold::GameCanvas& hud = *Varkhold::GameCanvas::Instance;
    Varkhold::SetShown(hud.Button_Hit, true);
    for (engine::GameObject* overlay :
         {&hud.Image_Sprite_Blood->gameObject, &hud.image_Healing->gameObject, hud.Image_CaughtBlood.Get()})
      overlay->SetActive(true);
    world->Step();
    const std::optional<engine::Vector2> at = engine::Input::ResolveUiPoint(*hud.Button_Hit);
    ASSERT_TRUE(at) << scene;
    engine::GameObject* under = engine::EventSystem::Raycast(*at);
    ASSERT_NE(under, nullptr) << scene;
    EXPECT_TRUE(under == hud.Button_Hit.Get() || under->transform.IsChildOf(hud.Button_Hit->transform))
        << scene << ": the tap lands on " << under->name;
  }
}

// Where a HUD element is on the screen: its corners, bottom-left and top-right.
std::pair<engine::Vector2, engine::Vector2> ScreenBox(const engine::GameObject& object) {
  const auto* rect = object.GetComponent<engine::RectTransform>();
  if (!rect) return {};
  const engine::UiRect local = rect->Rect();
  const engine::Vector2 a = engine::RectTransformUtility::LocalPointToScreenPoint(*rect, local.Min());
  const engine::Vector2 b = engine::RectTransformUtility::LocalPointToScreenPoint(*rect, local.Max());
  return {glm::min(a, b), glm::max(a, b)};
}

// With the pistol in hand in touch play, the test level's ammunition count must not sit under a
// button: the bag and pause buttons once covered it. (The House's whole touch HUD has a layout
// test of its own.)
TEST(LevelOverlays, TheAmmunitionPanelIsClearOfTheTouchControls) {
  const char* scene = "TestLevel";
  json level = json::parse(ReadSource(std::string("scenes/") + scene + ".json"));
  for (json& object : level["objects"])
    if (object.value("id", "") == "rules") object["components"][0]["controllerType"] = "Mobile";
  auto world = LevelWorld(scene, level);
  engine::InstallEngineSystems(world->Rt());
  world->Load(0);
  world->Step();
  Varkhold::GameCanvas& hud = *Varkhold::GameCanvas::Instance;
  Pistol_Script::Instance->SetEnabled(true);
  Pistol_Script::Instance->Grabbed(false);
  world->Step();
  ASSERT_TRUE(Varkhold::IsShown(hud.Panel_Ammo)) << scene;
  const auto ammo = ScreenBox(*hud.Panel_Ammo);
  for (const engine::Ref<engine::GameObject>* control :
       {&hud.Button_Inventory, &hud.Button_Pause, &hud.Button_Flashlight, &hud.Indicator_BlueLight,
        &hud.Button_Hit, &hud.UseButton, &hud.Button_Sprint, &hud.Button_Crouch, &hud.Button_Jump,
        &hud.Panel_Health, &hud.Controller_Joystick}) {
    if (!*control) continue;
    const auto box = ScreenBox(**control);
    const bool apart = ammo.second.x <= box.first.x || box.second.x <= ammo.first.x ||
                       ammo.second.y <= box.first.y || box.second.y <= ammo.first.y;
    EXPECT_TRUE(apart) << scene << ": the ammunition panel overlaps " << (*control)->name;
  }
  const auto slider = ScreenBox(hud.Slider_Stamina->gameObject);
  EXPECT_TRUE(ammo.second.y <= slider.first.y || slider.second.y <= ammo.first.y)
      << scene << ": the stamina bar";
}

}  // namespace
