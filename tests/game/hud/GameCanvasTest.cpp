/*
 * Drives the in-game HUD the way a player would, through its click methods, simulated keys and the
 * use ray, and checks panels, time scale, pointer lock and inventory afterwards. Each test
 * launches a level first, by LaunchCanvas or with a setup of its own, then lets frames or seconds
 * pass, because much of the HUD's reaction shows up in a later frame. The fixtures build on
 * Canvas: UseRay and Reach install physics before the launch, Keys installs input in its
 * constructor, and PanelAnswer builds on Keys. Time scale, cursor, ad settings, captured log and
 * the singletons are process-wide state, so the order of launching, acting and resetting matters.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "game/ads/Ads_Manager.h"
#include "game/ads/Tesk_AdIDs.h"
#include "game/interaction/Hide_Script.h"
#include "game/interaction/Item_Script.h"
#include "game/interaction/Note_Script.h"
#include "game/level/Inventory_Manager.h"
#include "game/level/LevelFixture.h"
#include "game/level/PlayerLevelManager.h"
#include "game/movement/Camera_Look.h"
#include "game/movement/FirstPerson_Controller.h"
#include "game/movement/UseButtonMobile.h"
#include "game/weapons/Base_Ball_Bat_Script.h"
#include "game/weapons/FlashLight_Script.h"
#include "game/weapons/Pistol_Script.h"

namespace {

using level_testing::json;
using level_testing::LevelFixture;
using level_testing::LevelSetup;

// The level with the camera look, the inventory and the ad manager the HUD drives.
class Canvas : public LevelFixture {
 protected:
  // The ad settings are static and outlive a world, so they are reset on both sides of a test:
  // here against whatever ran before, and in the destructor for whatever runs next.
  Canvas() { ResetAds(); }
  ~Canvas() override {
    // The world goes first, so that nothing its objects do to the ad statics while being destroyed
    // can land after the reset.
    world.reset();
    ResetAds();
  }
  static void ResetAds() {
    Varkhold::Tesk_AdIDs::RestoreDefaults();
    Varkhold::Ads_Manager::ResetStatics();
  }
  // Returns the setup instead of launching it, so a test can add rules or objects before it calls
  // Launch.
  static LevelSetup Level(const char* controller) {
    LevelSetup setup;
    // This assignment replaces the whole rules object. A further rule has to be added by key
    // afterwards, as the flashlight test does, or the controller type is lost.
    setup.rules = {{"controllerType", controller}};
    setup.cameraLook = true;
    item_testing::AddInventory(setup);
    setup.extraObjects.push_back(
        {{"id", "ads"}, {"name", "Ads"}, {"components", {{{"type", "Ads_Manager"}}}}});
    return setup;
  }
  void LaunchCanvas(const char* controller = "PcAndConsole") { Launch(Level(controller)); }

  std::string Warning() { return Object("WarningLabel")->GetComponent<engine::Text>()->text; }
  // Counts log lines, not calls, so these tests depend on the exact wording the ad manager logs.
  // The number is a running total, which is why the tests expect 1 after a single request.
  static int Interstitials() { return engine::LogSink::CountCaptured("Inters AppLovin Show Call"); }
  // Reads the singleton without a null check, so it needs a launched level whose setup has
  // cameraLook on, as Level provides.
  static bool CameraLook() { return Varkhold::Camera_Look::Instance->IsEnabled(); }
  static bool InventoryOpen() { return Varkhold::Inventory_Manager::IsOpen(); }

  // An interactable in reach that counts its uses, once the spacing after the start is over.
  Varkhold::Item_Script& Usable() {
    engine::GameObject* go = world->World().CreateObject("usable");
    auto* item = go->AddComponent<Varkhold::Item_Script>();
    item->itemType = Varkhold::ItemType::Cabinet;
    // Set by hand, since this object has no collider through which the player could be noticed.
    item->playerInRange = true;
    // The listener writes to the fixture's counter through this. That holds because ~Canvas
    // destroys the world, and the item with it, while the counter still exists.
    item->eventToInvokeWhenInteract.AddListener([this] { ++uses; });
    Seconds(0.6);
    return *item;
  }
  // A note being read, as using it leaves it.
  Varkhold::Note_Script& NoteOnScreen() {
    engine::GameObject* go = world->World().CreateObject("note");
    // The collider is there to be checked later: closing a note has to leave it enabled, or the
    // note could not be picked up again.
    go->AddComponent<engine::SphereCollider>();
    auto* note = go->AddComponent<Varkhold::Note_Script>();
    note->noteText = "It watches.";
    note->Read();
    return *note;
  }
  int uses = 0;
};

// Times run from the first hint: 1 + 0.3 + 1.9 = 3.2 s with the panel still up, then 3.3 s with it
// gone. A second hint that restarted the countdown would keep the panel up for about a second
// longer.
TEST_F(Canvas, TwoHintsASecondApartHideAtTheFirstOnesDeadline) {
  LaunchCanvas();
  Hud().ShowHint("first");
  Seconds(1);
  Hud().ShowHint("second");
  // No frame has passed since the second call, so the label still holds the first text; the new
  // one is in place 0.3 s later.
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

// The hint gets 0.5 s before the pause and 3 s after it, 3.5 s of running time, which is past the
// 3.3 s seen above. Were the 5 s of pause counted too, the panel would already be gone at the
// first check.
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
  EXPECT_EQ(Interstitials(), 1);
  EXPECT_TRUE(Hud().isPaused);
  EXPECT_TRUE(Shown("Panel_Pause"));
  EXPECT_FALSE(Shown("Panel_GameUI"));
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  EXPECT_FALSE(CameraLook());
  EXPECT_FALSE(Hero().characterController->IsEnabled());
  // Confined lets the pointer move within the window to reach the buttons; Locked, expected again
  // after continuing, gives it back to the camera look.
  EXPECT_EQ(engine::Cursor::LockState(), engine::CursorLockMode::Confined);

  Hud().Click_Settings();
  EXPECT_TRUE(Shown("Panel_Settings"));
  EXPECT_FALSE(Shown("Panel_Pause"));
  // Continue is pressed from the settings, not from the pause panel, so it has to close whichever
  // of the two is up and restore all that the pause changed.
  Hud().Click_Continue();
  EXPECT_FALSE(Shown("Panel_Settings"));
  EXPECT_FALSE(Shown("Panel_Pause"));
  EXPECT_TRUE(Shown("Panel_GameUI"));
  EXPECT_FALSE(Hud().isPaused);
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  EXPECT_TRUE(CameraLook());
  EXPECT_TRUE(Hero().characterController->IsEnabled());
  EXPECT_EQ(engine::Cursor::LockState(), engine::CursorLockMode::Locked);
}

TEST_F(Canvas, PauseWithTheInventoryOpenOnlyRequestsAnInterstitial) {
  // Touch controls are needed here because the bag button stays hidden in keyboard play, and this
  // test follows it as it disappears and returns.
  LaunchCanvas("Mobile");
  Hud().Click_Inventory();
  ASSERT_TRUE(InventoryOpen());
  EXPECT_TRUE(Shown("Panel_Inventory"));
  EXPECT_FALSE(Shown("Button_Inventory"));
  // The ad request comes even though the pause itself is refused: the count rises to 1 while
  // isPaused stays false and the inventory stays up.
  Hud().Click_Pause();
  EXPECT_EQ(Interstitials(), 1);
  EXPECT_FALSE(Hud().isPaused);
  EXPECT_FALSE(Shown("Panel_Pause"));
  EXPECT_TRUE(Shown("Panel_Inventory"));
  // The same click toggles, so this second one closes the inventory and must leave time and camera
  // look running.
  Hud().Click_Inventory();
  EXPECT_FALSE(InventoryOpen());
  EXPECT_FALSE(Shown("Panel_Inventory"));
  EXPECT_TRUE(Shown("Button_Inventory"));
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  EXPECT_TRUE(CameraLook());
}

// What blocks the bag is a swinging bat or a firing pistol that is also enabled. A firing flag
// left set on a disabled pistol does not count, which is the third case.
TEST_F(Canvas, TheInventoryStaysShutWhileTheWeaponIsBusy) {
  struct Case {
    const char* what;
    bool pistolFiring, pistolEnabled, batHitting;
    bool opens;
  };
  for (const Case& c :
       {Case{"pistol firing", true, true, false, false}, Case{"bat swinging", false, true, true, false},
        Case{"put-away pistol firing", true, false, false, true},
        Case{"both idle", false, true, false, true}}) {
    // Each case needs a new launch. The third one leaves the inventory open, and the click of the
    // fourth would then close it instead of opening it.
    LaunchCanvas("Mobile");
    engine::GameObject* weapons = world->World().CreateObject("Weapons");
    auto* pistol = weapons->AddComponent<Varkhold::Pistol_Script>();
    auto* bat = weapons->AddComponent<Varkhold::Base_Ball_Bat_Script>();
    pistol->isFiring = c.pistolFiring;
    pistol->SetEnabled(c.pistolEnabled);
    bat->isHitting = c.batHitting;
    Hud().Click_Inventory();
    EXPECT_EQ(InventoryOpen(), c.opens) << c.what;
    EXPECT_EQ(Shown("Panel_Inventory"), c.opens) << c.what;
  }
}

struct LoadCase {
  const char* name;
  // A pointer to the canvas method behind the button, so that one test body can serve both
  // buttons.
  void (Varkhold::GameCanvas::*click)();
  int scene;
};

class SceneChange : public Canvas, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SceneChange, RequestsAnInterstitialAndLoadsTheScene) {
  LaunchCanvas();
  engine::Time::SetTimeScale(0);  // as after a game over
  (Hud().*GetParam().click)();
  EXPECT_EQ(Interstitials(), 1);
  // The new scene is looked for after two frames, not straight after the click.
  world->Step(2);
  EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(Buttons, SceneChange,
                         ::testing::Values(LoadCase{"Restart", &Varkhold::GameCanvas::Click_Restart, 0},
                                           LoadCase{"BackToMenu", &Varkhold::GameCanvas::Click_BacktoMenu,
                                                    2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Complements the scene index check above: running time, a cleared game over and full health show
// that the level really began afresh.
TEST_F(Canvas, RestartAfterGameOverStartsTheLevelWithTimeRunning) {
  LaunchCanvas();
  Hero().GetDamage(100);
  Seconds(3.2);
  // Asserted first, because a time scale of 1 after the restart proves nothing unless it was 0
  // before.
  ASSERT_EQ(engine::Time::TimeScale(), 0);
  Hud().Click_Restart();
  world->Step(2);
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  // Hud() and Hero() are fetched again after the load; a reference kept from before it could
  // belong to the old scene.
  EXPECT_FALSE(Hud().isGameOver);
  EXPECT_EQ(Hero().Health, 100);
}

TEST_F(Canvas, NotesWithKeyboardAndMouseRelabelTheCloseButton) {
  LaunchCanvas();
  Varkhold::Note_Script& note = NoteOnScreen();
  EXPECT_EQ(Hud().CurrentNote.Get(), &note);
  EXPECT_TRUE(Shown("Panel_Note"));
  EXPECT_FALSE(Shown("Panel_GameUI"));
  EXPECT_EQ(Object("Panel_Note_Text")->GetComponent<engine::Text>()->text, "It watches.");
  EXPECT_EQ(Object("Button_Close_Note_Text")->GetComponent<engine::Text>()->text, "CLOSE (E)");
  // Reading a note does not stop time, unlike the pause.
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  Hud().Hide_Note();
  EXPECT_FALSE(note.isReading);
  EXPECT_TRUE(note.GetComponent<engine::SphereCollider>()->IsEnabled()) << "the note is back within reach";
  // The flag is raised again by hand with the note already closed, so the second Hide_Note has
  // something to clear. It shows that closing does not depend on the panel having just been
  // opened.
  note.isReading = true;
  Hud().Hide_Note();
  EXPECT_FALSE(note.isReading) << "every close puts the note back";
  EXPECT_FALSE(Shown("Panel_Note"));
  EXPECT_TRUE(Shown("Panel_GameUI"));
  EXPECT_EQ(Object("Panel_Note_Text")->GetComponent<engine::Text>()->text, "");
}

TEST_F(Canvas, AmmoTextAndFireButtonFollowTheWeapon) {
  LaunchCanvas("Mobile");
  // Zero ammo must still be written out as numbers, not left blank.
  Hud().Update_Text_Ammo(0, 0);
  EXPECT_EQ(Object("Text_Ammo")->GetComponent<engine::Text>()->text, "0/0");
  Hud().Update_Text_Ammo(7, 21);
  EXPECT_EQ(Object("Text_Ammo")->GetComponent<engine::Text>()->text, "7/21");
  // Hidden first, so that the button being shown afterwards is the work of the activation and not
  // its starting state.
  Hud().Deactivate_FiringButton();
  Hud().Activate_FiringButton();
  EXPECT_TRUE(Shown("Button_Hit"));
}

}  // namespace

namespace {

// Interactables ahead of the camera, 2.5 and 4.6 units away, each in the player's range; the
// third carries its item on the parent of the collider the ray hits.
class UseRay : public Canvas {
 protected:
  // The items lie on one line at camera height, 1.6. The ray meets a box at its near face, half a
  // unit before its centre: 2.5 gives 2.0, within three units, and 4.6 gives 4.1, beyond them.
  void LaunchRoom() {
    engine::InstallPhysics(world->Rt());
    LevelSetup setup = Level("PcAndConsole");
    // The range flag is preset, so these tests turn on what the ray finds; the last one clears it
    // on purpose.
    const json item = {{"type", "Item_Script"}, {"itemType", "None"}, {"playerInRange", true}};
    const json solid = {{"type", "BoxCollider"}};
    auto placed = [](const std::string& id, std::vector<float> at, json components) {
      return json{{"id", id}, {"name", id}, {"position", at}, {"components", components}};
    };
    // The child sits at offset zero, so its collider is where ItemNear's box is. The two setups
    // differ just in which object holds the item.
    json parent = placed("ItemParent", {0, 1.6f, 2.5f}, json::array({item}));
    parent["children"] = json::array({placed("ChildOnly", {0, 0, 0}, json::array({solid}))});
    setup.extraObjects.push_back(placed("ItemNear", {0, 1.6f, 2.5f}, json::array({item, solid})));
    setup.extraObjects.push_back(placed("ItemFar", {0, 1.6f, 4.6f}, json::array({item, solid})));
    setup.extraObjects.push_back(parent);
    Launch(setup);
    Hero().DeactivatePlayer();  // keep the capsule out of the ray
  }
  // Leaves one of the three active, since ItemNear and ItemParent occupy the same place and would
  // hide each other and ItemFar from the ray. The two frames give the canvas time to look again.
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
  // The ray keeps finding the same item for thirty frames, yet the log line must not repeat.
  world->Step(30);
  EXPECT_EQ(engine::LogSink::CountCaptured("Current: ItemNear"), 1) << "logged when it becomes current only";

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
  // With the flag set, losing sight of an item still clears currentInteractable but leaves the
  // button up. Once the flag is cleared, one frame is enough to hide it.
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
  Only("ItemNear");
  ASSERT_TRUE(Hero().currentInteractable);
  Hud().isDroppingSomething = true;  // the canvas stops looking; only the player's check runs
  Object("ItemNear")->GetComponent<Varkhold::Item_Script>()->playerInRange = false;
  world->Step();
  EXPECT_FALSE(Hero().currentInteractable);
  EXPECT_FALSE(Shown("UseButton"));
}

}  // namespace

namespace {

// A key on its own, straight ahead of the camera, with a solid box to aim at and a trigger
// sphere for its reach; the player stands still at the origin.
struct ReachCase {
  // Names the case in the generated test name and in failure output.
  const char* name;
  float keyAt;            // metres ahead of the camera
  float reachFromCamera;  // where the reach sphere's centre is, metres ahead of the camera
  // The player is inside the reach when the sphere, centred reachFromCamera ahead, extends back to
  // where they stand. A centre at 0.5 with radius 1.5 does; one at 2.5 with radius 0.4 begins 2.1
  // m ahead and does not.
  float reachRadius;
  bool usable;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const ReachCase& c, std::ostream* os) {
  *os << c.name;
}

class Reach : public Canvas, public ::testing::WithParamInterface<ReachCase> {};

// Two conditions must hold together: the ray has to hit the key's solid box, and the player has to
// stand inside the trigger sphere. Each failing case breaks at least one of them.
TEST_P(Reach, AnItemIsUsableOnlyAimedAtWithinTheRayAndFromInsideItsReach) {
  const ReachCase& c = GetParam();
  engine::InstallPhysics(world->Rt());
  LevelSetup setup = Level("Mobile");
  // The sphere's centre is given relative to the key, hence the subtraction: for a key at 2.5 and
  // a reach centred at 0.5 it is -2.0, two metres back towards the player.
  setup.extraObjects.push_back(
      {{"id", "key"},
       {"name", "key"},
       {"position", {0, 1.6f, c.keyAt}},
       {"components", json::array({{{"type", "BoxCollider"}, {"size", {0.3f, 0.12f, 0.3f}}},
                                   {{"type", "SphereCollider"},
                                    {"isTrigger", true},
                                    {"center", {0, 0, c.reachFromCamera - c.keyAt}},
                                    {"radius", c.reachRadius}},
                                   {{"type", "Item_Script"}, {"itemType", "Key"}},
                                   {{"type", "Key_Script"}, {"KeyID", 4}}})}});
  Launch(setup);
  // Waits out the same spacing after the start as Usable does; otherwise the tap below could be
  // ignored for being too early.
  Seconds(0.6);
  Varkhold::Item_Script* key = Object("key")->GetComponent<Varkhold::Item_Script>();
  EXPECT_EQ(Hero().currentInteractable.Get() == key, c.usable);

  UseButtonMobile::Press();  // a tap on the use button, shown or not
  world->Step();
  // The inventory is checked as well as the interactable, because the press is sent even when no
  // button is shown and must then pick up nothing.
  EXPECT_EQ(Varkhold::Inventory_Manager::Instance->ItemsInInventory.size(), c.usable ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Reach,
    ::testing::Values(ReachCase{"AimedFromInsideTheReach", 2.5f, 0.5f, 1.5f, true},
                      // The ray crosses the reach sphere 1.5 m ahead, well within its 3 m.
                      ReachCase{"LookedAtThroughTheReachFromOutside", 3.5f, 2.2f, 0.7f, false},
                      ReachCase{"InsideTheReachButBeyondTheRay", 3.5f, 1.0f, 2.5f, false},
                      ReachCase{"AimedFromOutsideTheReach", 2.5f, 2.5f, 0.4f, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct FlashCase {
  const char* name;
  bool blueMode;
  float battery;
  // Whether Button_Flashlight is still shown once the light has been switched on. It goes away
  // when the rules forbid blue mode.
  bool buttonAfterClick;
  // Whether pressing the button with the light on turns the beam blue, which takes both the rule
  // and some charge in the battery.
  bool blueAfterDown;
};

class FlashlightButton : public Canvas, public ::testing::WithParamInterface<FlashCase> {};

TEST_P(FlashlightButton, TurnsIntoTheBlueModeButtonOnlyWhenBlueModeIsAllowed) {
  const FlashCase& c = GetParam();
  LevelSetup setup = Level("Mobile");
  setup.rules["blueUVLightAttack"] = c.blueMode;
  setup.extraObjects.push_back(
      {{"id", "torch"},
       {"name", "FlashLight"},
       {"components", json::array({{{"type", "Light"}, {"enabled", false}, {"intensity", 5}},
                                   {{"type", "FlashLight_Script"}, {"BlueBattery", c.battery}}})}});
  Launch(setup);
  engine::Light& beam = *Object("torch")->GetComponent<engine::Light>();
  // Pressed before the light is on, when it must have no effect whatever the rule and battery say.
  Hud().FlashLight_BlueEffect_Down();
  EXPECT_FALSE(Hud().isFlashBlueNow) << "the light is still off";
  // Shows the button first, so that its state after the click is due to the click.
  Hud().Activate_FlashLightButton();
  Hud().FlashLight_Click();
  EXPECT_TRUE(beam.IsEnabled());
  EXPECT_EQ(Shown("Button_Flashlight"), c.buttonAfterClick);
  Hud().FlashLight_BlueEffect_Down();
  EXPECT_EQ(Hud().isFlashBlueNow, c.blueAfterDown);
  EXPECT_EQ(beam.color == (engine::Color{0, 0, 1, 1}), c.blueAfterDown);
  // Release is also sent in the cases where blue mode never began. There it must leave the
  // intensity at the 5 set above; after real blue mode it ends at 3, not back at 5.
  Hud().FlashLight_BlueEffect_Up();
  EXPECT_FALSE(Hud().isFlashBlueNow);
  EXPECT_EQ(beam.color, (engine::Color{1, 1, 1, 1}));
  EXPECT_FLOAT_EQ(beam.intensity, c.blueAfterDown ? 3 : 5) << "leaving blue mode sets the beam's intensity";
}

// EmptyBattery separates the two conditions: the button stays because the rule allows blue mode,
// but with no charge a press does not turn the beam blue.
INSTANTIATE_TEST_SUITE_P(Modes, FlashlightButton,
                         ::testing::Values(FlashCase{"BlueMode", true, 50, true, true},
                                           FlashCase{"EmptyBattery", true, 0, true, false},
                                           FlashCase{"NoBlueMode", false, 50, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Canvas, TapsDoNothingWhenEscapingIsSwitchedOff) {
  LevelSetup setup;
  setup.rules = {{"canPlayerEscapeByClickEnough", false}};
  Launch(setup);
  // Half full, so that a change in either direction would show: taps filling the gauge or time
  // draining it.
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
  // Runs after the base constructors, when the world exists, and before any launch.
  Keys() { engine::InstallInput(world->Rt()); }
  // Press and release each get a frame of their own, so code that acts on either one sees it
  // happen.
  void Tap(engine::KeyCode key) {
    engine::InputFeed::KeyDown(key);
    world->Step(1);
    engine::InputFeed::KeyUp(key);
    world->Step(1);
  }
};

TEST_F(Keys, StandInForTheHiddenControlsInKeyboardPlay) {
  LaunchCanvas();
  Varkhold::Item_Script& usable = Usable();
  Hero().currentInteractable = &usable;

  Tap(engine::KeyCode::Tab);
  EXPECT_TRUE(InventoryOpen());
  EXPECT_TRUE(Shown("Panel_Inventory"));
  Tap(engine::KeyCode::E);
  EXPECT_EQ(uses, 0) << "no use while the inventory is open";
  Tap(engine::KeyCode::Tab);
  EXPECT_FALSE(InventoryOpen());
  EXPECT_FALSE(Shown("Button_Inventory")) << "the bag button stays hidden in keyboard play";

  // Spelled out instead of using Tap, because the interactable has to be set again between the
  // press and the release.
  engine::InputFeed::KeyDown(engine::KeyCode::E);
  world->Step(1);
  EXPECT_EQ(uses, 0) << "the use acts on release, as a button's click does";
  // Nothing is under the use ray here, so the HUD forgets the interactable every frame.
  Hero().currentInteractable = &usable;
  engine::InputFeed::KeyUp(engine::KeyCode::E);
  world->Step(1);
  EXPECT_EQ(uses, 1);

  Varkhold::Note_Script& note = NoteOnScreen();
  // Tab is tried while the note is up, then E closes it. The use count must stay at 1, since E is
  // both the close key and the use key.
  Tap(engine::KeyCode::Tab);
  EXPECT_FALSE(InventoryOpen()) << "no inventory over a note";
  Tap(engine::KeyCode::E);
  EXPECT_FALSE(note.isReading);
  EXPECT_FALSE(Shown("Panel_Note"));
  EXPECT_EQ(uses, 1) << "closing the note is not also a use";
}

TEST_F(Keys, DoNothingWithTouchControls) {
  LaunchCanvas("Mobile");
  // With an interactable in place, a use count of 0 means the E key was ignored and not that there
  // was nothing to use.
  Hero().currentInteractable = &Usable();
  Tap(engine::KeyCode::Tab);
  Tap(engine::KeyCode::E);
  EXPECT_FALSE(InventoryOpen());
  EXPECT_EQ(uses, 0);
}

}  // namespace

namespace {

// E, Return, Space or a click (the pointer is locked, so anywhere) answer the one button of the
// level's instruction and complete panels, and nobody walks while one is up.
class PanelAnswer : public Keys, public ::testing::WithParamInterface<const char*> {
 protected:
  void Answer() {
    // Copied into a std::string so that the comparisons below compare the text and not the
    // addresses of the literals.
    const std::string how = GetParam();
    if (how == "click") {
      engine::InputFeed::MouseButtonDown(0);
      world->Step(1);
      engine::InputFeed::MouseButtonUp(0);
      world->Step(1);
    } else {
      Tap(how == "E"        ? engine::KeyCode::E
          : how == "Return" ? engine::KeyCode::Return
                            : engine::KeyCode::Space);
    }
  }
};

TEST_P(PanelAnswer, AnswersTheLevelsPanelsWhichHoldThePlayerStill) {
  LaunchCanvas();
  Varkhold::Item_Script& usable = Usable();
  engine::GameObject* manager = world->World().CreateObject("Levels");
  auto* levels = manager->AddComponent<PlayerLevelManager>();
  // The instruction panel is left active, as at the start of a level, while the complete panel is
  // switched off below until LevelComplete.
  levels->InstructionPanel = world->World().CreateObject("Instruction");
  levels->CompletePannel = world->World().CreateObject("Complete");
  levels->CompletePannel->SetActive(false);
  // A second level in the scene, so continuing moves the player instead of reloading.
  levels->levelPositions = {world->World().CreateObject("Start1"), world->World().CreateObject("Start2")};
  // The walking component is added and wired to the hero by hand; whether it is enabled is how the
  // test sees that the player is held.
  auto* walk = Hero().gameObject.AddComponent<Varkhold::FirstPerson_Controller>();
  Hero().firstPersonController = walk;
  world->Step(1);
  EXPECT_FALSE(walk->IsEnabled()) << "no walking under the instruction";

  Hero().currentInteractable = &usable;
  Answer();
  EXPECT_FALSE(levels->InstructionPanel->ActiveSelf());
  EXPECT_TRUE(walk->IsEnabled());
  EXPECT_EQ(uses, 0) << "answering the panel is not also a use";

  levels->LevelComplete();
  world->Step(1);
  EXPECT_FALSE(walk->IsEnabled());
  // Tab and Escape do not answer the panel, and they must not reach the inventory or the pause
  // behind it either.
  Tap(engine::KeyCode::Tab);
  EXPECT_FALSE(InventoryOpen()) << "the panel holds the keys";
  Tap(engine::KeyCode::Escape);
  EXPECT_FALSE(Hud().isPaused);
  Answer();
  EXPECT_FALSE(levels->CompletePannel->ActiveSelf()) << "it continues to the next level";
  EXPECT_TRUE(levels->InstructionPanel->ActiveSelf()) << "whose instruction shows";
  // The next level's instruction is up now, so the hold passes from one panel to the next without
  // letting the player walk.
  EXPECT_FALSE(walk->IsEnabled());
}

INSTANTIATE_TEST_SUITE_P(Keys, PanelAnswer, ::testing::Values("E", "Return", "Space", "click"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(Keys, EscapeAndPPauseAndResumeReleasingThePointer) {
  LaunchCanvas();
  // The second round starts from the state the first one leaves, so it also shows that resuming
  // restores enough to pause again.
  for (engine::KeyCode key : {engine::KeyCode::Escape, engine::KeyCode::P}) {
    Tap(key);
    EXPECT_TRUE(Hud().isPaused);
    EXPECT_TRUE(Shown("Panel_Pause"));
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    EXPECT_EQ(engine::Cursor::LockState(), engine::CursorLockMode::Confined)
        << "so the buttons can be clicked";
    Hud().Click_Settings();
    // From the settings the key goes back one step, to the pause panel; it takes the second tap to
    // resume.
    Tap(key);
    EXPECT_TRUE(Shown("Panel_Pause")) << "back from the settings";
    EXPECT_FALSE(Shown("Panel_Settings"));
    Tap(key);
    EXPECT_FALSE(Hud().isPaused);
    EXPECT_FALSE(Shown("Panel_Pause"));
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_EQ(engine::Cursor::LockState(), engine::CursorLockMode::Locked);
  }
}

// Once play has stopped, the keys do only what the screen's buttons would.
TEST_F(Keys, DoNothingAfterGameOverWhereNoButtonCouldBePressed) {
  LaunchCanvas();
  Varkhold::Item_Script& usable = Usable();
  Hero().GetDamage(100);
  // Long enough for the game over panel to appear and for time to stop, which the checks below
  // rely on.
  Seconds(3.5);
  ASSERT_TRUE(Shown("Panel_GameOver"));
  Hero().currentInteractable = &usable;
  // Tab comes twice because closing the inventory normally brings back running time, the game UI
  // and the camera look. A second press that got through would undo the game over.
  for (engine::KeyCode key :
       {engine::KeyCode::Tab, engine::KeyCode::Tab, engine::KeyCode::E, engine::KeyCode::Escape}) {
    Tap(key);
    // Set again after each tap, because the HUD forgets an interactable that is not under its ray.
    Hero().currentInteractable = &usable;
  }
  EXPECT_FALSE(InventoryOpen());
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  EXPECT_FALSE(Shown("Panel_GameUI"));
  EXPECT_FALSE(CameraLook());
  EXPECT_FALSE(Hud().isPaused);
  EXPECT_EQ(uses, 0);
}

// A hiding place whose camera, tagged as the main one, sees nothing of it.
TEST_F(Keys, EAloneLeavesAHidingPlaceAndTabDoesNotBringTheHudBack) {
  LevelSetup setup = Level("PcAndConsole");
  // The button starts hidden, so seeing it later shows that hiding brought it up.
  setup.active["Button_HideOut"] = false;
  Launch(setup);
  engine::GameObject* bed = world->World().CreateObject("Bed");
  engine::GameObject* view = world->World().CreateObject("BedCamera");
  view->tag = "MainCamera";
  view->transform.SetPosition({0, -50, 0});
  auto* hiding = bed->AddComponent<Varkhold::Hide_Script>();
  hiding->camera = view->AddComponent<engine::Camera>();
  // The hiding place's camera stays off until Hide is called, so that the player's own view is the
  // one in use before that.
  view->SetActive(false);
  Seconds(0.5);
  hiding->Hide();
  ASSERT_TRUE(Hero().isHiding);
  Seconds(0.5);
  // Both keys would normally change the HUD, Tab through the inventory and Escape through the
  // pause. While hiding, neither may bring the game UI back.
  Tap(engine::KeyCode::Tab);
  Tap(engine::KeyCode::Escape);
  EXPECT_FALSE(Shown("Panel_GameUI"));
  EXPECT_FALSE(InventoryOpen());
  EXPECT_FALSE(Hud().isPaused);
  EXPECT_TRUE(Shown("Button_HideOut")) << "the way out is on screen, labelled with its key";
  Tap(engine::KeyCode::E);
  EXPECT_FALSE(Hero().isHiding);
  EXPECT_TRUE(Shown("Panel_GameUI"));
}

}  // namespace
