// The shipped test level through the real program, in touch play forced from the command line:
// the touch controls show and the player stands on the floor.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "support/TestWorld.h"

namespace {

TEST(TestLevelControls, ControllerOptionSwitchesTheLevelToTouchPlay) {
  testing_support::TempDir dir;
  const auto dump = dir.Path() / "dump.json";
  std::string out;
  // Thirty frames of 0.02 s simulate 0.6 s, and the state at the end is written to the dump that
  // the checks below read.
  ASSERT_EQ(testing_support::RunProgram("--headless --scene TestLevel --frames 30 --fixed-dt 0.02 "
                                        "--controller mobile --data-dir " +
                                            dir.Path().string() + " --dump " + dump.string(),
                                        &out),
            0)
      << out;
  std::ifstream in(dump);
  const auto doc = nlohmann::json::parse(in);
  std::map<std::string, nlohmann::json> byId;
  for (const auto& o : doc["objects"]) byId[o["id"].get<std::string>()] = o;
  for (const char* id : {"Controller_Joystick", "Controller_Touchpad", "Button_Jump"})
    EXPECT_EQ(byId[id]["active"], true) << id;
  // Starts as false, so a dump without the player or its controller fails the check instead of
  // passing by default.
  bool grounded = false;
  for (const auto& c : byId["player"]["components"])
    if (c["type"] == "FirstPerson_Controller") grounded = c["fields"]["Grounded"].get<bool>();
  EXPECT_TRUE(grounded);
  for (const auto& c : byId["rules"]["components"])
    if (c["type"] == "GameManager") {
      EXPECT_EQ(c["fields"]["controllerType"], "Mobile");
    }
}

// The HUD's overlays (the blink image among them) must let touches through to the controls.
TEST(TestLevelControls, TheJoystickWalksThePlayerInTouchPlay) {
  // Runs the level with the given input and returns the player's final distance from the world
  // origin in the horizontal plane, ignoring height. A dump without a player gives -1. The exit
  // code is checked with EXPECT because ASSERT cannot be used in a function that returns a value.
  auto walked = [](const std::string& timeline) {
    testing_support::TempDir dir;
    const auto dump = dir.Path() / "dump.json";
    const auto input = dir.Write("walk.timeline", timeline);
    std::string out;
    EXPECT_EQ(testing_support::RunProgram("--headless --scene TestLevel --frames 80 --fixed-dt 0.02 "
                                          "--controller mobile --data-dir " +
                                              dir.Path().string() + " --input " + input.string() +
                                              " --dump " + dump.string(),
                                          &out),
              0)
        << out;
    std::ifstream in(dump);
    const auto doc = nlohmann::json::parse(in);
    for (const auto& o : doc["objects"])
      if (o["id"] == "player")
        return std::hypot(o["position"][0].get<double>(), o["position"][2].get<double>());
    return -1.0;
  };
  // The baseline run dismisses the instruction panel exactly as the other run does, so the
  // joystick touch is the only difference between them.
  const double still = walked("frame 2 tap GameCanvas/InstructionPanel/InstructionOk\n");
  // The finger lands at (220, 220), moves 100 along y one frame later and stays there until frame
  // 70, which holds the stick for 59 frames or 1.18 s.
  const double pushed = walked(
      "frame 2 tap GameCanvas/InstructionPanel/InstructionOk\nframe 10 touch 0 begin 220 220\nframe 11 touch "
      "0 move 220 320\nframe 70 touch 0 end 220 320\n");
  // Walking may bring the player nearer to the origin or take it farther away, so only the size of
  // the difference counts.
  EXPECT_GT(std::abs(pushed - still), 0.5) << "still " << still << ", pushed " << pushed;
}

}  // namespace
