#pragma once
// The app's source of random whole numbers: one generator for the whole program, seeded from the
// system at start; tests can fix the seed to make a run repeatable.
#include <cstdint>

namespace tailor {

class Random {
 public:
  // A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  static void InitState(uint32_t seed);
};

}  // namespace tailor
