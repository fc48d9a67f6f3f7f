/*
 * Replaces the running scene, either by build index or from a document read on a worker thread.
 * Requests only record work: RequestLoad keeps one index, RequestLoadAsync lists a load and starts
 * its thread, and ProcessPending carries both out later. Either way LoadNow makes the switch and
 * tells the systems before and after it. A worker fills its AsyncLoad and sets the atomic parsed_
 * last, so the other fields it writes may be read only once parsed_ is true.
 */
#include "engine/scene/SceneManager.h"

#include "engine/app/Runtime.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Pre-reads every template a document names, so activation does no file work.
void PrefetchTemplates(const nlohmann::json& j, Content& content) {
  if (j.is_object()) {
    if (auto it = j.find("template"); it != j.end() && it->is_string()) {
      ContentError ignored;
      content.FindTemplate(it->get<std::string>(), ignored);
    }
    for (const auto& item : j) PrefetchTemplates(item, content);
  } else if (j.is_array()) {
    for (const auto& item : j) PrefetchTemplates(item, content);
  }
}

}  // namespace

AsyncLoad::~AsyncLoad() {
  if (worker_.joinable()) worker_.join();
}

// Reports three steps and nothing between: 0 while the worker reads, 0.9 once parsed_ is set, 1
// when done_ is.
float AsyncLoad::Progress() const {
  if (done_) return 1.0f;
  return parsed_ ? 0.9f : 0.0f;
}

// Workers use Content through a raw pointer, and callers may keep an AsyncLoad alive longer than
// this object, so the load's own destructor cannot be relied on to end the thread in time.
Scenes::~Scenes() {
  for (auto& load : async_)
    if (load->worker_.joinable()) load->worker_.join();
}

std::vector<ContentError> Scenes::LoadNow(int buildIndex) {
  const auto& scenes = runtime_.content->Build().scenes;
  if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes.size()))
    return {{"build.json", "/scenes", "no scene with build index " + std::to_string(buildIndex)}};
  SceneDocument doc;
  ContentError error;
  if (!ReadSceneDocument(runtime_.content->AssetsDir() / scenes[buildIndex].path, doc, error)) return {error};
  doc.name = scenes[buildIndex].name;
  return LoadNow(doc, buildIndex);
}

std::vector<ContentError> Scenes::LoadNow(const SceneDocument& scene, int buildIndex) {
  BuiltScene built;
  auto errors = LoadScene(runtime_.world, *runtime_.content, scene, &built, [&] {
    // Systems hear of the unload first, while the old objects still exist; UnloadScene then
    // destroys all but the persistent trees.
    for (auto& system : runtime_.Systems()) system->OnSceneUnloading();
    runtime_.world.UnloadScene();
    activeIndex_ = buildIndex >= 0 ? buildIndex : runtime_.content->SceneIndex(scene.name);
    activeName_ = scene.name;
  });
  if (!errors.empty()) return errors;
  for (auto& system : runtime_.Systems()) system->OnSceneLoaded(built);
  return {};
}

void Scenes::RequestLoad(int buildIndex) {
  int count = static_cast<int>(runtime_.content->Build().scenes.size());
  if (buildIndex < 0 || buildIndex >= count) {
    Log("LoadScene: no scene with build index " + std::to_string(buildIndex) + " (the build has " +
        std::to_string(count) + ")");
    return;
  }
  // There is one slot only: asking for 2 and then 5 before ProcessPending runs loads just 5.
  pendingIndex_ = buildIndex;
}

std::shared_ptr<AsyncLoad> Scenes::RequestLoadAsync(std::string_view name) {
  auto load = std::make_shared<AsyncLoad>();
  load->name_ = std::string(name);
  load->index_ = runtime_.content->SceneIndex(name);
  if (load->index_ < 0) {
    load->error_ = {"build.json", "/scenes", "no scene named \"" + std::string(name) + "\" in the build"};
    Log("LoadSceneAsync: " + load->error_.reason);
    load->failed_ = true;
    load->parsed_ = true;
    load->done_ = true;
    return load;
  }
  auto path = runtime_.content->AssetsDir() / runtime_.content->Build().scenes[load->index_].path;
  Content* content = runtime_.content.get();
  // The thread gets a raw pointer because a shared_ptr could make it the last owner, and
  // ~AsyncLoad would then join the thread from itself.
  AsyncLoad* raw = load.get();
  load->worker_ = std::thread([raw, path, content] {
    if (ReadSceneDocument(path, raw->document_, raw->error_)) {
      raw->document_.name = raw->name_;
      PrefetchTemplates(raw->document_.doc, *content);
    } else {
      raw->failed_ = true;
    }
    raw->parsed_ = true;
  });
  async_.push_back(load);
  return load;
}

void Scenes::ProcessPending() {
  if (runtime_.Config().fixedFrameTime)
    for (auto& load : async_)
      if (load->worker_.joinable()) load->worker_.join();
  // An unreadable scene fails as soon as it is found so, without waiting for activation.
  for (auto it = async_.begin(); it != async_.end();) {
    AsyncLoad& load = **it;
    // parsed_ is tested first: until it is true the worker may still be writing failed_.
    if (!load.parsed_ || !load.failed_) {
      ++it;
      continue;
    }
    if (load.worker_.joinable()) load.worker_.join();
    Log("LoadSceneAsync: " + load.error_.Message());
    load.done_ = true;
    it = async_.erase(it);
  }
  for (std::size_t i = 0; i < async_.size(); ++i) {
    // The copied shared_ptr keeps the load alive after the erase. Both outcomes leave the loop, so
    // at most one load is tried per call and the index is not used again after the erase.
    auto load = async_[i];
    if (!load->parsed_ || !load->allowSceneActivation) continue;
    if (load->worker_.joinable()) load->worker_.join();
    async_.erase(async_.begin() + static_cast<long>(i));
    auto errors = LoadNow(load->document_, load->index_);
    for (const auto& e : errors) Log(e.Message());
    load->done_ = true;
    if (!errors.empty()) {
      // The current scene stays, and so does a load by index asked for meanwhile.
      load->failed_ = true;
      load->error_ = errors.front();
      break;
    }
    // A successful activation also drops a load by index: with 3 pending, scene 3 is not loaded
    // afterwards.
    pendingIndex_ = -1;
    return;
  }
  if (pendingIndex_ < 0) return;
  int index = pendingIndex_;
  // Cleared before loading, so a request made while LoadNow runs waits for the next call instead
  // of being wiped.
  pendingIndex_ = -1;
  auto errors = LoadNow(index);
  for (const auto& e : errors) Log(e.Message());
}

void SceneManager::LoadScene(int buildIndex) {
  Runtime::Current().scenes.RequestLoad(buildIndex);
}

void SceneManager::LoadScene(std::string_view name) {
  int index = Runtime::Current().content->SceneIndex(name);
  if (index < 0) {
    Log("LoadScene: no scene named \"" + std::string(name) + "\" in the build");
    return;
  }
  Runtime::Current().scenes.RequestLoad(index);
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(std::string_view name) {
  return Runtime::Current().scenes.RequestLoadAsync(name);
}

int SceneManager::ActiveSceneIndex() {
  return Runtime::Current().scenes.ActiveIndex();
}
std::string SceneManager::ActiveSceneName() {
  return Runtime::Current().scenes.ActiveName();
}
int SceneManager::SceneCountInBuild() {
  return static_cast<int>(Runtime::Current().content->Build().scenes.size());
}

void Application::Quit() {
  Runtime::Current().RequestQuit();
}
bool Application::IsQuitting() {
  return Runtime::Current().QuitRequested();
}

}  // namespace engine
