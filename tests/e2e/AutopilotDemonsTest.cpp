// The autopilot meeting demons through the real program, in the test level's arena: a route that
// wakes the arena with one of its rule switches and then waits in the middle of it, so the
// spawner's demons come for the player. Each variant leaves the bot one answer: the blue light
// (the torch taken on the way), a hiding place (the level's blue light switched off), nothing
// but the escape gauge (no torch, the arena's bed taken away), the pistol or the bat from the
// wing; and a catch that kills.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "e2e/AutopilotRun.h"

using nlohmann::json;

namespace {

using e2e::Field;
using e2e::Played;
using e2e::Tail;

json Ref(const std::string& id) {
  return {{"ref", id}};
}

struct Arena {
  const char* controller;
  bool torch = true;                   // the arena's torch is taken first
  std::vector<std::string> take = {};  // then these, in order (the wing's weapons)
  bool blueLight = true;               // the level allows the blue light
  bool bed = true;                     // the arena's bed is there to hide in
  const char* rule = "catchRuleSwitch";
  float wait = 20;  // seconds in the middle of the arena
};

// Plays the test level from a copy whose route is the arena's and whose level is set up as
// `arena` says.
Played PlayArena(const Arena& arena, int difficulty = 1) {
  testing_support::TempDir dir;
  const auto assets = e2e::CopyAssets(dir);
  json level = json::parse(e2e::ReadText(assets / "scenes/TestLevel.json"));
  json& objects = level["objects"];
  json steps = json::array();
  if (arena.torch) steps.push_back({{"do", "use"}, {"target", Ref("arenaFlashlight")}});
  for (const std::string& id : arena.take) steps.push_back({{"do", "use"}, {"target", Ref(id)}});
  steps.push_back({{"do", "use"}, {"target", Ref(arena.rule)}});
  steps.push_back({{"do", "goto"}, {"target", Ref("arenaMiddle")}, {"seconds", arena.wait}});
  for (auto& c : (*e2e::SceneObject(objects, "route"))["components"])
    if (c["type"] == "AutopilotRoute") c["steps"] = steps;
  json* demons = e2e::SceneObject(objects, "demonArena");
  demons->at("children")
      .push_back({{"id", "arenaMiddle"}, {"name", "arenaMiddle"}, {"position", {-22, 0, 1.5}}});
  if (!arena.bed) {
    json& children = demons->at("children");
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [](const json& o) { return o.value("id", "") == "arenaBed"; }),
                   children.end());
  }
  // A demon at a time, with a while between them: a second catch within the first one's
  // escape window would end at that window's close, whatever the taps.
  for (auto& c : (*e2e::SceneObject(objects, "arenaSpawner"))["components"])
    if (c["type"] == "Enemy_Spawner_Script") c["EnemyBornPeriod"] = 8;
  if (!arena.blueLight)
    for (auto& c : (*e2e::SceneObject(objects, "rules"))["components"])
      if (c["type"] == "GameManager") c["blueUVLightAttack"] = false;
  dir.Write("assets/scenes/TestLevel.json", level.dump(1));
  return e2e::RunGame("--assets " + assets.string() +
                          " --scene TestLevel --autopilot --frames 20000 --seed 5 " + "--controller " +
                          arena.controller,
                      difficulty);
}

// How many of the report's encounters ended with `outcome`.
int Ended(const json& report, const std::string& outcome) {
  const json& met = report["demonsMet"];
  return static_cast<int>(
      std::count_if(met.begin(), met.end(), [&](const json& e) { return e["outcome"] == outcome; }));
}

// What every arena run shares: the route done, the demons met, each meeting closed.
void ExpectMet(const Played& run) {
  ASSERT_TRUE(run.dump.is_object()) << Tail(run.log);
  const json& report = run.dump["autopilot"];
  EXPECT_TRUE(report["failure"].is_null()) << report["failure"] << Tail(run.log);
  EXPECT_EQ(report["stepsDone"], report["routeSteps"]);
  ASSERT_GE(report["demonsMet"].size(), 1u) << Tail(run.log);
  for (const json& e : report["demonsMet"]) EXPECT_FALSE(e["outcome"].get<std::string>().empty()) << e;
  EXPECT_EQ(report["deaths"], 0);
  EXPECT_NE(run.log.find(fmt::format("demons met {} (", report["demonsMet"].size())), std::string::npos)
      << "the closing line counts the meetings and how they ended";
}

class ArenaDemons : public ::testing::TestWithParam<const char*> {};

TEST_P(ArenaDemons, TheBlueLightBurnsEachDemonThatComesBeforeItCanCatchThePlayer) {
  const Played run = PlayArena({GetParam()});
  ASSERT_EQ(run.code, 0) << Tail(run.log);
  ExpectMet(run);
  const json& report = run.dump["autopilot"];
  EXPECT_GE(Ended(report, "burnt it"), 1) << report["demonsMet"];
  EXPECT_EQ(Ended(report, "escaped its grip"), 0) << report["demonsMet"];
  EXPECT_NE(run.log.find("Demon is Dead"), std::string::npos);
  EXPECT_EQ(Field(run.dump, "Player", "HeroPlayer_Script", "Health"), 100);
}

TEST_P(ArenaDemons, WithoutTheBlueLightThePlayerHidesUntilTheDemonGivesUp) {
  Arena arena{GetParam()};
  arena.blueLight = false;
  arena.wait = 30;
  const Played run = PlayArena(arena);
  ASSERT_EQ(run.code, 0) << Tail(run.log);
  ExpectMet(run);
  const json& report = run.dump["autopilot"];
  EXPECT_GE(Ended(report, "hid until it gave up"), 1) << report["demonsMet"];
  EXPECT_GT(Field(run.dump, "DemonArena/arenaBed", "Hide_Script", "lastHidingTime").get<double>(), 0);
  EXPECT_FALSE(Field(run.dump, "Player", "HeroPlayer_Script", "isHiding") == true) << "came out again";
}

TEST_P(ArenaDemons, CaughtWithNothingToAnswerThePlayerTapsHisWayOutOfTheGrip) {
  Arena arena{GetParam()};
  arena.torch = false;
  arena.bed = false;
  arena.wait = 12;
  const Played run = PlayArena(arena);
  ASSERT_EQ(run.code, 0) << Tail(run.log);
  ExpectMet(run);
  const json& report = run.dump["autopilot"];
  EXPECT_GE(Ended(report, "escaped its grip"), 1) << report["demonsMet"];
  EXPECT_NE(run.log.find("autopilot: caught; tapping the escape gauge"), std::string::npos);
}

// The weapon in hand answers before anything else: the pistol wherever demons come, the bat
// where they strike rather than catch. No torch and no bed, so no other answer could end the
// meeting the same way.
TEST_P(ArenaDemons, TheWeaponInHandEndsTheDemon) {
  struct Case {
    std::vector<std::string> take;
    const char* rule;
    const char* ending;
  };
  for (const Case& c : {Case{{"pistolPickup", "ammoBox"}, "catchRuleSwitch", "shot it"},
                        Case{{"batPickup"}, "healthRuleSwitch", "struck it down"}}) {
    SCOPED_TRACE(c.ending);
    Arena arena{GetParam()};
    arena.torch = false;
    arena.bed = false;
    arena.take = c.take;
    arena.rule = c.rule;
    arena.wait = 12;  // two demons: three bat meetings cost more health than the player has
    const Played run = PlayArena(arena);
    ASSERT_EQ(run.code, 0) << Tail(run.log);
    ExpectMet(run);
    const json& report = run.dump["autopilot"];
    EXPECT_GE(Ended(report, c.ending), 1) << report["demonsMet"];
    EXPECT_NE(run.log.find("Demon is Dead"), std::string::npos);
  }
}

// Where a catch kills, the run ends at the death, failing, and the meeting says how it ended.
TEST(ArenaDemonsThatKill, ACatchWithoutTheEscapeWindowEndsTheRunWithTheDeathReported) {
  Arena arena{"pc"};
  arena.torch = false;
  arena.bed = false;
  arena.rule = "killRuleSwitch";
  const Played run = PlayArena(arena);
  EXPECT_EQ(run.code, 1);
  ASSERT_TRUE(run.dump.is_object()) << Tail(run.log);
  const json& report = run.dump["autopilot"];
  EXPECT_EQ(report["deaths"], 1);
  EXPECT_EQ(Ended(report, "it killed me"), 1) << report["demonsMet"];
  EXPECT_NE(report["failure"].get<std::string>().find("the player died at step 1"), std::string::npos)
      << report["failure"];
}

INSTANTIATE_TEST_SUITE_P(Controls, ArenaDemons, ::testing::Values("pc", "mobile"), [](const auto& info) {
  return std::string(info.param) == "pc" ? "KeyboardAndMouse" : "Touch";
});

}  // namespace
