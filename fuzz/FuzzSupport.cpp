/*
 * Holds the state that harnesses share within one process: a scratch folder and a headless
 * runtime, each built on the first call and kept in a function's static. The runtime puts its data
 * inside the scratch folder, so starting it creates that folder too.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "engine/Engine.h"
#include "engine/app/EngineSetup.h"
#include "game/GameTypes.h"

namespace fuzzing {

const std::filesystem::path& ScratchDir() {
  static const std::filesystem::path dir = [] {
    // In memory where there is a tmpfs: the preferences harness flushes every save to disk.
    std::error_code ec;
    auto base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                              : std::filesystem::temp_directory_path();
    // The process id keeps fuzzers running side by side out of each other's files.
    auto path = base / ("varkhold-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return dir;
}

void StartEngine() {
  static std::unique_ptr<engine::Runtime> runtime = [] {
    engine::LogSink::SetStdout(false);
    engine::RegisterEngineTypes();
    Varkhold::RegisterGameTypes();
    engine::RuntimeConfig config;
    config.dataDir = ScratchDir() / "data";
    config.seed = 1;
    config.headless = true;
    return std::make_unique<engine::Runtime>(config);
  }();
}

void WriteFile(const std::filesystem::path& file, std::string_view data) {
  // A harness may name a subfolder that does not exist yet or that it has just removed, and
  // ofstream does not create folders.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

void Broken(const std::string& what) {
  std::fprintf(stderr, "broken property: %s\n", what.c_str());
  // The abort signal is what libFuzzer takes as a crash, so it keeps the input that caused it.
  std::abort();
}

}  // namespace fuzzing
