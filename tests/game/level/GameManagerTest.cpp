/*
 * Checks what a level does as it starts and how its checkpoints save progress. A table of rule
 * sets drives one parameterised test: each row gives the rules and the designed state of some HUD
 * parts, launches the level and compares what is shown. The other tests write saved preferences
 * before Launch, because the start reads them, and then look at the difficulty, the music and the
 * player's place. Checkpoints are entered by calling their trigger handler directly, so no
 * movement or physics is involved.
 */
#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "game/level/LevelFixture.h"
#include "game/level/SaverScript.h"

namespace {

using level_testing::LevelFixture;
using level_testing::LevelSetup;
using Varkhold::ControllerType;
using Varkhold::GameType;

// One row of the table, in three parts: the rules, whether the health panel and inventory button
// are active in the scene beforehand, and what must be shown after the start. The rows fill it by
// position, so a field added or moved here shifts every value behind it.
struct StartCase {
  const char* name;
  ControllerType controller;
  bool canJump, canCrouch, canSprint, showHealthBar;
  GameType gameType;
  bool hasInventory;
  bool healthPanelAtStart, inventoryButtonAtStart;
  // Expected after start.
  bool joystick, jump, crouch, sprint, hit, flashlight, healthPanel, inventoryButton;
};

class LevelStart : public LevelFixture, public ::testing::WithParamInterface<StartCase> {};

TEST_P(LevelStart, ShapesTheHudForTheRules) {
  const StartCase& c = GetParam();
  LevelSetup setup;
  setup.rules = {{"controllerType", c.controller == ControllerType::Mobile ? "Mobile" : "PcAndConsole"},
                 {"canJump", c.canJump},
                 {"canCrouch", c.canCrouch},
                 {"canSprint", c.canSprint},
                 {"showHealthBar", c.showHealthBar},
                 {"gameType", c.gameType == GameType::DieWhenYouAreCaught ? "DieWhenYouAreCaught"
                                                                          : "DieWhenYourHealthIsRunOut"},
                 {"hasInventory", c.hasInventory}};
  // The joystick begins in the opposite of its expected state, so the check passes only if the
  // start really sets it. The other two begin as the row says, since some rules leave them
  // untouched.
  setup.active = {{"Panel_Health", c.healthPanelAtStart},
                  {"Button_Inventory", c.inventoryButtonAtStart},
                  {"Controller_Joystick", !c.joystick}};
  Launch(setup);
  EXPECT_EQ(Shown("Controller_Joystick"), c.joystick);
  EXPECT_EQ(Shown("Controller_Touchpad"), c.joystick);
  EXPECT_EQ(Shown("Button_Pause"), c.joystick);
  EXPECT_EQ(Shown("Button_Jump"), c.jump);
  EXPECT_EQ(Shown("Button_Crouch"), c.crouch);
  EXPECT_EQ(Shown("Button_Sprint"), c.sprint);
  EXPECT_EQ(Shown("Button_Hit"), c.hit);
  EXPECT_EQ(Shown("Button_Flashlight"), c.flashlight);
  EXPECT_EQ(Shown("Panel_Health"), c.healthPanel);
  EXPECT_EQ(Shown("Button_Inventory"), c.inventoryButton);
  EXPECT_TRUE(Shown("Crosshair"));
  const bool pc = c.controller == ControllerType::PcAndConsole;
  // Compares two truth values, so it also fails if the cursor is locked under the mobile controls.
  EXPECT_EQ(engine::Cursor::LockState() == engine::CursorLockMode::Locked, pc);
}

constexpr auto PC = ControllerType::PcAndConsole;
constexpr auto Mobile = ControllerType::Mobile;
constexpr auto Caught = GameType::DieWhenYouAreCaught;
constexpr auto ByHealth = GameType::DieWhenYourHealthIsRunOut;

// The rows show which rules set a part and which leave it alone. With health play and the bar
// allowed, the health panel goes from hidden to shown; with the caught type it keeps its designed
// state, hidden in MobileNoMoves and shown in CaughtTypeKeepsTheHealthPanelAsDesigned. With an
// inventory, the button is shown on mobile and hidden on PC even if designed visible; without one
// it stays as designed on both. The row names become test names, so they must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Rules, LevelStart,
    ::testing::Values(
        // name, controller, jump, crouch, sprint, healthBar, type, inventory, panelAtStart, invAtStart,
        // joystick, jump, crouch, sprint, hit, flashlight, healthPanel, inventoryButton
        StartCase{"MobileAllMoves", Mobile, true, true, true, true, ByHealth, true, false, false,  //
                  true, true, true, true, true, true, true, true},
        StartCase{"MobileNoMoves", Mobile, false, false, false, true, Caught, true, false, false,  //
                  true, false, false, false, true, true, false, true},
        StartCase{"PcHidesTouchButtonsEvenWhenJumpAllowed", PC, true, true, true, true, ByHealth, true, false,
                  true,  //
                  false, false, false, false, false, false, true, false},
        StartCase{"CaughtTypeKeepsTheHealthPanelAsDesigned", PC, false, false, false, true, Caught, true,
                  true,
                  true,  //
                  false, false, false, false, false, false, true, false},
        StartCase{"NoHealthBarHidesThePanel", Mobile, false, false, false, false, ByHealth, true, true,
                  false,  //
                  true, false, false, false, true, true, false, true},
        StartCase{"NoInventoryKeepsTheButtonAsDesignedOnMobile", Mobile, false, false, false, true, Caught,
                  false, false, false,  //
                  true, false, false, false, true, true, false, false},
        StartCase{"NoInventoryKeepsTheButtonAsDesignedOnPc", PC, false, false, false, true, Caught, false,
                  false,
                  true,  //
                  false, false, false, false, false, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelFixture, StartReadsDifficultyAndStartsTheLevelMusic) {
  engine::Prefs::SetInt("Difficulty", 2);
  Launch();
  EXPECT_EQ(Rules().Difficulty, 2);
  auto& source = *Varkhold::AudioManager::Instance->audioSource;
  EXPECT_TRUE(source.isPlaying());
  EXPECT_TRUE(source.loop);
  EXPECT_EQ(source.clip, engine::AudioClip::Find("music_level"));
  EXPECT_EQ(engine::Time::TimeScale(), 1);
}

TEST_F(LevelFixture, CheckpointsOnlySaveForwardAndOnlyForThePlayer) {
  Launch();
  auto enter = [&](const std::string& checkpoint, engine::GameObject* who) {
    Object(checkpoint)
        ->GetComponent<Varkhold::SaverScript>()
        ->OnTriggerEnter(*who->GetComponent<engine::Collider>());
  };
  engine::GameObject* player = Object("player");
  // The second argument is the fallback, so -1 here means that nothing has been saved yet.
  EXPECT_EQ(engine::Prefs::GetInt("SavingIndex", -1), -1);
  player->tag = "Untagged";
  enter("cp0", player);
  EXPECT_EQ(engine::Prefs::GetInt("SavingIndex", -1), -1);
  player->tag = "Player";
  enter("cp0", player);
  EXPECT_EQ(engine::Prefs::GetInt("SavingIndex", -1), 0);
  enter("cp1", player);
  EXPECT_EQ(engine::Prefs::GetInt("SavingIndex", -1), 1);
  // Walking back from checkpoint 1 to checkpoint 0 must not lower the saved index.
  enter("cp0", player);
  EXPECT_EQ(engine::Prefs::GetInt("SavingIndex", -1), 1);
}

TEST_F(LevelFixture, StartPlacesThePlayerAtTheFirstMatchingCheckpoint) {
  // Saved index 1 belongs to the checkpoint at z = 20, while the scene itself puts the player at z
  // = 0.
  engine::Prefs::SetInt("SavingIndex", 1);
  Launch();
  EXPECT_VEC3_NEAR(Object("player")->transform.Position(), engine::Vector3(0, 1, 20), 1e-4);
  // The controller must be working once the player has been placed, or he could not move.
  EXPECT_TRUE(Hero().characterController->IsEnabled());
}

TEST_F(LevelFixture, StartLeavesThePlayerWhenNoCheckpointMatches) {
  // No checkpoint has rank 7, so the player stays at his place in the scene with a working
  // controller.
  engine::Prefs::SetInt("SavingIndex", 7);
  Launch();
  EXPECT_VEC3_NEAR(Object("player")->transform.Position(), engine::Vector3(0, 1, 0), 1e-4);
  EXPECT_TRUE(Hero().characterController->IsEnabled());
}

}  // namespace
