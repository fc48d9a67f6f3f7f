// varkhold_soak: the long reliability runs of ./soak, one subcommand each.
//
//   varkhold_soak game ARGS...             the game itself (ARGS as for varkhold), with the
//                                          preferences write hooks the kill test drives
//   varkhold_soak kill SECONDS ARGS...     SIGKILL at every moment of every save and at random
//                                          moments of the game run ARGS; prefs.json must always
//                                          be the previous or the new complete file
//   varkhold_soak ads SECONDS SEED         the ad networks under random fills, failures,
//                                          latencies, odd values, focus and network changes
//   varkhold_soak play SECONDS SEED SCENE  random input in a level
//
// Each run ends with one line "RESULT <PASS|FAIL> <what held or what broke>" and exits non-zero
// on a failure.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace soak {

int RunGame(int argc, char** argv);
int KillTest(double seconds, const std::vector<std::string>& gameArgs);
int AdChaos(double seconds, unsigned seed);
int RandomPlay(double seconds, unsigned seed, const std::string& scene);

// Prints the result line and returns the exit code.
int Result(bool passed, const std::string& summary);

// Wall time since `start`, in seconds.
inline double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Registers the engine's and the game's types, once.
void RegisterTypes();

}  // namespace soak
