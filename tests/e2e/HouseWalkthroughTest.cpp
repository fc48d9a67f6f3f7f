// The House played from start to exit through the real program by the autopilot, in both
// control schemes and on every difficulty, with a few seeds and the demons the breaker wakes; the reload at
// the highest checkpoint; a House whose interactables were moved; a route step that cannot be reached. The
// start of the House is also played from the hand-written timelines beside this file, which
// drive the input layer frame by frame (keys, mouse, touches on the joystick and the look pad,
// taps on the HUD's buttons).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "e2e/AutopilotRun.h"

using nlohmann::json;

namespace {

using e2e::CountComponents;
using e2e::Field;
using e2e::Fields;
using e2e::Object;
using e2e::Played;
using e2e::RunGame;
using e2e::Tail;

struct Walk {
  const char* controller;
  int difficulty;
  int seed;
};

void PrintTo(const Walk& walk, std::ostream* os) {
  *os << walk.controller << " difficulty " << walk.difficulty << " seed " << walk.seed;
}

Played Autopilot(const Walk& walk, const std::string& more = "") {
  return RunGame("--scene House --autopilot --frames 30000 --controller " + std::string(walk.controller) +
                     " --seed " + std::to_string(walk.seed) + " " + more,
                 walk.difficulty);
}

// Everything the route undoes on the way, as the dump at the end shows it.
void ExpectTheHouseDone(const json& dump) {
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
  EXPECT_TRUE(Field(dump, "ENV/Pantry/Chest", "Chest_Script", "isOpened") == true);
  EXPECT_FALSE(Field(dump, "ENV/Pantry/Chest/Padlock", "Lock_Manager", "isLocked") == true);
  EXPECT_TRUE(Field(dump, "ENV/Kitchen/Dresser/Drawer", "Drawer_Script", "isOpened") == true);
  EXPECT_EQ(Fields(dump, "ENV/LivingRoom/Cabinet", "Cabinet_Script"), nullptr) << "an opened cabinet lets go";
  const std::string torch = "Main Camera/FPSHands/Rig/FlashLight";
  EXPECT_TRUE(Field(dump, torch, "FlashLight_Script", "isGrabbed") == true);
  EXPECT_TRUE(e2e::Enabled(dump, torch, "Light")) << "the flashlight is on";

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
    EXPECT_GT(Field(dump, place, "Hide_Script", "lastHidingTime").get<double>(), 0) << place;
  EXPECT_FALSE(Field(dump, "Player", "HeroPlayer_Script", "isHiding") == true);

  // Out of the house, through the garden to the gate: the game ends there.
  EXPECT_EQ(Field(dump, "PlayerLevelManager", "PlayerLevelManager", "currentLevel"), 1);
  EXPECT_TRUE(e2e::Active(dump, "GameCanvas/EndingPanel"));
  EXPECT_FALSE(e2e::Active(dump, "GameCanvas/CompletePannel"));
}

class HouseWalkthrough : public ::testing::TestWithParam<Walk> {};

TEST_P(HouseWalkthrough, TheAutopilotReachesTheGateWithEveryLockOnTheWayUndone) {
  const Walk walk = GetParam();
  const Played run = Autopilot(walk);
  ASSERT_EQ(run.code, 0) << Tail(run.log);
  ASSERT_TRUE(run.dump.is_object()) << "no dump";
  ExpectTheHouseDone(run.dump);
  EXPECT_EQ(Field(run.dump, "GameManager", "GameManager", "Difficulty"), walk.difficulty);
  ASSERT_TRUE(run.prefs.is_object()) << "no preferences were written";
  EXPECT_EQ(run.prefs["SavingIndex"], 3) << "the highest checkpoint";

  const json& report = run.dump["autopilot"];
  EXPECT_TRUE(report["failure"].is_null()) << report["failure"];
  EXPECT_EQ(report["stepsDone"], report["routeSteps"]);
  EXPECT_EQ(report["levelsFinished"], 2);
  EXPECT_EQ(report["damageTaken"], 0);
  EXPECT_EQ(report["controls"], std::string(walk.controller) == "pc" ? "keyboard and mouse" : "touch");

  // The breaker wakes the House's demons, and the one that comes is after the player on his way
  // out; each meeting is closed with how it ended, in the report and in the log.
  EXPECT_TRUE(Field(run.dump, "Demons/DemonSpawner", "Enemy_Spawner_Script", "canSpawn") == true);
  EXPECT_NE(run.log.find("Demon is Chasing"), std::string::npos) << Tail(run.log);
  const json& met = report["demonsMet"];
  EXPECT_GE(met.size(), 1u) << Tail(run.log);
  const std::set<std::string> endings = {
      "burnt it", "hid until it gave up", "escaped its grip", "it lost me", "left it behind",
      "shot it",  "struck it down",       "it died"};
  for (const json& e : met) {
    EXPECT_TRUE(endings.count(e["outcome"].get<std::string>())) << e;
    EXPECT_NE(run.log.find("autopilot: " + e["demon"].get<std::string>() + " (met at"), std::string::npos);
  }
  EXPECT_NE(run.log.find("autopilot: House with " + report["controls"].get<std::string>() + ": " +
                         std::to_string(report["stepsDone"].get<int>()) + " step(s) done in"),
            std::string::npos)
      << Tail(run.log);
}

INSTANTIATE_TEST_SUITE_P(ControlsAndDifficulties, HouseWalkthrough,
                         ::testing::Values(Walk{"pc", 0, 1}, Walk{"pc", 1, 2}, Walk{"pc", 2, 3},
                                           Walk{"mobile", 0, 2}, Walk{"mobile", 1, 3}, Walk{"mobile", 2, 1}),
                         [](const auto& info) {
                           return std::string(std::string(info.param.controller) == "pc" ? "KeyboardAndMouse"
                                                                                         : "Touch") +
                                  "Difficulty" + std::to_string(info.param.difficulty) + "Seed" +
                                  std::to_string(info.param.seed);
                         });

// Playing on from the ending loads the House again at the checkpoint reached last, with every
// lock ahead back in place and what the way there gave the player given back: the second lap
// starts at checkpoint 3 with the torch, the ladder standing in its spot upstairs and the
// plank knocked down, and has the breaker to throw again before the balcony door opens.
TEST(HouseReload, PlayingOnFromTheEndingResumesAtTheHighestCheckpointReadyToPlay) {
  const Played run = Autopilot({"pc", 1, 1}, "--laps 2");
  ASSERT_EQ(run.code, 0) << Tail(run.log);
  const auto first = run.log.find("Current Level Index: 1");
  ASSERT_NE(first, std::string::npos);
  const auto reloaded = run.log.find("Current Level Index: 0", first);
  ASSERT_NE(reloaded, std::string::npos) << "reloaded at level 0";
  EXPECT_NE(
      run.log.find("autopilot: the level starts at checkpoint3; the route goes on from step 25", reloaded),
      std::string::npos)
      << Tail(run.log);

  const json& steps = run.dump["autopilot"]["steps"];
  const auto breaker = std::find_if(steps.begin(), steps.end(), [](const json& s) {
    return s["lap"] == 2 && s["step"].get<std::string>().find("use Breaker") != std::string::npos;
  });
  ASSERT_NE(breaker, steps.end());
  EXPECT_FALSE((*breaker)["skipped"].get<bool>()) << "the breaker is back in place after the reload";
  EXPECT_EQ(std::count_if(steps.begin(), steps.end(), [](const json& s) { return s["lap"] == 2; }), 3)
      << "the second lap plays the breaker and the two exits";
  EXPECT_EQ(run.dump["autopilot"]["restarts"], 1);
  EXPECT_EQ(run.prefs["SavingIndex"], 3);

  EXPECT_TRUE(Field(run.dump, "Main Camera/FPSHands/Rig/FlashLight", "FlashLight_Script", "isGrabbed") ==
              true);
  EXPECT_EQ(Fields(run.dump, "Ladder", "Ladder_Script"), nullptr)
      << "set up at the root, as the first lap left it";
  EXPECT_NEAR((*Object(run.dump, "Ladder"))["position"][1].get<double>(), 1.47, 0.01);
  EXPECT_EQ(Object(run.dump, "ENV/FuseRoom/Plank"), nullptr);
  EXPECT_TRUE(Field(run.dump, "ENV/LivingRoom/StairwellDoubleDoor/Left", "Door_Script1", "isOpened") == true);
  EXPECT_TRUE(e2e::Active(run.dump, "GameCanvas/EndingPanel"));
}

// ---- A changed House -----------------------------------------------------------------------

// Runs the autopilot on a copy of the assets whose House was changed by `edit`.
Played AutopilotOnEditedHouse(const std::function<void(json& objects)>& edit, const std::string& controller) {
  testing_support::TempDir dir;
  const auto assets = e2e::CopyAssets(dir);
  json house = json::parse(e2e::ReadText(assets / "scenes/House.json"));
  edit(house["objects"]);
  dir.Write("assets/scenes/House.json", house.dump(1));
  return RunGame("--assets " + assets.string() +
                 " --scene House --autopilot --frames 30000 --seed 4 --controller " + controller);
}

void MoveTo(json& objects, const std::string& id, json position) {
  json* object = e2e::SceneObject(objects, id);
  ASSERT_TRUE(object) << id;
  (*object)["position"] = std::move(position);
}

TEST(HouseAutopilot, FindsItsWayWhenTheInteractablesHaveMoved) {
  const Played run = AutopilotOnEditedHouse(
      [](json& objects) {
        MoveTo(objects, "flashlightPickup", {2.1, 0.81, 2.1});  // the hall table's other end
        MoveTo(objects, "note2", {-6.9, 0.485, 5.4});           // along the coffee table
        MoveTo(objects, "ladder", {5.5, 0.05, 12.9});           // across the garage
      },
      "mobile");
  ASSERT_EQ(run.code, 0) << Tail(run.log);
  ExpectTheHouseDone(run.dump);
}

TEST(HouseAutopilot, AStepThatCannotBeReachedFailsNamingTheStepAndWhy) {
  const Played run = AutopilotOnEditedHouse(
      [](json& objects) {
        MoveTo(objects, "note1", {0, 0.8, 60});
      },
      "pc");
  EXPECT_EQ(run.code, 1);
  const std::string expected = "step 1 \"use Note1\" cannot be done: no way there on the navigation mesh";
  EXPECT_NE(run.log.find(expected), std::string::npos) << Tail(run.log);
  const json& report = run.dump["autopilot"];
  ASSERT_TRUE(report["failure"].is_string());
  EXPECT_NE(report["failure"].get<std::string>().find(expected), std::string::npos) << report["failure"];
  EXPECT_EQ(report["stepsDone"], 1) << "the flashlight was taken first";
}

// ---- The hand-written timelines ------------------------------------------------------------

struct Timeline {
  const char* name;
  const char* file;
  const char* options;
};

void PrintTo(const Timeline& timeline, std::ostream* os) {
  *os << timeline.name;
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

class HouseTimeline : public ::testing::TestWithParam<Timeline> {};

TEST_P(HouseTimeline, TheStartOfTheHousePlaysFromItsTimeline) {
  const Timeline timeline = GetParam();
  const std::string text =
      e2e::ReadText(std::string(VARKHOLD_SOURCE_ASSETS) + "/../tests/e2e/" + timeline.file);
  ASSERT_GT(LastFrame(text), 0) << timeline.file << " is missing or empty";
  testing_support::TempDir dir;
  const auto input = dir.Write("input.txt", text);
  const Played run = RunGame("--scene House --seed 1 --frames " + std::to_string(LastFrame(text) + 40) + " " +
                             timeline.options + " --input " + input.string());
  ASSERT_EQ(run.code, 0) << Tail(run.output);
  const json& dump = run.dump;
  ASSERT_TRUE(dump.is_object()) << "no dump";

  EXPECT_FALSE(e2e::Active(dump, "GameCanvas/InstructionPanel")) << "the instruction answered";
  EXPECT_EQ(Object(dump, "ENV/EntranceHall/Flashlight"), nullptr) << "the torch taken";
  EXPECT_TRUE(Field(dump, "Main Camera/FPSHands/Rig/FlashLight", "FlashLight_Script", "isGrabbed") == true);
  EXPECT_FALSE(Field(dump, "ENV/EntranceHall/Note1", "Note_Script", "isReading") == true);
  EXPECT_FALSE(e2e::Active(dump, "GameCanvas/Panel_Note")) << "the note read and closed";
  EXPECT_TRUE(Field(dump, "ENV/EntranceHall/LivingRoomDoor/Door", "Door_Script", "isOpened") == true);
  EXPECT_EQ(Fields(dump, "ENV/LivingRoom/Cabinet", "Cabinet_Script"), nullptr) << "the cabinet opened";
  const json& carried = Field(dump, "Inventory", "Inventory_Manager", "ItemsInInventory");
  ASSERT_EQ(carried.size(), 1u);
  EXPECT_NE(carried[0].get<std::string>().find("MedKit"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Controls, HouseTimeline,
                         ::testing::Values(Timeline{"KeyboardAndMouse", "house_keyboard.txt",
                                                    "--controller pc"},
                                           Timeline{"Touch", "house_touch.txt", "--controller mobile"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
