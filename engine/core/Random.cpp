/*
 * Draws from one generator built on first use; reseeding affects only later draws.
 */
#include "engine/core/Random.h"

#include <random>

namespace tailor {

namespace {
std::mt19937& Generator() {
  static std::mt19937 gen{std::random_device{}()};
  return gen;
}
}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both ends: Range(0, 3) draws from 0 to 2.
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(Generator());
}

void Random::InitState(uint32_t seed) { Generator().seed(seed); }

}  // namespace tailor
