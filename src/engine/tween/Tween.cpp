/*
 * Plays tweens, and sequences of tweens, on one shared timeline. Advance adds frame time and calls
 * Goto, which turns the absolute position into a cycle and a local time; ShowCycle makes that a
 * fraction for the Evaluate of the concrete kind. A sequence is itself such a tween, and its
 * Evaluate drives the steps through Goto rather than Advance, so they can be rewound and replayed.
 * The factories register each core with TweenSystem and return a handle that shares it.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

namespace detail {

// ---- The shared timeline of every tween --------------------------------------------------------

void TweenCore::Advance(double dt) {
  if (killed || completed) return;
  if (delayElapsed < delay) {
    delayElapsed += dt;
    if (delayElapsed < delay) return;
    // The part of the frame past the delay counts: with delay 0.5, 0.45 elapsed and dt 0.1, the
    // tween starts 0.05 s in.
    dt = delayElapsed - delay;
  }
  elapsed += dt;
  Goto(elapsed);
  if (completed && !killed) {
    killed = true;
    FireComplete();
  }
}

// Odd yoyo cycles mirror the fraction before any easing, so the way back retraces the same curve.
void TweenCore::ShowCycle(int cycleIndex, double local) {
  float f = duration > 0 ? static_cast<float>(local / duration) : 1.0f;
  bool returning = loopType == LoopType::Yoyo && cycleIndex % 2 == 1;
  Evaluate(returning ? 1 - f : f, cycleIndex);
}

// Begin runs on the first call, so start values are read after any delay. With duration 1 and 3
// loops, going from 0 to 2.4 shows the ends of cycles 0 and 1 and then 0.4 of cycle 2.
void TweenCore::Goto(double position) {
  if (!started) {
    started = true;
    Begin();
  }
  if (position < 0) position = 0;
  if (duration <= 0) {
    // An instant tween shows its end at once, whatever its loops say.
    Evaluate(1, 0);
    if (onUpdate) onUpdate();
    completed = true;
    return;
  }
  int target;
  double local;
  bool finished = false;
  // The end counts as the last cycle at full length; the floor below would turn position 3 of
  // three one-second loops into the start of a fourth.
  if (!Endless() && position >= duration * loops) {
    target = loops - 1;
    local = duration;
    finished = true;
  } else {
    target = static_cast<int>(std::floor(position / duration));
    local = position - target * duration;
  }
  if (target < cycle) {
    // Moved back (a sequence rewinding its steps).
    cycle = target;
    OnCycleStart(cycle);
  }
  // A stall over thousands of cycles shows only the last one.
  if (target - cycle > 1000) cycle = target - 1;
  while (cycle < target) {
    ShowCycle(cycle, duration);
    if (onStepComplete) onStepComplete();
    if (killed) return;
    ++cycle;
    OnCycleStart(cycle);
  }
  ShowCycle(cycle, local);
  if (onUpdate) onUpdate();
  if (finished && !completed) {
    completed = true;
    if (onStepComplete) onStepComplete();
  } else if (!finished) {
    // Short of the end again, so completion can happen anew when a sequence replays this step.
    completed = false;
  }
}

// Jumps to the end and completes. An endless tween has no end, so it finishes its current cycle
// instead; with a dead target nothing is written and no callback runs.
void TweenCore::Finish() {
  if (killed) return;
  if (!TargetAlive()) {
    killed = true;
    return;
  }
  if (Endless()) {
    if (!started) {
      started = true;
      Begin();
    }
    ShowCycle(cycle, duration);
    if (onUpdate) onUpdate();
  } else {
    elapsed = FullDuration();
    Goto(elapsed);
  }
  completed = true;
  killed = true;
  FireComplete();
}

// The flag is set before the callback, so a nested call cannot fire it twice. A sequence clears it
// on its steps to let them complete again.
void TweenCore::FireComplete() {
  if (completeFired) return;
  completeFired = true;
  if (onComplete) onComplete();
}

namespace {

// ---- Kinds of tween --------------------------------------------------------------------------

class IntervalTween final : public TweenCore {
 protected:
  void Evaluate(float, int) override {}
};

class RotationTween final : public TweenCore {
 public:
  std::function<Quaternion()> getter;
  std::function<void(Quaternion)> setter;
  Vector3 end{0};
  RotateMode mode = RotateMode::Fast;

 protected:
  void Begin() override {
    from_ = ToEuler(getter());
    to_ = end;
    if (mode == RotateMode::Fast) {
      for (int axis = 0; axis < 3; ++axis) {
        // Fast takes the shorter way round: from 350 to 10 gives -340, which becomes 20, so the
        // end is 370. A half turn either way comes out as +180.
        float d = std::fmod(to_[axis] - from_[axis], 360.0f);
        if (d > 180) d -= 360;
        if (d <= -180) d += 360;
        to_[axis] = from_[axis] + d;
      }
    }
  }
  void Evaluate(float t, int cycleIndex) override {
    Vector3 a = from_, b = to_;
    // Shifts both ends by the whole distance per cycle: 0 to 90 becomes 180 to 270 in cycle 2.
    if (loopType == LoopType::Incremental && cycleIndex > 0) {
      float k = static_cast<float>(cycleIndex);
      a = from_ + (to_ - from_) * k;
      b = to_ + (to_ - from_) * k;
    }
    setter(Euler(a + (b - a) * EaseValue(ease, t)));
  }

 private:
  Vector3 from_{0}, to_{0};
};

// Moves a value through random offsets around its starting value. The offsets are drawn once in
// Begin, and the first and last are zero.
class ShakeTween final : public TweenCore {
 public:
  std::function<Vector3()> getter;
  std::function<void(Vector3)> setter;
  Vector3 strength{0};
  int vibrato = 10;
  float randomness = 90;
  bool snapping = false;
  bool fadeOut = true;

 protected:
  void Begin() override {
    origin_ = getter();
    BuildSwings();
  }
  // Shakes run linearly through their swings; the ease does not bend them.
  void Evaluate(float t, int) override {
    float x = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(swings_.size() - 1);
    // Capped so that i + 1 stays valid at t = 1, where x is the last index.
    std::size_t i = std::min(static_cast<std::size_t>(x), swings_.size() - 2);
    float f = x - static_cast<float>(i);
    Vector3 v = origin_ + swings_[i] + (swings_[i + 1] - swings_[i]) * f;
    if (snapping) v = glm::round(v);
    setter(v);
  }

 private:
  // Gives a unit vector along the axes that have strength. Draws too short to normalize well are
  // repeated.
  Vector3 RandomDirection() const {
    for (int tries = 0; tries < 16; ++tries) {
      Vector3 v{0};
      for (int a = 0; a < 3; ++a)
        if (strength[a] != 0) v[a] = Random::Range(-1.0f, 1.0f);
      if (glm::length(v) > 1e-3f) return glm::normalize(v);
    }
    for (int a = 0; a < 3; ++a)
      if (strength[a] != 0) {
        Vector3 v{0};
        v[a] = 1;
        return v;
      }
    return {1, 0, 0};
  }
  // A direction roughly opposite to the last swing, off by at most `randomness` degrees.
  Vector3 NextDirection(const Vector3& previous, int axes) const {
    Vector3 back = glm::length(previous) > 1e-6f ? -glm::normalize(previous) : RandomDirection();
    float limit = glm::radians(std::clamp(randomness, 0.0f, 180.0f));
    // On one axis the only turn is a full reversal, so randomness varies the length instead: 90
    // degrees gives 0.25 to 1, 30 degrees gives 0.87 to 1.
    if (axes == 1) {
      float least = std::max(0.25f, std::cos(std::min(limit, glm::radians(90.0f))));
      return back * Random::Range(least, 1.0f);
    }
    // Keeps the first draw whose angle to `back` is within the limit (60 degrees needs a dot
    // product of at least 0.5) and swings straight back if none passes.
    float minDot = std::cos(limit);
    for (int tries = 0; tries < 16; ++tries) {
      Vector3 c = RandomDirection();
      if (glm::dot(c, back) >= minDot) return c;
    }
    return back;
  }
  void BuildSwings() {
    int axes = 0;
    for (int a = 0; a < 3; ++a) axes += strength[a] != 0 ? 1 : 0;
    // vibrato counts segments per second: 10 over 0.5 s gives 5 segments and 6 points. The minimum
    // of 2 leaves one real swing between the zero ends.
    int segments = std::max(2, static_cast<int>(std::lround(vibrato * duration)));
    swings_.assign(segments + 1, Vector3{0});
    if (axes == 0) return;
    Vector3 direction = RandomDirection();
    for (int i = 1; i < segments; ++i) {
      if (i > 1) direction = NextDirection(direction, axes);
      // With 5 segments, the four inner swings fade as 1, 0.8, 0.6 and 0.4.
      float fade = fadeOut ? 1 - static_cast<float>(i - 1) / static_cast<float>(segments) : 1.0f;
      swings_[i] = direction * strength * fade;
    }
  }

  Vector3 origin_{0};
  std::vector<Vector3> swings_{Vector3{0}, Vector3{0}};
};

// ---- Sequences -------------------------------------------------------------------------------

class SequenceCore final : public TweenCore {
 public:
  struct Step {
    double at = 0;
    std::shared_ptr<TweenCore> tween;
    std::function<void()> callback;
  };

  SequenceCore() { ease = Ease::Linear; }

  void Place(double at, Step step) {
    step.at = std::max(0.0, at);
    double length = step.tween ? step.tween->FullDuration() : 0;
    duration = std::max(duration, step.at + length);
    lastAt_ = step.at;
    // upper_bound puts a step after those with the same time, so steps at equal times run forward
    // in the order they were added.
    auto where = std::upper_bound(steps_.begin(), steps_.end(), step.at,
                                  [](double t, const Step& s) { return t < s.at; });
    steps_.insert(where, std::move(step));
  }
  void AddInterval(double seconds) {
    // A Join after this starts with the interval, not after it: at duration 2, a 1 s interval
    // leaves lastAt_ at 2 and duration at 3.
    lastAt_ = duration;
    duration += std::max(0.0, seconds);
  }
  void Prepend(double seconds) {
    seconds = std::max(0.0, seconds);
    for (auto& s : steps_) s.at += seconds;
    duration += seconds;
    lastAt_ = 0;
  }
  double LastAt() const { return lastAt_; }

 protected:
  // Steps move in time order going forward and in reverse going back, so on a rewind the earliest
  // step has the last word on a shared target. time_ changes only after the loop because Move
  // compares callbacks with the previous time.
  void Evaluate(float t, int) override {
    double now = static_cast<double>(EaseValue(ease, t)) * duration;
    if (now >= time_) {
      for (std::size_t i = 0; i < steps_.size(); ++i) Move(steps_[i], now, true);
    } else {
      for (std::size_t i = steps_.size(); i-- > 0;) Move(steps_[i], now, false);
    }
    time_ = now;
  }
  // Rewinds the steps for a restart, last first. time_ goes to -1 so that callbacks at 0 lie ahead
  // again. A yoyo skips this, as it plays back from where it is.
  void OnCycleStart(int) override {
    if (loopType == LoopType::Yoyo) return;
    for (std::size_t i = steps_.size(); i-- > 0;) Move(steps_[i], 0, false);
    time_ = -1;
  }

 private:
  void Move(Step& step, double now, bool forward) {
    if (step.callback) {
      // Fires when the time lies after time_ and not beyond now: a callback at 0.5 runs on the
      // move from 0.4 to 0.6.
      if (forward && step.at > time_ && step.at <= now) step.callback();
      return;
    }
    TweenCore& c = *step.tween;
    if (c.killed || !c.TargetAlive()) return;
    double local = now - step.at;
    if (local < 0) {
      // Not reached yet: a step reads its start value only when the timeline gets to it.
      if (!c.started) return;
      local = 0;
    }
    local = std::min(local, c.FullDuration());
    // A step past its end gets the same clamped position each frame; skipping it avoids repeated
    // writes and onUpdate calls.
    if (c.started && local == c.lastPosition) return;
    c.lastPosition = local;
    c.elapsed = local;
    c.Goto(local);
    if (local < c.FullDuration() || c.Endless()) c.completeFired = false;
    if (c.completed && forward) c.FireComplete();
  }

  std::vector<Step> steps_;
  double lastAt_ = 0;
  double time_ = -1;
};

SequenceCore* AsSequence(const std::shared_ptr<TweenCore>& core) {
  return static_cast<SequenceCore*>(core.get());
}

// A tween has at most one parent. Walking up the parents also refuses a sequence that already
// contains this one, since the two would drive each other without end.
bool Adoptable(const std::shared_ptr<TweenCore>& sequence, const TweenHandle& tween) {
  const auto& core = tween.Core();
  if (!sequence || !core || core == sequence || core->parent || core->killed) return false;
  for (TweenCore* p = sequence.get(); p; p = p->parent)
    if (p == core.get()) return false;  // would contain itself
  return true;
}

}  // namespace
}  // namespace detail

// ---- Handles ---------------------------------------------------------------------------------

void TweenHandle::Kill(bool complete) {
  if (!core_ || core_->killed) return;
  if (complete)
    core_->Finish();
  else
    core_->killed = true;
}

void TweenHandle::Pause() {
  if (core_) core_->paused = true;
}

void TweenHandle::Play() {
  if (core_) core_->paused = false;
}

int TweenHandle::CompletedLoops() const {
  if (!core_) return 0;
  // cycle stops at loops - 1 when a tween ends, so the full count is returned here.
  if (core_->completed && !core_->Endless()) return core_->loops;
  return core_->cycle;
}

Tween Tween::Adopt(std::shared_ptr<detail::TweenCore> core) {
  TweenSystem::Get().Add(core);
  return Tween(std::move(core));
}

// type_identity_t keeps the getter and setter out of deduction: V comes from `end`, and lambdas
// convert to std::function.
template <class V>
Tween Tween::To(std::type_identity_t<std::function<V()>> getter,
                std::type_identity_t<std::function<void(V)>> setter, V end, float duration) {
  auto core = std::make_shared<detail::ValueTween<V>>();
  core->getter = std::move(getter);
  core->setter = std::move(setter);
  core->end = end;
  core->duration = std::max(0.0f, duration);
  return Adopt(std::move(core));
}

template Tween Tween::To<float>(std::function<float()>, std::function<void(float)>, float, float);
template Tween Tween::To<Vector2>(std::function<Vector2()>, std::function<void(Vector2)>, Vector2, float);
template Tween Tween::To<Vector3>(std::function<Vector3()>, std::function<void(Vector3)>, Vector3, float);
template Tween Tween::To<Color>(std::function<Color()>, std::function<void(Color)>, Color, float);

Tween Tween::ToRotation(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                        Vector3 endEuler, float duration, RotateMode mode) {
  auto core = std::make_shared<detail::RotationTween>();
  core->getter = std::move(getter);
  core->setter = std::move(setter);
  core->end = endEuler;
  core->mode = mode;
  core->duration = std::max(0.0f, duration);
  return Adopt(std::move(core));
}

Tween Tween::Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                   Vector3 strength, int vibrato, float randomness, bool snapping, bool fadeOut) {
  auto core = std::make_shared<detail::ShakeTween>();
  core->getter = std::move(getter);
  core->setter = std::move(setter);
  core->strength = strength;
  core->vibrato = std::max(1, vibrato);
  core->randomness = randomness;
  core->snapping = snapping;
  core->fadeOut = fadeOut;
  core->duration = std::max(0.0f, duration);
  return Adopt(std::move(core));
}

Tween Tween::Delay(float duration) {
  auto core = std::make_shared<detail::IntervalTween>();
  core->duration = std::max(0.0f, duration);
  core->ease = Ease::Linear;
  return Adopt(std::move(core));
}

Sequence Sequence::Create() {
  auto core = std::make_shared<detail::SequenceCore>();
  TweenSystem::Get().Add(core);
  return Sequence(std::move(core));
}

Sequence& Sequence::Append(const TweenHandle& tween) {
  if (!detail::Adoptable(core_, tween)) return *this;
  auto* seq = detail::AsSequence(core_);
  tween.Core()->parent = seq;
  seq->Place(seq->duration, {0, tween.Core(), nullptr});
  return *this;
}

// Starts together with the step placed last, or at the start of an interval added since.
Sequence& Sequence::Join(const TweenHandle& tween) {
  if (!detail::Adoptable(core_, tween)) return *this;
  auto* seq = detail::AsSequence(core_);
  tween.Core()->parent = seq;
  seq->Place(seq->LastAt(), {0, tween.Core(), nullptr});
  return *this;
}

Sequence& Sequence::Insert(float time, const TweenHandle& tween) {
  if (!detail::Adoptable(core_, tween)) return *this;
  auto* seq = detail::AsSequence(core_);
  tween.Core()->parent = seq;
  seq->Place(time, {0, tween.Core(), nullptr});
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (core_) detail::AsSequence(core_)->AddInterval(seconds);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (core_) detail::AsSequence(core_)->Prepend(seconds);
  return *this;
}

// Adds no length, but becomes the step that a following Join lines up with.
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (core_) {
    auto* seq = detail::AsSequence(core_);
    seq->Place(seq->duration, {0, nullptr, std::move(callback)});
  }
  return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> callback) {
  if (core_) detail::AsSequence(core_)->Place(time, {0, nullptr, std::move(callback)});
  return *this;
}

}  // namespace engine
