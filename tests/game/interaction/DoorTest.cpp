/*
 * Builds rows of door leaves and drives them through TryToOpen and UnlockAndOpen, reading the
 * result from flags, clip states, sounds and the warning text. Door_Script shares an unlock with
 * the leaf beside it but opens an unlocked leaf alone, while Door_Script1 swings both leaves
 * together. Time matters throughout: an attempt within a second of the last accepted one is
 * ignored, and opening after an unlock comes half a second later, so the waits between calls are
 * chosen to fall on one side or the other of those limits.
 */
#include <gtest/gtest.h>

#include "game/atmosphere/Blink_Effect.h"
#include "game/interaction/ChestRoomFixture.h"
#include "game/interaction/Door_Script.h"

namespace {

using interaction_testing::Clip;
using interaction_testing::ClipPlayer;
using interaction_testing::json;
using interaction_testing::Placed;
using Varkhold::Door_Script;
using Varkhold::Door_Script1;

// Each leaf carries these four clips as well as "lr" and "rr", so a Playing check shows which one
// the script picked for its side and for the outcome.
constexpr const char* kLeftOpen = "Custom_Animation_DoorLeft_Open";
constexpr const char* kLeftTry = "Custom_Animation_DoorLeft_Try";
constexpr const char* kRightOpen = "Custom_Animation_DoorRight_Open";
constexpr const char* kRightTry = "Custom_Animation_DoorRight_Try";

// The door component is passed as JSON, so the same builder serves both door scripts.
struct Leaf {
  std::string id;
  float x;
  json door;  // fields of the door component, with its "type"
  std::vector<json> extra = {};
};

// Leaves stand side by side, 1 m apart (partners); "far" ones are 10 m away from the rest.
json DoorObject(const Leaf& leaf) {
  // An open clip turns the leaf 90 degrees about y in one second; the try clips last half a
  // second.
  json components = json::array({{{"type", "BoxCollider"}},
                                 ClipPlayer({Clip(kLeftOpen), Clip(kLeftTry, 0.5f), Clip(kRightOpen),
                                             Clip(kRightTry, 0.5f), Clip("lr"), Clip("rr")}),
                                 leaf.door});
  for (const auto& c : leaf.extra) components.push_back(c);
  return Placed(leaf.id, {leaf.x, 1, -20}, components);
}

// The key id is fixed at 7, so HoldKey(7) unlocks any of these doors and another id counts as
// wrong.
json Door(const char* type, bool locked, bool left, bool message = true) {
  return {{"type", type},
          {"isLocked", locked},
          {"leftDoor", left},
          {"giveLockMessage", message},
          {"KeyID_ToOpen", 7}};
}

class Doors : public interaction_testing::ChestRoom {
 protected:
  void Build(const std::vector<Leaf>& leaves) {
    std::vector<json> objects;
    for (const auto& l : leaves) objects.push_back(DoorObject(l));
    Open(objects);
  }
  template <class D = Door_Script>
  D& DoorOf(const std::string& id) {
    return Get<D>(id);
  }
  // Steps one frame at a time until `done` holds (at most `limit` seconds).
  void StepUntil(const std::function<bool()>& done, double limit) {
    // The condition is tested before each step, so no frame is run if it already holds. Reaching
    // the limit raises no failure; callers must check the outcome themselves.
    for (double t = 0; t < limit && !done(); t += world->FrameTime()) world->Step();
  }
};

// An empty message means that no warning panel is showing.
struct LockedAttempt {
  const char* name;
  int keyInHands;  // -1: none
  bool giveLockMessage;
  std::string message;
  bool partnerTried;
};

class LockedDoorAttempt : public Doors, public ::testing::WithParamInterface<LockedAttempt> {};

TEST_P(LockedDoorAttempt, RattlesStaysLockedAndKeepsTheKey) {
  const LockedAttempt& c = GetParam();
  // The partner is unlocked, so an attempt passed on to it is visible as the partner opening.
  Build({{"a", -20, Door("Door_Script", true, true, c.giveLockMessage)},
         {"b", -19, Door("Door_Script", false, false)}});
  if (c.keyInHands >= 0) HoldKey(c.keyInHands);
  // Leaves old text in a hidden panel, so the check fails if the attempt merely shows the panel
  // again without setting its own message, or shows it in the silent case.
  Hud().ShowWarningPanel("earlier");
  Hud().Hide_Warning();

  DoorOf("a").TryToOpen();

  EXPECT_TRUE(DoorOf("a").isLocked);
  EXPECT_FALSE(DoorOf("a").isOpened);
  EXPECT_TRUE(Playing("a", kLeftTry));
  // A single attempt starts the try clip from the beginning at normal speed.
  EXPECT_EQ(State("a", kLeftTry).time, 0);
  EXPECT_EQ(State("a", kLeftTry).speed, 1);
  EXPECT_EQ(LastSound(), "door_locked");
  EXPECT_EQ(Warning(), c.message);
  EXPECT_EQ(KeyInHands(), c.keyInHands >= 0);
  // The partner leaf is tried only when no key is in the hands; unlocked, it swings open.
  EXPECT_EQ(DoorOf("b").isOpened, c.partnerTried);
  EXPECT_EQ(Playing("b", kRightOpen), c.partnerTried);
}

INSTANTIATE_TEST_SUITE_P(Cases, LockedDoorAttempt,
                         ::testing::Values(LockedAttempt{"NoKey", -1, true, "Locked. Find the key!", true},
                                           LockedAttempt{"WrongKey", 3, true, "Wrong Key!", false},
                                           LockedAttempt{"Silent", -1, false, "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Doors, MatchingKeyUnlocksBothLeavesAndTheyOpenHalfASecondLaterTogether) {
  Build({{"a", -20, Door("Door_Script", true, true)}, {"b", -19, Door("Door_Script", true, false)}});
  HoldKey(7);
  const int soundsBefore = SoundCount();

  DoorOf("a").TryToOpen();
  EXPECT_FALSE(DoorOf("a").isLocked);
  EXPECT_FALSE(DoorOf("b").isLocked);
  EXPECT_FALSE(KeyInHands());
  EXPECT_EQ(LastSound(), "door_unlock");
  // Two leaves are unlocked but one sound is played.
  EXPECT_EQ(SoundCount(), soundsBefore + 1);
  EXPECT_FALSE(Playing("a", kLeftTry));
  EXPECT_EQ(Warning(), "");

  const float tried = engine::Time::GameTime();
  // Stops at the first frame in which either leaf is open. Both must be open in that same frame,
  // which is what shows that they move together.
  StepUntil([&] { return DoorOf("a").isOpened || DoorOf("b").isOpened; }, 1.0);
  EXPECT_NEAR(engine::Time::GameTime() - tried, 0.5, 0.03);
  EXPECT_TRUE(DoorOf("a").isOpened);
  EXPECT_TRUE(DoorOf("b").isOpened);
  EXPECT_TRUE(Playing("a", kLeftOpen));
  EXPECT_TRUE(Playing("b", kRightOpen));
  EXPECT_EQ(LastSound(), "door_open");

  // By now the one-second limit has passed, so a leftover attempt would be accepted and would
  // toggle the door shut.
  Seconds(1.5);
  EXPECT_TRUE(DoorOf("a").isOpened) << "the door's own delayed attempt must not close it again";
}

TEST_F(Doors, UseWithinASecondIsIgnoredAndClosingRunsTheOpenClipBackwards) {
  Build({{"a", -20, Door("Door_Script", false, true), {{{"type", "Blink_Effect"}}}},
         {"b", -19, Door("Door_Script", false, false)}});
  auto& door = DoorOf("a");

  door.TryToOpen();
  EXPECT_TRUE(door.isOpened);
  EXPECT_EQ(LastSound(), "door_open");
  EXPECT_EQ(Get<Varkhold::Blink_Effect>("a").speed, 0);
  EXPECT_FALSE(DoorOf("b").isOpened) << "this variant leaves its partner alone";
  Seconds(1.0);
  EXPECT_NEAR(Object("a")->transform.EulerAngles().y, 90, 0.5);

  door.TryToOpen();  // 1 s after the last accepted attempt: still too soon
  EXPECT_TRUE(door.isOpened);
  // Brings the total to about 1.1 s, just past the limit. The ignored use did not restart the
  // wait, or the next one would be refused too.
  Seconds(0.1);

  door.TryToOpen();
  EXPECT_FALSE(door.isOpened);
  EXPECT_EQ(LastSound(), "door_close");
  EXPECT_TRUE(Playing("a", kLeftOpen));
  EXPECT_EQ(State("a", kLeftOpen).speed, -1);
  // Playing backwards has to begin at the clip's end: with speed -1 and time 0 there would be
  // nothing left to play.
  EXPECT_EQ(State("a", kLeftOpen).time, State("a", kLeftOpen).length());
  // Half of the one-second clip run back from 90 degrees leaves 45; another 0.6 s goes past its
  // start and leaves 0.
  Seconds(0.5);
  EXPECT_NEAR(Object("a")->transform.EulerAngles().y, 45, 2);
  Seconds(0.6);
  EXPECT_NEAR(Object("a")->transform.EulerAngles().y, 0, 0.5);
}

TEST_F(Doors, UnlockAndOpenOpensALockedDoorRightAfterAnAttemptAndClosesAnOpenOne) {
  Build({{"a", -20, Door("Door_Script", true, true)}});
  auto& door = DoorOf("a");
  // The locked attempt starts the one-second limit. UnlockAndOpen still opens the door between 0.4
  // and 0.6 s later, so its delayed opening is not held back by that limit.
  door.TryToOpen();
  door.UnlockAndOpen();
  EXPECT_FALSE(door.isLocked);
  Seconds(0.4);
  EXPECT_FALSE(door.isOpened);
  Seconds(0.2);
  EXPECT_TRUE(door.isOpened);

  // On an open door the same call ends in closing, again after the delay.
  door.UnlockAndOpen();
  Seconds(0.6);
  EXPECT_FALSE(door.isOpened);
}

TEST_F(Doors, SecondVariantSwingsBothLeavesTogether) {
  // "b" is 1 m from "a", inside the 4 m partner range; "far" is 10 m from "a" and 9 m from "b".
  Build({{"a", -20, Door("Door_Script1", false, true)},
         {"b", -19, Door("Door_Script1", false, false)},
         {"far", -10, Door("Door_Script1", false, true)}});
  auto& a = DoorOf<Door_Script1>("a");
  auto& b = DoorOf<Door_Script1>("b");

  a.TryToOpen();
  EXPECT_TRUE(a.isOpened);
  EXPECT_TRUE(b.isOpened);
  EXPECT_TRUE(Playing("a", "lr"));
  EXPECT_TRUE(Playing("b", "rr"));
  EXPECT_FALSE(DoorOf<Door_Script1>("far").isOpened) << "a leaf farther than 4 m is no partner";

  Seconds(1.1);
  // Closes from the other leaf, which shows that the pairing works in both directions.
  b.TryToOpen();
  EXPECT_FALSE(a.isOpened);
  EXPECT_FALSE(b.isOpened);
  EXPECT_EQ(State("a", "lr").speed, -1);
  EXPECT_EQ(State("b", "rr").speed, -1);
}

// This variant has no separate rattle: a locked attempt plays the same clip as a real opening, so
// the flags, not the clip, tell the two apart.
TEST_F(Doors, SecondVariantLockedAttemptSwingsTheOpenClipFromTheStartAndStaysLocked) {
  Build({{"a", -20, Door("Door_Script1", true, true)}, {"b", -19, Door("Door_Script1", true, false)}});
  auto& a = DoorOf<Door_Script1>("a");

  // The second round starts after the clip has run, so time 0 shows that it is rewound; the 1.1 s
  // wait lets that attempt be accepted.
  for (int attempt = 0; attempt < 2; ++attempt) {
    a.TryToOpen();
    EXPECT_TRUE(Playing("a", "lr"));
    EXPECT_EQ(State("a", "lr").time, 0);
    EXPECT_EQ(State("a", "lr").speed, 1);
    EXPECT_TRUE(Playing("b", "rr")) << "the partner is tried too";
    EXPECT_TRUE(a.isLocked);
    EXPECT_FALSE(a.isOpened);
    EXPECT_TRUE(DoorOf<Door_Script1>("b").isLocked);
    EXPECT_EQ(Warning(), "Locked. Find the key!");
    Seconds(1.1);
  }
}

}  // namespace
