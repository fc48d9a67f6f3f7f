// The varkhold program: command line, start-up, the main loop and the exit reports.
#pragma once

#include <functional>

namespace engine {

class Runtime;

struct AppHooks {
  // Registers every component type (engine and game) before anything is read.
  std::function<void()> registerTypes;
  // Called once the runtime exists and before the first scene loads (adds game-wide systems).
  std::function<void(Runtime&)> onStart;
};

// Runs the program; returns the process exit code.
int RunApp(int argc, char** argv, const AppHooks& hooks);

}  // namespace engine
