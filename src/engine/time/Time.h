// Game time, unscaled time, frame time and the time scale.
//
// - Game time advances by the frame time times the time scale; at time scale 0 it stops, and
//   with it the fixed steps and every game-time wait.
// - Unscaled time always advances (realtime waits and unscaled tweens use it).
// - Inside FixedUpdate, DeltaTime() is the fixed step.
#pragma once

#include <cstdint>

namespace engine {

struct Clock {
  double time = 0;           // game time, seconds
  double unscaledTime = 0;   // real seconds since start, as the frames saw them
  double deltaTime = 0;      // game seconds of this frame
  double unscaledDeltaTime = 0;
  double fixedDeltaTime = 0.02;
  double maximumDeltaTime = 1.0 / 3.0;  // a long stall counts as at most this much game time
  double timeScale = 1;
  std::int64_t frameCount = 0;
  double fixedTime = 0;
  double fixedAccumulator = 0;
  bool inFixedStep = false;

  // Moves the clock to the next frame, `realSeconds` after the previous one.
  void Advance(double realSeconds);
};

class Time {
 public:
  static float GameTime();
  static float DeltaTime();
  static float UnscaledTime();
  static float UnscaledDeltaTime();
  static float FixedDeltaTime();
  static float TimeScale();
  // Negative values are treated as 0.
  static void SetTimeScale(float scale);
  static std::int64_t FrameCount();
  static float RealtimeSinceStartup();
  static double GameTimeExact();
  static double UnscaledTimeExact();
};

}  // namespace engine
