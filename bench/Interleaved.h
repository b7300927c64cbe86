#pragma once
// Times our code against a reference doing the same work, alternately within each iteration, so
// that both see the same machine state; reports both means and their ratio ("ratio" = ours / ref).
#include <benchmark/benchmark.h>

#include <chrono>

namespace interleaved {

template <class Ours, class Reference>
void Interleaved(benchmark::State& state, Ours&& ours, Reference&& reference) {
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
  double tOurs = 0, tRef = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    reference();
    const auto t1 = Clock::now();
    ours();
    const auto t2 = Clock::now();
    tRef += seconds(t0, t1);
    tOurs += seconds(t1, t2);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_us"] = tOurs / n * 1e6;
  state.counters["ref_us"] = tRef / n * 1e6;
  state.counters["ratio"] = tOurs / tRef;
}

}  // namespace interleaved
