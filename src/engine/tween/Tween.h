// Tweens: a property of a target moved from its current value to an end value over a duration
// along an ease curve; sequences of tweens, intervals and callbacks on one timeline.
//
//   Tween::To([&] { return x; }, [&](float v) { x = v; }, 10.0f, 0.5f)
//       .SetEase(Ease::OutBack).SetLoops(2, LoopType::Yoyo).OnComplete([] { ... });
//
// Rules of use:
// - A tween starts by itself: its start value is read when its delay is over, and it advances
//   from the frame after the one it was made in, once per frame in the tween phase (game time;
//   SetUpdate(true) for unscaled time, which runs on at time scale 0).
// - Finished and killed tweens are dropped by the system; a handle to one just reads inactive.
//   Keep handles as long as you like; copies refer to the same tween.
// - SetTarget(object) names the tween's target for Tweens::Kill(target) and ties the tween to
//   the object's life: once the object is destroyed the tween stops without touching it.
//   SetLink(object) ties it to one more object's life (the component whose callbacks it runs)
//   without changing its target.
// - A tween put into a Sequence belongs to it: the sequence's timeline drives it, its own delay
//   and update mode are ignored, and killing by target does not reach it.
// - Loops: a count, or -1 for endless. Restart replays from the start, Yoyo runs back and
//   forth (so an even count ends at the start), Incremental adds the change each cycle.
// - Callbacks run inside the tween phase; they may make, kill or complete tweens.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType { Restart, Yoyo, Incremental };
// How a rotation tween reaches its end angles: Fast takes the shortest way on each axis and never
// turns more than 180 degrees; FastBeyond360 runs the raw angle difference (may pass 360).
enum class RotateMode { Fast, FastBeyond360 };

namespace detail {

class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // Configuration.
  double duration = 0;
  double delay = 0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  bool unscaled = false;
  const void* target = nullptr;
  std::shared_ptr<Anchor> life;  // the target's anchor; cleared when the target dies
  std::shared_ptr<Anchor> link;  // another object the tween must not outlive
  std::function<void()> onUpdate, onStepComplete, onComplete;

  // State.
  bool killed = false;
  bool completed = false;
  bool started = false;
  bool paused = false;
  bool completeFired = false;
  TweenCore* parent = nullptr;  // the owning sequence
  long long createdFrame = -1;
  double delayElapsed = 0;
  double elapsed = 0;
  int cycle = 0;
  double lastPosition = -1;  // inside a sequence: the last local time it was moved to

  bool TargetAlive() const { return (!life || life->object) && (!link || link->object); }
  bool Endless() const { return loops < 0; }
  // Length of one run through every loop (one cycle when endless).
  double FullDuration() const { return Endless() ? duration : duration * loops; }

  // Advances by `dt` seconds (delay first). Fires OnComplete and marks the tween dead at the end.
  void Advance(double dt);
  // Moves to `position` seconds after the delay, firing step callbacks on the way.
  void Goto(double position);
  // Jumps to the end of the last cycle (of the current one when endless) and finishes.
  void Finish();
  void FireComplete();

 protected:
  // Reads the start value (once, when the tween first moves).
  virtual void Begin() {}
  // Shows the tween at time fraction `t` of cycle `cycleIndex`; `t` already runs backwards on
  // the return leg of a yoyo.
  virtual void Evaluate(float t, int cycleIndex) = 0;
  // A new cycle begins (sequences rewind their steps here).
  virtual void OnCycleStart(int cycleIndex) { (void)cycleIndex; }

 private:
  void ShowCycle(int cycleIndex, double local);
};

template <class V>
V LerpValue(const V& a, const V& b, float t) {
  if constexpr (std::is_same_v<V, Color>)
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  else
    return a + (b - a) * t;
}

template <class V>
class ValueTween final : public TweenCore {
 public:
  std::function<V()> getter;
  std::function<void(V)> setter;
  V start{}, end{};

 protected:
  void Begin() override { start = getter(); }
  void Evaluate(float t, int cycleIndex) override {
    V from = start, to = end;
    if (loopType == LoopType::Incremental && cycleIndex > 0) {
      // Each completed cycle shifts the run by the whole change.
      float k = static_cast<float>(cycleIndex);
      from = LerpValue(start, end, k);
      to = LerpValue(start, end, k + 1);
    }
    setter(LerpValue(from, to, EaseValue(ease, t)));
  }
};

}  // namespace detail

// What every tween and sequence handle offers besides the fluent setters.
class TweenHandle {
 public:
  TweenHandle() = default;
  // Not killed and not finished.
  bool IsActive() const { return core_ && !core_->killed; }
  bool IsPlaying() const { return IsActive() && !core_->paused; }
  bool IsComplete() const { return core_ && core_->completed; }
  // Stops the tween where it is; with `complete`, first jumps to its end and runs OnComplete.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }
  void Pause();
  void Play();
  // Seconds played after the delay (all loops).
  float Elapsed() const { return core_ ? static_cast<float>(core_->elapsed) : 0.0f; }
  int CompletedLoops() const;
  float Duration() const { return core_ ? static_cast<float>(core_->duration) : 0.0f; }
  const std::shared_ptr<detail::TweenCore>& Core() const { return core_; }

 protected:
  TweenHandle(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
  std::shared_ptr<detail::TweenCore> core_;
};

template <class Self>
class FluentTween : public TweenHandle {
 public:
  using TweenHandle::TweenHandle;
  Self& SetEase(Ease ease) {
    return Set([&](auto& c) { c.ease = ease; });
  }
  // `loops` cycles in all (-1: endless).
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    return Set([&](auto& c) {
      c.loops = loops == 0 ? 1 : loops;
      c.loopType = type;
    });
  }
  Self& SetDelay(float seconds) {
    return Set([&](auto& c) { c.delay = seconds > 0 ? seconds : 0; });
  }
  // true: runs on unscaled time (also at time scale 0).
  Self& SetUpdate(bool unscaled) {
    return Set([&](auto& c) { c.unscaled = unscaled; });
  }
  // Names the target for Tweens::Kill and stops the tween once the object is destroyed.
  Self& SetTarget(const Object& object) {
    return Set([&](auto& c) {
      c.target = &object;
      c.life = object.GetAnchor();
    });
  }
  Self& SetTarget(const Object* object) {
    if (object) return SetTarget(*object);
    return static_cast<Self&>(*this);
  }
  // A target key that is not a scene object (no life check).
  Self& SetTarget(const void* key) {
    return Set([&](auto& c) { c.target = key; });
  }
  // Also stops the tween once `object` is destroyed (its target stays as it is).
  Self& SetLink(const Object& object) {
    return Set([&](auto& c) { c.link = object.GetAnchor(); });
  }
  Self& OnUpdate(std::function<void()> fn) {
    return Set([&](auto& c) { c.onUpdate = std::move(fn); });
  }
  Self& OnStepComplete(std::function<void()> fn) {
    return Set([&](auto& c) { c.onStepComplete = std::move(fn); });
  }
  Self& OnComplete(std::function<void()> fn) {
    return Set([&](auto& c) { c.onComplete = std::move(fn); });
  }

 private:
  template <class Fn>
  Self& Set(Fn&& fn) {
    if (core_) fn(*core_);
    return static_cast<Self&>(*this);
  }
};

class Tween : public FluentTween<Tween> {
 public:
  Tween() = default;

  // A tween of any float, Vector2, Vector3 or Color property through its getter and setter.
  template <class V>
  static Tween To(std::type_identity_t<std::function<V()>> getter,
                  std::type_identity_t<std::function<void(V)>> setter, V end, float duration);
  // A rotation tween to Euler angles (degrees), through a getter and setter of the rotation.
  static Tween ToRotation(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                          Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
  // A decaying random jitter around the value the property has when the shake starts, back to
  // it at the end. `strength` is the largest offset per axis, `vibrato` the oscillations per
  // second, `randomness` the largest change of direction (degrees) between swings.
  static Tween Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                     Vector3 strength, int vibrato = 10, float randomness = 90, bool snapping = false,
                     bool fadeOut = true);
  // Runs `duration` seconds and only calls its callbacks (a timer with OnUpdate/OnComplete).
  static Tween Delay(float duration);

 private:
  friend class Sequence;
  using FluentTween::FluentTween;
  static Tween Adopt(std::shared_ptr<detail::TweenCore> core);
};

extern template Tween Tween::To<float>(std::function<float()>, std::function<void(float)>, float, float);
extern template Tween Tween::To<Vector2>(std::function<Vector2()>, std::function<void(Vector2)>, Vector2,
                                         float);
extern template Tween Tween::To<Vector3>(std::function<Vector3()>, std::function<void(Vector3)>, Vector3,
                                         float);
extern template Tween Tween::To<Color>(std::function<Color()>, std::function<void(Color)>, Color, float);

// Several tweens, intervals and callbacks on one timeline. A sequence's own ease defaults to
// Linear; its loops replay the whole timeline.
class Sequence : public FluentTween<Sequence> {
 public:
  Sequence() = default;
  static Sequence Create();

  // After everything added so far.
  Sequence& Append(const TweenHandle& tween);
  // At the same time as the last step added (tween, interval or callback).
  Sequence& Join(const TweenHandle& tween);
  // At `time` seconds from the sequence's start.
  Sequence& Insert(float time, const TweenHandle& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float time, std::function<void()> callback);

 private:
  using FluentTween::FluentTween;
};

}  // namespace engine
