// The shipped test level through the real program, in touch play forced from the command line:
// the touch controls show and the player stands on the floor.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "support/TestWorld.h"

namespace {

TEST(TestLevelControls, ControllerOptionSwitchesTheLevelToTouchPlay) {
  testing_support::TempDir dir;
  const auto dump = dir.Path() / "dump.json";
  std::string out;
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
  bool grounded = false;
  for (const auto& c : byId["player"]["components"])
    if (c["type"] == "FirstPerson_Controller") grounded = c["fields"]["Grounded"].get<bool>();
  EXPECT_TRUE(grounded);
  for (const auto& c : byId["rules"]["components"])
    if (c["type"] == "GameManager") EXPECT_EQ(c["fields"]["controllerType"], "Mobile");
}

}  // namespace
