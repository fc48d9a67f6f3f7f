/*
 * Steps a small world by simulated seconds and checks where an Animation component's clips put
 * their object. The fixture cases share one door whose default clip turns it 90 degrees; they play
 * it, step, then read the yaw and the clip's state. The content cases start from scene JSON
 * instead, with clips that work or must be refused.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationSystem.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// A door leaf swinging from 0 to 90 degrees about Y in one second.
AnimationClip DoorOpen(WrapMode wrap = WrapMode::Once) {
  AnimationCurve swing;
  swing.property = AnimationCurve::Property::Rotation;
  swing.keys = {{0, {0, 0, 0}}, {1, {0, 90, 0}}};
  return AnimationClip::Create("Open", 1, wrap, {swing});
}

float Yaw(const Transform& t) {
  return t.LocalEulerAngles().y;
}

// Gives each test its own world holding one door with Open as its default clip. The plain pointer
// anim is valid only as long as that world and its object live.
class AnimationTest : public ::testing::Test {
 protected:
  AnimationTest() {
    InstallAnimation(world.Rt());
    anim = world.World().CreateObject("Door")->AddComponent<Animation>();
    anim->clip = DoorOpen();
  }
  testing_support::TestWorld world;
  Animation* anim = nullptr;
};

TEST_F(AnimationTest, ForwardPlayReachesTheEndPoseHoldsItAndStops) {
  ASSERT_TRUE(anim->Play());
  // Half of the one-second clip gives 0.5 * 90 = 45 degrees; the tolerance of 2 allows about 0.02
  // s of drift.
  world.StepSeconds(0.5);
  EXPECT_TRUE(anim->IsPlaying());
  EXPECT_NEAR(Yaw(anim->transform), 45, 2);
  world.StepSeconds(0.6);
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_NEAR(Yaw(anim->transform), 90, 0.01f);
  // Stopping rewinds the state's time to 0 but leaves the door at 90 degrees, so time does not
  // tell the pose.
  EXPECT_EQ((*anim)["Open"].time, 0);
}

TEST_F(AnimationTest, PlayedBackwardsFromItsEndReachesTheStartPoseAndStops) {
  anim->Play();
  world.StepSeconds(1.1);
  AnimationState& state = (*anim)["Open"];
  EXPECT_FLOAT_EQ(state.length(), 1);
  // The finished run left time at 0, so a backwards run must first be placed at the clip's end by
  // hand.
  state.time = state.length();
  state.speed = -1;
  anim->Play("Open");
  world.StepSeconds(0.25);
  // Time has run back from 1 to 0.75, and 0.75 * 90 = 67.5.
  EXPECT_NEAR(Yaw(anim->transform), 67.5f, 2);
  EXPECT_TRUE(anim->IsPlaying("Open"));
  world.StepSeconds(0.85);
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_NEAR(Yaw(anim->transform), 0, 0.01f);
}

TEST_F(AnimationTest, PlayingAnotherClipStopsTheFirstAndLoopsRunOn) {
  AnimationCurve bob;
  bob.keys = {{0, {0, 0, 0}}, {0.5f, {0, 1, 0}}};
  anim->clips = {AnimationClip::Create("Bob", 0.5f, WrapMode::Loop, {bob})};
  anim->Play();
  ASSERT_TRUE(anim->Play("Bob"));
  EXPECT_FALSE(anim->IsPlaying("Open"));
  world.StepSeconds(2.1);
  EXPECT_TRUE(anim->IsPlaying("Bob"));
  // Bob is the only entry in clips; the count of 2 takes in the default clip as well.
  EXPECT_EQ(anim->GetClipCount(), 2);
}

TEST_F(AnimationTest, ScaledGameTimeDrivesClips) {
  anim->Play();
  // The scale is static rather than part of this world, so the test sets it back to 1 at its end.
  Time::SetTimeScale(0);
  world.StepSeconds(2);
  EXPECT_TRUE(anim->IsPlaying());
  EXPECT_NEAR(Yaw(anim->transform), 0, 0.01f);
  Time::SetTimeScale(1);
}

TEST_F(AnimationTest, UnknownClipNamesAreRefusedAndLogged) {
  LogSink::StartCapture();
  EXPECT_FALSE(anim->Play("Opne"));
  EXPECT_EQ(LogSink::CountCaptured("Animation on \"Door\" has no clip \"Opne\" (did you mean \"Open\"?)"), 1);
  LogSink::StopCapture();
  (*anim)["Missing"].speed = -1;  // a detached state: harmless
  EXPECT_EQ(anim->GetState("Missing"), nullptr);
}

TEST_F(AnimationTest, AssignedDefaultClipPlaysUnderItsOwnName) {
  AnimationCurve shake;
  shake.keys = {{0, {0, 0, 0}}, {0.2f, {0.1f, 0, 0}}};
  anim->clip = AnimationClip::Create("Shake", 0.2f, WrapMode::Once, {shake});
  ASSERT_TRUE(anim->Play());
  EXPECT_TRUE(anim->IsPlaying("Shake"));
}

TEST(AnimationContent, InlineAndFileClipsAnimateChildrenByPath) {
  testing_support::TestWorld world;
  InstallAnimation(world.Rt());
  // Neither clip states a length: Grow gets its 0.5 s from its last key. The file holds no name
  // either, and the clip answers to its file name, Lift.
  world.Assets().Write(
      "animations/Lift.anim.json",
      R"({"curves": [{"path": "Leaf", "property": "position", "keys": [[0, 0, 0, 0], [1, 0, 2, 0]]}]})");
  world.WriteScene("A", R"({"name": "A", "objects": [
    {"id": "door", "components": [{"type": "Animation", "clip": "Lift", "clips": [
        {"name": "Grow", "curves": [{"property": "scale", "keys": [[0, 1, 1, 1], [0.5, 2, 2, 2]]}]}]}],
     "children": [{"id": "leaf", "name": "Leaf"}]}]})");
  world.Load(0);
  auto* anim = FindObject("door")->GetComponent<Animation>();
  EXPECT_TRUE(anim->IsPlaying("Lift"));  // playAutomatically
  world.StepSeconds(1.1);
  GameObject* leaf = FindObject("Leaf");
  ASSERT_NE(leaf, nullptr);
  EXPECT_NEAR(leaf->transform.LocalPosition().y, 2, 1e-4f);
  EXPECT_FLOAT_EQ((*anim)["Grow"].length(), 0.5f);
}

TEST(AnimationContent, BadClipsAreContentErrors) {
  struct Case {
    const char* clip;
    const char* reason;
  };
  // Each reason is only a fragment of the expected message. The third case fails because its key
  // times go from 1 back to 0.
  const Case cases[] = {
      {R"("Nope")", "no animation clip \"Nope\" (looked for assets/animations/Nope.anim.json"},
      {R"({"name": "X", "curves": [{"property": "size", "keys": [[0, 1, 1, 1]]}]})", "/curves/0/property"},
      {R"({"name": "X", "curves": [{"property": "scale", "keys": [[1, 1, 1, 1], [0, 1, 1, 1]]}]})",
       "/curves/0/keys/1: keys must be in time order"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip);
    testing_support::TestWorld world;
    world.WriteScene(
        "A", std::string(
                 R"({"name": "A", "objects": [{"id": "d", "components": [{"type": "Animation", "clip": )") +
                 c.clip + "}]}]}");
    auto errors = world.Rt().scenes.LoadNow(0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].Message().find(c.reason), std::string::npos) << errors[0].Message();
  }
}

}  // namespace
