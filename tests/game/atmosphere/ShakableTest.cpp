/*
 * Shakes a static jar and a dynamic crate and checks the motion frame by frame. A shake swings the
 * object about its place of creation, with an amplitude that shrinks each frame until it is set to
 * zero. The jar tests give the exact offsets, the length and the return to rest; the crate test
 * shows that the shake overrides physics while it lasts and lets go afterwards. Positions are read
 * after a world step, since that is when the shake moves the object.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "game/atmosphere/ScareRoomFixture.h"
#include "game/atmosphere/Shakable_Object.h"

namespace {

using scare_testing::Box;
using scare_testing::json;
using scare_testing::Placed;
using Varkhold::Shakable_Object;

// The places of creation, which every offset below is measured from. The crate is 0.5 high, so y =
// 0.25 rests it on the floor.
const engine::Vector3 kJar{2, 1, 3}, kCrate{-2, 0.25f, 3};

class Shaking : public scare_testing::ScareRoom {
 protected:
  void SetUp() override {
    Open({Placed("jar", {kJar.x, kJar.y, kJar.z},
                 json::array({Box({0.2f, 0.2f, 0.2f}), {{"type", "Shakable_Object"}}})),
          Placed("crate", {kCrate.x, kCrate.y, kCrate.z},
                 json::array({Box({0.5f, 0.5f, 0.5f}),
                              {{"type", "Rigidbody"}, {"mass", 5}},
                              {{"type", "Shakable_Object"}}}))});
  }
  Shakable_Object& Loose(const char* id) const { return Get<Shakable_Object>(id); }
  engine::Vector3 At(const char* id) const { return Object(id)->transform.Position(); }
  // Steps until the shake has ended; the number of frames it took, or -1.
  int FramesUntilStill(const char* id) {
    // The amplitude is compared with exactly 0 because the end of a shake sets it so; shrinking
    // alone would not get there within these 999 frames.
    for (int frames = 1; frames < 1000; ++frames) {
      world->Step();
      if (Loose(id).amount == 0) return frames;
    }
    return -1;
  }
};

TEST_F(Shaking, SlidesAlongTheWorldDiagonalAndShrinksTwoAndAHalfPercentAFrame) {
  Shakable_Object& jar = Loose("jar");
  EXPECT_VEC3_NEAR(jar.startingPos, kJar, 1e-6f);
  EXPECT_EQ(jar.amount, 0);
  jar.Shake();
  const float start = jar.amount;
  EXPECT_EQ(std::abs(start), 0.1f);

  float widest = 0;
  for (int frame = 1; frame <= 30; ++frame) {
    // Read before the step: a frame places the object with the current amplitude and shrinks it
    // afterwards.
    const float before = jar.amount;
    world->Step();
    const engine::Vector3 offset = At("jar") - kJar;
    EXPECT_NEAR(offset.x, before * std::sin(engine::Time::GameTime() * jar.speed), 1e-5) << frame;
    EXPECT_NEAR(offset.y, 0.5f * offset.x, 1e-5) << frame;
    EXPECT_NEAR(offset.z, offset.x, 1e-5) << frame;
    EXPECT_NEAR(jar.amount, start * std::pow(0.975f, frame), 1e-6) << frame;
    widest = std::max(widest, std::abs(offset.x));
  }
  EXPECT_GT(widest, 0.06f) << "it visibly moves";
}

TEST_F(Shaking, EndsOnceTheAmplitudeIsBelowAMillimetreBackAtItsPlaceAndLeavesTheObjectAlone) {
  Loose("jar").Shake();
  // After 181 frames the amplitude is about 1.02 mm, after 182 about 0.997 mm.
  const int frames = FramesUntilStill("jar");
  // 0.1 m shrinks below 1 mm after 182 frames of 2.5 %.
  EXPECT_EQ(frames, 182);
  EXPECT_VEC3_NEAR(At("jar"), kJar, 0);
  Object("jar")->transform.SetPosition({5, 1, 5});
  world->Step(5);
  EXPECT_VEC3_NEAR(At("jar"), engine::Vector3(5, 1, 5), 0);  // no longer placed by the shake
}

// On real physics: the crate is a dynamic body resting on the floor.
TEST_F(Shaking, APushedObjectJumpsBackWhenShakenIsPinnedMeanwhileAndIsFreeOnceItEnds) {
  auto& body = Get<engine::Rigidbody>("crate");
  Seconds(0.3);
  body.SetVelocity({3, 0, 0});
  Seconds(0.5);
  EXPECT_GT(At("crate").x, kCrate.x + 0.3f) << "pushed away by physics";

  Loose("crate").Shake();
  world->Step();
  // At full amplitude the offset is at most (0.1, 0.05, 0.1), which is 0.15 long.
  EXPECT_LT(glm::distance(At("crate"), kCrate), 0.16f) << "back about its place of creation";
  for (int i = 0; i < 25; ++i) {
    // The push is renewed each frame, so a shake that merely started from the right place would
    // drift off. By now the amplitude is at most 0.0975, hence the 0.1 bound.
    body.SetVelocity({5, 0, 0});
    world->Step();
    EXPECT_LT(std::abs(At("crate").x - kCrate.x), 0.1f) << "physics cannot move it while it shakes";
  }
  ASSERT_GT(FramesUntilStill("crate"), 0);
  EXPECT_NEAR(At("crate").x, kCrate.x, 1e-4);
  Seconds(0.3);
  body.SetVelocity({3, 0, 0});
  Seconds(0.5);
  EXPECT_GT(At("crate").x, kCrate.x + 0.3f) << "free again";
}

}  // namespace
