/*
 * Owns the state of a run and advances it frame by frame. The constructor publishes the object as
 * the current Runtime, through which the free functions at the end reach the world, and the
 * destructor withdraws it last. Run repeats Frame(), which settles the elapsed time and passes it
 * to Frame(double), where each part takes its turn.
 */
#include "engine/app/Runtime.h"

#include <cstdlib>
#include <thread>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

#ifndef VARKHOLD_ASSETS_DIR
#define VARKHOLD_ASSETS_DIR "assets"
#endif

namespace engine {

namespace {
Runtime* current = nullptr;
// The first Runtime gets 1, so the 0 that PerRunState starts from matches none and its first use
// resets the state.
std::uint64_t generations = 0;
constexpr int kMaxFixedStepsPerFrame = 20;
}  // namespace

std::filesystem::path DefaultAssetsDir() {
  // A variable set to an empty string counts as unset.
  if (const char* env = std::getenv("VARKHOLD_ASSETS"); env && *env) return env;
  return VARKHOLD_ASSETS_DIR;
}

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "varkhold";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "varkhold";
  return std::filesystem::path(".varkhold");
}

Runtime::Runtime(RuntimeConfig config) : config_(std::move(config)) {
  ENGINE_ASSERT(current == nullptr, "only one Runtime may exist at a time");
  current = this;
  generation_ = ++generations;
  if (config_.assetsDir.empty()) config_.assetsDir = DefaultAssetsDir();
  if (config_.dataDir.empty()) config_.dataDir = DefaultDataDir();
  if (config_.seed) Random::Seed(*config_.seed);
  start_ = lastFrame_ = std::chrono::steady_clock::now();
  try {
    content = std::make_unique<Content>(config_.assetsDir);
    prefs = PrefsStore(config_.dataDir);
  } catch (...) {
    // No destructor runs for an object whose constructor threw; left set, the pointer would dangle
    // and the next Runtime would fail the assertion.
    current = nullptr;
    throw;
  }
}

Runtime::~Runtime() {
  // Objects go first, while the systems and Current() still exist for their teardown. Preferences
  // are saved after both, so late changes are kept.
  world.Clear();
  present = nullptr;
  systems_.clear();
  if (prefs.Dirty()) prefs.Save();
  current = nullptr;
}

Runtime& Runtime::Current() {
  ENGINE_ASSERT(current, "no Runtime is running; create one before using the engine");
  return *current;
}

Runtime* Runtime::TryCurrent() { return current; }

double Runtime::RealSeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void Runtime::Frame() {
  auto now = std::chrono::steady_clock::now();
  double elapsed = std::chrono::duration<double>(now - lastFrame_).count();
  lastFrame_ = now;
  if (config_.fixedFrameTime) elapsed = *config_.fixedFrameTime;
  if (firstFrame_) {
    // The first frame has no previous one; give it one ordinary frame's time.
    elapsed = config_.fixedFrameTime ? *config_.fixedFrameTime : 1.0 / 60.0;
    firstFrame_ = false;
  }
  Frame(elapsed);
}

void Runtime::Frame(double realSeconds) {
  clock.Advance(realSeconds);
  queue.Drain();
  for (auto& s : systems_) s->OnInput();
  world.RunStarts();

  int steps = 0;
  // The tolerance lets a step run when rounding leaves the accumulator a hair short of a full one.
  while (clock.fixedAccumulator + 1e-9 >= clock.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
    clock.fixedAccumulator -= clock.fixedDeltaTime;
    clock.fixedTime += clock.fixedDeltaTime;
    clock.inFixedStep = true;
    world.RunFixedUpdates();
    for (auto& s : systems_) s->OnPhysicsStep(static_cast<float>(clock.fixedDeltaTime));
    clock.inFixedStep = false;
    ++steps;
  }
  // At the cap the backlog is dropped, so a stall does not burden later frames. If a step is 0.02
  // s and 1 s has built up, 20 steps use 0.4 s and 0.6 s is discarded.
  if (steps == kMaxFixedStepsPerFrame) clock.fixedAccumulator = 0;

  world.RunUpdates();
  scheduler.RunDue();
  world.RunLateUpdates();
  for (auto& s : systems_) s->OnTweens();
  for (auto& s : systems_) s->OnAnimation();
  world.ProcessDestroyed();
  // Comes after the update loops, so no component is in the middle of a callback, and before
  // OnRender, so the new scene is drawn.
  scenes.ProcessPending();
  for (auto& s : systems_) s->OnRender();
  if (present) present();
}

void Runtime::Run(std::int64_t maxFrames) {
  std::int64_t frames = 0;
  while (!quit_ && (maxFrames <= 0 || frames < maxFrames)) {
    auto begin = std::chrono::steady_clock::now();
    Frame();
    ++frames;
    // With a fixed frame time there is no sleep, so scripted runs go as fast as they can.
    if (!config_.fixedFrameTime && config_.headless) {
      // Headless play in real time: about 60 frames a second, without spinning a core.
      auto target = begin + std::chrono::microseconds(16667);
      std::this_thread::sleep_until(target);
    }
  }
}

void Destroy(GameObject* object, float delaySeconds) { Runtime::Current().world.Destroy(object, delaySeconds); }
void Destroy(Component* component, float delaySeconds) { Runtime::Current().world.Destroy(component, delaySeconds); }
void DontDestroyOnLoad(GameObject& object) { Runtime::Current().world.MarkPersistent(object); }
GameObject* CreateObject(std::string name) { return Runtime::Current().world.CreateObject(std::move(name)); }
GameObject* FindObject(std::string_view nameOrPath) { return Runtime::Current().world.Find(nameOrPath); }
GameObject* FindWithTag(std::string_view tag) { return Runtime::Current().world.FindWithTag(tag); }

}  // namespace engine
