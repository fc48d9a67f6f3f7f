// The House played from start to exit through the real program, from the scripted timelines
// beside this file: once with keyboard and mouse, once with the touch controls (joystick, look
// pad, use button, inventory buttons). The dump at the end and the preferences file show what
// the walk did to the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/TestWorld.h"

using nlohmann::json;
using testing_support::RunProgram;
using testing_support::TempDir;

namespace {

struct Walkthrough {
  const char* name;
  const char* timeline;
  const char* options;
};

void PrintTo(const Walkthrough& walk, std::ostream* os) {
  *os << walk.name;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The last frame a timeline mentions.
long LastFrame(const std::string& timeline) {
  long last = 0;
  std::istringstream in(timeline);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string first;
    long frame = 0;
    if (words >> first >> frame && first == "frame") last = std::max(last, frame);
  }
  return last;
}

struct Played {
  json dump;
  json prefs;
  std::string log;
};

// Plays a timeline of this folder (plus `more` lines) in the House until shortly after its last
// event, from fresh preferences.
Played Play(const Walkthrough& walk, const std::string& more = "") {
  const std::string timeline =
      ReadFile(std::string(VARKHOLD_SOURCE_ASSETS) + "/../tests/e2e/" + walk.timeline) + more;
  EXPECT_GT(LastFrame(timeline), 0) << walk.timeline << " is missing or empty";
  TempDir dir;
  const auto input = dir.Write("input.txt", timeline);
  const auto data = dir.Path() / "data";
  const auto dump = dir.Path() / "dump.json";
  const auto log = dir.Path() / "log.txt";
  std::string output;
  const int code = RunProgram("--headless --scene House --fixed-dt 0.02 --seed 1 --frames " +
                                  std::to_string(LastFrame(timeline) + 40) + " " + walk.options +
                                  " --data-dir " + data.string() + " --input " + input.string() + " --dump " +
                                  dump.string() + " --log " + log.string(),
                              &output);
  EXPECT_EQ(code, 0) << output.substr(0, 2000);
  Played played;
  std::ifstream dumpIn(dump);
  played.dump = json::parse(dumpIn, nullptr, false);
  std::ifstream prefsIn(data / "prefs.json");
  played.prefs = json::parse(prefsIn, nullptr, false);
  played.log = ReadFile(log.string());
  return played;
}

const json* Object(const json& dump, const std::string& path) {
  for (const auto& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

const json* Fields(const json& dump, const std::string& path, const std::string& type) {
  const json* o = Object(dump, path);
  if (!o) return nullptr;
  for (const auto& c : (*o)["components"])
    if (c["type"] == type) return &c["fields"];
  return nullptr;
}

int CountComponents(const json& dump, const std::string& type) {
  int n = 0;
  for (const auto& o : dump["objects"])
    for (const auto& c : o["components"]) n += c["type"] == type;
  return n;
}

class HouseWalkthrough : public ::testing::TestWithParam<Walkthrough> {};

TEST_P(HouseWalkthrough, ReachesTheGateWithEveryLockOnTheWayUndone) {
  const Played run = Play(GetParam());
  const json& dump = run.dump;
  ASSERT_TRUE(dump.is_object()) << "no dump";

  struct Door {
    const char* path;
    const char* type;
  };
  const Door doors[] = {{"ENV/EntranceHall/LivingRoomDoor/Door", "Door_Script"},
                        {"ENV/LivingRoom/StairwellDoubleDoor/Left", "Door_Script1"},
                        {"ENV/LivingRoom/StairwellDoubleDoor/Right", "Door_Script1"},
                        {"ENV/Garage/GarageDoor/Door", "Door_Script"},
                        {"ENV/Bedroom/BedroomDoor/Door", "Door_Script"},
                        {"ENV/FuseRoom/BalconyDoor/Door", "Door_Script"}};
  for (const Door& door : doors) {
    const json* f = Fields(dump, door.path, door.type);
    ASSERT_TRUE(f) << door.path;
    EXPECT_TRUE((*f)["isOpened"].get<bool>()) << door.path;
    EXPECT_FALSE((*f)["isLocked"].get<bool>()) << door.path;
  }

  // Both keys were used up by their locks; the medical kit is all that is carried.
  EXPECT_EQ(CountComponents(dump, "Key_Script"), 0);
  const json* inventory = Fields(dump, "Inventory", "Inventory_Manager");
  ASSERT_TRUE(inventory);
  ASSERT_EQ((*inventory)["ItemsInInventory"].size(), 1u);
  EXPECT_NE((*inventory)["ItemsInInventory"][0].get<std::string>().find("MedKit"), std::string::npos);

  // The containers on the way were opened and the padlock solved.
  EXPECT_TRUE((*Fields(dump, "ENV/Pantry/Chest", "Chest_Script"))["isOpened"].get<bool>());
  EXPECT_FALSE((*Fields(dump, "ENV/Pantry/Chest/Padlock", "Lock_Manager"))["isLocked"].get<bool>());
  EXPECT_TRUE((*Fields(dump, "ENV/Kitchen/Dresser/Drawer", "Drawer_Script"))["isOpened"].get<bool>());
  EXPECT_EQ(Fields(dump, "ENV/LivingRoom/Cabinet", "Cabinet_Script"), nullptr) << "an opened cabinet lets go";
  EXPECT_TRUE(
      (*Fields(dump, "Main Camera/FPSHands/Rig/FlashLight", "FlashLight_Script"))["isGrabbed"].get<bool>());

  // The ladder stands where its put point was, set up for good.
  const json* ladder = Object(dump, "Ladder");
  ASSERT_TRUE(ladder) << "the ladder is set up at the scene's root";
  EXPECT_EQ(Fields(dump, "Ladder", "Ladder_Script"), nullptr);
  EXPECT_EQ(Fields(dump, "Ladder", "Item_Script"), nullptr);
  EXPECT_NEAR((*ladder)["position"][1].get<double>(), 1.47, 0.01);
  EXPECT_NEAR((*ladder)["rotation"][0].get<double>(), 360 - 36.03, 0.1);
  EXPECT_EQ(Object(dump, "ENV/Stairwell/LadderPutPoint"), nullptr);

  // The plank fell, the breaker was thrown, both hiding places were used and left.
  EXPECT_EQ(Object(dump, "ENV/FuseRoom/Plank"), nullptr);
  EXPECT_EQ(Object(dump, "ENV/FuseRoom/Breaker"), nullptr);
  for (const char* place : {"ENV/Bedroom/Bed", "ENV/Bedroom/Wardrobe"})
    EXPECT_GT((*Fields(dump, place, "Hide_Script"))["lastHidingTime"].get<double>(), 0) << place;
  EXPECT_FALSE((*Fields(dump, "Player", "HeroPlayer_Script"))["isHiding"].get<bool>());

  // Out of the house, through the garden to the gate: the game ends there.
  EXPECT_EQ((*Fields(dump, "PlayerLevelManager", "PlayerLevelManager"))["currentLevel"], 1);
  EXPECT_TRUE((*Object(dump, "GameCanvas/EndingPanel"))["active"].get<bool>());
  EXPECT_FALSE((*Object(dump, "GameCanvas/CompletePannel"))["active"].get<bool>());
  ASSERT_TRUE(run.prefs.is_object()) << "no preferences were written";
  EXPECT_EQ(run.prefs["SavingIndex"], 3) << "the highest checkpoint";
}

INSTANTIATE_TEST_SUITE_P(Controls, HouseWalkthrough,
                         ::testing::Values(Walkthrough{"KeyboardAndMouse", "house_keyboard.txt",
                                                       "--controller pc"},
                                           Walkthrough{"Touch", "house_touch.txt", "--controller mobile"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Playing on from the ending reloads the House at the checkpoint reached last, with what the
// way there gave the player: the torch (switched on), the ladder in its spot upstairs, the
// plank knocked down and the double door open; the locks ahead are in place again.
TEST(HouseReload, PlayingOnFromTheEndingResumesAtTheHighestCheckpointReadyToPlay) {
  const Walkthrough keyboard{"KeyboardAndMouse", "house_keyboard.txt", "--controller pc"};
  const std::string timeline =
      ReadFile(std::string(VARKHOLD_SOURCE_ASSETS) + "/../tests/e2e/" + keyboard.timeline);
  const long end = LastFrame(timeline) + 40;
  const Played run =
      Play(keyboard, "frame " + std::to_string(end) + " key E down\nframe " + std::to_string(end + 2) +
                         " key E up\nframe " + std::to_string(end + 10) +
                         " click GameCanvas/EndingPanel/EndingRestart\nframe " + std::to_string(end + 200) +
                         " key W down\nframe " + std::to_string(end + 201) + " key W up\n");
  ASSERT_TRUE(run.dump.is_object()) << "no dump";

  const auto first = run.log.find("Current Level Index: 1");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(run.log.find("Current Level Index: 0", first), std::string::npos) << "reloaded at level 0";
  EXPECT_EQ((*Fields(run.dump, "PlayerLevelManager", "PlayerLevelManager"))["currentLevel"], 0);
  EXPECT_FALSE((*Object(run.dump, "GameCanvas/EndingPanel"))["active"].get<bool>());
  EXPECT_TRUE((*Fields(run.dump, "ENV/FuseRoom/BalconyDoor/Door", "Door_Script"))["isLocked"].get<bool>());

  const json& at = (*Object(run.dump, "Player"))["position"];
  const json& checkpoint = (*Object(run.dump, "checkpoint3"))["position"];
  EXPECT_NEAR(at[0].get<double>(), checkpoint[0].get<double>(), 0.3);
  EXPECT_NEAR(at[2].get<double>(), checkpoint[2].get<double>(), 0.3);
  EXPECT_EQ(run.prefs["SavingIndex"], 3);

  const json* torch = Fields(run.dump, "Main Camera/FPSHands/Rig/FlashLight", "FlashLight_Script");
  ASSERT_TRUE(torch);
  EXPECT_TRUE((*torch)["isGrabbed"].get<bool>());
  EXPECT_TRUE((*torch)["isOn"].get<bool>());
  EXPECT_EQ(Fields(run.dump, "Ladder", "Ladder_Script"), nullptr)
      << "set up at the root, as the walk left it";
  EXPECT_NEAR((*Object(run.dump, "Ladder"))["position"][1].get<double>(), 1.47, 0.01);
  EXPECT_EQ(Object(run.dump, "ENV/FuseRoom/Plank"), nullptr);
  EXPECT_TRUE(
      (*Fields(run.dump, "ENV/LivingRoom/StairwellDoubleDoor/Left", "Door_Script1"))["isOpened"].get<bool>());
}

}  // namespace
