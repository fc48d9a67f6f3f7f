#include "engine/render/CameraEffects.h"

#include <algorithm>

#include "engine/app/Runtime.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
struct State {
  double start = 0;
  float strength = 0;
  float seconds = 0;
};
State& S() {
  return PerRunState<State>();
}
}  // namespace

void CameraEffects::PulseDamage(float strength, float seconds) {
  S() = {Time::UnscaledTimeExact(), std::clamp(strength, 0.0f, 1.0f), std::max(seconds, 0.0f)};
}

float CameraEffects::DamagePulse() {
  const State& s = S();
  if (s.strength <= 0 || s.seconds <= 0) return 0;
  const float t = static_cast<float>(Time::UnscaledTimeExact() - s.start) / s.seconds;
  if (t < 0 || t >= 1) return 0;
  // A quick rise over the first tenth, then an ease out: a thump, not a blink.
  const float rise = std::min(1.0f, t * 10);
  const float fall = (1 - t) * (1 - t);
  return s.strength * rise * fall;
}

}  // namespace engine
