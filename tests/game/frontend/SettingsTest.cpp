// The settings panel: its first launch, each change stored and, where it acts at once, applied,
// and what a restart brings back.
#include "engine/audio/AudioListener.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/frontend/FrontendFixture.h"
#include "game/frontend/SettingsScript.h"
#include "game/level/GameManager.h"
#include "game/movement/Camera_Look.h"

namespace {

using frontend_testing::Canvas;
using frontend_testing::json;
using frontend_testing::Ui;
using Varkhold::SettingsScript;

// Each launch of the panel reads the stored settings again. Tests therefore put values in Prefs
// first and then launch, or change a control and launch a second time.
class Settings : public frontend_testing::FrontendFixture {
 protected:
  // A settings panel in the menu scene; its difficulty drop-down starts with a designed option.
  void LaunchPanel(json more = json::array()) {
    json script = {{"type", "SettingsScript"},
                   {"Difficulties", {"Easy", "Normal", "Hard"}},
                   {"Slider_Mouse", {{"ref", "mouse"}}},
                   {"DropDown_Difficulty", {{"ref", "difficulty"}}},
                   {"DropDown_Quality", {{"ref", "quality"}}},
                   {"Toggle_SoundFX", {{"ref", "sound"}}}};
    json objects = json::array({Canvas(
        "panel", json::array({script}),
        json::array({Ui("mouse", json::array({{{"type", "Slider"}, {"minValue", 0.25}, {"maxValue", 2.25}}})),
                     Ui("difficulty", json::array({{{"type", "Dropdown"}, {"options", {"Option A"}}}})),
                     Ui("quality", json::array({{{"type", "Dropdown"}}})),
                     Ui("sound", json::array({{{"type", "Toggle"}}}))}))});
    // Added after the panel in the same scene, so a test can watch other components react to the
    // settings.
    for (const auto& o : more) objects.push_back(o);
    Launch("S2", objects);
    world->Step();
  }
  engine::Dropdown& Quality() { return Get<engine::Dropdown>("quality"); }
  engine::Dropdown& Difficulty() { return Get<engine::Dropdown>("difficulty"); }
  engine::Slider& Mouse() { return Get<engine::Slider>("mouse"); }
  engine::Toggle& Sound() { return Get<engine::Toggle>("sound"); }
};

TEST_F(Settings, AFirstLaunchShowsTheEngineLevelStandardDifficultyAndDefaults) {
  LaunchPanel();
  // The drop-down is designed without options, so the names can only have come from setting up the
  // panel.
  EXPECT_EQ(Quality().options.size(), engine::QualitySettings::Names().size());
  EXPECT_EQ(Quality().Value(), engine::QualitySettings::GetQualityLevel());
  // The fallback of -1 is no valid level, so a missing key cannot pass for a stored one.
  EXPECT_EQ(engine::Prefs::GetInt("QualitySetting", -1), engine::QualitySettings::GetQualityLevel())
      << "the engine's level is not the first option, so setting it up stores it";
  ASSERT_EQ(Difficulty().options.size(), 3u) << "the designed option is cleared first";
  EXPECT_EQ(Difficulty().options[0].text, "Easy");
  // Index 1 is "Normal", the standard that is used when nothing valid is stored.
  EXPECT_EQ(Difficulty().Value(), 1);
  EXPECT_FALSE(engine::Prefs::HasKey("Difficulty")) << "showing it stores nothing";
  EXPECT_FLOAT_EQ(Mouse().Value(), 1);
  EXPECT_TRUE(Sound().IsOn());
  EXPECT_FLOAT_EQ(engine::AudioListener::volume, 1);
}

TEST_F(Settings, AChosenQualityActsAtOnceAndIsAppliedAgainAfterARestart) {
  LaunchPanel();
  Quality().SetValue(1);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
  EXPECT_EQ(engine::Prefs::GetInt("QualitySetting", -1), 1);

  world->Relaunch();
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 3) << "a new launch starts at the default level";
  // Called without a panel in the scene, so the level can only come from the stored value.
  SettingsScript::ApplyStoredSettings();
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1) << "at launch, before any panel";

  // Puts the engine back at its default level. Without this the 1 applied just above would still
  // be in force, and the panel would prove nothing.
  world->Relaunch();
  LaunchPanel();
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1) << "and when the panel is set up";
  EXPECT_EQ(Quality().Value(), 1);
}

TEST_F(Settings, AStoredDifficultyOutsideTheThreeReadsAsStandard) {
  struct Case {
    int stored, shown;
  };
  // Valid values are 0 to 2. -1 and 3 lie just outside and are shown as 1, not moved to the
  // nearest end: 3 does not become 2.
  for (const Case& c : {Case{0, 0}, Case{2, 2}, Case{-1, 1}, Case{3, 1}, Case{7, 1}}) {
    engine::Prefs::SetInt("Difficulty", c.stored);
    LaunchPanel();
    EXPECT_EQ(Difficulty().Value(), c.shown) << c.stored;
    // The panel and the static reader must agree, or a level could run at another difficulty than
    // the one shown.
    EXPECT_EQ(SettingsScript::StoredDifficulty(), c.shown) << c.stored;
  }
  Difficulty().SetValue(2);
  EXPECT_EQ(engine::Prefs::GetInt("Difficulty"), 2);
  EXPECT_EQ(Count("2"), 1) << "the choice is logged";
}

TEST_F(Settings, TheDifficultyCountsFromTheNextLevelStart) {
  const json rules =
      json::array({{{"id", "rules"}, {"name", "Rules"}, {"components", {{{"type", "GameManager"}}}}}});
  // An invalid value first, so the level start is seen to apply the same range rule as the panel.
  engine::Prefs::SetInt("Difficulty", 9);
  LaunchPanel(rules);
  EXPECT_EQ(Get<Varkhold::GameManager>("rules").Difficulty, 1) << "a stored 9 reads as standard";
  // Stores 0 while the level is running. The running GameManager keeps the value it took at its
  // start, and only the one created by the next launch reads the new choice.
  Difficulty().SetValue(0);
  world->Step();
  EXPECT_EQ(Get<Varkhold::GameManager>("rules").Difficulty, 1) << "the running level keeps its own";
  LaunchPanel(rules);
  EXPECT_EQ(Get<Varkhold::GameManager>("rules").Difficulty, 0);
}

TEST_F(Settings, TheSoundToggleMutesEverythingAtOnceAndAStoredOffHoldsFromLaunch) {
  LaunchPanel();
  Sound().SetIsOn(false);
  // Stored as 0 or 1. The fallback of -1 tells a stored off from a key that was never written.
  EXPECT_EQ(engine::Prefs::GetInt("Music", -1), 0);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0);
  Sound().SetIsOn(true);
  EXPECT_EQ(engine::Prefs::GetInt("Music", -1), 1);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume, 1);

  Sound().SetIsOn(false);
  world->Relaunch();
  // The volume is a static of the test process and would stay at 0 through the relaunch, so the
  // check below would pass even if nothing were applied.
  engine::AudioListener::volume = 1;  // what a new process starts with
  SettingsScript::ApplyStoredSettings();
  EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0) << "silent from launch, as the toggle will show";
  // Setting up the panel must not undo the mute on the way, for instance by starting from a toggle
  // that is on.
  LaunchPanel();
  EXPECT_FALSE(Sound().IsOn());
  EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0);
}

TEST_F(Settings, TheSensitivitySliderReachesCameraLookOnTheNextFrame) {
  json head = {{"id", "head"}, {"name", "Head"}, {"position", {0, 1.6, 0}}};
  json camera = {
      {"id", "camera"},
      {"name", "Camera"},
      {"components", {{{"type", "Camera"}}, {{"type", "Camera_Look"}, {"viewTarget", {{"ref", "head"}}}}}}};
  // Connects input to this world before the scene loads, so the mouse movement fed in below can
  // reach the camera.
  engine::InstallInput(world->Rt());
  LaunchPanel(json::array({head, camera}));
  auto& look = Get<Varkhold::Camera_Look>("camera");
  // Feeds the same movement each time, runs one frame and returns how far h moved, so two results
  // differ only by the sensitivity.
  auto yawStep = [&] {
    const float before = look.h;
    engine::InputFeed::MouseDelta({0.2f, 0});
    world->Step();
    return look.h - before;
  };
  const float atOne = yawStep();
  EXPECT_GT(atOne, 0);
  Mouse().SetValue(2);  // as a drag along the slider would
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("MouseSensivity"), 2);
  // The same movement at 2 must turn twice as far as at 1. Only one frame follows the change, so a
  // value picked up later than that would fail.
  EXPECT_NEAR(yawStep(), 2 * atOne, 1e-3);
}

}  // namespace
