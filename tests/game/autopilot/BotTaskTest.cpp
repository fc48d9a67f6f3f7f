// The bot's routines: frame by frame, nested, with results, and dropped cleanly midway.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/autopilot/BotTask.h"

using Varkhold::BotRoutine;
using Varkhold::BotTask;
using Varkhold::NextFrame;

namespace {

// What the routines did and how many Guards exist. Each test declares it before the routine that
// refers to it, so it outlives that routine.
struct Trace {
  std::vector<std::string> lines;
  int alive = 0;
};

// Counts itself in and out, so a frame destroyed twice (or never) shows.
struct Guard {
  Trace& trace;
  explicit Guard(Trace& t) : trace(t) { ++trace.alive; }
  Guard(const Guard& other) : trace(other.trace) { ++trace.alive; }
  ~Guard() { --trace.alive; }
};

// Logs one line per frame and then needs one more resume to return. `name` is taken by value so
// that the coroutine frame owns it; a reference to the caller's temporary could dangle across a
// suspension.
BotTask<bool> Steps(Trace& trace, std::string name, int frames, bool result) {
  Guard guard(trace);
  for (int i = 0; i < frames; ++i) {
    trace.lines.push_back(name + " " + std::to_string(i));
    co_await NextFrame();
  }
  co_return result;
}

// Awaits from inside a switch, so that a routine is suspended and resumed within a case.
BotTask<bool> Pick(Trace& trace, int which) {
  switch (which) {
    case 0:
      co_return co_await Steps(trace, "zero", 1, true);
    case 1:
      co_return co_await Steps(trace, "one", 2, false);
  }
  co_return false;
}

BotTask<bool> Outer(Trace& trace) {
  Guard guard(trace);
  if (const bool ok = co_await Steps(trace, "a", 2, true); !ok) co_return false;
  trace.lines.push_back("between");
  const bool picked = co_await Pick(trace, 1);
  trace.lines.push_back(picked ? "picked true" : "picked false");
  co_return co_await Steps(trace, "b", 1, true);
}

// Takes the predicate by value, so it lives in this routine's frame while it waits. It is asked
// before the first wait: one that already holds costs no frame.
BotTask<bool> Until(std::function<bool()> done) {
  while (!done()) co_await NextFrame();
  co_return true;
}

// The way routines hand predicates on (BotTask.h): a named lambda holding state of its own.
BotTask<bool> WaitOnCapture(Trace& trace, int frames) {
  Guard held(trace);
  auto count = std::make_shared<int>(0);
  // The counter is shared because the lambda is copied into Until's std::function, and it can be
  // raised although the lambda is not mutable.
  auto enough = [held = Guard(trace), count, frames] { return ++*count > frames; };
  co_return co_await Until(enough);
}

// Returns the number of resumes made, at most `most`, so a routine that never ends cannot hang the
// test.
int Play(BotRoutine& routine, int most) {
  int frames = 0;
  while (routine.Running() && frames < most) {
    routine.Resume();
    ++frames;
  }
  return frames;
}

}  // namespace

TEST(BotTask, NestedRoutinesRunAFrameAtATimeAndPassTheirResultsUp) {
  Trace trace;
  {
    BotRoutine routine(Outer(trace));
    // The six resumes reach: a 0; a 1; between and one 0; one 1; picked false and b 0; the end.
    // One routine's end and the next one's start share a frame.
    EXPECT_EQ(Play(routine, 50), 6);
    EXPECT_TRUE(routine.Finished());
    EXPECT_TRUE(routine.Result());
  }
  const std::vector<std::string> expected = {"a 0",   "a 1",          "between", "one 0",
                                             "one 1", "picked false", "b 0"};
  EXPECT_EQ(trace.lines, expected);
  EXPECT_EQ(trace.alive, 0);
}

TEST(BotTask, DroppingARoutineMidwayEndsEveryRoutineItWaitsOn) {
  // Covers a routine never started (0), one dropped at each of its five waits (1 to 5) and one
  // already ended (6).
  for (int frames = 0; frames < 7; ++frames) {
    Trace trace;
    {
      BotRoutine routine(Outer(trace));
      Play(routine, frames);
      EXPECT_EQ(trace.alive > 0, frames > 0 && frames < 6) << "after " << frames << " frames";
      routine = {};
      EXPECT_EQ(trace.alive, 0) << "dropped after " << frames << " frames";
    }
    EXPECT_EQ(trace.alive, 0);
  }
}

TEST(BotTask, StateCapturedByAPredicateLivesOnceWhetherTheRoutineEndsOrIsDropped) {
  for (int frames : {1, 3, 10}) {
    Trace trace;
    {
      BotRoutine routine(WaitOnCapture(trace, 4));
      Play(routine, frames);
      // With 4 frames to wait, the predicate first holds on its fifth call, so 1 and 3 drop the
      // routine midway and 10 lets it end.
      EXPECT_EQ(routine.Finished(), frames >= 5) << frames;
    }
    EXPECT_EQ(trace.alive, 0) << "after " << frames << " frames";
  }
}
