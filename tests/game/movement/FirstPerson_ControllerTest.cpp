/*
 * Drives a first-person controller through a simulated world and checks its speeds, stamina,
 * crouching, jumping, keyboard handling and the push it gives to rigid bodies. Tests feed input
 * through joystick values, the controller's own methods or key events, advance time at 60 frames a
 * second, then read the resulting state. Input is installed only after the launch, because a
 * launch replaces the world it belongs to. The push tests skip walking and hand a made-up
 * collision straight to the pushing component.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "game/movement/MovementFixture.h"

namespace {

using movement_testing::json;
using movement_testing::MovementFixture;

class Walker : public MovementFixture {};

// A full stamina of 100 drains at 25 a second: after 3.9 s about 2.5 is left and the speed is
// still 6, and by 4.2 s it has run out and stays clamped at exactly 0. Each time is chosen just to
// one side of the 4 s mark, so frame rounding cannot flip the result.
TEST_F(Walker, SprintLastsFourSecondsBreathesOnceAndRefillsInTenAfterRelease) {
  LaunchWalker();
  Stick(0, 1);
  controller->Sprint();
  Seconds(3.9);
  EXPECT_GT(controller->Stamina, 0);
  EXPECT_NEAR(HorizontalSpeed(), 6, 0.05);
  EXPECT_EQ(Breaths(), 0);
  Seconds(0.3);
  EXPECT_EQ(controller->Stamina, 0);
  EXPECT_EQ(Breaths(), 1);
  EXPECT_FLOAT_EQ(Fill("Slider_Stamina"), 0);
  // Still sprinting at 0: walking speed, no recovery, no further breath.
  Seconds(1);
  EXPECT_EQ(controller->Stamina, 0);
  EXPECT_NEAR(HorizontalSpeed(), 4, 0.05);
  EXPECT_EQ(Breaths(), 1);

  // Sprint() is a toggle, so this second call ends the sprint and lets recovery begin. Stamina
  // returns at 10 a second: about 99 after 9.9 s, then clamped at 100 just past 10 s.
  controller->Sprint();
  Seconds(9.9);
  EXPECT_LT(controller->Stamina, 100);
  EXPECT_GT(controller->Stamina, 98);
  Seconds(0.2);
  EXPECT_EQ(controller->Stamina, 100);
  EXPECT_FLOAT_EQ(Fill("Slider_Stamina"), 1);
}

TEST_F(Walker, CrouchOverridesSprintWhileStaminaStillDrains) {
  LaunchWalker();
  Stick(0, 1);
  controller->Crouch();
  controller->Sprint();
  Seconds(1);
  // Crouching divides the walking speed of 4 by 1.5, giving about 2.67, and the sprint adds
  // nothing to it. One second still costs 25 stamina; the tolerance of 0.6 covers a frame's drain
  // of about 0.42.
  EXPECT_NEAR(HorizontalSpeed(), 4 / 1.5, 0.01);
  EXPECT_NEAR(controller->Stamina, 75, 0.6);
  EXPECT_EQ(controller->originalHeight, 1.25f);
  // The capsule bobs around the crouched height while walking.
  EXPECT_NEAR(Object("player")->GetComponent<engine::CharacterController>()->height, 1.25, 0.06);
}

TEST_F(Walker, DiagonalAndBarelyDeflectedInputMoveAtWalkingSpeed) {
  LaunchWalker();
  // Input gives a direction only, not a strength: (1, 1) must not reach 4 times the square root of
  // 2, and a deflection of 0.0001 must still give the full 4.
  for (auto [x, y] : {std::pair{1.f, 1.f}, std::pair{0.f, 1e-4f}, std::pair{-0.3f, 0.f}}) {
    Stick(x, y);
    Seconds(1);
    EXPECT_NEAR(HorizontalSpeed(), 4, 0.01) << x << "," << y;
  }
  Stick(0, 0);
  Seconds(1);
  EXPECT_NEAR(HorizontalSpeed(), 0, 0.01);
}

TEST_F(Walker, JumpGivesSixUpAndRearmsAfterOneSecondEvenInTheAir) {
  LaunchWalker(json::object(), /*floor=*/false);
  controller->Jump();
  EXPECT_FLOAT_EQ(controller->verticalVelocity(), 6);
  EXPECT_FALSE(controller->canJump);
  Seconds(0.5);
  const float falling = controller->verticalVelocity();
  // The second jump comes half a second after the first and must leave the falling speed
  // untouched. Another 0.52 s takes the total to 1.02 s, past the one-second rearm, while the
  // player has no floor to land on.
  controller->Jump();
  EXPECT_FLOAT_EQ(controller->verticalVelocity(), falling);
  Seconds(0.52);
  EXPECT_TRUE(controller->canJump);
  EXPECT_FALSE(controller->Grounded);
  controller->Jump();
  EXPECT_FLOAT_EQ(controller->verticalVelocity(), 6);
}

TEST_F(Walker, LevelRulesGateJumpCrouchAndSprint) {
  LaunchWalker({{"canJump", false}, {"canCrouch", false}, {"canSprint", false}});
  controller->Jump();
  controller->Crouch();
  controller->Sprint();
  // A jump that went through would have cleared this flag, so finding it still true shows that the
  // call was refused.
  EXPECT_TRUE(controller->canJump);
  EXPECT_FALSE(controller->isCrouching);
  EXPECT_FALSE(controller->isSprinting);
}

TEST_F(Walker, KeyboardSprintIsHeldWithShiftAndKeysActOnRelease) {
  LaunchWalker({{"controllerType", "PcAndConsole"}});
  engine::InstallInput(world->Rt());
  using engine::InputFeed;
  using engine::KeyCode;
  InputFeed::KeyDown(KeyCode::W);
  InputFeed::KeyDown(KeyCode::LeftShift);
  Seconds(1);
  EXPECT_TRUE(controller->isSprinting);
  EXPECT_NEAR(HorizontalSpeed(), 6, 0.05);
  InputFeed::KeyUp(KeyCode::LeftShift);
  world->Step();
  EXPECT_FALSE(controller->isSprinting);

  InputFeed::KeyDown(KeyCode::Space);
  InputFeed::KeyDown(KeyCode::LeftControl);
  world->Step();
  EXPECT_TRUE(controller->canJump);
  EXPECT_FALSE(controller->isCrouching);
  InputFeed::KeyUp(KeyCode::Space);
  InputFeed::KeyUp(KeyCode::LeftControl);
  world->Step();
  EXPECT_FALSE(controller->canJump);
  EXPECT_TRUE(controller->isCrouching);
  InputFeed::KeyDown(KeyCode::RightControl);
  world->Step();
  InputFeed::KeyUp(KeyCode::RightControl);
  world->Step();
  EXPECT_FALSE(controller->isCrouching);
  EXPECT_FLOAT_EQ(controller->originalHeight, 2);
}

// From rest the speed closes a sixth of its distance to the walking speed each frame at 60
// frames a second (the rate of 10 a second), in units a second, until it is within 0.1; after
// W is released the player keeps walking while the keyboard axis runs back to rest (a third of
// a second), then stands.
TEST_F(Walker, KeyboardWalkSpeedsUpSmoothlyAndStopsWhenTheAxisComesToRest) {
  LaunchWalker({{"controllerType", "PcAndConsole"}});
  engine::InstallInput(world->Rt());
  const engine::Vector3 start = Object("player")->transform.Position();
  engine::InputFeed::KeyDown(engine::KeyCode::W);
  float expected = 0;
  for (int frame = 1; frame <= 30; ++frame) {
    world->Step();
    // Mirrors the controller's easing: the first frames give 0.667, then 1.222. The gap of 4
    // shrinks by 5/6 a frame and first falls below 0.1 after frame 21, so frame 22 snaps to 4 and
    // 30 frames are enough to see it settle.
    expected = std::abs(4 - expected) > 0.1f ? expected + (4 - expected) / 6 : 4;
    ASSERT_NEAR(HorizontalSpeed(), expected, 0.01) << "frame " << frame;
  }
  EXPECT_NEAR(HorizontalSpeed(), 4, 1e-4);
  const float walked = Object("player")->transform.Position().z - start.z;
  EXPECT_GT(walked, 0) << "W walks forward";

  engine::InputFeed::KeyUp(engine::KeyCode::W);
  const engine::Vector3 released = Object("player")->transform.Position();
  int moving = 0;
  for (int frame = 0; frame < 30; ++frame) {
    world->Step();
    if (HorizontalSpeed() > 0) {
      EXPECT_NEAR(HorizontalSpeed(), 4, 1e-3) << "frame " << frame;
      ++moving;
    }
  }
  EXPECT_EQ(moving, 19) << "the axis is back at rest on the 20th frame";
  EXPECT_NEAR(glm::distance(Object("player")->transform.Position(), released), 4 * 19 / 60.0, 0.01);
}

class Push : public MovementFixture {
 protected:
  void SetUp() override {
    LaunchWalker();
    pusher = Object("player")->AddComponent<Varkhold::BasicRigid_BodyPush>();
    pusher->canPush = true;
    pusher->pushLayers.value = 1 << 3;
    world->Step();
  }
  // The same crate serves every case, so its velocity is zeroed here to keep one push from
  // carrying over into the next.
  engine::Rigidbody* Box(int layer, bool kinematic) {
    engine::GameObject* box = Object("crate");
    box->layer = layer;
    auto* body = box->GetComponent<engine::Rigidbody>();
    body->isKinematic = kinematic;
    body->SetVelocity({0, 0, 0});
    return body;
  }
  engine::ControllerColliderHit Hit(engine::Rigidbody* body, engine::Vector3 move) {
    engine::ControllerColliderHit hit;
    hit.rigidbody = body;
    hit.gameObject = &body->gameObject;
    hit.moveDirection = move;
    return hit;
  }
  Varkhold::BasicRigid_BodyPush* pusher = nullptr;
};

TEST_F(Push, OnlyLooseBodiesOnPushLayersWalkedIntoGetAHorizontalImpulse) {
  struct Case {
    int layer;
    bool kinematic;
    engine::Vector3 move;
    bool pushed;
  };
  // The cases with y of -0.29 and -0.31 sit on either side of the limit for downward movement. An
  // accepted push drops y without rescaling the rest, so a move of (0.6, -0.29, 0.6) gives 0.66
  // divided by the mass along both x and z.
  for (const Case& c : {Case{3, false, {1, 0, 0}, true}, Case{3, false, {0.6f, -0.29f, 0.6f}, true},
                        Case{3, true, {1, 0, 0}, false}, Case{0, false, {1, 0, 0}, false},
                        Case{3, false, {0.5f, -0.31f, 0.5f}, false}}) {
    engine::Rigidbody* body = Box(c.layer, c.kinematic);
    pusher->OnControllerColliderHit(Hit(body, c.move));
    const engine::Vector3 expected =
        c.pushed ? engine::Vector3{c.move.x, 0, c.move.z} * (1.1f / body->mass) : engine::Vector3{0};
    const engine::Vector3 got = body->Velocity();
    EXPECT_NEAR(got.x, expected.x, 1e-4) << c.layer << c.kinematic << c.move.y;
    EXPECT_NEAR(got.y, 0, 1e-4);
    EXPECT_NEAR(got.z, expected.z, 1e-4);
  }
}

}  // namespace
