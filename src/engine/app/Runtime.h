// Runtime: the composition root of a running game — clock, scheduler, world, content,
// preferences, the main-thread queue, scenes and the engine systems — and the frame loop.
//
// - Exactly one Runtime exists at a time (tests make one per test); the static facades (Time,
//   Prefs, SceneManager, engine::Destroy...) reach it through Runtime::Current().
// - Frame(): input; Start; fixed steps (FixedUpdate, physics); Update; due sequences and
//   delayed calls; LateUpdate; tweens; animation; destruction; scene change; rendering.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/System.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/content/Content.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"

namespace engine {

// Program options that engine systems read (set from the command line by the program).
struct AppOptions {
  std::string screenshotFile;         // --screenshot FILE
  std::int64_t screenshotFrame = -1;  // --at-frame N
  std::string inputFile;              // --input FILE: scripted input timeline
  bool offline = false;               // --offline: no network reachability
  std::string adsProfile;             // --ads-profile FILE
  std::string remoteConfigFile;       // --remote-config FILE
  bool analyticsUnavailable = false;  // --analytics-unavailable
  std::string controller;             // --controller mobile|pc ("" keeps the scene's)
  bool autopilot = false;             // --autopilot: the bot plays the scene
  int autopilotLaps = 1;              // --laps N
  double soakMinutes = 0;             // --soak MINUTES (with --autopilot)
};

struct RuntimeConfig {
  std::filesystem::path assetsDir;  // empty: DefaultAssetsDir()
  std::filesystem::path dataDir;    // empty: DefaultDataDir()
  std::optional<std::uint64_t> seed;
  bool headless = true;
  // Every frame advances by exactly this much (scripted runs, tests); otherwise the wall clock.
  std::optional<double> fixedFrameTime;
  AppOptions app;
};

// The assets folder: $VARKHOLD_ASSETS, else the one next to the sources this was built from.
std::filesystem::path DefaultAssetsDir();
// $XDG_DATA_HOME/varkhold, else ~/.local/share/varkhold.
std::filesystem::path DefaultDataDir();

class Runtime {
 public:
  explicit Runtime(RuntimeConfig config = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& Current();
  static Runtime* TryCurrent();

  // One frame of `realSeconds` (wall time since the previous frame).
  void Frame(double realSeconds);
  // One frame timed by the configured fixed frame time, or by the wall clock.
  void Frame();
  // Runs frames until quit is requested or `maxFrames` (if > 0) have run.
  void Run(std::int64_t maxFrames);

  void RequestQuit() { quit_ = true; }
  bool QuitRequested() const { return quit_; }
  double RealSeconds() const;
  const RuntimeConfig& Config() const { return config_; }
  // Unique per Runtime made in this process; module state keyed by it starts fresh each launch.
  std::uint64_t Generation() const { return generation_; }
  // The windowed back end could not start (no display or OpenGL): run on as headless.
  void FallBackToHeadless() { config_.headless = true; }
  // Runs after every system's OnRender: the renderer presents the finished frame there.
  std::function<void()> present;

  template <class S, class... Args>
  S& AddSystem(Args&&... args) {
    systems_.push_back(std::make_unique<S>(std::forward<Args>(args)...));
    return static_cast<S&>(*systems_.back());
  }
  template <class S>
  S* GetSystem() const {
    for (const auto& s : systems_)
      if (auto* found = dynamic_cast<S*>(s.get())) return found;
    return nullptr;
  }
  const std::vector<std::unique_ptr<System>>& Systems() const { return systems_; }

  Clock clock;
  Scheduler scheduler{clock};
  World world{scheduler};
  std::unique_ptr<Content> content;
  PrefsStore prefs;
  MainThreadQueue queue;
  Scenes scenes{*this};

 private:
  RuntimeConfig config_;
  std::uint64_t generation_ = 0;
  std::vector<std::unique_ptr<System>> systems_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastFrame_;
  bool quit_ = false;
  bool firstFrame_ = true;
};

// The static state behind a facade (input, device, render settings) that starts fresh with each
// Runtime, as a new launch of the game would. `onFresh` adjusts the new state (for example from
// the run's options).
template <class State>
State& PerRunState(void (*onFresh)(State&, const Runtime&) = nullptr) {
  static State state;
  static std::uint64_t generation = 0;
  if (Runtime* rt = Runtime::TryCurrent(); rt && rt->Generation() != generation) {
    state = State{};
    generation = rt->Generation();
    if (onFresh) onFresh(state, *rt);
  }
  return state;
}

// ---- Facades for game code -------------------------------------------------------------------

// Destroys at the end of the frame (after `delaySeconds` of game time).
void Destroy(GameObject* object, float delaySeconds = 0);
void Destroy(Component* component, float delaySeconds = 0);
void DontDestroyOnLoad(GameObject& object);
GameObject* CreateObject(std::string name = "GameObject");
GameObject* FindObject(std::string_view nameOrPath);
GameObject* FindWithTag(std::string_view tag);

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return Runtime::Current().world.FindObjectsOfType<T>(includeInactive);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return Runtime::Current().world.FindObjectOfType<T>(includeInactive);
}

}  // namespace engine
