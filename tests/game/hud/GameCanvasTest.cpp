#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "game/level/LevelFixture.h"
#include "game/level/PlayerLevelManager.h"

namespace {

using level_testing::LevelFixture;
using level_testing::LevelSetup;

class Canvas : public LevelFixture {
 protected:
  void LaunchCanvas(const char* controller = "PcAndConsole") {
    LevelSetup setup;
    setup.rules = {{"controllerType", controller}};
    Launch(setup);
    namespace C = Varkhold::Collaborators;
    C::ads.ShowInterstitial = [this] { ++interstitials; };
    C::cameraLook.setEnabled = [this](bool on) { cameraLook = on; };
    C::inventory.isInventoryOpened = [this] { return inventoryOpen; };
    C::inventory.Show_Inventory = [this] {
      inventoryOpen = !inventoryOpen;
      engine::Time::SetTimeScale(inventoryOpen ? 0.0f : 1.0f);
    };
  }
  std::string Warning() { return Object("WarningLabel")->GetComponent<engine::Text>()->text; }
  int interstitials = 0;
  bool cameraLook = true;
  bool inventoryOpen = false;
};

TEST_F(Canvas, TwoHintsASecondApartHideAtTheFirstOnesDeadline) {
  LaunchCanvas();
  Hud().ShowHint("first");
  Seconds(1);
  Hud().ShowHint("second");
  EXPECT_EQ(Warning(), "first");
  EXPECT_TRUE(Shown("Panel_WarningPanel"));
  Seconds(0.3);
  EXPECT_EQ(Warning(), "second");
  Seconds(1.9);  // 3.2 s
  EXPECT_TRUE(Shown("Panel_WarningPanel"));
  Seconds(0.1);  // 3.3 s
  EXPECT_FALSE(Shown("Panel_WarningPanel"));
  EXPECT_EQ(Warning(), "");
}

TEST_F(Canvas, AHintWaitsWhilePaused) {
  LaunchCanvas();
  Hud().ShowHint("hold on");
  Seconds(0.5);
  Hud().Click_Pause();
  Seconds(5);
  EXPECT_TRUE(Shown("Panel_WarningPanel"));
  Hud().Click_Continue();
  Seconds(3);
  EXPECT_FALSE(Shown("Panel_WarningPanel"));
}

TEST_F(Canvas, PauseSettingsAndContinue) {
  LaunchCanvas();
  Hud().Click_Pause();
  EXPECT_EQ(interstitials, 1);
  EXPECT_TRUE(Hud().isPaused);
  EXPECT_TRUE(Shown("Panel_Pause"));
  EXPECT_FALSE(Shown("Panel_GameUI"));
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  EXPECT_FALSE(cameraLook);
  EXPECT_FALSE(Hero().characterController->IsEnabled());
  EXPECT_EQ(engine::Cursor::LockState(), engine::CursorLockMode::Confined);

  Hud().Click_Settings();
  EXPECT_TRUE(Shown("Panel_Settings"));
  EXPECT_FALSE(Shown("Panel_Pause"));
  Hud().Click_Continue();
  EXPECT_FALSE(Shown("Panel_Settings"));
  EXPECT_FALSE(Shown("Panel_Pause"));
  EXPECT_TRUE(Shown("Panel_GameUI"));
  EXPECT_FALSE(Hud().isPaused);
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  EXPECT_TRUE(cameraLook);
  EXPECT_TRUE(Hero().characterController->IsEnabled());
  EXPECT_EQ(engine::Cursor::LockState(), engine::CursorLockMode::Locked);
}

TEST_F(Canvas, PauseWithTheInventoryOpenOnlyRequestsAnInterstitial) {
  LaunchCanvas("Mobile");
  Hud().Click_Inventory();
  ASSERT_TRUE(inventoryOpen);
  EXPECT_TRUE(Shown("Panel_Inventory"));
  EXPECT_FALSE(Shown("Button_Inventory"));
  Hud().Click_Pause();
  EXPECT_EQ(interstitials, 1);
  EXPECT_FALSE(Hud().isPaused);
  EXPECT_FALSE(Shown("Panel_Pause"));
  EXPECT_TRUE(Shown("Panel_Inventory"));
  Hud().Click_Inventory();
  EXPECT_FALSE(inventoryOpen);
  EXPECT_FALSE(Shown("Panel_Inventory"));
  EXPECT_TRUE(Shown("Button_Inventory"));
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  EXPECT_TRUE(cameraLook);
}

TEST_F(Canvas, TheInventoryStaysShutWhileTheWeaponIsBusy) {
  LaunchCanvas("Mobile");
  Varkhold::Collaborators::pistol.isEnabled = [] { return true; };
  Varkhold::Collaborators::pistol.isBusy = [] { return true; };
  Hud().Click_Inventory();
  EXPECT_FALSE(inventoryOpen);
  EXPECT_FALSE(Shown("Panel_Inventory"));
}

struct LoadCase {
  const char* name;
  void (Varkhold::GameCanvas::*click)();
  int scene;
};

class SceneChange : public Canvas, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SceneChange, RequestsAnInterstitialAndLoadsTheScene) {
  LaunchCanvas();
  engine::Time::SetTimeScale(0);  // as after a game over
  (Hud().*GetParam().click)();
  EXPECT_EQ(interstitials, 1);
  world->Step(2);
  EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(Buttons, SceneChange,
                         ::testing::Values(LoadCase{"Restart", &Varkhold::GameCanvas::Click_Restart, 0},
                                           LoadCase{"BackToMenu", &Varkhold::GameCanvas::Click_BacktoMenu,
                                                    2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Canvas, RestartAfterGameOverStartsTheLevelWithTimeRunning) {
  LaunchCanvas();
  Hero().GetDamage(100);
  Seconds(3.2);
  ASSERT_EQ(engine::Time::TimeScale(), 0);
  Hud().Click_Restart();
  world->Step(2);
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  EXPECT_FALSE(Hud().isGameOver);
  EXPECT_EQ(Hero().Health, 100);
}

TEST_F(Canvas, NotesWithKeyboardAndMouseRelabelTheCloseButton) {
  LaunchCanvas();
  int unread = 0;
  Varkhold::Collaborators::items.Unread = [&](engine::Component&) { ++unread; };
  Hud().CurrentNote = Object("Panel_Note_Text")->GetComponent<engine::Text>();
  Hud().Show_Note("It watches.");
  EXPECT_TRUE(Shown("Panel_Note"));
  EXPECT_FALSE(Shown("Panel_GameUI"));
  EXPECT_EQ(Object("Panel_Note_Text")->GetComponent<engine::Text>()->text, "It watches.");
  EXPECT_EQ(Object("Button_Close_Note_Text")->GetComponent<engine::Text>()->text, "CLOSE (E)");
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  Hud().Hide_Note();
  Hud().Hide_Note();
  EXPECT_EQ(unread, 2);
  EXPECT_FALSE(Shown("Panel_Note"));
  EXPECT_TRUE(Shown("Panel_GameUI"));
  EXPECT_EQ(Object("Panel_Note_Text")->GetComponent<engine::Text>()->text, "");
}

TEST_F(Canvas, AmmoTextAndFireButtonFollowTheWeapon) {
  LaunchCanvas("Mobile");
  Hud().Update_Text_Ammo(0, 0);
  EXPECT_EQ(Object("Text_Ammo")->GetComponent<engine::Text>()->text, "0/0");
  Hud().Update_Text_Ammo(7, 21);
  EXPECT_EQ(Object("Text_Ammo")->GetComponent<engine::Text>()->text, "7/21");
  Hud().Deactivate_FiringButton();
  Hud().Activate_FiringButton();
  EXPECT_TRUE(Shown("Button_Hit"));
}

}  // namespace

namespace {

using level_testing::json;

// The interactable component does not exist yet; the canvas reaches it through its entry
// point, which here answers for objects whose name starts with "Item".
class UseRay : public Canvas {
 protected:
  void LaunchRoom() {
    engine::InstallPhysics(world->Rt());
    LevelSetup setup;
    auto box = [](const std::string& id, float z, json children = json::array()) {
      json o = {{"id", id},
                {"name", id},
                {"position", {0, 1.6, z}},
                {"components", json::array({{{"type", "BoxCollider"}}})}};
      if (!children.empty()) o["children"] = children;
      return o;
    };
    setup.extraObjects = {box("ItemNear", 2.5f),
                          box("ItemFar", 4.6f),
                          {{"id", "ItemParent"},
                           {"name", "ItemParent"},
                           {"position", {0, 1.6, 2.5}},
                           {"children", json::array({box("ChildOnly", 0)})}}};
    setup.extraObjects[2]["children"][0]["position"] = {0, 0, 0};
    Launch(setup);
    Hero().DeactivatePlayer();  // keep the capsule out of the ray
    Varkhold::Collaborators::items.itemOn = [](engine::GameObject& go) -> engine::Component* {
      return go.name.rfind("Item", 0) == 0 ? go.GetComponent<engine::Collider>() : nullptr;
    };
  }
  void Only(const std::string& name) {
    for (const char* id : {"ItemNear", "ItemFar", "ItemParent"}) Object(id)->SetActive(name == id);
    world->Step(2);
  }
};

TEST_F(UseRay, FindsAnItemWithinThreeUnitsOnTheHitObjectOnly) {
  LaunchRoom();
  Only("ItemNear");
  ASSERT_TRUE(Hero().currentInteractable);
  EXPECT_EQ(Hero().currentInteractable->gameObject.name, "ItemNear");
  EXPECT_TRUE(Shown("UseButton"));
  EXPECT_GT(engine::LogSink::CountCaptured("Current: ItemNear"), 0);

  Only("ItemFar");
  EXPECT_FALSE(Hero().currentInteractable) << "4.1 units away is out of reach";
  EXPECT_FALSE(Shown("UseButton"));

  Only("ItemParent");
  EXPECT_FALSE(Hero().currentInteractable) << "the hit collider's parents are not searched";
  EXPECT_FALSE(Shown("UseButton"));
}

TEST_F(UseRay, TheUseButtonStaysWhileABoxIsCarried) {
  LaunchRoom();
  Only("ItemNear");
  ASSERT_TRUE(Shown("UseButton"));
  Hero().isHoldingBox = true;
  Only("ItemFar");
  EXPECT_FALSE(Hero().currentInteractable);
  EXPECT_TRUE(Shown("UseButton")) << "it puts the box down";
  Hero().isHoldingBox = false;
  world->Step();
  EXPECT_FALSE(Shown("UseButton"));
}

TEST_F(UseRay, AnItemOutOfThePlayersRangeIsDropped) {
  LaunchRoom();
  bool inRange = true;
  Varkhold::Collaborators::items.playerInRange = [&](engine::Component&) { return inRange; };
  Only("ItemNear");
  ASSERT_TRUE(Hero().currentInteractable);
  Hud().isDroppingSomething = true;  // the canvas stops looking; only the player's check runs
  inRange = false;
  world->Step();
  EXPECT_FALSE(Hero().currentInteractable);
  EXPECT_FALSE(Shown("UseButton"));
}

}  // namespace

namespace {

struct FlashCase {
  const char* name;
  bool blueMode;
  float battery;
  bool buttonAfterClick;
  bool blueAfterDown;
};

class FlashlightButton : public Canvas, public ::testing::WithParamInterface<FlashCase> {};

TEST_P(FlashlightButton, TurnsIntoTheBlueModeButtonOnlyWhenBlueModeIsAllowed) {
  const FlashCase& c = GetParam();
  LevelSetup setup;
  setup.rules = {{"controllerType", "Mobile"}, {"blueUVLightAttack", c.blueMode}};
  Launch(setup);
  namespace C = Varkhold::Collaborators;
  bool lightOn = false;
  engine::Color colour{1, 1, 1, 1};
  C::flashLight.FlashLight_Decision = [&](bool on) { lightOn = on; };
  C::flashLight.lightEnabled = [&] { return lightOn; };
  C::flashLight.BlueBattery = [&] { return c.battery; };
  C::flashLight.setLightColor = [&](engine::Color col) { colour = col; };
  Hud().FlashLight_BlueEffect_Down();
  EXPECT_FALSE(Hud().isFlashBlueNow) << "the light is still off";
  Hud().Activate_FlashLightButton();
  Hud().FlashLight_Click();
  EXPECT_TRUE(lightOn);
  EXPECT_EQ(Shown("Button_Flashlight"), c.buttonAfterClick);
  Hud().FlashLight_BlueEffect_Down();
  EXPECT_EQ(Hud().isFlashBlueNow, c.blueAfterDown);
  EXPECT_EQ(colour == (engine::Color{0, 0, 1, 1}), c.blueAfterDown);
  Hud().FlashLight_BlueEffect_Up();
  EXPECT_FALSE(Hud().isFlashBlueNow);
  EXPECT_EQ(colour, (engine::Color{1, 1, 1, 1}));
}

INSTANTIATE_TEST_SUITE_P(Modes, FlashlightButton,
                         ::testing::Values(FlashCase{"BlueMode", true, 50, true, true},
                                           FlashCase{"EmptyBattery", true, 0, true, false},
                                           FlashCase{"NoBlueMode", false, 50, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Canvas, TapsDoNothingWhenEscapingIsSwitchedOff) {
  LevelSetup setup;
  setup.rules = {{"canPlayerEscapeByClickEnough", false}};
  Launch(setup);
  Object("Image_ClickToEscape")->GetComponent<engine::Image>()->SetFillAmount(0.5f);
  Hero().GetCaught();
  for (int i = 0; i < 10; ++i) Hud().Click_Escape();
  Seconds(1);
  EXPECT_FLOAT_EQ(Fill("Image_ClickToEscape"), 0.5f);
  EXPECT_TRUE(Hero().isCaughtByEnemy);
}

}  // namespace

namespace {

class Keys : public Canvas {
 protected:
  Keys() { engine::InstallInput(world->Rt()); }
  void Tap(engine::KeyCode key) {
    engine::InputFeed::KeyDown(key);
    world->Step(1);
    engine::InputFeed::KeyUp(key);
    world->Step(1);
  }
};

TEST_F(Keys, StandInForTheHiddenControlsInKeyboardPlay) {
  LaunchCanvas();
  int uses = 0;
  Varkhold::Collaborators::items.Interact = [&](engine::Component&) { ++uses; };
  Hero().currentInteractable = Object("Panel_Note_Text")->GetComponent<engine::Text>();

  Tap(engine::KeyCode::Tab);
  EXPECT_TRUE(inventoryOpen);
  EXPECT_TRUE(Shown("Panel_Inventory"));
  Tap(engine::KeyCode::E);
  EXPECT_EQ(uses, 0) << "no use while the inventory is open";
  Tap(engine::KeyCode::Tab);
  EXPECT_FALSE(inventoryOpen);
  EXPECT_FALSE(Shown("Button_Inventory")) << "the bag button stays hidden in keyboard play";

  engine::InputFeed::KeyDown(engine::KeyCode::E);
  world->Step(1);
  EXPECT_EQ(uses, 0) << "the use acts on release, as a button's click does";
  // Nothing is under the use ray here, so the HUD forgets the interactable every frame.
  Hero().currentInteractable = Object("Panel_Note_Text")->GetComponent<engine::Text>();
  engine::InputFeed::KeyUp(engine::KeyCode::E);
  world->Step(1);
  EXPECT_EQ(uses, 1);

  int unread = 0;
  Varkhold::Collaborators::items.Unread = [&](engine::Component&) { ++unread; };
  Hud().CurrentNote = Object("Panel_Note_Text")->GetComponent<engine::Text>();
  Hud().Show_Note("It watches.");
  Tap(engine::KeyCode::Tab);
  EXPECT_FALSE(inventoryOpen) << "no inventory over a note";
  Tap(engine::KeyCode::E);
  EXPECT_EQ(unread, 1);
  EXPECT_FALSE(Shown("Panel_Note"));
  EXPECT_EQ(uses, 1) << "closing the note is not also a use";
}

TEST_F(Keys, DoNothingWithTouchControls) {
  LaunchCanvas("Mobile");
  int uses = 0;
  Varkhold::Collaborators::items.Interact = [&](engine::Component&) { ++uses; };
  Hero().currentInteractable = Object("Panel_Note_Text")->GetComponent<engine::Text>();
  Tap(engine::KeyCode::Tab);
  Tap(engine::KeyCode::E);
  EXPECT_FALSE(inventoryOpen);
  EXPECT_EQ(uses, 0);
}

}  // namespace

namespace {

TEST_F(Keys, EAnswersTheLevelsInstructionAndCompletePanels) {
  LaunchCanvas();
  int uses = 0;
  Varkhold::Collaborators::items.Interact = [&](engine::Component&) { ++uses; };
  engine::GameObject* manager = world->World().CreateObject("Levels");
  auto* levels = manager->AddComponent<PlayerLevelManager>();
  levels->InstructionPanel = world->World().CreateObject("Instruction");
  levels->CompletePannel = world->World().CreateObject("Complete");
  levels->CompletePannel->SetActive(false);
  // A second level in the scene, so continuing moves the player instead of reloading.
  levels->levelPositions = {world->World().CreateObject("Start1"), world->World().CreateObject("Start2")};
  world->Step(1);

  Hero().currentInteractable = Object("Panel_Note_Text")->GetComponent<engine::Text>();
  Tap(engine::KeyCode::E);
  EXPECT_FALSE(levels->InstructionPanel->ActiveSelf());
  EXPECT_EQ(uses, 0) << "answering the panel is not also a use";

  levels->LevelComplete();
  Tap(engine::KeyCode::Tab);
  EXPECT_FALSE(inventoryOpen) << "the panel holds the keys";
  Tap(engine::KeyCode::E);
  EXPECT_FALSE(levels->CompletePannel->ActiveSelf()) << "E continues to the next level";
  EXPECT_TRUE(levels->InstructionPanel->ActiveSelf()) << "whose instruction shows";
}

}  // namespace
