#pragma once
// The floor the frame benchmarks are measured against: a memcpy of one phone-sized frame
// (1080 x 1920 RGBA), timed in the same run, and a runner that reports a body's time as a
// multiple of it ("x_floor").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace framefloor {

constexpr int kW = 1080, kH = 1920;
constexpr size_t kFrameBytes = size_t(kW) * kH * 4;

inline double FloorSeconds() {
  static double floor = [] {
    std::vector<uint8_t> a(kFrameBytes, 1), b(kFrameBytes, 2);
    double best = 1e9;
    for (int rep = 0; rep < 5; ++rep) {
      const auto t0 = std::chrono::steady_clock::now();
      for (int i = 0; i < 20; ++i) {
        std::memcpy(b.data(), a.data(), kFrameBytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
      }
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 20);
    }
    return best;
  }();
  return floor;
}

// Runs `body` per iteration and reports its time as a multiple of the memcpy floor.
template <class F>
void Measured(benchmark::State& state, F&& body) {
  const double floor = FloorSeconds();
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    body();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["x_floor"] = total / double(state.iterations()) / floor;
  state.counters["floor_ms"] = floor * 1e3;
}

}  // namespace framefloor
