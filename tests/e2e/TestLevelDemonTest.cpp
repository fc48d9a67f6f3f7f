// The test level's demon arena played through the real program from the timeline beside this
// file: the torch, the switch that wakes the arena, a demon that patrols, notices the player in
// the alley, comes for him and burns to death in his blue light before it can strike. The log
// tells the demon's story; the dump shows what is left.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/TestWorld.h"

using nlohmann::json;
using testing_support::RunProgram;
using testing_support::TempDir;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The fields of the first component of `type` (on the object at `path`, when given).
const json* Fields(const json& dump, const std::string& type, const std::string& path = "") {
  for (const auto& o : dump["objects"])
    if (path.empty() || o["path"] == path)
      for (const auto& c : o["components"])
        if (c["type"] == type) return &c["fields"];
  return nullptr;
}

TEST(TestLevelDemon, PatrolsNoticesChasesAndBurnsToDeathInTheBlueLight) {
  TempDir dir;
  const auto input = dir.Write(
      "input.txt", ReadFile(std::string(VARKHOLD_SOURCE_ASSETS) + "/../tests/e2e/testlevel_demon.txt"));
  const auto dump = dir.Path() / "dump.json";
  const auto log = dir.Path() / "log.txt";
  std::string output;
  ASSERT_EQ(RunProgram("--headless --scene TestLevel --fixed-dt 0.02 --seed 1 --frames 2040 --data-dir " +
                           (dir.Path() / "data").string() + " --input " + input.string() + " --dump " +
                           dump.string() + " --log " + log.string(),
                       &output),
            0)
      << output.substr(0, 2000);

  // Its story, in order: patrols while the player is out of sight, then the chase, the burning
  // and the death, once.
  const std::string story = ReadFile(log.string());
  const auto patrol = story.find("Demon is Patrolling");
  const auto chase = story.find("Demon is Chasing");
  const auto burn = story.find("Demon is GettingHit", chase);
  const auto death = story.find("Demon is Dead", burn);
  ASSERT_NE(patrol, std::string::npos) << story;
  ASSERT_NE(chase, std::string::npos);
  EXPECT_LT(patrol, chase);
  ASSERT_NE(burn, std::string::npos);
  ASSERT_NE(death, std::string::npos);
  EXPECT_EQ(story.find("Demon is Attacking"), std::string::npos) << "never came close enough to strike";
  EXPECT_EQ(story.find("Demon is Dead", death + 1), std::string::npos);

  std::ifstream in(dump);
  const json doc = json::parse(in, nullptr, false);
  ASSERT_TRUE(doc.is_object());
  for (const auto& o : doc["objects"])
    for (const auto& c : o["components"])
      EXPECT_NE(c["type"], "Demon_Script") << "removed 3 s after its death";
  const json* light = Fields(doc, "FlashLight_Script");
  ASSERT_TRUE(light);
  EXPECT_LT((*light)["BlueBattery"].get<double>(), 70) << "the blue light burned it";
  EXPECT_EQ((*Fields(doc, "HeroPlayer_Script"))["Health"], 100);
  const json* spawner = Fields(doc, "Enemy_Spawner_Script");
  ASSERT_TRUE(spawner);
  EXPECT_TRUE((*spawner)["canSpawn"].get<bool>()) << "the switch woke it";
}

}  // namespace
