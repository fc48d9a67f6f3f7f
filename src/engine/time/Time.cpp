/*
 * Advances the frame clock and gives static access to the current runtime's clock. Inside a fixed
 * step, game time and its delta answer with the fixed-step values instead of the frame's.
 */
#include "engine/time/Time.h"

#include <algorithm>

#include "engine/app/Runtime.h"

namespace engine {

void Clock::Advance(double realSeconds) {
  realSeconds = std::max(0.0, realSeconds);
  unscaledDeltaTime = realSeconds;
  unscaledTime += realSeconds;
  // The cap comes before the scale and affects game time only: a 0.5 s stall at scale 2 gives
  // 0.667 game seconds but 0.5 unscaled ones.
  deltaTime = std::min(realSeconds, maximumDeltaTime) * timeScale;
  time += deltaTime;
  fixedAccumulator += deltaTime;
  ++frameCount;
}

namespace {
Clock& C() { return Runtime::Current().clock; }
}  // namespace

float Time::GameTime() { return static_cast<float>(C().inFixedStep ? C().fixedTime : C().time); }
float Time::DeltaTime() {
  return static_cast<float>(C().inFixedStep ? C().fixedDeltaTime : C().deltaTime);
}
float Time::UnscaledTime() { return static_cast<float>(C().unscaledTime); }
float Time::UnscaledDeltaTime() { return static_cast<float>(C().unscaledDeltaTime); }
float Time::FixedDeltaTime() { return static_cast<float>(C().fixedDeltaTime); }
float Time::TimeScale() { return static_cast<float>(C().timeScale); }
// NaN fails the comparison too and becomes 0.
void Time::SetTimeScale(float scale) { C().timeScale = scale > 0 ? scale : 0.0; }
std::int64_t Time::FrameCount() { return C().frameCount; }
float Time::RealtimeSinceStartup() { return static_cast<float>(Runtime::Current().RealSeconds()); }
double Time::GameTimeExact() { return C().inFixedStep ? C().fixedTime : C().time; }
double Time::UnscaledTimeExact() { return C().unscaledTime; }

}  // namespace engine
