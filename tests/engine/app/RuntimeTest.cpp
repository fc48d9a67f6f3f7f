// The frame loop's own duties: callbacks from other threads, fixed steps, quitting.
#include <gtest/gtest.h>

#include <thread>

#include "engine/Engine.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

TEST(RuntimeTest, CallbacksPostedFromOtherThreadsRunOnTheMainThreadAtTheNextFrame) {
  TestWorld world;
  auto mainThread = std::this_thread::get_id();
  int ran = 0;
  std::thread::id ranOn;
  std::thread worker([&] {
    // The lambda captures locals by reference, which works because they outlive the single step
    // that runs it.
    Runtime::Current().queue.Post([&] {
      ++ran;
      ranOn = std::this_thread::get_id();
    });
  });
  // Joining first means the plain int can be read here without a data race.
  worker.join();
  EXPECT_EQ(ran, 0) << "never inside the call that posted it";
  world.Step();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(ranOn, mainThread);
}

class FixedCounter : public Component {
 public:
  int steps = 0;
  void FixedUpdate() override {
    ++steps;
    // Inside a fixed step DeltaTime reports the 0.02 s step, not the 0.05 s frame.
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02f);
  }
};

TEST(RuntimeTest, FixedStepsFollowGameTimeAndStopAtTimeScaleZero) {
  TestWorld world("", 0.05);
  auto* c = CreateObject("C")->AddComponent<FixedCounter>();
  world.Step(20);  // one second of game time
  // 20 frames of 0.05 s give 1 s, and 1 / 0.02 = 50 steps.
  EXPECT_EQ(c->steps, 50);
  Time::SetTimeScale(0);
  world.Step(20);
  EXPECT_EQ(c->steps, 50);
  EXPECT_EQ(Time::FrameCount(), 40);
  // Unscaled time ignores the zero scale: 40 frames of 0.05 s.
  EXPECT_NEAR(Time::UnscaledTime(), 2.0f, 1e-4);
}

TEST(RuntimeTest, QuitEndsTheRunAfterTheFrame) {
  TestWorld world;
  world.Rt().queue.Post([] { Application::Quit(); });
  // 100 is only an upper bound; the posted quit ends the run after frame one.
  world.Rt().Run(100);
  EXPECT_EQ(Time::FrameCount(), 1);
}

}  // namespace
