/*
 * Exercises the flashlight through the three ways it is driven: direct calls, fed keys and mouse
 * buttons, and the HUD's buttons. A test launches a level with a dark torch, an aim point and a
 * demon in front of it, picks the torch up, and only then switches the beam on, because blue mode
 * needs a lit beam and some battery. Results are read back from the light, the looping hum, the
 * HUD and the last ray hit, which the torch keeps between frames. Several tests relaunch the level
 * for each case, so references into it are fetched again after every launch.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Light.h"
#include "game/enemies/Demon_Script.h"
#include "game/level/Inventory_Manager.h"
#include "game/level/LevelFixture.h"
#include "game/weapons/FlashLight_Script.h"

namespace {

using level_testing::json;
using level_testing::LevelSetup;
using Varkhold::FlashLight_Script;

// The blue rays start at an aim point away from the player and look along +Z; a small demon
// stands 3 units ahead on the rays' layer (Default). The rays burn what carries a demon on the
// very object they hit.
class Flashlight : public level_testing::LevelFixture {
 protected:
  // The size is the full extent, half of it on each side of `at`: the 0.5 demon centred at z = 3
  // has its near face at 2.75 and its top at 1.85. The torch's layerMask of 1 has only the bit of
  // layer 0 set, so a box on layer 5 is not seen by the rays.
  static json Box(const std::string& id, std::vector<float> at, std::vector<float> size, int layer = 0) {
    return {{"id", id},
            {"name", id},
            {"layer", layer},
            {"position", at},
            {"components", json::array({{{"type", "BoxCollider"}, {"size", size}}})}};
  }

  void LaunchTorch(json rules = json::object(), std::vector<json> extra = {}) {
    // The engine systems belong to the world, which outlives a launch, so a test that launches
    // once per case must install them only the first time.
    if (!installed_) {
      engine::InstallPhysics(world->Rt());
      engine::InstallInput(world->Rt());
      installed_ = true;
    }
    LevelSetup setup;
    setup.rules = rules;
    json torch = {
        {"id", "torch"},
        {"name", "FlashLight"},
        {"components",
         json::array({{{"type", "Light"}, {"lightType", "Spot"}, {"enabled", false}},
                      {{"type", "AudioSource"}, {"clip", "uv_hum"}, {"loop", true}, {"playOnAwake", false}},
                      {{"type", "FlashLight_Script"},
                       {"enabled", false},
                       {"audioSource", {{"ref", "torch"}}},
                       {"aimPoint", {{"ref", "aim"}}},
                       {"layerMask", 1}}})}};
    setup.extraObjects = {torch,
                          {{"id", "aim"}, {"name", "AimPoint"}, {"position", {10, 1.6, 0}}},
                          Box("Demon", {10, 1.6, 3}, {0.5, 0.5, 0.5})};
    for (auto& o : extra) setup.extraObjects.push_back(o);
    Launch(setup);
    // The scene gives the script disabled, yet Instance must already be set after the launch; the
    // pick-up enables it later.
    torch_ = FlashLight_Script::Instance.Get();
    ASSERT_NE(torch_, nullptr);
    Object("Demon")->AddComponent<Varkhold::Demon_Script>();
  }
  // The object the blue rays last hit, or "" when they hit nothing yet.
  std::string Hit() const {
    // The hit stays as it was until it is written again, so a test that wants to prove no ray was
    // cast must start from an empty one.
    const engine::GameObject* go = torch_->hit.gameObject();
    return go ? go->name : "";
  }
  // What the pick-up does.
  void PickUp() {
    torch_->SetEnabled(true);
    torch_->Grabbed();
    world->Step();
  }
  // Switches the beam on by a direct call, so tests of blue mode depend neither on the key nor on
  // the touch button.
  void PickUpAndSwitchOn() {
    PickUp();
    torch_->FlashLight_Decision(true);
  }
  // Press and release are both fed before the first step; the two frames let the whole tap be
  // taken in before the test looks.
  void Tap(engine::KeyCode key) {
    engine::InputFeed::KeyDown(key);
    engine::InputFeed::KeyUp(key);
    world->Step(2);
  }
  engine::Light& Beam() { return *Object("torch")->GetComponent<engine::Light>(); }
  engine::AudioSource& Hum() { return *Object("torch")->GetComponent<engine::AudioSource>(); }
  // A running total over the level's shared sound source, so tests compare the difference across
  // an action, not the number itself.
  int Clicks() { return Object("audio")->GetComponent<engine::AudioSource>()->OneShotCount(); }

  FlashLight_Script* torch_ = nullptr;
  bool installed_ = false;
};

TEST_F(Flashlight, BlueModeDrainedToEmptyEndsByItselfAndRechargesTheNextFrame) {
  LaunchTorch();
  PickUpAndSwitchOn();
  torch_->BlueBattery = 1;  // half a second of blue light
  Hud().FlashLight_BlueEffect_Down();
  ASSERT_TRUE(Hud().isFlashBlueNow);
  world->Step();
  EXPECT_TRUE(Hum().isPlaying());
  // One unit lasting half a second means a drain of two units a second, so a frame of 0.02 s takes
  // 0.04.
  EXPECT_NEAR(torch_->BlueBattery, 1 - 0.04f, 1e-4);
  EXPECT_EQ(Hit(), "Demon") << "the straight ray finds the demon";

  while (torch_->BlueBattery > 0) world->Step();
  // The loop stops on the very frame that empties the battery. Blue mode must therefore end within
  // that frame, before any charge comes back, which is why the fill is still exactly 0.
  EXPECT_FALSE(Hud().isFlashBlueNow);
  EXPECT_FALSE(Hum().isPlaying());
  EXPECT_EQ(Beam().color, (engine::Color{1, 1, 1, 1}));
  EXPECT_FLOAT_EQ(Beam().intensity, 3);
  EXPECT_FLOAT_EQ(Fill("Image_BlueLight"), 0);
  // The last hit would still name the demon, so it is cleared by hand before the next frame can
  // show whether rays are still cast.
  torch_->hit = {};
  world->Step();
  EXPECT_NEAR(torch_->BlueBattery, 0.02f, 1e-5);
  // The fill is the charge over 100: 0.02 units give 0.0002.
  EXPECT_NEAR(Fill("Image_BlueLight"), 0.0002f, 1e-6);
  EXPECT_EQ(Hit(), "") << "no rays once blue mode has ended";
  Seconds(1);
  EXPECT_NEAR(torch_->BlueBattery, 1.02f, 1e-3) << "refills at one unit a second";
}

TEST_F(Flashlight, BluePressWithTheBeamOffOrAnEmptyBatteryDoesNothing) {
  struct Case {
    bool beamOn;
    float battery;
  };
  // Each case lacks just one of the two conditions: a full battery with the beam off, then a lit
  // beam with nothing in the battery.
  for (const Case& c : {Case{false, 100}, Case{true, 0}}) {
    LaunchTorch();
    PickUp();
    if (c.beamOn) torch_->FlashLight_Decision(true);
    torch_->BlueBattery = c.battery;
    engine::InputFeed::MouseButtonDown(1);
    world->Step();
    EXPECT_FALSE(Hud().isFlashBlueNow) << "beam " << c.beamOn << ", battery " << c.battery;
    EXPECT_EQ(Beam().color, (engine::Color{1, 1, 1, 1}));
    EXPECT_FALSE(Hum().isPlaying());
    EXPECT_EQ(Hit(), "") << "no rays were cast";
    // The input system is kept from one launch to the next, so the button is let go before the
    // following case presses it again.
    engine::InputFeed::MouseButtonUp(1);
    world->Step();
  }
}

TEST_F(Flashlight, TheFirstOfTheFiveRaysThatHitsAnythingDecides) {
  struct Case {
    const char* what;
    std::vector<json> walls;
    const char* hitName;
  };
  // Above and ahead of the demon, where only the 20-degree ray passes.
  const json wallOnMask = Box("Wall", {10, 2.35, 2}, {1, 0.3, 0.2});
  const json wallOffMask = Box("Wall", {10, 2.35, 2}, {1, 0.3, 0.2}, 5);
  const json demonBehindWall = Box("Wall", {10, 1.6, 1.5}, {2, 2, 0.2});
  // At z = 2 the 20-degree ray has climbed 2 * tan(20) = 0.73 to a height of 2.33, inside the high
  // wall's 2.2 to 2.5; by the demon's near face it is at 2.6, well over its top. The straight ray
  // would reach the demon, so the wall can only win if the upper ray is tried first. The wall in
  // front spans heights 0.6 to 2.6 and stops both.
  for (const Case& c : {Case{"open view", {}, "Demon"}, Case{"wall above on the mask", {wallOnMask}, "Wall"},
                        Case{"wall above on another layer", {wallOffMask}, "Demon"},
                        Case{"wall in front", {demonBehindWall}, "Wall"}}) {
    LaunchTorch(json::object(), c.walls);
    PickUpAndSwitchOn();
    Hud().FlashLight_BlueEffect_Down();
    world->Step();
    EXPECT_EQ(Hit(), c.hitName) << c.what;
  }
}

TEST_F(Flashlight, PickUpShowsTheHandUnlessAWeaponIsInHand) {
  struct Case {
    const char* weaponHand;
    bool flashlightHandShown;
  };
  for (const Case& c : {Case{"", true}, Case{"handPistol", false}, Case{"handBat", false}}) {
    LaunchTorch();
    // Both start hidden, so whatever shows afterwards was shown by the pick-up, apart from the
    // weapon hand that the case turns on itself.
    Object("hands")->SetActive(false);
    Object("handLight")->SetActive(false);
    if (*c.weaponHand) Object(c.weaponHand)->SetActive(true);
    PickUp();
    EXPECT_TRUE(Shown("hands")) << c.weaponHand;
    EXPECT_EQ(Shown("handLight"), c.flashlightHandShown) << c.weaponHand;
    if (*c.weaponHand) {
      EXPECT_TRUE(Shown(c.weaponHand));
    }
    EXPECT_TRUE(torch_->isGrabbed);
    EXPECT_FALSE(Beam().IsEnabled()) << "the beam keeps the state the scene gave it";
  }
}

TEST_F(Flashlight, KeyboardPlayTogglesWithFAndHintsAtItOnPickUp) {
  LaunchTorch();
  Tap(engine::KeyCode::F);
  EXPECT_FALSE(Beam().IsEnabled()) << "nothing before the pick-up";
  PickUp();
  Seconds(0.3);
  ASSERT_TRUE(Shown("Panel_WarningPanel"));
  EXPECT_EQ(Object("WarningLabel")->GetComponent<engine::Text>()->text, "Press F for Flashlight!");

  // Hidden beforehand so that its return can only come from switching the beam on.
  Object("Indicator_BlueLight")->SetActive(false);
  int clicks = Clicks();
  Tap(engine::KeyCode::F);
  EXPECT_TRUE(Beam().IsEnabled());
  EXPECT_TRUE(torch_->isOn);
  EXPECT_TRUE(Shown("Indicator_BlueLight"));
  EXPECT_EQ(Clicks() - clicks, 2) << "switching on clicks twice";
  clicks = Clicks();
  Tap(engine::KeyCode::F);
  EXPECT_FALSE(Beam().IsEnabled());
  EXPECT_FALSE(Shown("Indicator_BlueLight"));
  EXPECT_EQ(Clicks() - clicks, 1);

  // Right mouse button holds blue mode.
  Tap(engine::KeyCode::F);
  engine::InputFeed::MouseButtonDown(1);
  world->Step();
  EXPECT_TRUE(Hud().isFlashBlueNow);
  EXPECT_EQ(Beam().color, (engine::Color{0, 0, 1, 1}));
  engine::InputFeed::MouseButtonUp(1);
  world->Step();
  EXPECT_FALSE(Hud().isFlashBlueNow);

  // No keys while the inventory is open.
  auto* inventory = world->World().CreateObject("Inventory")->AddComponent<Varkhold::Inventory_Manager>();
  inventory->isInventoryOpened = true;
  Tap(engine::KeyCode::F);
  // The last F before the inventory opened left the beam on, so a toggle here would show as a dark
  // beam.
  EXPECT_TRUE(Beam().IsEnabled());
}

TEST_F(Flashlight, TouchPlayShowsTheButtonWhoseFirstPressSwitchesTheBeamOn) {
  LaunchTorch({{"controllerType", "Mobile"}});
  Object("Button_Flashlight")->SetActive(false);
  PickUp();
  EXPECT_TRUE(Shown("Button_Flashlight"));
  Tap(engine::KeyCode::F);
  EXPECT_FALSE(Beam().IsEnabled()) << "F does nothing in touch play";
  Hud().FlashLight_Click();
  EXPECT_TRUE(Beam().IsEnabled());
  EXPECT_TRUE(Shown("Indicator_BlueLight"));

  // The step lets the destruction finish and Instance turn empty. From here on torch_ and the
  // helpers that look up the torch must not be used, since torch_ is a plain pointer that nothing
  // resets.
  world->World().Destroy(Object("torch"));
  world->Step();
  EXPECT_FALSE(FlashLight_Script::Instance);
  Hud().FlashLight_Click();  // a HUD without a flashlight left
  Hud().FlashLight_BlueEffect_Down();
  EXPECT_FALSE(Hud().isFlashBlueNow);
}

}  // namespace
