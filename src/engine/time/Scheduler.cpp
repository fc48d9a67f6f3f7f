/*
 * Runs coroutine sequences and delayed calls against game time and real time. Start puts a
 * coroutine in a slot, Resume runs it until an awaiter parks it in the queue that fits its wait,
 * and RunDue resumes what has come due. Queue entries carry the slot's token and handles its
 * generation, so those left over from an ended wait or sequence no longer match. Sequences,
 * predicates and callbacks may call back into the scheduler and grow its vectors, so references
 * into them must not be held across such calls.
 */
#include "engine/time/Scheduler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Set only while Resume is inside a coroutine; this is how an awaiter finds the scheduler running
// it.
thread_local Scheduler* activeScheduler = nullptr;
}

void Task::promise_type::unhandled_exception() {
  std::fputs("a timed sequence let an exception escape; game logic must not throw\n", stderr);
  std::abort();
}

void WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
  Scheduler* s = Scheduler::Active();
  ENGINE_ASSERT(s, "Wait() awaited outside a sequence started with StartSequence");
  s->SuspendCurrent(h, seconds, realtime);
}
void NextFrameAwaiter::await_suspend(std::coroutine_handle<> h) {
  Scheduler* s = Scheduler::Active();
  ENGINE_ASSERT(s, "NextFrame() awaited outside a sequence started with StartSequence");
  s->SuspendCurrentNextFrame(h);
}
void WaitUntilAwaiter::await_suspend(std::coroutine_handle<> h) {
  Scheduler* s = Scheduler::Active();
  ENGINE_ASSERT(s, "WaitUntil() awaited outside a sequence started with StartSequence");
  s->SuspendCurrentUntil(h, std::move(predicate));
}

Scheduler* Scheduler::Active() { return activeScheduler; }

Scheduler::Scheduler(Clock& clock) : clock_(clock) {}

Scheduler::~Scheduler() {
  for (auto& seq : sequences_)
    if (seq.root) seq.root.destroy();
}

// Packs the generation into the high half and index + 1 into the low half, so 0 can mean "no
// sequence". Slot 0 in generation 1 gives 0x100000001.
SequenceHandle Scheduler::HandleOf(std::uint32_t index) const {
  return (static_cast<std::uint64_t>(sequences_[index].generation) << 32) | (index + 1);
}

// Null for 0, an index out of range, a free slot, or a generation that has moved on. The pointer
// holds only until sequences_ grows.
Scheduler::Sequence* Scheduler::Lookup(SequenceHandle handle) {
  std::uint32_t index = static_cast<std::uint32_t>(handle & 0xFFFFFFFFu);
  if (index == 0 || index > sequences_.size()) return nullptr;
  Sequence& seq = sequences_[index - 1];
  if (seq.state == State::Free || seq.generation != static_cast<std::uint32_t>(handle >> 32))
    return nullptr;
  return &seq;
}

const Scheduler::Sequence* Scheduler::Lookup(SequenceHandle handle) const {
  return const_cast<Scheduler*>(this)->Lookup(handle);
}

// Runs the sequence up to its first wait before returning, so the handle may already be out of
// date when the caller gets it. Returns 0 when nothing was started; the unreleased Task then
// destroys its frame.
SequenceHandle Scheduler::Start(Component& owner, Task task) {
  if (!task.Valid() || task.Done()) return 0;
  if (owner.IsDestroying() || !owner.gameObject.ActiveInHierarchy()) {
    Log("StartSequence ignored: \"" + owner.gameObject.Path() + "\" is inactive or destroyed");
    return 0;
  }
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(sequences_.size());
    sequences_.emplace_back();
  }
  Sequence& seq = sequences_[index];
  seq.root = task.Release();
  seq.leaf = seq.root;
  seq.owner = &owner;
  seq.state = State::Running;
  seq.stopRequested = false;
  ++liveSequences_;
  SequenceHandle handle = HandleOf(index);
  // Must come before Resume: a sequence that finishes at once has Free remove the handle from this
  // list.
  owner.sequences_.push_back(handle);
  Resume(index);
  return handle;
}

// Saves and restores the current sequence around the resume, since a running sequence may start
// another, which runs nested inside it.
void Scheduler::Resume(std::uint32_t index) {
  Sequence* seq = &sequences_[index];
  seq->state = State::Running;
  ++seq->runDepth;
  Scheduler* previousScheduler = activeScheduler;
  bool hadCurrent = hasCurrent_;
  std::uint32_t previousIndex = currentIndex_;
  activeScheduler = this;
  hasCurrent_ = true;
  currentIndex_ = index;
  std::coroutine_handle<> leaf = seq->leaf;
  leaf.resume();
  // The vector may have grown while the sequence ran (it may start others): index, never hold.
  seq = &sequences_[index];
  hasCurrent_ = hadCurrent;
  currentIndex_ = previousIndex;
  activeScheduler = previousScheduler;
  --seq->runDepth;
  // Waits until no resume of this slot is left on the stack, because a coroutine frame must not be
  // destroyed while it executes.
  if (seq->runDepth == 0 && (seq->root.done() || seq->stopRequested)) Free(index);
}

// Empties the slot before destroying the frame, so a destructor that starts a sequence can reuse
// it. The handle is built first because it contains the generation raised below. The token is
// raised and never reset, so old queue entries do not match the slot's next sequence.
void Scheduler::Free(std::uint32_t index) {
  Sequence& seq = sequences_[index];
  SequenceHandle handle = HandleOf(index);
  Task::Handle root = seq.root;
  seq.root = {};
  if (seq.owner) {
    auto& list = seq.owner->sequences_;
    list.erase(std::remove(list.begin(), list.end(), handle), list.end());
  }
  seq.owner = nullptr;
  seq.state = State::Free;
  seq.predicate = nullptr;
  ++seq.generation;
  ++seq.token;
  freeSlots_.push_back(index);
  --liveSequences_;
  // Destroying the frame runs the destructors of its locals, which may call back into us.
  if (root) root.destroy();
}

void Scheduler::Stop(SequenceHandle handle) {
  Sequence* seq = Lookup(handle);
  if (!seq) return;
  // A sequence stopped by itself or by code it calls is only flagged; Resume frees it once control
  // comes back.
  if (seq->runDepth > 0) {
    seq->stopRequested = true;
    return;
  }
  Free(static_cast<std::uint32_t>((handle & 0xFFFFFFFFu) - 1));
}

void Scheduler::StopAll(Component& owner) {
  // Works on a copy, because Free erases from the owner's list.
  std::vector<SequenceHandle> handles = owner.sequences_;
  for (SequenceHandle h : handles) Stop(h);
}

bool Scheduler::IsRunning(SequenceHandle handle) const {
  const Sequence* seq = Lookup(handle);
  return seq && !seq->stopRequested;
}

// Each wait raises the token, which makes entries for earlier waits of this slot stale. Callers
// read the token after Park so their entry carries the new value.
void Scheduler::Park(std::coroutine_handle<> leaf, State state) {
  ENGINE_ASSERT(hasCurrent_, "a wait was awaited outside a running sequence");
  Sequence& current = sequences_[currentIndex_];
  current.leaf = leaf;
  current.state = state;
  ++current.token;
}

void Scheduler::SuspendCurrent(std::coroutine_handle<> leaf, double seconds, bool realtime) {
  Park(leaf, realtime ? State::WaitReal : State::WaitGame);
  double base = realtime ? clock_.unscaledTime : clock_.time;
  Timed entry{base + std::max(0.0, seconds), order_++, currentIndex_, sequences_[currentIndex_].token};
  (realtime ? realQueue_ : gameQueue_).push(entry);
}

void Scheduler::SuspendCurrentNextFrame(std::coroutine_handle<> leaf) {
  Park(leaf, State::WaitFrame);
  nextFrame_.push_back({currentIndex_, sequences_[currentIndex_].token});
}

void Scheduler::SuspendCurrentUntil(std::coroutine_handle<> leaf, std::function<bool()> predicate) {
  Park(leaf, State::WaitPredicate);
  sequences_[currentIndex_].predicate = std::move(predicate);
  predicates_.push_back({currentIndex_, sequences_[currentIndex_].token});
}

namespace {
// Frame times add up with rounding error; a wait that ends within this of "now" is due, so
// ten 0.05 s frames reach a 0.5 s wait.
constexpr double kDueSlack = 1e-6;
}  // namespace

// Entries made since the pass began go to `later` and return to the queue afterwards. With
// passLimit_ 7, a Wait(0) registered as order 7 is already due; pushing it straight back would
// keep this loop from ending.
void Scheduler::RunTimed(TimedQueue& queue, double now) {
  now += kDueSlack;
  std::vector<Timed> later;
  while (!queue.empty() && queue.top().due <= now) {
    Timed entry = queue.top();
    queue.pop();
    if (entry.order >= passLimit_) {
      later.push_back(entry);
      continue;
    }
    Sequence& seq = sequences_[entry.index];
    if (seq.state == State::Free || seq.token != entry.token || seq.stopRequested) continue;
    Resume(entry.index);
  }
  for (const Timed& entry : later) queue.push(entry);
}

// Frame waits run first, then predicates, game-time waits, real-time waits and delayed calls. Each
// list is swapped out before its loop, so entries added during the loop go to the next pass.
void Scheduler::RunDue() {
  passLimit_ = order_;

  std::vector<Waiting> frame;
  frame.swap(nextFrame_);
  for (const Waiting& w : frame) {
    Sequence& seq = sequences_[w.index];
    if (seq.state == State::WaitFrame && seq.token == w.token && !seq.stopRequested) Resume(w.index);
  }

  std::vector<Waiting> waiting;
  waiting.swap(predicates_);
  for (const Waiting& w : waiting) {
    Sequence& seq = sequences_[w.index];
    if (seq.state != State::WaitPredicate || seq.token != w.token || seq.stopRequested) continue;
    // Copy: the predicate may end the sequence.
    std::function<bool()> predicate = seq.predicate;
    if (predicate()) {
      // Fetched again by index, since the predicate may have started sequences and moved the
      // vector.
      Sequence& again = sequences_[w.index];
      if (again.state == State::WaitPredicate && again.token == w.token) {
        again.predicate = nullptr;
        Resume(w.index);
      }
    } else {
      predicates_.push_back(w);
    }
  }

  RunTimed(gameQueue_, clock_.time);
  RunTimed(realQueue_, clock_.unscaledTime);
  RunDelayed();
  passLimit_ = UINT64_MAX;
}

void Scheduler::Invoke(Component& target, std::string_view operation, double delay,
                       double repeatSeconds) {
  const OperationInfo* op = target.Type() ? target.Type()->FindOperation(operation) : nullptr;
  if (!op) {
    Log("Invoke: " + target.TypeName() + " has no registered operation \"" + std::string(operation) +
        "\"");
    return;
  }
  Delayed d;
  d.target = Ref<Component>(&target);
  d.key = &target;
  d.operation = std::string(operation);
  d.op = op;
  d.due = clock_.time + std::max(0.0, delay);
  d.repeat = repeatSeconds;
  d.order = order_++;
  delayed_.push_back(std::move(d));
}

void Scheduler::After(double gameSeconds, std::function<void()> callback) {
  Delayed d;
  d.callback = std::move(callback);
  d.due = clock_.time + std::max(0.0, gameSeconds);
  d.order = order_++;
  delayed_.push_back(std::move(d));
}

void Scheduler::RunDelayed() {
  // Due calls run in the order they come due; ties keep the order they were made in.
  std::vector<std::size_t> due;
  for (std::size_t i = 0; i < delayed_.size(); ++i) {
    const Delayed& d = delayed_[i];
    if (!d.cancelled && d.order < passLimit_ && d.due <= clock_.time + kDueSlack) due.push_back(i);
  }
  std::sort(due.begin(), due.end(), [&](std::size_t a, std::size_t b) {
    const Delayed &x = delayed_[a], &y = delayed_[b];
    return x.due != y.due ? x.due < y.due : x.order < y.order;
  });
  for (std::size_t i : due) {
    // Index stays valid: entries are only appended while calls run, and removed below.
    if (delayed_[i].cancelled) continue;
    if (delayed_[i].callback) {
      // Moved out before the call, since the callback may append to delayed_ and move its storage.
      auto callback = std::move(delayed_[i].callback);
      delayed_[i].cancelled = true;
      callback();
      continue;
    }
    Component* target = delayed_[i].target.Get();
    if (!target || target->IsDestroying()) {
      delayed_[i].cancelled = true;
      continue;
    }
    const OperationInfo* op = delayed_[i].op;
    // Rescheduled before the call, so a CancelInvoke made by the operation itself sticks. Missed
    // beats are not made up: with due 1.0, repeat 0.1 and the clock at 1.35, the next beat 1.1 is
    // already past, so due becomes just after 1.35 and the operation runs once.
    if (delayed_[i].repeat >= 0) {
      // A zero rate would spin; it runs once per frame instead.
      delayed_[i].due += std::max(delayed_[i].repeat, 1e-9);
      if (delayed_[i].due <= clock_.time) delayed_[i].due = clock_.time + 1e-9;
      delayed_[i].order = order_++;
    } else {
      delayed_[i].cancelled = true;
    }
    op->call(*target, OpArg{});
  }
  std::erase_if(delayed_, [](const Delayed& d) { return d.cancelled; });
}

// Only marks entries, because it may be called while RunDelayed holds indices into the list;
// RunDelayed erases them at its end.
void Scheduler::CancelInvoke(const Component& target, std::string_view operation) {
  for (auto& d : delayed_)
    if (d.key == &target && d.target.Get() == &target && d.operation == operation) d.cancelled = true;
}

void Scheduler::CancelInvokes(const Component& target) {
  for (auto& d : delayed_)
    if (d.key == &target && !d.callback) d.cancelled = true;
}

bool Scheduler::IsInvoking(const Component& target, std::string_view operation) const {
  for (const auto& d : delayed_)
    if (!d.cancelled && d.key == &target && d.target.Get() == &target && d.operation == operation)
      return true;
  return false;
}

bool Scheduler::IsInvoking(const Component& target) const {
  for (const auto& d : delayed_)
    if (!d.cancelled && d.key == &target && d.target.Get() == &target && !d.callback) return true;
  return false;
}

}  // namespace engine
