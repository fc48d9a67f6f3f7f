// The House's scares played through the real program: a timeline of this folder walks the way
// through every scare volume and dread room, and the log and the dump at the end show that each
// scare went off once and did what it does.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/TestWorld.h"

using nlohmann::json;
using testing_support::RunProgram;
using testing_support::TempDir;

namespace {

constexpr int kFrames = 7520;  // through the garden to the gate

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int CountLines(const std::string& log, const std::string& line) {
  int n = 0;
  std::istringstream in(log);
  for (std::string l; std::getline(in, l);) n += l == line;
  return n;
}

class HouseScares : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    TempDir dir;
    const auto dump = dir.Path() / "dump.json";
    const auto log = dir.Path() / "log.txt";
    const std::string timeline = fmt::format("{}/../tests/e2e/house_scares.txt", VARKHOLD_SOURCE_ASSETS);
    std::string output;
    code_ = RunProgram(
        fmt::format("--headless --scene House --fixed-dt 0.02 --seed 1 --controller pc --frames {} "
                    "--data-dir {} --input {} --dump {} --log {}",
                    kFrames, (dir.Path() / "data").string(), timeline, dump.string(), log.string()),
        &output);
    output_ = output.substr(0, 2000);
    std::ifstream in(dump);
    dump_ = json::parse(in, nullptr, false);
    log_ = ReadFile(log.string());
  }

  void SetUp() override {
    ASSERT_EQ(code_, 0) << output_;
    ASSERT_TRUE(dump_.is_object()) << "no dump";
  }

  static const json* Object(const std::string& path) {
    for (const auto& o : dump_["objects"])
      if (o["path"] == path) return &o;
    return nullptr;
  }
  static const json& Fields(const std::string& path, const std::string& type) {
    static const json none = json::object();
    const json* o = Object(path);
    if (!o) return none;
    for (const auto& c : (*o)["components"])
      if (c["type"] == type) return c["fields"];
    return none;
  }
  static double Y(const std::string& path) { return (*Object(path))["position"][1].get<double>(); }
  static void ExpectLoose(const std::string& path) {
    SCOPED_TRACE(path);
    ASSERT_NE(Object(path), nullptr);
    EXPECT_FALSE(Fields(path, "Rigidbody")["isKinematic"].get<bool>());
  }

  static inline int code_ = -1;
  static inline std::string output_;
  static inline json dump_;
  static inline std::string log_;
};

TEST_F(HouseScares, EachScareOnTheWayFiredOnceAndItsVolumeWentAway) {
  const char* scares[][2] = {{"LivingRoomChair/ScareChair", "Animation"},
                             {"KitchenArchPictures/ScarePictures", "ObjectFall"},
                             {"StairwellCloset/ScareCloset", "Animation"},
                             {"GarageCrates/ScareCrates", "Explosion"},
                             {"FuseRoomShelf/ScareShelf", "ObjectFall"}};
  for (const auto& [path, kind] : scares) {
    const std::string full = fmt::format("Scares/{}", path);
    EXPECT_EQ(CountLines(log_, fmt::format("Scare \"{}\" fired ({})", full, kind)), 1) << full;
    EXPECT_EQ(Object(full), nullptr) << full << " is destroyed 10 s after it fired";
  }
  EXPECT_EQ((*Object("PlayerLevelManager"))["components"][0]["fields"]["currentLevel"], 1)
      << "the scares left the way out open";
}

TEST_F(HouseScares, ThePicturesAndTheWallShelfFellAndTheCratesBurstApart) {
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
    EXPECT_TRUE(Fields(path, "Rigidbody")["useGravity"].get<bool>()) << path;
  }
  EXPECT_LT(Y("Scares/GarageCrates/Crate6"), 0.9) << "the top of the stack came down";
}

TEST_F(HouseScares, TheClosetStandsOpenAndTheDreadRoomsShookAndFlickered) {
  // The hinge swung open to 97 degrees; the closet itself faces south (180).
  const double yaw = (*Object("Scares/StairwellCloset/Closet/Hinge"))["rotation"][1].get<double>();
  EXPECT_NEAR(yaw, 277, 1);

  const json& dread = Fields("Player/DreadDetector", "Horror_Detector");
  ASSERT_FALSE(dread.empty());
  // The walk ended in the fuse room's dread before it left the house.
  EXPECT_GT(dread["LastShakeTime"].get<double>(), 100);
  EXPECT_GT(dread["LastFlickerTime"].get<double>(), 100);
  ASSERT_FALSE(dread["Shakable_Objects"].empty());
  for (const auto& loose : dread["Shakable_Objects"])
    EXPECT_EQ(loose.get<std::string>().rfind("Scares/Dread", 0), 0u) << loose;
  EXPECT_EQ(Fields("Player/DreadDetector/Breathing", "AudioSource")["volume"].get<double>(), 0)
      << "silent again out in the garden";
}

}  // namespace
