// The House's scares through the real program: the autopilot plays the House's route, which
// passes every scare volume and dread room, and the log and the dump at the end show that each
// scare went off once and did what it does.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "e2e/AutopilotRun.h"

namespace {

using e2e::Enabled;
using e2e::Field;
using e2e::Object;
using e2e::Played;
using nlohmann::json;

// Compares whole lines, without their newline, so a line that merely contains the text does not
// count.
int CountLines(const std::string& log, const std::string& line) {
  int n = 0;
  std::istringstream in(log);
  for (std::string l; std::getline(in, l);) n += l == line;
  return n;
}

// The tests share one play of the House, since a full run is long. SetUpTestSuite fills `run_`
// before the first of them, and they just read it, so their order does not matter.
class HouseScares : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    run_ = e2e::RunGame("--scene House --autopilot --frames 30000 --controller pc --seed 1");
  }
  void SetUp() override {
    // Checked before each test because a fatal failure in SetUp makes gtest skip the test body,
    // which would otherwise look into an unusable dump.
    ASSERT_EQ(run_.code, 0) << e2e::Tail(run_.log);
    ASSERT_TRUE(run_.dump.is_object()) << "no dump";
  }

  // The height of an object, the second number of its position. The object must be in the dump.
  static double Y(const std::string& path) { return (*Object(run_.dump, path))["position"][1].get<double>(); }
  static void ExpectLoose(const std::string& path) {
    ASSERT_NE(Object(run_.dump, path), nullptr) << path;
    // A missing Rigidbody gives null, which is not equal to false, so this demands a body that is
    // there and left to the physics.
    EXPECT_EQ(Field(run_.dump, path, "Rigidbody", "isKinematic"), false) << path;
  }

  static inline Played run_;
};

TEST_F(HouseScares, EachScareOnTheWayFiredOnceAndSwitchedItsVolumeOff) {
  // Pairs of the scare's path below Scares and the kind its log line names in brackets.
  const char* scares[][2] = {{"LivingRoomChair/ScareChair", "Animation"},
                             {"KitchenArchPictures/ScarePictures", "ObjectFall"},
                             {"StairwellCloset/ScareCloset", "Animation"},
                             {"GarageCrates/ScareCrates", "Explosion"},
                             {"FuseRoomShelf/ScareShelf", "ObjectFall"}};
  for (const auto& [path, kind] : scares) {
    const std::string full = fmt::format("Scares/{}", path);
    // For the crates the line sought is `Scare "Scares/GarageCrates/ScareCrates" fired
    // (Explosion)`. Exactly one match rules out both a scare that was missed and one that went off
    // twice.
    EXPECT_EQ(CountLines(run_.log, fmt::format("Scare \"{}\" fired ({})", full, kind)), 1) << full;
    // Gone 10 s after it fired; the last one may still be there, switched off.
    if (Object(run_.dump, full)) {
      EXPECT_FALSE(Enabled(run_.dump, full, "BoxCollider")) << full;
    }
  }
  EXPECT_EQ(Object(run_.dump, "Scares/LivingRoomChair/ScareChair"), nullptr)
      << "destroyed 10 s after it fired";
  EXPECT_EQ(Field(run_.dump, "PlayerLevelManager", "PlayerLevelManager", "currentLevel"), 1)
      << "the scares left the way out open";
}

TEST_F(HouseScares, ThePicturesAndTheWallShelfFellTheCratesBurstApartAndTheClosetStandsOpen) {
  for (const char* picture : {"Portrait1", "Portrait2", "Portrait3"}) {
    const std::string path = fmt::format("Scares/KitchenArchPictures/{}", picture);
    ExpectLoose(path);
    EXPECT_LT(Y(path), 0.2) << path << " lies on the floor";
  }
  for (const char* part : {"WallShelf", "Jar1", "Jar2", "Jar3", "Jar4"}) {
    const std::string path = fmt::format("Scares/FuseRoomShelf/{}", part);
    ExpectLoose(path);
    EXPECT_LT(Y(path), 3.5) << path << " came down from the wall";
  }
  for (int i = 1; i <= 6; ++i) {
    const std::string path = fmt::format("Scares/GarageCrates/Crate{}", i);
    ExpectLoose(path);
    // Being non-kinematic is not enough for a crate to fall; gravity must act on it as well.
    EXPECT_EQ(Field(run_.dump, path, "Rigidbody", "useGravity"), true) << path;
  }
  EXPECT_LT(Y("Scares/GarageCrates/Crate6"), 0.9) << "the top of the stack came down";

  // The hinge swung open to 97 degrees; the closet itself faces south (180).
  const json* hinge = Object(run_.dump, "Scares/StairwellCloset/Closet/Hinge");
  ASSERT_NE(hinge, nullptr);
  // The dump's angle includes the closet's own turn: 180 + 97 = 277.
  EXPECT_NEAR((*hinge)["rotation"][1].get<double>(), 277, 1);
}

TEST_F(HouseScares, TheDreadRoomsShookAndFlickeredAndTheGardenIsQuiet) {
  const json dread = Field(run_.dump, "Player/DreadDetector", "Horror_Detector", "Shakable_Objects");
  ASSERT_TRUE(dread.is_array());
  // Without this the loop below would pass on an empty list, having checked nothing.
  ASSERT_FALSE(dread.empty()) << "loose things were found around the player";
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix: a
  // path beginning with Scares/Dread gives 0, others give npos.
  for (const auto& loose : dread) EXPECT_EQ(loose.get<std::string>().rfind("Scares/Dread", 0), 0u) << loose;
  EXPECT_GT(Field(run_.dump, "Player/DreadDetector", "Horror_Detector", "LastShakeTime").get<double>(), 0);
  EXPECT_GT(Field(run_.dump, "Player/DreadDetector", "Horror_Detector", "LastFlickerTime").get<double>(), 0);
  // For json, empty() is true for null as well as for an empty list, so a missing field fails
  // here.
  EXPECT_FALSE(Field(run_.dump, "Player/DreadDetector", "Horror_Detector", "Flickable_Object").empty());
  // Json compares numbers by value, so 0 also matches a volume written as 0.0, while a missing
  // source gives null and fails.
  EXPECT_EQ(Field(run_.dump, "Player/DreadDetector/Breathing", "AudioSource", "volume"), 0)
      << "silent again at the gate";
  EXPECT_EQ(Field(run_.dump, "Player/DreadDetector/Rattle", "AudioSource", "volume"), 0);
}

}  // namespace
