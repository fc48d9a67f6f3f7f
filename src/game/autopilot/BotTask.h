// BotTask: a routine of the autopilot that runs a share each frame, written top to bottom:
//
//   BotTask<bool> ReadNote(...) {
//     if (const bool ok = co_await Reach(item); !ok) co_return false;
//     controls.PressUse();
//     co_await NextFrame();
//     ...
//   }
//
// - `co_await NextFrame()` ends this frame's share; the routine goes on at the next
//   BotRoutine::Resume (the next frame). Frames count whatever the time scale: the bot keeps
//   acting while the game stands still (an open inventory, a note).
// - `co_await other()` runs the other routine to its end, frame by frame, and gives its result.
// - A routine starts when it is first awaited (or handed to a BotRoutine) and belongs to whoever
//   awaits it: dropping the outer routine drops every routine it is waiting on.
// - Two quirks of g++ 12 shape how routines are written:
//   * Await into a variable, never inside a condition: a routine with `if (co_await ...)` in it
//     silently never runs. `if (const bool ok = co_await Reach(item); !ok)` is safe.
//   * Write no lambda inside a co_await expression: its captures are destroyed twice. Name the
//     lambda first and pass the name.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

#include "engine/base/Assert.h"

namespace Varkhold {

class BotRoutine;

namespace detail {
// The routine being resumed (set by BotRoutine::Resume while it runs a frame's share).
inline BotRoutine* resuming = nullptr;
}  // namespace detail

template <class T = bool>
class [[nodiscard]] BotTask {
 public:
  struct promise_type {
    T value{};
    std::coroutine_handle<> continuation;

    BotTask get_return_object() { return BotTask(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      struct Final {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
          if (auto next = h.promise().continuation) return next;
          return std::noop_coroutine();
        }
        void await_resume() noexcept {}
      };
      return Final{};
    }
    void return_value(T v) { value = std::move(v); }
    void unhandled_exception() { std::terminate(); }
  };

  BotTask(BotTask&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  BotTask& operator=(BotTask&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  BotTask(const BotTask&) = delete;
  BotTask& operator=(const BotTask&) = delete;
  ~BotTask() {
    if (handle_) handle_.destroy();
  }

  // Awaiting runs the routine (from its start) before the awaiting one goes on.
  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
    handle_.promise().continuation = awaiting;
    return handle_;
  }
  T await_resume() { return std::move(handle_.promise().value); }

  bool Done() const { return !handle_ || handle_.done(); }

 private:
  friend class BotRoutine;
  explicit BotTask(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> handle_;
};

// Runs a top-level routine one frame's share at a time.
class BotRoutine {
 public:
  BotRoutine() = default;
  explicit BotRoutine(BotTask<bool> task) : task_(std::move(task)), next_(task_.handle_) {}

  // Runs the routine until it next waits for a frame (or ends).
  void Resume() {
    if (!next_ || task_.Done()) return;
    BotRoutine* outer = std::exchange(detail::resuming, this);
    auto h = std::exchange(next_, {});
    h.resume();
    detail::resuming = outer;
  }
  bool Running() const { return !task_.Done(); }
  bool Finished() const { return task_.handle_ && task_.handle_.done(); }
  // The routine's result once finished.
  bool Result() const { return Finished() && task_.handle_.promise().value; }

 private:
  friend struct NextFrameAwaiter;
  BotTask<bool> task_{{}};
  std::coroutine_handle<> next_;
};

struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const noexcept {
    ENGINE_ASSERT(detail::resuming != nullptr, "NextFrame() awaited outside a BotRoutine");
    if (detail::resuming) detail::resuming->next_ = h;
  }
  void await_resume() const noexcept {}
};

// Ends this frame's share of the running routine.
inline NextFrameAwaiter NextFrame() {
  return {};
}

}  // namespace Varkhold
