// Small scenes for the front-end tests: a build of four scenes (S0 to S2 stand for the start-up
// screen, the splash and the menu; "Game" is the gameplay scene), the log captured, and the
// process-wide sound volume put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioListener.h"
#include "engine/scene/SceneManager.h"
#include "support/TestWorld.h"

namespace frontend_testing {

using nlohmann::json;

inline const char* kBuild = R"({
  "scenes": ["scenes/S0.json", "scenes/S1.json", "scenes/S2.json", "scenes/Game.json"],
  "tags": ["Untagged", "Player", "MainCamera"],
  "layers": {"0": "Default", "5": "UI"}
})";

// A UI element: a RectTransform first, then `components`.
inline json Ui(const std::string& id, json components = json::array(), json children = json::array()) {
  components.insert(components.begin(), json{{"type", "RectTransform"}});
  json o = {{"id", id}, {"name", id}, {"components", components}};
  if (!children.empty()) o["children"] = children;
  return o;
}

inline json Canvas(const std::string& id, json components, json children) {
  components.insert(components.begin(), json{{"type", "Canvas"}});
  return Ui(id, components, children);
}

class FrontendFixture : public ::testing::Test {
 protected:
  explicit FrontendFixture(double frameTime = 0.02) {
    engine::LogSink::SetStdout(false);
    engine::LogSink::StartCapture();
    engine::LogSink::ClearCaptured();
    engine::AudioListener::volume = 1;
    world = std::make_unique<testing_support::TestWorld>(kBuild, frameTime);
    for (const char* name : {"S0", "S1", "S2", "Game"})
      world->WriteScene(
          name,
          json{{"name", name}, {"objects", json::array({{{"name", std::string(name) + "World"}}})}}.dump());
  }
  ~FrontendFixture() override {
    world.reset();
    engine::LogSink::StopCapture();
    engine::LogSink::SetStdout(true);
    engine::AudioListener::volume = 1;
  }

  // Writes `objects` as scene `name` (one of the build's) and loads it now.
  void Launch(const std::string& name, const json& objects) {
    world->WriteScene(name, json{{"name", name}, {"objects", objects}}.dump());
    const std::vector<std::string> order = {"S0", "S1", "S2", "Game"};
    world->Load(static_cast<int>(std::find(order.begin(), order.end(), name) - order.begin()));
  }
  engine::GameObject* Object(const std::string& id) const {
    for (engine::GameObject* go : world->World().Objects())
      if (go->id == id) return go;
    return nullptr;
  }
  template <class T>
  T& Get(const std::string& id) const {
    engine::GameObject* go = Object(id);
    EXPECT_NE(go, nullptr) << id;
    return *go->GetComponent<T>();
  }
  static int Count(const std::string& line) { return engine::LogSink::CountCaptured(line); }
  static int SceneIndex() { return engine::SceneManager::ActiveSceneIndex(); }

  std::unique_ptr<testing_support::TestWorld> world;
};

}  // namespace frontend_testing
