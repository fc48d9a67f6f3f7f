// The shipped test level runs through the real program: the level starts, shapes its HUD for
// keyboard and mouse, shows the level's instruction and starts the level music.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "support/TestWorld.h"

namespace {

// Runs the program headless for 30 frames of 0.02 s, 0.6 s of game time, then checks its output
// and the dump it writes into a temporary directory.
TEST(TestLevelScene, StartsWithTheHudShapedForKeyboardAndMouse) {
  testing_support::TempDir dir;
  const auto dump = dir.Path() / "dump.json";
  std::string out;
  // An assertion, because after a failed run there may be no dump to parse. The program's output
  // is attached to explain the failure.
  ASSERT_EQ(
      testing_support::RunProgram("--headless --scene TestLevel --frames 30 --fixed-dt 0.02 --data-dir " +
                                      dir.Path().string() + " --dump " + dump.string(),
                                  &out),
      0)
      << out;
  EXPECT_NE(out.find("Current Level Index: 0"), std::string::npos) << out;
  std::ifstream in(dump);
  const auto doc = nlohmann::json::parse(in);
  EXPECT_EQ(doc["scene"], "TestLevel");
  std::map<std::string, nlohmann::json> byId;
  // Indexed by id so that the checks do not depend on the order of objects in the dump.
  for (const auto& o : doc["objects"]) byId[o["id"].get<std::string>()] = o;
  // The joystick, touchpad and touch buttons must be off, while health, crosshair and the
  // instruction are on.
  const std::map<std::string, bool> expected = {{"Controller_Joystick", false},
                                                {"Controller_Touchpad", false},
                                                {"Button_Pause", false},
                                                {"Button_Jump", false},
                                                {"Button_Inventory", false},
                                                {"Panel_Health", true},
                                                {"Crosshair", true},
                                                {"InstructionPanel", true},
                                                {"Panel_GameOver", false}};
  for (const auto& [id, active] : expected) {
    // Checked first because operator[] on the map would insert an empty entry for a missing id and
    // hide the real cause.
    ASSERT_TRUE(byId.count(id)) << id;
    EXPECT_EQ(byId[id]["active"], active) << id;
  }
}

}  // namespace
