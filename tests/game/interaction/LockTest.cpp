/*
 * Tests a padlock whose needle sweeps past a mark: pressing and releasing the mouse button
 * compares the two angles, and a hit opens the chest while a miss shakes the lock and stops the
 * needle for two seconds. PadlockedChest describes the scene as JSON, Build loads it and activates
 * the padlock, and Place then fixes both angles. Build has to come first, because the lock sets
 * its own mark once it is active.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/interaction/ChestRoomFixture.h"
#include "game/interaction/Containers.h"
#include "game/interaction/Lock_Manager.h"

namespace {

using interaction_testing::Clip;
using interaction_testing::ClipPlayer;
using interaction_testing::json;
using interaction_testing::Placed;
using Varkhold::Chest_Script;
using Varkhold::Lock_Manager;

// A chest whose padlock (inactive, as the level starts it) guards an item. The needle starts at
// `needleAt` degrees and sweeps at `speed` degrees a second.
std::vector<json> PadlockedChest(float needleAt, float speed) {
  json lock = {{"type", "Lock_Manager"},
               {"lockAnim", {{"ref", "padlock"}}},
               {"clips", {Clip("shake_a", 0.3f), Clip("shake_b", 0.3f)}},
               {"lockItem", {{"ref", "mark"}}},
               {"rotatableItem", {{"ref", "needle"}}},
               {"lockObject", {{"ref", "padlock"}}},
               {"offset", speed},
               {"treasureScript", {{"ref", "chest"}}}};
  json padlock =
      Placed("padlock", {0, 0.5, 0.5}, {ClipPlayer({}), lock},
             {Placed("needle", {0, 0, 0}, json::array()), Placed("mark", {0, 0, 0}, json::array())});
  padlock["active"] = false;
  // Children are addressed by position: index 0 is the needle because it is listed before the mark
  // above.
  padlock["children"][0]["rotation"] = {0, 0, needleAt};
  json chest = {{"type", "Chest_Script"},
                {"Cover", {{"ref", "cover"}}},
                {"collider", {{"ref", "body"}}},
                {"Lock", {{"ref", "padlock"}}},
                {"itemInChest", {{"ref", "item"}}}};
  return {
      Placed("chest", {-20, 1, 10}, {{{"type", "SphereCollider"}, {"isTrigger", true}}, chest},
             {Placed("body", {0, 0, 0}, {{{"type", "BoxCollider"}}}),
              Placed("cover", {0, 0.5, 0}, {ClipPlayer({Clip("Chest_Cover_Open")})}),
              Placed("item", {0, 0.2, 0}, {{{"type", "SphereCollider"}, {"isTrigger", true}}}), padlock})};
}

class Padlock : public interaction_testing::ChestRoom {
 protected:
  // With the default speed of 0 the needle stays where Place puts it until Release has been
  // judged.
  void Build(float needleAt = 0, float speed = 0) {
    Open(PadlockedChest(needleAt, speed));
    Object("padlock")->SetActive(true);  // the chest's first use
    world->Step();
  }
  Lock_Manager& Lock() { return Get<Lock_Manager>("padlock"); }
  Chest_Script& Chest() { return Get<Chest_Script>("chest"); }
  void Place(float mark, float needle) {
    Object("mark")->transform.SetLocalEulerAngles({0, 0, mark});
    Lock().angle = needle;
    world->Step();
  }
  void Release() {
    engine::InputFeed::MouseButtonDown(0);
    world->Step();
    engine::InputFeed::MouseButtonUp(0);
    world->Step();
  }
  bool Shaking() { return Playing("padlock", "shake_a") || Playing("padlock", "shake_b"); }
};

TEST_F(Padlock, MarkIsPlacedAtAWholeAngleInTheSweepBand) {
  Build();
  float mark = Object("mark")->transform.LocalEulerAngles().z;
  // A mark at -80 reads back as 280, so angles above 180 are folded to negative ones before the
  // band is checked.
  if (mark > 180) mark -= 360;
  EXPECT_GE(mark, -80);
  EXPECT_LE(mark, 79);
  EXPECT_NEAR(mark, std::round(mark), 1e-3);
  EXPECT_FALSE(Reachable("item")) << "the item stays out of reach until the chest opens";
}

// The limit lies between 18.5 and 19.5 degrees: 28.5 - 10 hits and 29.5 - 10 misses. For a mark at
// 5 and a needle at -5 the difference is 355 - 5 = 350, which misses.
struct Reading {
  const char* name;
  float mark;
  float needle;
  bool hit;
};

class PadlockReading : public Padlock, public ::testing::WithParamInterface<Reading> {};

TEST_P(PadlockReading, ReleaseComparesTheTwoReadings) {
  Build();
  Place(GetParam().mark, GetParam().needle);
  Release();

  EXPECT_TRUE(Lock().selected);
  EXPECT_EQ(Chest().isOpened, GetParam().hit);
  EXPECT_EQ(Reachable("item"), GetParam().hit);
  EXPECT_EQ(Reachable("body"), !GetParam().hit);
  EXPECT_EQ(Playing("cover", "Chest_Cover_Open"), GetParam().hit);
  EXPECT_EQ(Object("padlock")->ActiveSelf(), !GetParam().hit);
  EXPECT_EQ(Lock().isLocked, !GetParam().hit);
  EXPECT_EQ(Lock().IsEnabled(), !GetParam().hit);
  EXPECT_EQ(Shaking(), !GetParam().hit);
  EXPECT_EQ(LastSound(), GetParam().hit ? "chest_open" : "padlock_try");
}

// Readings are normalised to [0, 360) and compared as plain numbers: -5 reads as 355.
INSTANTIATE_TEST_SUITE_P(Cases, PadlockReading,
                         ::testing::Values(Reading{"AcrossZeroMisses", 5, -5, false},
                                           Reading{"WithinNineteenHits", 70, 85, true},
                                           Reading{"JustInside", 10, 28.5f, true},
                                           Reading{"JustOutside", 10, 29.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Padlock, MissStopsTheNeedleForTwoSecondsAndAReleaseWhileStoppedMissesAgain) {
  Build();
  Place(70, -40);
  Release();
  ASSERT_FALSE(Chest().isOpened);
  const int sounds = SoundCount();
  // The sweep speed is set only now, so a needle that stays at -40 is held by the miss and not by
  // a speed of zero.
  Lock().offset = 100;

  Seconds(1.0);
  EXPECT_EQ(Lock().angle, -40);
  Release();
  EXPECT_EQ(SoundCount(), sounds + 1);
  EXPECT_EQ(LastSound(), "padlock_try");
  EXPECT_TRUE(Shaking());
  EXPECT_TRUE(Lock().IsInvoking("SetSelectable"));

  // About 1.85 s and the two frames of the second release have passed, still short of 2 s; the
  // next 0.2 s crosses it. A second miss that restarted the delay would hold the needle until
  // about 3 s.
  Seconds(0.85);
  EXPECT_TRUE(Lock().selected);
  EXPECT_EQ(Lock().angle, -40);
  Seconds(0.2);
  EXPECT_FALSE(Lock().selected) << "freed 2 s after the first miss";
  EXPECT_NE(Lock().angle, -40);
}

TEST_F(Padlock, NeedleReadAboveTheBandSweepsDownIntoItThenBouncesAtEightyDegrees) {
  Build(-30, 100);  // read as 330 at start
  EXPECT_NEAR(Lock().angle, 330, 2.5);
  EXPECT_FALSE(Lock().state);

  float previous = Lock().angle;
  bool reachedBottom = false;
  float highest = -1000, lowest = 1000;
  // From 330 down to -80 is 410 degrees and back up to 80 another 160, so at 100 degrees a second
  // the loop needs 5.7 s of game time to see both ends.
  for (int frame = 0; frame < 400; ++frame) {
    world->Step();
    const float angle = Lock().angle;
    // Until the bottom is reached each frame must lower the angle; the extremes are gathered only
    // afterwards, so the start near 330 does not count as the highest.
    if (!reachedBottom) {
      EXPECT_LT(angle, previous) << "frame " << frame;
      reachedBottom = angle <= -80;
    } else {
      highest = std::max(highest, angle);
      lowest = std::min(lowest, angle);
    }
    previous = angle;
  }
  ASSERT_TRUE(reachedBottom);
  EXPECT_NEAR(highest, 80, 2.1);
  EXPECT_NEAR(lowest, -80, 2.1);
}

}  // namespace
