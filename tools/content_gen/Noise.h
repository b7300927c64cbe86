#pragma once
// Deterministic randomness for the art: a fixed generator (the standard distributions differ
// between library versions, which would change the pictures) and value noise that repeats with
// a chosen period, so textures tile without seams.
#include <cstdint>

namespace tailor::gen {

class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint64_t Next() {
    // splitmix64
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  int Int(int lo, int hiInclusive) { return lo + int(Next() % uint64_t(hiInclusive - lo + 1)); }

 private:
  uint64_t s_;
};

class Noise {
 public:
  // Smooth value noise in 0..1 on a lattice of `cellsX` x `cellsY` that wraps, sampled at
  // (u, v) in 0..1 (one period).
  static double Periodic(double u, double v, int cellsX, int cellsY, uint32_t seed);
  // Sum of octaves (cells doubling, weights halving), normalised to 0..1.
  static double Fractal(double u, double v, int cellsX, int cellsY, int octaves, uint32_t seed);
};

}  // namespace tailor::gen
