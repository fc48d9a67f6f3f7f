/*
 * Drives the player's state through damage, healing, being caught, dying and switching what is in
 * the hands, and checks the HUD and the camera along with it. Each test launches a level with a
 * chosen game type, calls the player's methods directly and then lets game time pass, since many
 * effects come only after a delay. The waits are set just before and just after those delays, so a
 * changed duration in the game shows up here as a failure.
 */
#include <gtest/gtest.h>

#include "engine/render/CameraEffects.h"
#include "game/level/LevelFixture.h"
#include "game/movement/Camera_Look.h"
#include "game/weapons/Base_Ball_Bat_Script.h"
#include "game/weapons/Pistol_Script.h"

namespace {

using level_testing::LevelFixture;
using level_testing::LevelSetup;

class PlayerState : public LevelFixture {
 protected:
  // The grip is the time in seconds a catch lasts before it kills; the deadlines at 3 s in the
  // tests below come from this default. The camera look has to be part of the level because the
  // tests read its shake.
  void LaunchWith(const char* gameType, float grip = 3) {
    LevelSetup setup;
    setup.rules = {{"gameType", gameType}, {"durationForClickingTime", grip}};
    setup.cameraLook = true;
    Launch(setup);
  }
  // The camera look has no view target here, so a shake stays as it was started.
  static Varkhold::Camera_Look& Look() { return *Varkhold::Camera_Look::Instance; }
  std::string HealthText() { return Object("Text_Health")->GetComponent<engine::Text>()->text; }
  // The taps come without a step in between, so the gauge can't drain among them. Each adds a
  // tenth: ten in a row from empty set the player free.
  void Tap(int times) {
    for (int i = 0; i < times; ++i) Hud().Click_Escape();
  }
};

TEST_F(PlayerState, HitsLowerHealthAndHealingIsCappedAt100) {
  LaunchWith("DieWhenYourHealthIsRunOut");
  EXPECT_EQ(HealthText(), "100");
  Hero().GetDamage(40);
  EXPECT_EQ(Hero().Health, 60);
  EXPECT_EQ(HealthText(), "60");
  EXPECT_TRUE(Shown("Image_Sprite_Blood"));
  // A hit that is survived shakes the view by 0.5; the deadly one in the death test shakes it by
  // 1.
  EXPECT_EQ(Look().fCamShakeImpulse, 0.5f);
  EXPECT_FALSE(Hud().isGameOver);
  Seconds(0.1);
  EXPECT_GT(engine::CameraEffects::DamagePulse(), 0.3f) << "the camera pulses red with the blood image";

  Hero().Health = 80;
  Hero().Get_Health();
  EXPECT_EQ(Hero().Health, 100);
  EXPECT_EQ(HealthText(), "100");
  EXPECT_TRUE(Shown("image_Healing"));
  auto& source = *Varkhold::AudioManager::Instance->audioSource;
  EXPECT_EQ(source.LastOneShot(), engine::AudioClip::Find("healing"));
  Seconds(1.1);
  EXPECT_FALSE(Shown("image_Healing"));
  EXPECT_FALSE(Shown("Image_Sprite_Blood"));
}

// The delay in seconds between the deadly hit and the game over panel depends on the game type.
struct DeathCase {
  const char* gameType;
  double panelAfter;
};

class DeathSequence : public PlayerState, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(DeathSequence, ShowsTheGameOverPanelAfterTheDelayAndStopsTime) {
  LaunchWith(GetParam().gameType);
  int eventCalls = 0;
  Rules().gameOverEventToInvoke.AddListener([&] { ++eventCalls; });
  // 30 - 50 would be -20; health and its text must both stop at 0.
  Hero().Health = 30;
  Hero().GetDamage(50);
  EXPECT_EQ(Hero().Health, 0);
  EXPECT_EQ(HealthText(), "0");
  EXPECT_EQ(Look().fCamShakeImpulse, 1.0f);
  EXPECT_TRUE(Hud().isGameOver);
  EXPECT_FALSE(Look().IsEnabled());
  EXPECT_FALSE(Hero().characterController->IsEnabled());
  EXPECT_FALSE(Shown("hands"));
  EXPECT_FALSE(Shown("handLight"));
  EXPECT_EQ(eventCalls, 1);
  EXPECT_EQ(engine::Cursor::LockState(), engine::CursorLockMode::Confined);

  // The panel is checked 0.1 s before and 0.1 s after its delay, for example at 2.9 s and 3.1 s
  // for the caught type. Time has to keep running until the panel appears and stops it.
  Seconds(GetParam().panelAfter - 0.1);
  EXPECT_FALSE(Shown("Panel_GameOver"));
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  Seconds(0.2);
  EXPECT_TRUE(Shown("Panel_GameOver"));
  EXPECT_FALSE(Shown("Panel_GameUI"));
  EXPECT_EQ(engine::Time::TimeScale(), 0);
}

INSTANTIATE_TEST_SUITE_P(GameTypes, DeathSequence,
                         ::testing::Values(DeathCase{"DieWhenYouAreCaught", 3.0},
                                           DeathCase{"DieWhenYourHealthIsRunOut", 1.0}),
                         [](const auto& info) { return std::string(info.param.gameType); });

TEST_F(PlayerState, ACatchEscapedByTapsBeforeTheDeadlineLeavesThePlayerAlive) {
  LaunchWith("DieWhenYouAreCaught");
  Hero().GetCaught();
  Hero().DeactivatePlayer();
  EXPECT_TRUE(Hero().isCaughtByEnemy);
  EXPECT_TRUE(Shown("Panel_ClickToEscape"));
  EXPECT_TRUE(Shown("Image_CaughtBlood"));
  // Five taps fill the gauge to 0.5, and one second of draining leaves 0.3. Six more bring it to
  // 0.9, still caught; the next one reaches 1 and frees the player.
  Tap(5);
  Seconds(1);
  EXPECT_NEAR(Fill("Image_ClickToEscape"), 0.3, 0.01) << "the gauge drains 0.2 a second";
  Tap(6);
  EXPECT_TRUE(Hero().isCaughtByEnemy);
  Tap(1);
  EXPECT_FALSE(Hero().isCaughtByEnemy);
  EXPECT_FALSE(Shown("Panel_ClickToEscape"));
  EXPECT_FALSE(Shown("Image_CaughtBlood"));
  EXPECT_EQ(Fill("Image_ClickToEscape"), 0);
  EXPECT_TRUE(Hero().characterController->IsEnabled());
  // With the second spent above, this is 3.5 s after the catch, past its deadline.
  Seconds(2.5);
  EXPECT_EQ(Hero().Health, 100) << "the Die step at 3 s finds the player free";
  EXPECT_FALSE(Hud().isGameOver);
}

TEST_F(PlayerState, ACatchNotEscapedKillsFromFullHealthAtTheDeadline) {
  LaunchWith("DieWhenYouAreCaught");
  Hero().GetCaught();
  Seconds(2.9);
  EXPECT_EQ(Hero().Health, 100);
  for (int frame = 0; frame < 3; ++frame) {
    // Cleared before each step, so the value seen afterwards can only have been set in that very
    // frame.
    Look().fCamShakeImpulse = 0;
    world->Step();
    EXPECT_EQ(Look().fCamShakeImpulse, 0.25f) << "the view trembles every frame";
  }
  Seconds(0.2);
  EXPECT_EQ(Hero().Health, 0);
  EXPECT_TRUE(Hud().isGameOver);
}

TEST_F(PlayerState, AnEarlierDieWindowEndsASecondCatchAtItsOwnDeadline) {
  LaunchWith("DieWhenYouAreCaught");
  Hero().GetCaught();
  Seconds(1);
  Tap(10);
  EXPECT_FALSE(Hero().isCaughtByEnemy);
  Seconds(1);
  Hero().GetCaught();  // at 2 s; its own deadline would be 5 s
  // 1 + 1 + 1.1 = 3.1 s since the first catch but only 1.1 s since the second: escaping does not
  // call off the earlier deadline.
  Seconds(1.1);
  EXPECT_EQ(Hero().Health, 0) << "the first catch's deadline at 3 s ends the second catch";
}

TEST_F(PlayerState, DamageDuringACatchClearsIt) {
  LaunchWith("DieWhenYouAreCaught");
  Hero().GetCaught();
  Hero().GetDamage(10);
  EXPECT_FALSE(Hero().isCaughtByEnemy);
  EXPECT_FALSE(Shown("Panel_ClickToEscape"));
  // The deadline of the cleared catch passes in this time and must take nothing more than the 10
  // already lost.
  Seconds(3.5);
  EXPECT_EQ(Hero().Health, 90);
}

TEST_F(PlayerState, ItemSwitchesApplyAfterAShortDelayAndTheLastOneWins) {
  LaunchWith("DieWhenYouAreCaught");
  engine::GameObject* weapons = world->World().CreateObject("Weapons");
  auto* pistol = weapons->AddComponent<Varkhold::Pistol_Script>();
  auto* bat = weapons->AddComponent<Varkhold::Base_Ball_Bat_Script>();
  // The pistol starts off and the bat on, so the key's switch has to turn the bat off and the
  // pistol's switch has to turn the pistol on.
  pistol->SetEnabled(false);
  Hero().Take_Key_OnHand(7);
  // The key's id is set at once; only the visible hands wait for the delay.
  EXPECT_EQ(Hero().currentKeyIdinHands, 7);
  Seconds(0.1);
  Hero().Take_Pistol_OnHand();
  EXPECT_TRUE(Shown("handLight")) << "nothing switches before 0.3 s";
  // Now 0.35 s after the key and 0.25 s after the pistol: the key's switch at 0.3 s has run, the
  // pistol's at 0.4 s has not. The next 0.1 s takes it past that too.
  Seconds(0.25);
  EXPECT_TRUE(Shown("handKey")) << "the key's switch ran";
  EXPECT_FALSE(Shown("handLight"));
  EXPECT_FALSE(pistol->IsEnabled());
  EXPECT_FALSE(bat->IsEnabled()) << "a key in hand puts both weapons away";
  Seconds(0.1);
  EXPECT_TRUE(Shown("handPistol"));
  EXPECT_FALSE(Shown("handKey"));
  EXPECT_TRUE(pistol->IsEnabled());
  EXPECT_FALSE(bat->IsEnabled());
  EXPECT_TRUE(Shown("Panel_Ammo"));
  // Taking a weapon in hand does not clear the id of the last key.
  EXPECT_EQ(Hero().currentKeyIdinHands, 7);

  Hero().Take_BaseballBat_OnHand();
  Seconds(0.35);
  EXPECT_TRUE(Shown("handBat"));
  EXPECT_FALSE(Shown("handPistol"));
  EXPECT_FALSE(Shown("Panel_Ammo"));
  EXPECT_TRUE(bat->IsEnabled());
  EXPECT_FALSE(pistol->IsEnabled());
  EXPECT_FALSE(Shown("Button_Hit")) << "keyboard and mouse play keeps the fire button hidden";
}

TEST_F(PlayerState, HideHandsAndTagSwitch) {
  LaunchWith("DieWhenYouAreCaught");
  Hero().ToggleHandObjects();
  // The hands go only after a short delay, so they are still visible right after the call.
  EXPECT_TRUE(Shown("hands"));
  Seconds(0.15);
  EXPECT_FALSE(Shown("hands"));
  Hero().ChangeTag(true);
  EXPECT_EQ(Object("player")->tag, "Untagged");
  Hero().ChangeTag(false);
  EXPECT_EQ(Object("player")->tag, "Player");
  // Grabbing the same key twice keeps both entries, in order; the list does not drop duplicates.
  Hero().Grab_Key(3);
  Hero().Grab_Key(3);
  EXPECT_EQ(Hero().Keys_Grabbed, (std::vector<int>{3, 3}));
}

}  // namespace
