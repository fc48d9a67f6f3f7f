// Scenes: the build list from assets/build.json, loading by build index (at the end of the
// frame) and by name in the background with activation held back.
//
// Game code uses the static SceneManager facade; the runtime owns a Scenes instance.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/content/Content.h"

namespace engine {

class Runtime;

// A background load. Progress climbs to 0.9 while the scene is read and holds there until
// allowSceneActivation is set; the scene then replaces the current one at the end of a frame
// and progress reaches 1.
//
// A load fails when the build has no scene of that name (at once), when its file cannot be read
// (at the end of the frame that finds it read, activation allowed or not) or when its content
// has errors (at activation). A failed load is done, keeps the current scene and says why.
//
// In a run with a fixed frame time (scripted runs, tests) the file is read by the end of the
// frame that asked for it, so such a run repeats exactly however busy the machine is.
class AsyncLoad {
 public:
  AsyncLoad() = default;
  AsyncLoad(const AsyncLoad&) = delete;
  AsyncLoad& operator=(const AsyncLoad&) = delete;
  // Waits for the reading thread: whoever lets go of a load last, even mid-read at exit.
  ~AsyncLoad();
  float Progress() const;
  bool IsDone() const { return done_; }
  bool HasFailed() const { return done_ && failed_; }
  // The reason of a failed load (file, JSON path and reason); empty otherwise.
  std::string Error() const { return HasFailed() ? error_.Message() : std::string(); }
  bool allowSceneActivation = true;
  const std::string& SceneName() const { return name_; }

 private:
  friend class Scenes;
  std::string name_;
  int index_ = -1;
  std::atomic<bool> parsed_{false};
  bool done_ = false;
  bool failed_ = false;
  SceneDocument document_;
  ContentError error_;
  std::thread worker_;
};

class Scenes {
 public:
  explicit Scenes(Runtime& runtime) : runtime_(runtime) {}
  ~Scenes();

  // Loads now (start-up, tests). Returns the content errors; the world is untouched on error.
  std::vector<ContentError> LoadNow(int buildIndex);
  std::vector<ContentError> LoadNow(const SceneDocument& scene, int buildIndex = -1);

  void RequestLoad(int buildIndex);
  std::shared_ptr<AsyncLoad> RequestLoadAsync(std::string_view name);
  // End of frame: runs a pending load, or activates a finished background load.
  void ProcessPending();

  int ActiveIndex() const { return activeIndex_; }
  const std::string& ActiveName() const { return activeName_; }

 private:
  Runtime& runtime_;
  int activeIndex_ = -1;
  std::string activeName_;
  int pendingIndex_ = -1;
  std::vector<std::shared_ptr<AsyncLoad>> async_;
};

class SceneManager {
 public:
  // Replaces the current scene at the end of this frame. Out of range: logged, ignored.
  static void LoadScene(int buildIndex);
  static void LoadScene(std::string_view name);
  static std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name);
  static int ActiveSceneIndex();
  static std::string ActiveSceneName();
  static int SceneCountInBuild();
};

class Application {
 public:
  static void Quit();
  static bool IsQuitting();
};

}  // namespace engine
