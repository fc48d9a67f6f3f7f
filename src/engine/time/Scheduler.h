// Scheduler: runs timed sequences (coroutines), delayed calls by name and engine timers.
//
// - Game-time waits stand still at time scale 0; realtime waits run on.
// - A wait or delayed call registered while the due work of a frame runs is never resumed in
//   that same pass, so `while (true) co_await Wait(0)` advances one frame per loop.
// - Sequences are owned by their component; the World drops them when the object is
//   deactivated or destroyed. A sequence stopped while it runs ends at its next wait.
#pragma once

#include <coroutine>
#include <cstdint>
#include <deque>
#include <functional>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Task.h"
#include "engine/time/Time.h"

namespace engine {

struct OperationInfo;

class Scheduler {
 public:
  explicit Scheduler(Clock& clock);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  SequenceHandle Start(Component& owner, Task task);
  void Stop(SequenceHandle handle);
  void StopAll(Component& owner);
  bool IsRunning(SequenceHandle handle) const;
  std::size_t RunningCount() const { return liveSequences_; }

  // Delayed calls of registered operations. repeatSeconds < 0 means once.
  void Invoke(Component& target, std::string_view operation, double delay, double repeatSeconds);
  void CancelInvoke(const Component& target, std::string_view operation);
  void CancelInvokes(const Component& target);
  bool IsInvoking(const Component& target, std::string_view operation) const;
  bool IsInvoking(const Component& target) const;

  // Runs `callback` once `gameSeconds` of game time have passed (engine use: delayed destroy).
  void After(double gameSeconds, std::function<void()> callback);

  // Runs everything due this frame.
  void RunDue();

  // Used by the awaiters.
  void SuspendCurrent(std::coroutine_handle<> leaf, double seconds, bool realtime);
  void SuspendCurrentNextFrame(std::coroutine_handle<> leaf);
  void SuspendCurrentUntil(std::coroutine_handle<> leaf, std::function<bool()> predicate);
  static Scheduler* Active();

 private:
  enum class State : std::uint8_t { Free, Running, WaitGame, WaitReal, WaitFrame, WaitPredicate };
  struct Sequence {
    Task::Handle root;
    std::coroutine_handle<> leaf;
    Component* owner = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t token = 0;
    std::uint32_t runDepth = 0;
    bool stopRequested = false;
    State state = State::Free;
    std::function<bool()> predicate;
  };
  struct Timed {
    double due;
    std::uint64_t order;
    std::uint32_t index;
    std::uint32_t token;
    bool operator>(const Timed& o) const { return due != o.due ? due > o.due : order > o.order; }
  };
  // Waits come due in time order. Most arrive in that order already (many sequences waiting
  // the same time, one after another), so those queue up in a plain line and only the rest pay
  // for the heap; the earliest of the two fronts is next.
  class TimedQueue {
   public:
    bool empty() const { return line_.empty() && heap_.empty(); }
    const Timed& top() const { return FromLine() ? line_.front() : heap_.top(); }
    void pop() { FromLine() ? line_.pop_front() : heap_.pop(); }
    void push(const Timed& t) {
      if (line_.empty() || !(line_.back() > t))
        line_.push_back(t);
      else
        heap_.push(t);
    }

   private:
    bool FromLine() const { return !line_.empty() && (heap_.empty() || heap_.top() > line_.front()); }
    std::deque<Timed> line_;
    std::priority_queue<Timed, std::vector<Timed>, std::greater<Timed>> heap_;
  };
  struct Waiting {
    std::uint32_t index;
    std::uint32_t token;
  };
  struct Delayed {
    Ref<Component> target;
    const Component* key = nullptr;  // identity for cancel, valid while target lives
    std::string operation;
    const OperationInfo* op = nullptr;
    std::function<void()> callback;
    double due = 0;
    double repeat = -1;
    std::uint64_t order = 0;
    bool cancelled = false;
  };

  SequenceHandle HandleOf(std::uint32_t index) const;
  Sequence* Lookup(SequenceHandle handle);
  const Sequence* Lookup(SequenceHandle handle) const;
  void Resume(std::uint32_t index);
  void Free(std::uint32_t index);
  void Park(std::coroutine_handle<> leaf, State state);
  void RunTimed(TimedQueue& queue, double now);
  void RunDelayed();

  Clock& clock_;
  std::vector<Sequence> sequences_;
  std::vector<std::uint32_t> freeSlots_;
  std::size_t liveSequences_ = 0;
  TimedQueue gameQueue_;
  TimedQueue realQueue_;
  std::vector<Waiting> nextFrame_;
  std::vector<Waiting> predicates_;
  std::vector<Delayed> delayed_;
  std::uint64_t order_ = 0;
  std::uint64_t passLimit_ = UINT64_MAX;
  bool hasCurrent_ = false;
  std::uint32_t currentIndex_ = 0;
};

}  // namespace engine
