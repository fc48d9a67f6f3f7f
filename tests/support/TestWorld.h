// A small world for tests: a Runtime over a temporary assets folder and data folder, with
// helpers to write scenes and templates and to step frames at a fixed frame time.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/Engine.h"

namespace testing_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& Path() const { return path_; }
  // Writes a file under the folder (creating subfolders) and returns its full path.
  std::filesystem::path Write(const std::string& relative, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

class TestWorld {
 public:
  // `buildJson` is written as build.json; empty gives one scene list of "scenes/A.json",
  // "scenes/B.json" and the usual tags and layers.
  explicit TestWorld(const std::string& buildJson = "", double frameTime = 1.0 / 60.0);
  ~TestWorld();

  engine::Runtime& Rt() { return *runtime_; }
  engine::World& World() { return runtime_->world; }
  const TempDir& Assets() const { return assets_; }
  const TempDir& Data() const { return data_; }

  void WriteScene(const std::string& name, const std::string& json) const;
  void WriteTemplate(const std::string& name, const std::string& json) const;
  // Loads build index `index` now and fails the test on content errors.
  void Load(int index);
  // Steps `count` frames of the fixed frame time.
  void Step(int count = 1);
  // Steps frames until `seconds` of real (unscaled) time passed.
  void StepSeconds(double seconds);
  double FrameTime() const { return frameTime_; }
  // Recreates the runtime (a fresh launch over the same folders).
  void Relaunch();

 private:
  TempDir assets_;
  TempDir data_;
  double frameTime_;
  std::unique_ptr<engine::Runtime> runtime_;
};

// Checks every axis of a vector against the expected one.
#define EXPECT_VEC3_NEAR(actual, expected, tolerance)      \
  do {                                                     \
    ::engine::Vector3 a_ = (actual), e_ = (expected);      \
    EXPECT_NEAR(a_.x, e_.x, tolerance) << "x of " #actual; \
    EXPECT_NEAR(a_.y, e_.y, tolerance) << "y of " #actual; \
    EXPECT_NEAR(a_.z, e_.z, tolerance) << "z of " #actual; \
  } while (0)

// Runs the varkhold program with arguments; returns its exit code and fills its output.
int RunProgram(const std::string& arguments, std::string* output = nullptr);

}  // namespace testing_support
