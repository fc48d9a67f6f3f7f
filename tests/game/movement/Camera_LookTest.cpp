/*
 * Tests the mouse look, its shake, and the hands that follow the aim. Mouse deltas are fed in and
 * the world is stepped. The look turns them into a yaw h and a pitch v, reads the sensitivity from
 * the prefs, and places the camera at its view target. Most tests start from LaunchLook, which
 * adds the component to the walker level's camera and uses the crate as the target.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "game/movement/MovementFixture.h"

namespace {

using movement_testing::json;
using Varkhold::Camera_Look;

class Look : public movement_testing::MovementFixture {
 protected:
  // Without a target the component is still added and stepped, but viewTarget stays unset.
  void LaunchLook(bool withTarget = true) {
    LaunchWalker({{"controllerType", "PcAndConsole"}});
    engine::InstallInput(world->Rt());
    look = Object("camera")->AddComponent<Camera_Look>();
    head = Object("crate");
    if (withTarget) look->viewTarget = head;
    world->Step();
  }
  // One delta followed by one step, so each call is a single frame of mouse movement.
  void Mouse(float dx, float dy) {
    engine::InputFeed::MouseDelta({dx, dy});
    world->Step();
  }
  engine::Vector3 Camera() const { return Object("camera")->transform.Position(); }

  Camera_Look* look = nullptr;
  engine::GameObject* head = nullptr;
};

// A single turn is added or removed before clamping: 360.5 becomes 0.5 and -361 becomes -1. For
// 725, one turn off leaves 365, which is then clamped to 360 and not wrapped again.
TEST(LookMaths, ClampAngleWrapsOnceThenClampsAndTimeSignatureSmooths) {
  struct Case {
    float angle, min, max, expected;
  };
  for (const Case& c : {Case{360.5f, -360, 360, 0.5f}, Case{-361, -360, 360, -1}, Case{70, -60, 60, 60},
                        Case{-75, -60, 60, -60}, Case{725, -360, 360, 360}})
    EXPECT_FLOAT_EQ(Camera_Look::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
  EXPECT_NEAR(Camera_Look::TimeSignature(100 / 0.75f), 0.152, 0.001);
}

// A camera the level designer tilts upward reads back as an angle near 360; it starts the level
// looking up as placed, not clamped to the lowest look down.
TEST_F(Look, ACameraTiltedUpwardStartsLookingUp) {
  // LaunchLook is not used, because the tilt has to be set before the component is added and reads
  // its starting angles.
  LaunchWalker({{"controllerType", "PcAndConsole"}});
  Object("camera")->transform.SetEulerAngles({-16.7f, 30, 0});
  look = Object("camera")->AddComponent<Camera_Look>();
  look->viewTarget = Object("crate");
  world->Step(3);
  EXPECT_NEAR(look->v, -16.7f, 1e-3f);
  EXPECT_NEAR(look->h, 30, 1e-3f);
  const float pitch = Object("camera")->transform.EulerAngles().x;
  // A pitch of -16.7 may read back as 343.3, so values above 180 are brought down by 360 before
  // comparing.
  EXPECT_NEAR(pitch > 180 ? pitch - 360 : pitch, -16.7f, 0.1f);
}

TEST_F(Look, SensitivityScalesYawAndPitchAndIsReadEveryFrame) {
  LaunchLook();
  const float h0 = look->h, v0 = look->v;
  Mouse(0.2f, 0.2f);  // axes 0.02: yaw 5, pitch step 3 at sensitivity 1
  EXPECT_NEAR(look->h - h0, 5, 1e-3);
  EXPECT_NEAR(look->v - v0, -3, 1e-3);
  engine::Prefs::SetFloat("MouseSensivity", 2);
  Mouse(0.2f, 0.2f);
  // Doubled sensitivity adds 10 to the earlier yaw of 5 and takes 6 more off the pitch of -3. A
  // value read only at the start would give 10 and -6.
  EXPECT_NEAR(look->h - h0, 15, 1e-3);
  EXPECT_NEAR(look->v - v0, -9, 1e-3);
  // The camera sits at the view target and turns towards the new heading.
  EXPECT_NEAR(glm::distance(Camera(), head->transform.Position()), 0, 1e-4);
  EXPECT_GT(Object("camera")->transform.EulerAngles().y, 0.5f);
}

TEST_F(Look, PitchStopsAtTheLimitsAndYawWrapsPastAFullTurn) {
  LaunchLook();
  // At 15 degrees of pitch per unit of mouse movement, 100 asks for 1500 degrees up and -300 for
  // 4500 down, both far past the limits of 60. Up is negative.
  Mouse(0, 100);
  EXPECT_FLOAT_EQ(look->v, -60);
  Mouse(0, -300);
  EXPECT_FLOAT_EQ(look->v, 60);
  look->h = 359.5f;
  // 359.5 + 1 = 360.5, which wraps to 0.5.
  Mouse(0.04f, 0);  // +1
  EXPECT_NEAR(look->h, 0.5f, 1e-3);
}

TEST_F(Look, ShakeIsBoundedOnItsFirstFrameAndDecaysToNothing) {
  LaunchLook();
  look->fCamShakeImpulse = 0.5f;  // how any component starts a shake
  world->Step();
  const engine::Vector3 offset = Camera() - head->transform.Position();
  // Each axis may move by at most a quarter of the impulse: 0.5 / 4 = 0.125.
  for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::abs(offset[axis]), 0.125f + 1e-5f);
  EXPECT_GT(glm::length(offset), 0);
  EXPECT_NEAR(look->fCamShakeImpulse, 0.5f * (1 - 4.0f / 60), 1e-5);

  look->fCamShakeImpulse = 1;
  int frames = 0;
  // The cap of 200 frames ends the loop if the shake never dies out.
  while (look->fCamShakeImpulse > 0 && frames < 200) {
    world->Step();
    ++frames;
  }
  // Keeping 56/60 of the impulse per frame leaves about 0.0105 after 66 frames and 0.0098 after
  // 67. Scaling alone never reaches zero, so the count fits a cut to zero just below 0.01.
  EXPECT_EQ(frames, 67);
  world->Step();
  EXPECT_NEAR(glm::distance(Camera(), head->transform.Position()), 0, 1e-4);
}

// With no target the whole update is skipped: the position is exactly unchanged, the mouse is
// ignored, and the impulse is kept instead of decaying.
TEST_F(Look, WithoutAViewTargetTheCameraNeitherTurnsNorShakes) {
  LaunchLook(/*withTarget=*/false);
  const engine::Vector3 at = Camera();
  look->fCamShakeImpulse = 1;
  Mouse(5, 5);
  EXPECT_EQ(Camera(), at);
  EXPECT_EQ(look->fCamShakeImpulse, 1);
  EXPECT_EQ(look->h, 0);
}

TEST_F(Look, TheHudSwitchesItThroughItsInstanceWhileItLives) {
  LaunchLook();
  ASSERT_EQ(Camera_Look::Instance.Get(), look);
  Hud().Click_Pause();
  EXPECT_FALSE(look->IsEnabled());
  Hud().Click_Continue();
  EXPECT_TRUE(look->IsEnabled());
  engine::Destroy(look);
  // The step lets the destruction take effect. After it Instance is empty, and pausing must still
  // work without a look to disable.
  world->Step();
  EXPECT_FALSE(Camera_Look::Instance);
  Hud().Click_Pause();  // nothing left to switch off
  EXPECT_TRUE(Hud().isPaused);
}

TEST_F(Look, HandsSitAtTheirPointAndTurnTowardsTheAimWithALag) {
  LaunchLook();
  auto* hands = Object("hands")->AddComponent<Varkhold::FPS_HandRotator>();
  hands->positionTarget = head;
  hands->target = Object("floor");  // down and away from the view target
  world->Step();
  EXPECT_NEAR(glm::distance(Object("hands")->transform.Position(), head->transform.Position()), 0, 1e-4);
  // The aim runs from the view target to the floor. Both vectors have length 1, so their dot
  // product is 1 when the hands point straight along it, and 0.99 is about 8 degrees off.
  const engine::Vector3 down =
      glm::normalize(Object("floor")->transform.Position() - head->transform.Position());
  float last = glm::dot(Object("hands")->transform.Forward(), down);
  EXPECT_LT(last, 0.99f);  // lagging: not there after one frame
  for (int frame = 0; frame < 120; ++frame) world->Step();
  EXPECT_GT(glm::dot(Object("hands")->transform.Forward(), down), 0.99f);
  EXPECT_EQ(Varkhold::FPS_HandRotator::Instance.Get(), hands);
}

}  // namespace
