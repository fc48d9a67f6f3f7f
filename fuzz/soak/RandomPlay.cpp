// Random input in a level: keys, mouse, touches and focus changes at random for as long as the
// run lasts, reloading the level now and then. No transform may become NaN or infinite and the
// player must never fall through the floor.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>

#include "Soak.h"
#include "engine/Engine.h"
#include "engine/app/EngineSetup.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/render/Overlay2D.h"

namespace soak {

namespace {

bool Finite(const engine::Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// Feeds random input to a headless runtime, one batch before each frame, and tests the world after
// it. The loop ends on wall time, so the number of frames depends on the machine, while the game
// itself advances by a fixed step.
int RandomPlay(double seconds, unsigned seed, const std::string& sceneName) {
  auto start = std::chrono::steady_clock::now();
  RegisterTypes();
  engine::LogSink::SetStdout(false);
  // The process id keeps runs that overlap apart. Ids come round again, so a folder left under the
  // same name is cleared first.
  auto data = std::filesystem::temp_directory_path() / ("varkhold-play-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  engine::RuntimeConfig config;
  config.dataDir = data;
  config.seed = seed;
  config.headless = true;
  // 50 frames make one game second, whatever the real speed. The summary repeats this 0.02 to turn
  // frames into minutes, so change both together.
  config.fixedFrameTime = 0.02;
  engine::Runtime rt(config);
  engine::InstallEngineSystems(rt);
  int scene = rt.content->SceneIndex(sceneName);
  if (scene < 0) return Result(false, "no scene " + sceneName);

  // One generator feeds every draw below, so an added, removed or reordered draw changes all the
  // input that follows for a given seed.
  std::mt19937 random(seed);
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
  auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
  const char* keyNames[] = {"W",     "A",         "S",           "D",   "E",     "F",
                            "Space", "LeftShift", "LeftControl", "Tab", "Escape"};
  std::vector<engine::KeyCode> keys;
  // Names that map to no key are dropped. The state list is sized afterwards, so that held[i]
  // belongs to keys[i].
  for (const char* name : keyNames)
    if (engine::KeyCode k = engine::KeyFromName(name); k != engine::KeyCode::None) keys.push_back(k);
  std::vector<bool> held(keys.size(), false), fingers(3, false), buttons(2, false);

  long frames = 0, loads = 0;
  // Starts far above any level, so that the first height seen replaces it.
  float lowest = 1e9f, farthest = 0;
  std::optional<engine::Vector3> spawn;
  const float floor = -5;
  while (Since(start) < seconds) {
    // Frame 0 satisfies the first test, which makes the initial load. After that a reload comes
    // every 9000 frames (180 game seconds), or as soon as the game asks to quit or has no active
    // scene.
    if (frames % 9000 == 0 || rt.QuitRequested() || rt.scenes.ActiveIndex() < 0) {
      if (auto errors = rt.scenes.LoadNow(scene); !errors.empty()) return Result(false, errors[0].Message());
      ++loads;
      // Distance is measured afresh from where the player stands after each load.
      spawn.reset();
    }
    // A key that is up goes down with chance 0.02 a frame, after about 50 frames or 1 s; one that
    // is down comes up after about 20 frames or 0.4 s.
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (chance(held[i] ? 0.05 : 0.02)) {
        held[i] = !held[i];
        held[i] ? engine::InputFeed::KeyDown(keys[i]) : engine::InputFeed::KeyUp(keys[i]);
      }
    for (int b = 0; b < 2; ++b)
      if (chance(0.01)) {
        buttons[b] = !buttons[b];
        buttons[b] ? engine::InputFeed::MouseButtonDown(b) : engine::InputFeed::MouseButtonUp(b);
      }
    if (chance(0.3))
      engine::InputFeed::MouseDelta(
          {static_cast<float>(uniform(-40, 40)), static_cast<float>(uniform(-40, 40))});
    for (int f = 0; f < 3; ++f)
      if (chance(0.03)) {
        engine::Vector2 at{static_cast<float>(uniform(0, engine::Screen::Width())),
                           static_cast<float>(uniform(0, engine::Screen::Height()))};
        // A finger that is up can only begin a touch; one that is down moves 7 times in 10 and
        // otherwise lifts. This keeps each finger's phases in a valid order.
        engine::TouchPhase phase = !fingers[f]   ? engine::TouchPhase::Began
                                   : chance(0.7) ? engine::TouchPhase::Moved
                                                 : engine::TouchPhase::Ended;
        fingers[f] = phase != engine::TouchPhase::Ended;
        engine::InputFeed::TouchEvent(f, phase, at);
      }
    // About once in 1000 frames, or 20 game seconds. The drawn state may repeat the previous one.
    if (chance(0.001)) engine::AppFocus::Notify(chance(0.5));
    rt.Frame();
    ++frames;

    // Testing after every frame makes the reported number that of the first bad frame, counted
    // from 1. Objects already being destroyed are left out.
    for (engine::GameObject* go : rt.world.Objects())
      if (!go->IsDestroying() && !Finite(go->transform.Position()))
        return Result(false, "\"" + go->Path() + "\" moved to a position that is not finite at frame " +
                                 std::to_string(frames));
    if (engine::GameObject* player = rt.world.FindWithTag("Player")) {
      float y = player->transform.Position().y;
      lowest = std::min(lowest, y);
      // Taken after the first frame that has a player, not at the moment of loading.
      if (!spawn) spawn = player->transform.Position();
      farthest = std::max(farthest, glm::length(player->transform.Position() - *spawn));
      if (y < floor)
        return Result(false, "the player fell through the floor (y = " + std::to_string(y) + ") at frame " +
                                 std::to_string(frames));
    }
  }
  // A failed run returns earlier and leaves its data folder in place.
  std::filesystem::remove_all(data);
  char summary[300];
  std::snprintf(
      summary, sizeof summary,
      "%ld frames (%.1f game minutes) of random input in %s over %ld loads: no transform became NaN or "
      "infinite; the player went up to %.1f m from the start and never below y = %.2f m",
      frames, frames * 0.02 / 60, sceneName.c_str(), loads, farthest, lowest);
  return Result(true, summary);
}

}  // namespace soak
