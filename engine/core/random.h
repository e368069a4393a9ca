#pragma once
#include <cstdint>

namespace engine {

// One seedable source for the whole game, so a seeded run is reproducible.
class Random {
 public:
  static void Seed(uint64_t seed);
  // Integer in [a, b); a when b <= a.
  static int Range(int a, int b);
  // Float in [a, b], both ends included.
  static float Range(float a, float b);
  // Float in [0, 1].
  static float Value();
};

}  // namespace engine
