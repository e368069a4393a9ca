#include "engine/core/random.h"

#include <random>

namespace engine {
namespace {
std::mt19937_64& Source() {
  static std::mt19937_64 source(0x5eed);
  return source;
}
}  // namespace

void Random::Seed(uint64_t seed) { Source().seed(seed); }

int Random::Range(int a, int b) {
  if (b <= a) return a;
  // Drawn by hand: the standard distributions are not the same across libraries.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  return static_cast<int>(a + static_cast<int64_t>(Source()() % span));
}

float Random::Range(float a, float b) {
  if (b < a) std::swap(a, b);
  return a + (b - a) * Value();
}

float Random::Value() {
  // 24 bits of the draw over 2^24 - 1, so both 0 and 1 can come out.
  uint64_t bits = Source()() >> 40;
  return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

}  // namespace engine
