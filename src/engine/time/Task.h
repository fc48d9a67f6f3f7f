// Task: a timed sequence written as a C++20 coroutine.
//
//   engine::Task Door::Slam() {
//     co_await engine::Wait(0.5f);   // game time; stands still at time scale 0
//     TryToOpen();
//   }
//   StartSequence(Slam());
//
// - A Task does nothing until started with Component::StartSequence (or awaited from another
//   Task, which runs it to completion before going on).
// - Awaitables: Wait(seconds), WaitRealtime(seconds), NextFrame(), WaitUntil(predicate).
// - After every co_await, re-check any Ref you hold: the world may have changed.
// - g++ 12 destroys a capturing lambda written inside a co_await expression twice (a shared
//   capture loses a count each time): build the awaiter first, `auto ready = WaitUntil(...);
//   co_await ready;`, or loop over NextFrame().
// - Exceptions must not escape a Task.
#pragma once

#include <coroutine>
#include <functional>
#include <utility>

namespace engine {

struct SequenceState;

class Task {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;
    Task get_return_object() { return Task{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        if (auto next = h.promise().continuation) return next;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a Task from another Task runs it as a nested step.
  bool await_ready() const noexcept { return Done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept {
    handle_.promise().continuation = caller;
    return handle_;
  }
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Awaiters. They may only be awaited inside a sequence started with StartSequence.
struct WaitAwaiter {
  double seconds;
  bool realtime;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}
};
struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}
};
struct WaitUntilAwaiter {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}
};

// Waits `seconds` of game time (resumes in the first frame whose game time reaches the end).
inline WaitAwaiter Wait(float seconds) { return {seconds, false}; }
// Waits `seconds` of unscaled time; runs on at time scale 0.
inline WaitAwaiter WaitRealtime(float seconds) { return {seconds, true}; }
// Resumes in the next frame's sequence step.
inline NextFrameAwaiter NextFrame() { return {}; }
// Resumes in the first frame (checked once per frame) where the predicate holds.
inline WaitUntilAwaiter WaitUntil(std::function<bool()> predicate) { return {std::move(predicate)}; }

}  // namespace engine
