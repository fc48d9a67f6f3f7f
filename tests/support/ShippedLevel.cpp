/*
 * Loads one of the game's real scenes into a new Runtime, then lets a test advance it in fixed
 * frames and find its objects by id.
 */
#include "support/ShippedLevel.h"

#include <gtest/gtest.h>

#include "engine/app/EngineSetup.h"
#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/GameTypes.h"

namespace testing_support {

ShippedLevel::ShippedLevel(const std::string& scene, const std::string& controller, int savedCheckpoint) {
  engine::LogSink::SetStdout(false);
  engine::RegisterEngineTypes();
  Varkhold::RegisterGameTypes();
  engine::RuntimeConfig config;
  config.assetsDir = VARKHOLD_SOURCE_ASSETS;
  config.dataDir = data_.Path();
  config.fixedFrameTime = kFrame;
  config.seed = 3;
  config.app.controller = controller;
  rt_ = std::make_unique<engine::Runtime>(config);
  engine::InstallEngineSystems(*rt_);
  // Written before the scene loads, so its objects find the rank when they start. Rank 0 counts as
  // saved; a negative value writes nothing.
  if (savedCheckpoint >= 0) engine::Prefs::SetInt("SavingIndex", savedCheckpoint);
  for (const auto& e : rt_->scenes.LoadNow(rt_->content->SceneIndex(scene))) ADD_FAILURE() << e.Message();
}

ShippedLevel::~ShippedLevel() {
  // Closed before stdout logging returns, so its closing messages stay silent.
  rt_.reset();
  engine::LogSink::SetStdout(true);
}

void ShippedLevel::Step(int count) {
  for (int i = 0; i < count; ++i) rt_->Frame(kFrame);
}

void ShippedLevel::StepSeconds(double seconds) {
  // The margin stops rounding from adding a frame: 0.1 s is 5 frames.
  for (double t = 0; t < seconds - 1e-9; t += kFrame) rt_->Frame(kFrame);
}

engine::GameObject* ShippedLevel::Find(const std::string& id) const {
  for (engine::GameObject* go : rt_->world.Objects())
    if (go->id == id) return go;
  return nullptr;
}

}  // namespace testing_support
