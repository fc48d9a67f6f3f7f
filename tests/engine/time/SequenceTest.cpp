// Timed sequences, delayed calls and the time scale.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/content/FieldCodec.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Test component whose sequences count their progress in its own fields. They are member
// coroutines and use the component after each wait, so resuming one after the component is freed
// would touch freed memory.
class Waiter : public Component {
 public:
  int gameDone = 0, realDone = 0, frames = 0, pings = 0, pongs = 0;
  // Set when a resumed sequence finds its component alive; a dead one would be a use-after-free
  // that ASan reports.
  int resumes = 0;

  // Invoke looks its target up by these operation names, not by the C++ method names. A method
  // left out here can't be called by delay.
  static void Register(TypeBuilder<Waiter>& t) {
    t.Field("pings", &Waiter::pings).Op("Ping", &Waiter::Ping).Op("Pong", &Waiter::Pong);
  }
  void Ping() { ++pings; }
  void Pong() { ++pongs; }

  Task GameWait(float seconds) {
    co_await Wait(seconds);
    ++resumes;
    ++gameDone;
  }
  Task RealWait(float seconds) {
    co_await WaitRealtime(seconds);
    ++realDone;
  }
  // Never finishes by itself, so it stays in the running count until the scheduler drops it.
  Task CountFrames() {
    while (true) {
      co_await NextFrame();
      ++frames;
    }
  }
  // Starts many sequences from inside a running one, so the scheduler's storage grows under it.
  Task Spawner(int count) {
    for (int i = 0; i < count; ++i) StartSequence(GameWait(0.05f));
    // The spawner waits as well, so it has to be resumed after the storage has grown; its own
    // increment proves that it survived.
    co_await Wait(0.05f);
    ++gameDone;
  }
  // Awaiting a task runs it to its end before going on, so the two waits add up to 0.2 s, or four
  // frames.
  Task Nested() {
    co_await GameWait(0.1f);
    co_await GameWait(0.1f);
  }
};

class SequenceTest : public ::testing::Test {
 protected:
  // Runs before each test, after the world is built. Tests that use Invoke depend on it, and the
  // registered name appears in the log message checked below.
  void SetUp() override { TypeRegistry::Global().Add<Waiter>("Test_Waiter"); }
  // One step is 0.05 s, which the step counts in the tests rely on.
  TestWorld world{"", 0.05};
  Waiter* Make(const char* name = "W") { return CreateObject(name)->AddComponent<Waiter>(); }
};

// Three waits of equal length start together, and just the real-time one may end while the time
// scale is zero. The frozen time must not be made up later: after the scale returns to 1, the full
// 0.2 s still has to pass, which takes four steps.
TEST_F(SequenceTest, TimeScaleZeroFreezesGameWaitsAndDelayedCallsButNotRealtimeWaits) {
  Waiter* w = Make();
  w->StartSequence(w->GameWait(0.2f));
  w->StartSequence(w->RealWait(0.2f));
  w->Invoke("Ping", 0.2f);
  Time::SetTimeScale(0);
  world.Step(10);  // half a second of real time
  EXPECT_EQ(w->gameDone, 0);
  EXPECT_EQ(w->pings, 0);
  EXPECT_EQ(w->realDone, 1);
  EXPECT_FLOAT_EQ(Time::GameTime(), 0.0f);

  Time::SetTimeScale(1);
  world.Step(3);
  EXPECT_EQ(w->gameDone, 0) << "0.15 s of game time is not yet 0.2 s";
  world.Step(1);
  EXPECT_EQ(w->gameDone, 1);
  EXPECT_EQ(w->pings, 1);
}

TEST_F(SequenceTest, NestedSequencesRunTopToBottomAndNextFrameAdvancesOnce) {
  Waiter* w = Make();
  w->StartSequence(w->Nested());
  w->StartSequence(w->CountFrames());
  world.Step(2);
  EXPECT_EQ(w->gameDone, 1);
  EXPECT_EQ(w->frames, 2);
  world.Step(2);
  EXPECT_EQ(w->gameDone, 2);
  EXPECT_EQ(w->frames, 4);
  // The one sequence left is the endless frame counter.
  EXPECT_EQ(world.Rt().scheduler.RunningCount(), 1u) << "the finished nested sequence is freed";
}

// The 100 started sequences and the spawner each add one, giving 101.
TEST_F(SequenceTest, ASequenceThatStartsManyOthersKeepsRunning) {
  Waiter* w = Make();
  w->StartSequence(w->Spawner(100));
  world.Step(2);
  EXPECT_EQ(w->gameDone, 101);
}

// Waits started out of time order, ties among them and waits that end in the same frame:
// they resume by when they end, ties in the order they were started.
TEST_F(SequenceTest, WaitsResumeInTheOrderTheyEndWhateverOrderTheyStartedIn) {
  std::vector<int> resumed;
  // A coroutine lambda keeps its captures in the closure object, not in the coroutine. This
  // variable must therefore live until the last wait has resumed, which it does as a local of the
  // test.
  auto wait = [&resumed](float seconds, int label) -> Task {
    co_await Wait(seconds);
    resumed.push_back(label);
  };
  Waiter* w = Make();
  // The index is the label. Indices 2 and 5 share 0.11 s and 1 and 7 share 0.12 s; later come 4 at
  // 0.20, then 0 and 3 at 0.30, and 6 at 0.50.
  const float starts[] = {0.30f, 0.12f, 0.11f, 0.30f, 0.20f, 0.11f, 0.50f, 0.12f};
  for (int i = 0; i < 8; ++i) w->StartSequence(wait(starts[i], i));
  world.Step(3);  // 0.15 s: the four waits of 0.11 and 0.12 s, all in this frame
  EXPECT_EQ(resumed, (std::vector<int>{2, 5, 1, 7}));
  world.Step(10);
  EXPECT_EQ(resumed, (std::vector<int>{2, 5, 1, 7, 4, 0, 3, 6}));
}

// Destroying and deactivating both drop a sequence for good. The deactivated object is switched on
// again after one frame, before its 0.1 s are over, so a sequence that was merely paused would
// resume and be counted.
TEST_F(SequenceTest, SequencesAreDroppedWhenTheirObjectIsDeactivatedOrDestroyed) {
  Waiter* keep = Make("Keep");
  Waiter* off = Make("Off");
  Waiter* gone = Make("Gone");
  for (Waiter* w : {keep, off, gone}) w->StartSequence(w->GameWait(0.1f));
  off->gameObject.SetActive(false);
  Destroy(&gone->gameObject);
  world.Step(1);  // gone is freed here
  off->gameObject.SetActive(true);
  world.Step(4);
  EXPECT_EQ(keep->gameDone, 1);
  EXPECT_EQ(off->gameDone, 0) << "a deactivated object's sequence never resumes";
  EXPECT_EQ(world.Rt().scheduler.RunningCount(), 0u);
}

// Disabling a component is weaker than deactivating its object: the wait still ends on time.
TEST_F(SequenceTest, DisablingOnlyTheComponentKeepsItsSequences) {
  Waiter* w = Make();
  w->StartSequence(w->GameWait(0.1f));
  w->SetEnabled(false);
  world.Step(3);
  EXPECT_EQ(w->gameDone, 1);
}

// Both sequences are equal, so a final count of 1 shows that the handle stopped one of them and
// left the other.
TEST_F(SequenceTest, StopSequenceStopsOneAndStartOnAnInactiveObjectIsRefused) {
  Waiter* w = Make();
  SequenceHandle a = w->StartSequence(w->GameWait(0.1f));
  w->StartSequence(w->GameWait(0.1f));
  w->StopSequence(a);
  world.Step(3);
  EXPECT_EQ(w->gameDone, 1);

  w->gameObject.SetActive(false);
  // Zero is the handle for a sequence that wasn't started.
  EXPECT_EQ(w->StartSequence(w->GameWait(0.1f)), 0u);
}

// One-shot and repeating calls are cancelled together. The ten steps run past the latest due time
// of 0.2 s, so any call that was left over would show up in the count.
TEST_F(SequenceTest, CancelInvokeCancelsEveryPendingCallOfThatNameOnly) {
  Waiter* w = Make();
  Waiter* other = Make("Other");
  w->Invoke("Ping", 0.1f);
  w->Invoke("Ping", 0.2f);
  w->InvokeRepeating("Ping", 0.1f, 0.1f);
  w->Invoke("Pong", 0.1f);
  other->Invoke("Ping", 0.1f);
  EXPECT_TRUE(w->IsInvoking("Ping"));
  w->CancelInvoke("Ping");
  EXPECT_FALSE(w->IsInvoking("Ping"));
  EXPECT_TRUE(w->IsInvoking("Pong"));
  world.Step(10);
  EXPECT_EQ(w->pings, 0);
  EXPECT_EQ(w->pongs, 1);
  EXPECT_EQ(other->pings, 1) << "another component's calls of the same name stay";
}

TEST_F(SequenceTest, InvokeRepeatingRepeatsAtItsRateAndStopsWithItsComponent) {
  Waiter* w = Make();
  w->InvokeRepeating("Ping", 0.1f, 0.2f);
  world.Step(10);  // 0.5 s: calls at 0.1, 0.3, 0.5
  EXPECT_EQ(w->pings, 3);
  LogSink::StartCapture();
  // An unknown name is reported at the call itself, so the capture can end before the next step.
  w->Invoke("Missing", 0.1f);
  LogSink::StopCapture();
  EXPECT_EQ(LogSink::CountCaptured("Invoke: Test_Waiter has no registered operation \"Missing\""), 1);
  // The repeating call is still pending here, which is the point of the steps that follow.
  Destroy(w);
  world.Step(10);
  SUCCEED() << "no call reaches the destroyed component (ASan would report it)";
}

}  // namespace
