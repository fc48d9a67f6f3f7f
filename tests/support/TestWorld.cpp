/*
 * Gives a test a Runtime over two temporary folders, and can also run the built program as a
 * separate process. The constructor registers the types, writes build.json and launches; a test
 * then writes its scenes, loads one by index and steps frames. Relaunch replaces the Runtime but
 * keeps both folders, so saved files carry over.
 */
#include "support/TestWorld.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <random>

#include "engine/app/EngineSetup.h"
#include "game/GameTypes.h"

namespace testing_support {

namespace {
const char* kDefaultBuild = R"({
  "scenes": ["scenes/A.json", "scenes/B.json"],
  "tags": ["Untagged", "Player", "Item", "MainCamera"],
  "layers": {"0": "Default", "2": "Ignore Raycast", "5": "UI", "8": "Interactable"}
})";

void RegisterAll() {
  // A static local is initialised once, so the types are registered once per process however many
  // worlds are made.
  static bool done = [] {
    engine::RegisterEngineTypes();
    Varkhold::RegisterGameTypes();
    return true;
  }();
  (void)done;
}
}  // namespace

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("varkhold-test-" + std::to_string(rd()));
    // Returns false when the folder already exists, so another test's folder is not taken over; a
    // new name is tried instead.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  // With an error code, a failed removal does not throw out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& text) const {
  auto file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << text;
  return file;
}

TestWorld::TestWorld(const std::string& buildJson, double frameTime) : frameTime_(frameTime) {
  RegisterAll();
  assets_.Write("build.json", buildJson.empty() ? kDefaultBuild : buildJson);
  Relaunch();
}

TestWorld::~TestWorld() = default;

void TestWorld::Relaunch() {
  // The old Runtime goes first, so two never share the folders. Pointers into its world are dead
  // afterwards.
  runtime_.reset();
  engine::RuntimeConfig config;
  config.assetsDir = assets_.Path();
  config.dataDir = data_.Path();
  config.seed = 1234;
  config.fixedFrameTime = frameTime_;
  runtime_ = std::make_unique<engine::Runtime>(config);
}

void TestWorld::WriteScene(const std::string& name, const std::string& json) const {
  assets_.Write("scenes/" + name + ".json", json);
}

void TestWorld::WriteTemplate(const std::string& name, const std::string& json) const {
  assets_.Write("templates/" + name + ".json", json);
}

void TestWorld::Load(int index) {
  auto errors = runtime_->scenes.LoadNow(index);
  for (const auto& e : errors) ADD_FAILURE() << e.Message();
}

void TestWorld::Step(int count) {
  for (int i = 0; i < count; ++i) runtime_->Frame(frameTime_);
}

void TestWorld::StepSeconds(double seconds) {
  // Measured in unscaled time, so the loop still ends when the game's time is paused.
  double end = runtime_->clock.unscaledTime + seconds - 1e-9;
  while (runtime_->clock.unscaledTime < end) runtime_->Frame(frameTime_);
}

int RunProgram(const std::string& arguments, std::string* output) {
  // The shell splits `arguments`, so the caller must quote them. Error output is merged into the
  // same text.
  std::string command = std::string(VARKHOLD_BINARY) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  std::array<char, 4096> buffer;
  while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) text.append(buffer.data(), n);
  int status = pclose(pipe);
  if (output) *output = text;
  // A program that did not exit normally gives -1, as does a pipe that could not be opened.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
