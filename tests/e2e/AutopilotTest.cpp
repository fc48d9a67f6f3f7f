// The autopilot through the real program beyond the House: the test level played to its exit in
// both control schemes, a short soak, and the program's autopilot options.
#include <gtest/gtest.h>

#include <string>

#include "e2e/AutopilotRun.h"

using nlohmann::json;

namespace {

using e2e::Field;
using e2e::Fields;
using e2e::Object;
using e2e::Played;
using e2e::RunGame;
using e2e::Tail;

// The parameter is the text handed to `--controller`, so the test body plays the level from
// scratch once per control scheme, each time in its own program.
class TestLevelAutopilot : public ::testing::TestWithParam<const char*> {};

TEST_P(TestLevelAutopilot, UsesEveryInteractableOfTheWingAndReachesTheExit) {
  const std::string controller = GetParam();
  // The trailing 2 is the difficulty, which RunGame writes into the preferences before the start.
  // The frame count is a ceiling: 30000 steps of 0.02 s give the bot 600 s of game time to finish
  // the route.
  const Played run =
      RunGame("--scene TestLevel --autopilot --frames 30000 --seed 7 --controller " + controller, 2);
  ASSERT_EQ(run.code, 0) << Tail(run.log);
  const json& dump = run.dump;
  // RunGame parses without throwing, so a missing or broken dump arrives as a value that is no
  // object. Stopping here matters for the null checks below, because Object() also returns null
  // for such a dump.
  ASSERT_TRUE(dump.is_object()) << "no dump";

  for (const char* door : {"Wing/doorA_L", "Wing/doorA_R", "Wing/doorC_L", "Wing/doorC_R"})
    EXPECT_TRUE(Field(dump, door, "Door_Script", "isOpened") == true) << door;
  // This pair carries another component type than doors A and C. Field matches the type name
  // exactly and gives null on a mismatch, which compares unequal to true and fails the check.
  for (const char* door : {"Wing/doorB_L", "Wing/doorB_R"})
    EXPECT_TRUE(Field(dump, door, "Door_Script1", "isOpened") == true) << door;
  EXPECT_TRUE(Field(dump, "Wing/chest", "Chest_Script", "isOpened") == true) << "the padlock solved";
  EXPECT_TRUE(Field(dump, "Wing/drawer", "Drawer_Script", "isOpened") == true);
  // The next three objects must be absent from the dump altogether; one that was merely inactive
  // but still listed would fail.
  EXPECT_EQ(Object(dump, "Wing/holdSwitch"), nullptr) << "held until it gave";
  EXPECT_EQ(Object(dump, "Wing/ladderPutPoint"), nullptr) << "the ladder set up";
  EXPECT_EQ(Object(dump, "Wing/plank"), nullptr) << "the plank knocked down";
  // A null field cannot be read as a double: get throws, so a hiding place without its component
  // fails the test too.
  for (const char* place : {"Wing/bed", "Wing/hideChest"})
    EXPECT_GT(Field(dump, place, "Hide_Script", "lastHidingTime").get<double>(), 0) << place;
  // Both medical kits are carried; both keys went into their locks.
  const json& carried = Field(dump, "Wing/Inventory_Manager", "Inventory_Manager", "ItemsInInventory");
  // If the manager were missing, Field would give null, whose size is 0, so that case fails here
  // as well.
  EXPECT_EQ(carried.size(), 2u) << carried;
  EXPECT_TRUE(e2e::Active(dump, "GameCanvas/CompletePannel"));
  // RunGame reads the preferences back after the program has ended, so this is the value the run
  // itself saved.
  EXPECT_EQ(run.prefs["SavingIndex"], 1);

  const json& report = dump["autopilot"];
  EXPECT_TRUE(report["failure"].is_null()) << report["failure"];
  EXPECT_EQ(report["stepsDone"], report["routeSteps"]);
  EXPECT_EQ(report["levelsFinished"], 1);
}

INSTANTIATE_TEST_SUITE_P(Controls, TestLevelAutopilot, ::testing::Values("pc", "mobile"),
                         [](const auto& info) {
                           // Wrapping the parameter in a string compares the text; two `const
                           // char*` would compare addresses.
                           return std::string(info.param) == "pc" ? "KeyboardAndMouse" : "Touch";
                         });

// A few seconds of soak: the health checks run once a second and the summary closes the run.
TEST(AutopilotSoak, EndsAfterItsTimeWithASummaryOfItsChecks) {
  // No frame limit is passed, so the soak has to end by itself. 0.1 minutes is 6 s, or 300 steps
  // of 0.02 s.
  const Played run = RunGame("--scene House --autopilot --soak 0.1 --seed 3 --controller mobile");
  ASSERT_EQ(run.code, 0) << Tail(run.log);
  EXPECT_NE(
      run.log.find("autopilot soak: 0.1 minutes of play: 0 level(s) finished, 0 death(s), 0 restart(s)"),
      std::string::npos)
      << Tail(run.log);
  EXPECT_NE(run.log.find("0 with a value that is not a number, 0 fallen through the floor"),
            std::string::npos)
      << Tail(run.log);
  EXPECT_NE(run.log.find("autopilot soak: peak resident memory"), std::string::npos);
  const json& soak = run.dump["autopilot"]["soak"];
  // With one check a second, 6 s of play gives about six; asking for five leaves room for one lost
  // at either end.
  EXPECT_GE(soak["checks"].get<int>(), 5);
  EXPECT_GT(soak["peakResidentKilobytes"].get<long>(), 0);
}

TEST(AutopilotOptions, SoakAndLapsNeedTheAutopilotAndTheHelpListsThem) {
  std::string help;
  ASSERT_EQ(testing_support::RunProgram("--help", &help), 0);
  for (const char* option : {"--autopilot", "--soak", "--laps"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  std::string out;
  // These runs call RunProgram directly because they need just the exit code and the printed text,
  // not a dump or a log.
  EXPECT_NE(testing_support::RunProgram("--headless --soak 1", &out), 0);
  EXPECT_NE(out.find("--soak requires --autopilot"), std::string::npos) << out;
}

TEST(AutopilotOptions, AProgramStoppedBeforeTheRouteEndsFails) {
  // 100 steps of 0.02 s are 2 s of play, too short for the route. The run fails with code 1 but
  // still writes its dump, which is where the reason is read.
  const Played run = RunGame("--scene TestLevel --autopilot --frames 100 --controller pc");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.dump["autopilot"]["failure"], "the program stopped before the route's end");
}

}  // namespace

// A scene that is all buttons (a menu) is played by pressing them: a tap in touch play, a click
// of the free pointer otherwise.
class PressStep : public ::testing::TestWithParam<const char*> {};

TEST_P(PressStep, PressesTheButtonItNames) {
  testing_support::TempDir dir;
  // The command below names no scene, so the program has to start from this list, whose single
  // entry is the menu.
  dir.Write("assets/build.json", R"({"scenes": ["scenes/Menu.json"]})");
  // The button's one effect is to switch off Door, an otherwise unused object. That leaves a trace
  // in the dump showing that the click handler ran, beyond the step being counted as done.
  dir.Write("assets/scenes/Menu.json", R"({"name": "Menu", "objects": [
    {"id": "door", "name": "Door"},
    {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
      {"id": "play", "name": "Play", "components": [
        {"type": "RectTransform", "sizeDelta": [300, 120]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": {"ref": "door"}, "call": "SetActive", "arg": false}]}]}]},
    {"id": "route", "name": "Route", "components": [{"type": "AutopilotRoute", "steps": [
      {"do": "press", "target": {"ref": "play"}}]}]}]})");
  const Played run = RunGame("--assets " + (dir.Path() / "assets").string() +
                             " --autopilot --frames 600 --controller " + GetParam());
  ASSERT_EQ(run.code, 0) << Tail(run.log);
  EXPECT_FALSE(e2e::Active(run.dump, "Door")) << "the button's click ran";
  EXPECT_EQ(run.dump["autopilot"]["stepsDone"], 1);
}

INSTANTIATE_TEST_SUITE_P(Controls, PressStep, ::testing::Values("pc", "mobile"), [](const auto& info) {
  return std::string(info.param) == "pc" ? "KeyboardAndMouse" : "Touch";
});

// A test level whose flashlight kills whoever takes it: a plain run ends at the death, a soak
// restarts the level from its game-over panel and plays on.
Played OnADeadlyTestLevel(const std::string& more) {
  // Holds the edited assets; RunGame makes a separate folder for the preferences, dump and log of
  // the run.
  testing_support::TempDir dir;
  const auto assets = e2e::CopyAssets(dir);
  json level = json::parse(e2e::ReadText(assets / "scenes/TestLevel.json"));
  json* pickup = e2e::SceneObject(level["objects"], "flashlightPickup");
  EXPECT_TRUE(pickup);
  // gtest's ASSERT macros return without a value and cannot be used in a function that returns
  // one. The empty Played has code -1, so the caller's exit code check fails too.
  if (!pickup) return {};
  for (json& component : (*pickup)["components"])
    if (component["type"] == "Item_Script")
      component["eventToInvokeWhenInteract"].push_back(
          {{"target", {{"ref", "player"}}}, {"call", "GetDamage"}, {"arg", 100}});
  dir.Write("assets/scenes/TestLevel.json", level.dump(1));
  // `more` supplies how long to play, `--frames` or `--soak`, which also decides whether a death
  // ends the run.
  return RunGame("--assets " + assets.string() +
                 " --scene TestLevel --autopilot --controller mobile --seed 2 " + more);
}

TEST(AutopilotDeath, EndsAPlainRunNamingTheStepAndRestartsASoak) {
  const Played plain = OnADeadlyTestLevel("--frames 3000");
  EXPECT_EQ(plain.code, 1);
  const json& report = plain.dump["autopilot"];
  EXPECT_EQ(report["failure"], "the player died at step 0 \"use flashlightPickup\"") << Tail(plain.log);
  EXPECT_EQ(report["deaths"], 1);
  EXPECT_EQ(report["damageTaken"], 100);

  // 0.3 minutes is 18 s of play. Unlike the plain run, the soak must exit with 0 although the
  // player dies in it.
  const Played soak = OnADeadlyTestLevel("--soak 0.3");
  ASSERT_EQ(soak.code, 0) << Tail(soak.log);
  const json& soaked = soak.dump["autopilot"];
  // A second death shows that the restarted level was played as far as the deadly pickup again,
  // not just loaded.
  EXPECT_GE(soaked["deaths"].get<int>(), 2) << Tail(soak.log);
  EXPECT_EQ(soaked["restarts"], soaked["deaths"]) << "each death restarted the level";
  // Every life costs exactly one blow of 100, so two deaths must report 200. Any other damage
  // would break the equation.
  EXPECT_EQ(soaked["damageTaken"].get<int>(), 100 * soaked["deaths"].get<int>());
}
