// The one random generator of the run. Seeded with --seed, so scripted runs repeat exactly.
//
// Integer draws include both ends; real draws cover the closed interval.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  static void Seed(std::uint64_t seed);
  // An integer in [min, max], both ends included. Swapped bounds are accepted.
  static int Range(int min, int max);
  // A real number in [min, max].
  static float Range(float min, float max);
  // A real number in [0, 1].
  static float Value();
  // The raw 64-bit draw (for engine code that needs its own mapping).
  static std::uint64_t Next();
};

}  // namespace engine
