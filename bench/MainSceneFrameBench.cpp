// Frames of the real main window (the app's scenes with the built-in catalogue, phone layout), as
// ratios against a memcpy of the same frame measured in the same run ("x_floor"):
//  - an unchanged frame: a whole frame (input to render) in which nothing moves;
//  - its render step alone;
//  - a full redraw: the same frame with the screen invalidated, so every pixel is drawn again;
//  - a scroll frame: the catalogue's list moved by a finger's step, as in every frame of a drag
//    (its time must stay well under the 16.7 ms of a frame at 60 per second).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "Scenes/Scenes.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "engine/core/AppPaths.h"
#include "engine/core/Config.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/core/StepRoutine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Rasterizer.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/host/Presenter.h"
#include "engine/io/Resources.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/ScrollRect.h"

#include "AppBoot.h"
#include "FrameFloor.h"

using namespace tailor;

// GCC pairs the replaced operators below with malloc/free when it inlines them and warns.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Counts heap allocations, so the unchanged frame can report how many it makes (none is the goal).
namespace {
std::atomic<long long> g_allocations{0};
}
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace framefloor;

using appboot::AtMainWindow;
using appboot::OneFrame;

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint8_t> a(kFrameBytes, 1), b(kFrameBytes, 2);
  Measured(state, [&] {
    std::memcpy(b.data(), a.data(), kFrameBytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);

void BM_MainWindowUnchangedFrame(benchmark::State& state) {
  if (!AtMainWindow()) return state.SkipWithError("the main window did not settle");
  const long long before = g_allocations.load();
  Measured(state, OneFrame);
  state.counters["allocs_per_frame"] =
      double(g_allocations.load() - before) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
  if (Rasterizer::LastStats().redrawnPixels != 0) state.SkipWithError("an unchanged frame redrew pixels");
}
BENCHMARK(BM_MainWindowUnchangedFrame)->Unit(benchmark::kMicrosecond);

void BM_MainWindowUnchangedRenderOnly(benchmark::State& state) {
  if (!AtMainWindow()) return state.SkipWithError("the main window did not settle");
  Measured(state, [] { Presenter::RenderFrame(); });
}
BENCHMARK(BM_MainWindowUnchangedRenderOnly)->Unit(benchmark::kMicrosecond);

void BM_MainWindowFullRedraw(benchmark::State& state) {
  if (!AtMainWindow()) return state.SkipWithError("the main window did not settle");
  Measured(state, [] {
    Rasterizer::Invalidate(Presenter::ScreenTarget());
    OneFrame();
  });
  state.counters["redrawn_px"] = double(Rasterizer::LastStats().redrawnPixels);
}
BENCHMARK(BM_MainWindowFullRedraw)->Unit(benchmark::kMillisecond);

void BM_MainWindowScrollFrame(benchmark::State& state) {
  if (!AtMainWindow()) return state.SkipWithError("the main window did not settle");
  ScrollRect* scroll = nullptr;
  for (ScrollRect* s : SceneManager::GetActiveScene()->FindObjectsOfType<ScrollRect>())
    if (s->vertical && s->content && (!scroll || s->content->rect().height > scroll->content->rect().height)) scroll = s;
  if (!scroll) return state.SkipWithError("no vertical list on the main window");
  RectTransform* content = scroll->content.Get();
  const Vector2 start = content->anchoredPosition();
  int step = 0;
  Measured(state, [&] {
    // Down and back over 40 steps of 12 units, so the list stays inside its range.
    const int k = step++ % 80;
    content->SetAnchoredPosition(start + Vector2(0, 12.0f * static_cast<float>(k < 40 ? k : 80 - k)));
    OneFrame();
  });
  content->SetAnchoredPosition(start);
  OneFrame();
  state.counters["redrawn_px"] = double(Rasterizer::LastStats().redrawnPixels);
}
BENCHMARK(BM_MainWindowScrollFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
