/*
 * Runs the demon spawner in an arena and checks when it makes a demon, where, and what holds it
 * back. Each fixture test opens the arena with its own spawner settings, moves the clock on, then
 * reads the spawner's list of demons. The last test instead builds a world of its own and
 * validates a scene with two badly set up spawners.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/nav/NavSystem.h"
#include "game/enemies/DemonFixture.h"

namespace {

using demon_testing::Arena;
using demon_testing::Demon_Script;
using demon_testing::DemonFixture;
using demon_testing::EnemyType;
using engine::Vector3;

class SpawnerFixture : public DemonFixture {
 protected:
  Demon_Script& Made(std::size_t i) { return *Spawner().Demons.at(i)->GetComponent<Demon_Script>(); }
  // An entry turns false once its demon's object is gone, so this can be less than the list's size
  // until the entry is pruned. A dead demon whose object is still there counts.
  int Alive() {
    int n = 0;
    for (const auto& demon : Spawner().Demons) n += demon ? 1 : 0;
    return n;
  }
};

// The level's clock has run for a while before the level starts, as after a menu, so the first
// check is due at once.
TEST_F(SpawnerFixture, MakesTheFirstDemonInTheFirstFrameAtAPointWithTheBodyTypeItWasGivenAndHidesTheMarkers) {
  Seconds(3);
  Open({.canSpawn = true, .bornPeriod = 2, .typeToSpawn = EnemyType::Crawling, .warmUp = 0});
  ASSERT_EQ(Spawner().Demons.size(), 1u);
  bool atAPoint = false;
  for (const auto& p : demon_testing::kPoints)
    atAPoint = atAPoint || glm::length(Made(0).transform.Position() - p) < 0.2f;
  EXPECT_TRUE(atAPoint);
  EXPECT_EQ(Made(0).enemyType, EnemyType::Crawling) << "the template's own type is Walking";
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Object("point" + std::to_string(i))->ActiveSelf());
  Seconds(0.2);
  EXPECT_TRUE(Made(0).animator->runtimeAnimatorController == Made(0).crawlingAnimatorController)
      << "the body type was there before the start routine";
  // With a period of 2 s this takes in at least two more checks, and neither may add a demon.
  Seconds(4.5);
  EXPECT_EQ(Spawner().Demons.size(), 1u) << "one alive at most";
}

TEST_F(SpawnerFixture, ReplacesADeadDemonAtTheFirstCheckAfterItsObjectIsGone) {
  Open({.canSpawn = true, .bornPeriod = 2});
  Seconds(2.1);
  ASSERT_EQ(Alive(), 1);
  engine::Ref<engine::GameObject> first = Spawner().Demons[0];
  Made(0).GetDamageByPistolOrBaseBallStick(500);
  StepUntil([&] { return !first; }, 4.0);
  const float gone = Now();
  const float lastCheck = Spawner().LastCheckTime;
  StepUntil([&] { return Alive() == 1; }, 3.0);
  EXPECT_EQ(Alive(), 1);
  EXPECT_EQ(Spawner().Demons.size(), 1u) << "the dead one was pruned";
  // The next check may be due before or after the body goes. Gone at 5.0 with the last check at
  // 4.1, it falls at 6.1; with the last check at 2.5 it is overdue and falls at 5.0.
  EXPECT_NEAR(Spawner().LastCheckTime, std::max(gone, lastCheck + 2.0f), 0.03f) << "the first check after";
}

struct Block {
  const char* name;
  float stepAway;
  bool blocks;
};

class Blocking : public SpawnerFixture, public ::testing::WithParamInterface<Block> {};

TEST_P(Blocking, ADemonLessThanATenthOfAMetreFromItsPointBlocksIt) {
  // With one point and room for two demons, the point decides whether a second one comes. The
  // spawner starts switched off so that the point can be moved onto the mesh first.
  Open({.canSpawn = false, .maxDemons = 2, .bornPeriod = 0.5f, .points = {{0, 0, 0}}});
  Vector3 onMesh;
  ASSERT_TRUE(engine::NavSystem::Active()->NearestPoint({0, 0, 0}, 1, onMesh));
  Object("point0")->transform.SetPosition(onMesh);
  Spawner().SetCanSpawn(true);
  Seconds(0.1);
  ASSERT_EQ(Alive(), 1);
  Demon_Script& first = Made(0);
  // Keeps the demon idle for far longer than the 2 s wait below; if it walked off, it would free
  // the point in the blocked cases too.
  first.LastIdleTime = Now();
  first.IdlePeriod = 100;
  first.agent->Warp(onMesh + Vector3(GetParam().stepAway, 0, 0));
  Seconds(2);
  EXPECT_EQ(Alive(), GetParam().blocks ? 1 : 2);
}

// A tenth is the limit itself and must not block, so the spawner's comparison has to be a strict
// one.
INSTANTIATE_TEST_SUITE_P(Cases, Blocking,
                         ::testing::Values(Block{"StandingOnIt", 0, true},
                                           Block{"AFewCentimetresOff", 0.05f, true},
                                           Block{"ATenthAway", 0.1f, false}, Block{"WalkedOff", 0.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpawnerFixture, MakesNoDemonWhileSwitchedOffAndADesignerEventSwitchesItOn) {
  Open({.canSpawn = false, .bornPeriod = 1});
  Seconds(5);
  EXPECT_TRUE(Spawner().Demons.empty());
  const auto* op = Spawner().Type()->FindOperation("SetCanSpawn");
  ASSERT_NE(op, nullptr);
  op->call(Spawner(), true);
  world->Step();
  EXPECT_EQ(Alive(), 1);
  op->call(Spawner(), false);
  Made(0).GetDamageByPistolOrBaseBallStick(500);
  // Long enough for the body to go and for several 1 s checks to pass after it.
  Seconds(6);
  EXPECT_EQ(Alive(), 0) << "no replacement while off";
}

TEST(SpawnerContent, MissingPointsTemplateOrDemonAreReported) {
  testing_support::TestWorld world(demon_testing::kDemonBuild);
  world.WriteTemplate("Crate", R"({"name": "Crate", "components": [{"type": "BoxCollider"}]})");
  world.WriteScene("A", R"({"name": "A", "objects": [
      {"id": "a", "name": "SpawnerA", "components": [{"type": "Enemy_Spawner_Script"}]},
      {"id": "b", "name": "SpawnerB", "components": [{"type": "Enemy_Spawner_Script", "Points_Demon": [{"ref": "a"}],
                                                      "DemonPrefab": {"template": "Crate"}, "EnemyBornPeriod": -1}]}]})");
  auto errors = ValidateFiles(*world.Rt().content, {(world.Assets().Path() / "scenes/A.json").string()});
  std::vector<std::string> messages;
  for (const auto& e : errors) messages.push_back(e.Message());
  const char* expected[] = {
      "Points_Demon is empty: demons need spawn points, which are their patrol points too",
      "DemonPrefab is not set: name the demon template, e.g. {\"template\": \"Demon\"}",
      "DemonPrefab \"Crate\" has no Demon_Script on its root object", "EnemyBornPeriod must not be negative"};
  // SpawnerA gives the first two messages and SpawnerB the last two, so the order matters. The
  // count is asserted first because the loop indexes the expected texts by it.
  ASSERT_EQ(messages.size(), std::size(expected));
  for (std::size_t i = 0; i < messages.size(); ++i)
    EXPECT_NE(messages[i].find(expected[i]), std::string::npos) << messages[i];
}

}  // namespace
