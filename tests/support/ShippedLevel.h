// One of the game's own scenes, loaded in process from the shipped assets folder, with a fresh
// preferences folder: for tests that play the real levels through their components.
#pragma once

#include <memory>
#include <string>

#include "engine/app/Runtime.h"
#include "support/TestWorld.h"

namespace testing_support {

class ShippedLevel {
 public:
  // `controller`: "pc", "mobile" or "" (the scene's own). `savedCheckpoint` >= 0 is the rank an
  // earlier launch saved.
  ShippedLevel(const std::string& scene, const std::string& controller = "", int savedCheckpoint = -1);
  ~ShippedLevel();

  engine::Runtime& Rt() { return *rt_; }
  engine::World& World() { return rt_->world; }
  // Frames of 0.02 s.
  void Step(int count = 1);
  void StepSeconds(double seconds);
  // The object with this id (ids of template parts are the parts' own), or nullptr.
  engine::GameObject* Find(const std::string& id) const;

  static constexpr double kFrame = 0.02;

 private:
  TempDir data_;
  std::unique_ptr<engine::Runtime> rt_;
};

}  // namespace testing_support
