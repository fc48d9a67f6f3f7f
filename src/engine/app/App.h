// The varkhold program: command line, start-up, the main loop and the exit reports.
#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>

namespace engine {

class Runtime;

struct AppHooks {
  // Registers every component type (engine and game) before anything is read.
  std::function<void()> registerTypes;
  // Called once the runtime exists and before the first scene loads (adds game-wide systems).
  std::function<void(Runtime&)> onStart;
  // Called when the main loop has ended, before --dump: may add sections to the dump and
  // returns the program's exit code (0 when all went well).
  std::function<int(Runtime&, nlohmann::json& dump)> onFinish;
};

// Runs the program; returns the process exit code.
int RunApp(int argc, char** argv, const AppHooks& hooks);

}  // namespace engine
