/*
 * Makes repeatable noise: Lattice hashes grid corners, Periodic blends the four around a point,
 * and Fractal layers Periodic at growing detail.
 */
#include "content_gen/Noise.h"

#include <cmath>

namespace tailor::gen {

namespace {

double Lattice(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return double(h & 0xFFFFFF) / double(0xFFFFFF);
}

double Smooth(double t) { return t * t * (3 - 2 * t); }

}  // namespace

double Noise::Periodic(double u, double v, int cellsX, int cellsY, uint32_t seed) {
  double x = u * cellsX, y = v * cellsY;
  double fx = std::floor(x), fy = std::floor(y);
  int x0 = int(fx), y0 = int(fy);
  double tx = Smooth(x - fx), ty = Smooth(y - fy);
  auto at = [&](int i, int j) {
    // Remainders keep their sign in C++: with 8 cells, -1 becomes -1 + 8 = 7, and 8 wraps to 0.
    return Lattice(((i % cellsX) + cellsX) % cellsX, ((j % cellsY) + cellsY) % cellsY, seed);
  };
  double a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double Noise::Fractal(double u, double v, int cellsX, int cellsY, int octaves, uint32_t seed) {
  double sum = 0, weight = 1, total = 0;
  for (int o = 0; o < octaves; ++o) {
    // Whole-number doubling keeps each octave tiling over the same period; the shifted seed gives
    // each its own pattern.
    sum += weight * Periodic(u, v, cellsX << o, cellsY << o, seed + uint32_t(o) * 101u);
    total += weight;
    weight *= 0.5;
  }
  return sum / total;
}

}  // namespace tailor::gen
