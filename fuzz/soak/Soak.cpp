/*
 * Picks a soak run from the first argument and returns its exit code; the runs share the helpers
 * here that print the result line and register the types.
 */
#include "Soak.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/app/EngineSetup.h"
#include "game/GameTypes.h"

namespace soak {

int Result(bool passed, const std::string& summary) {
  std::printf("RESULT %s %s\n", passed ? "PASS" : "FAIL", summary.c_str());
  std::fflush(stdout);
  return passed ? 0 : 1;
}

void RegisterTypes() {
  // The initializer of a function static runs at the first call only, so later calls register
  // nothing.
  static bool done = [] {
    engine::RegisterEngineTypes();
    Varkhold::RegisterGameTypes();
    return true;
  }();
  (void)done;
}

}  // namespace soak

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  // A missing argument takes the default, but text that is not a number becomes 0.
  auto number = [&](int i, double otherwise) { return argc > i ? std::atof(argv[i]) : otherwise; };
  // Shifting by one puts "game" in the program name's place, so the game's own arguments start at
  // index 1.
  if (command == "game") return soak::RunGame(argc - 1, argv + 1);
  if (command == "kill" && argc > 3) return soak::KillTest(number(2, 60), {argv + 3, argv + argc});
  if (command == "ads") return soak::AdChaos(number(2, 60), static_cast<unsigned>(number(3, 1)));
  if (command == "play" && argc > 4)
    return soak::RandomPlay(number(2, 60), static_cast<unsigned>(number(3, 1)), argv[4]);
  std::fprintf(
      stderr,
      "usage: varkhold_soak game ARGS... | kill SECONDS ARGS... | ads SECONDS SEED | play SECONDS SEED "
      "SCENE\n");
  // 2 marks wrong usage, apart from the 1 of a failed run.
  return 2;
}
