// A small level for the level, player and HUD tests: a game manager, a player with a
// character controller and a camera, a canvas holding every HUD element the canvas names (each
// object's id is its field name), two checkpoints and an audio manager. Scenes A, B and C
// exist so that "back to the menu" (index 2) has somewhere to go.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Collaborators.h"
#include "game/frontend/AudioManager.h"
#include "game/hud/GameCanvas.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/level/PlayerLevelManager.h"
#include "support/TestWorld.h"

namespace level_testing {

using nlohmann::json;

inline const std::vector<std::string> kHudObjects = {"ENV",
                                                     "UseButton",
                                                     "Indicator_BlueLight",
                                                     "Panel_ClickToEscape",
                                                     "Button_Flashlight",
                                                     "Button_Jump",
                                                     "Button_Crouch",
                                                     "Button_Sprint",
                                                     "Image_CaughtBlood",
                                                     "Button_Pause",
                                                     "Panel_GameUI",
                                                     "Panel_Health",
                                                     "Panel_Ammo",
                                                     "Button_HideOut",
                                                     "Controller_Joystick",
                                                     "Controller_Touchpad",
                                                     "Button_Hit",
                                                     "Crosshair",
                                                     "Panel_Pause",
                                                     "Panel_Settings",
                                                     "Panel_GameOver",
                                                     "Panel_Note",
                                                     "Panel_Inventory",
                                                     "Button_Inventory",
                                                     "Button_Inventory_Use"};
// Panels and overlays the scene starts hidden; every other HUD object starts shown.
inline const std::set<std::string> kHiddenAtStart = {
    "Panel_Pause",     "Panel_Settings",      "Panel_GameOver",    "Panel_Note",
    "Panel_Inventory", "Panel_ClickToEscape", "Image_CaughtBlood", "UseButton"};
inline const std::vector<std::string> kHudImages = {
    "image_Blinking", "image_Healing",      "Image_ClickToEscape", "Image_BlueLight",
    "Slider_Stamina", "Image_Sprite_Blood", "Button_FireOrHit"};
inline const std::vector<std::string> kHudTexts = {"Text_Health", "Text_Ammo", "Button_Close_Note_Text",
                                                   "Text_Current_Object_Name"};

inline const char* kBuild = R"({
  "scenes": ["scenes/A.json", "scenes/B.json", "scenes/C.json"],
  "tags": ["Untagged", "Player", "Item", "MainCamera"],
  "layers": {"0": "Default", "2": "Ignore Raycast", "5": "UI"}
})";

struct LevelSetup {
  json rules = json::object();         // GameManager fields
  std::map<std::string, bool> active;  // HUD objects' starting state (default shown)
  std::vector<json> extraObjects;
  bool audioManager = true;
};

inline json Ui(const std::string& id, json components, json children = json::array()) {
  components.insert(components.begin(), json{{"type", "RectTransform"}});
  json o = {{"id", id}, {"name", id}, {"components", components}};
  if (!children.empty()) o["children"] = children;
  return o;
}

inline json AudioManagerObject(const std::string& id, const std::string& healing) {
  json source = {{"type", "AudioSource"}, {"playOnAwake", false}};
  json manager = {{"type", "AudioManager"},       {"audioSource", {{"ref", id}}},
                  {"GameplayBGM", "music_level"}, {"BGm_MainMenuPannel", "music_menu"},
                  {"Audio_Healing", healing},     {"Note_Reading", "page_turn"},
                  {"Item_Close", "paper_close"},  {"Flashlight", "flashlight_click"}};
  json o = {{"id", id}, {"name", id}};
  o["components"] = json::array({source, manager});
  return o;
}

inline std::string LevelScene(const LevelSetup& setup) {
  json hud = json::array();
  json canvasFields = {{"type", "GameCanvas"}};
  for (const auto& id : kHudObjects) {
    json components = json::array();
    if (id == "Button_Flashlight") components.push_back({{"type", "Image"}});
    json o = Ui(id, components);
    auto it = setup.active.find(id);
    const bool panel = kHiddenAtStart.count(id) > 0;
    o["active"] = it == setup.active.end() ? !panel : it->second;
    hud.push_back(o);
    canvasFields[id] = {{"ref", id}};
  }
  hud.push_back(Ui("Panel_WarningPanel", json::array(),
                   json::array({Ui("WarningLabel", json::array({{{"type", "Text"}, {"text", "old"}}}))})));
  hud.back()["active"] = false;
  canvasFields["Panel_WarningPanel"] = {{"ref", "Panel_WarningPanel"}};
  hud.push_back(Ui("Panel_Note_Text", json::array({{{"type", "Text"}}})));
  canvasFields["Panel_Note_Text"] = {{"ref", "Panel_Note_Text"}};
  for (const auto& id : kHudImages) {
    json components = json::array({{{"type", "Image"}, {"imageType", "Filled"}}});
    if (id == "Image_ClickToEscape") components[0]["fillAmount"] = 0;
    hud.push_back(Ui(id, components));
    canvasFields[id] = {{"ref", id}};
  }
  for (const auto& id : kHudTexts) {
    hud.push_back(Ui(id, json::array({{{"type", "Text"}, {"text", "designed"}}})));
    canvasFields[id] = {{"ref", id}};
  }

  json rules = {{"type", "GameManager"},
                {"SavingAreas", {{{"ref", "cp0"}}, {{"ref", "cp1"}}, {{"ref", "cp1b"}}}}};
  for (auto& [k, v] : setup.rules.items()) rules[k] = v;

  json objects = json::array();
  objects.push_back({{"id", "rules"}, {"name", "GameManager"}, {"components", {rules}}});
  objects.push_back({{"id", "canvas"},
                     {"name", "Canvas"},
                     {"components", {{{"type", "Canvas"}}, {{"type", "RectTransform"}}, canvasFields}},
                     {"children", hud}});
  json hands = {{"id", "hands"},
                {"name", "FPSHands"},
                {"children",
                 {{{"id", "handsRig"}, {"name", "Rig"}},
                  {{"id", "handKey"}, {"name", "Hand_Key"}, {"active", false}},
                  {{"id", "handPistol"}, {"name", "Hand_Pistol"}, {"active", false}},
                  {{"id", "handBat"}, {"name", "Hand_Baseball"}, {"active", false}},
                  {{"id", "handLight"}, {"name", "Hand_FlashLight"}, {"active", true}}}}};
  objects.push_back({{"id", "player"},
                     {"name", "Player"},
                     {"tag", "Player"},
                     {"position", {0, 1, 0}},
                     {"components",
                      {{{"type", "CharacterController"}},
                       {{"type", "HeroPlayer_Script"},
                        {"characterController", {{"ref", "player"}}},
                        {"FPSHands", {{"ref", "hands"}}},
                        {"Hand_Key", {{"ref", "handKey"}}},
                        {"Hand_Pistol", {{"ref", "handPistol"}}},
                        {"Hand_Baseball", {{"ref", "handBat"}}},
                        {"Hand_FlashLight", {{"ref", "handLight"}}},
                        {"MainCamera", {{"ref", "camera"}}}}}},
                     {"children",
                      {{{"id", "camera"},
                        {"name", "Main Camera"},
                        {"tag", "MainCamera"},
                        {"position", {0, 0.6, 0}},
                        {"components", {{{"type", "Camera"}}}}},
                       hands}}});
  auto checkpoint = [](const std::string& id, int rank, std::vector<float> at) {
    return json{
        {"id", id},
        {"name", id},
        {"position", at},
        {"components",
         {{{"type", "BoxCollider"}, {"isTrigger", true}}, {{"type", "SaverScript"}, {"SavingIndex", rank}}}}};
  };
  objects.push_back(checkpoint("cp0", 0, {0, 1, 10}));
  objects.push_back(checkpoint("cp1", 1, {0, 1, 20}));
  objects.push_back(checkpoint("cp1b", 1, {5, 1, 20}));
  if (setup.audioManager) objects.push_back(AudioManagerObject("audio", "healing"));
  for (const auto& o : setup.extraObjects) objects.push_back(o);
  return json{{"name", "A"}, {"objects", objects}}.dump();
}

class LevelFixture : public ::testing::Test {
 protected:
  LevelFixture() {
    Varkhold::Collaborators::ResetAll();
    engine::LogSink::SetStdout(false);
    engine::LogSink::StartCapture();
    engine::LogSink::ClearCaptured();
    world = std::make_unique<testing_support::TestWorld>(kBuild, 0.02);
    world->WriteScene("B", R"({"name": "B", "objects": []})");
    world->WriteScene("C", R"({"name": "C", "objects": []})");
  }
  ~LevelFixture() override {
    world.reset();
    Varkhold::Collaborators::ResetAll();
    engine::LogSink::StopCapture();
    engine::LogSink::SetStdout(true);
  }

  void Launch(const LevelSetup& setup = {}) {
    world->WriteScene("A", LevelScene(setup));
    world->Load(0);
    world->Step();
  }

  engine::GameObject* Object(const std::string& name) const {
    for (engine::GameObject* go : world->World().Objects())
      if (go->id == name || go->name == name) return go;
    return nullptr;
  }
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
