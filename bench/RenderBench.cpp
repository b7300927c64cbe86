// Rasterizer speed on a phone-sized frame (1080 x 1920), as ratios against the floor: a memcpy
// of the same framebuffer measured in the same run ("x_floor" counters).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "engine/graphics/DrawList.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Rasterizer.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Sprite.h"

#include "FrameFloor.h"

using namespace tailor;

namespace {

using namespace framefloor;

TexturePtr Picture(int w, int h, uint8_t seed) {
  auto t = Texture::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->SetPixel32(x, y, {uint8_t(x * 3 + seed), uint8_t(y * 5 + seed), uint8_t((x ^ y) + seed), 255});
  t->Apply();
  return t;
}

// A rounded card: opaque inside, soft alpha at the corners.
TexturePtr Card() {
  auto t = Texture::Create(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float dx = std::max(0.0f, std::abs(x - 31.5f) - 7.5f), dy = std::max(0.0f, std::abs(y - 31.5f) - 7.5f);
      const float d = std::sqrt(dx * dx + dy * dy);
      t->SetPixel32(x, y, {245, 245, 245, ToByte(std::clamp(24.5f - d, 0.0f, 1.0f))});
    }
  t->Apply();
  return t;
}

// About six full-screen layers: background, a grid of cards, their pictures (scaled), a large
// picture, a dimming panel, a window with labels.
DrawList UiList() {
  static TexturePtr card = Card();
  static std::vector<TexturePtr> pics = [] {
    std::vector<TexturePtr> v;
    for (int i = 0; i < 15; ++i) v.push_back(Picture(256, 256, uint8_t(i * 17)));
    return v;
  }();
  static TexturePtr big = Picture(512, 1024, 7);
  const float border[4] = {24, 24, 24, 24};
  auto cardSprite = Sprite::Create(card, {0, 0, 64, 64}, 100, border);
  DrawList list;
  list.AddRect({0, 0, kW, kH}, {}, Color::White());
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 3; ++c) {
      const Rect cell{c * 360.0f, r * 384.0f, 360, 384};
      list.AddSliced(*cardSprite, {cell.x + 6, cell.y + 6, 348, 372}, {}, Color::White(), 1);
      list.AddSprite(*Sprite::Create(pics[r * 3 + c]), {cell.x + 18, cell.y + 30, 324, 324}, {}, Color::White());
    }
  list.AddSprite(*Sprite::Create(big), {0, 0, kW, kH}, {}, Color::White());
  list.AddRect({0, 0, kW, kH}, {}, {0, 0, 0, 0.6f});
  list.AddSliced(*cardSprite, {40, 200, 1000, 1500}, {}, Color::White(), 1);
  TextStyle style;
  style.fontSize = 36;
  style.alignment = TextAnchor::MiddleLeft;
  for (int i = 0; i < 20; ++i)
    TextRenderer::Append(list, "Сохранить дизайн / Save design", style, {80, 1600.0f - i * 64, 900, 60}, {}, {});
  return list;
}

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint8_t> a(kFrameBytes, 1), b(kFrameBytes, 2);
  Measured(state, [&] {
    std::memcpy(b.data(), a.data(), kFrameBytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);

void BM_FullRedrawUi(benchmark::State& state) {
  RenderTarget rt(kW, kH);
  const DrawList list = UiList();
  Rasterizer::Render(rt, list, Color::Black());  // warm the caches
  Measured(state, [&] {
    Rasterizer::Invalidate(rt);
    Rasterizer::Render(rt, list, Color::Black());
  });
  state.counters["quads"] = double(list.size());
}
BENCHMARK(BM_FullRedrawUi)->Unit(benchmark::kMillisecond);

// The same with every cache dropped first: texture conversions and resampling included.
void BM_FullRedrawUiColdCaches(benchmark::State& state) {
  RenderTarget rt(kW, kH);
  const DrawList list = UiList();
  Measured(state, [&] {
    Rasterizer::ClearCaches();
    Rasterizer::Invalidate(rt);
    Rasterizer::Render(rt, list, Color::Black());
  });
}
BENCHMARK(BM_FullRedrawUiColdCaches)->Unit(benchmark::kMillisecond);

void BM_UnchangedFrame(benchmark::State& state) {
  RenderTarget rt(kW, kH);
  const DrawList list = UiList();
  Rasterizer::Render(rt, list, Color::Black());
  Measured(state, [&] { Rasterizer::Render(rt, list, Color::Black()); });
  if (Rasterizer::LastStats().redrawnPixels != 0) state.SkipWithError("an unchanged frame redrew pixels");
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMicrosecond);

// A frame that rebuilds its list (as the UI does every frame) and finds it unchanged.
void BM_UnchangedFrameRebuilt(benchmark::State& state) {
  RenderTarget rt(kW, kH);
  Rasterizer::Render(rt, UiList(), Color::Black());
  Measured(state, [&] { Rasterizer::Render(rt, UiList(), Color::Black()); });
}
BENCHMARK(BM_UnchangedFrameRebuilt)->Unit(benchmark::kMicrosecond);

// One card's picture changes: only its area is redrawn.
void BM_OneCardChanged(benchmark::State& state) {
  RenderTarget rt(kW, kH);
  DrawList a = UiList();
  Rasterizer::Render(rt, a, Color::Black());
  auto other = Picture(256, 256, 99);
  DrawList b = a;
  const_cast<QuadCmd&>(b.commands()[10]).texture = other;  // the first card's picture
  bool flip = false;
  Measured(state, [&] {
    flip = !flip;
    Rasterizer::Render(rt, flip ? b : a, Color::Black());
  });
  state.counters["redrawn_px"] = double(Rasterizer::LastStats().redrawnPixels);
}
BENCHMARK(BM_OneCardChanged)->Unit(benchmark::kMicrosecond);

// Layout and compositing of a 40-character label with its glyphs cached.
void BM_Label40(benchmark::State& state) {
  RenderTarget rt(kW, kH);
  TextStyle style;
  style.fontSize = 36;
  const char* text = "Привет! Tailor designer: shirts & pants";  // 40 characters
  DrawList list;
  TextRenderer::Append(list, text, style, {40, 900, 1000, 80}, {}, {});
  Rasterizer::Draw(rt, list);
  Measured(state, [&] {
    list.Clear();
    TextRenderer::Append(list, text, style, {40, 900, 1000, 80}, {}, {});
    Rasterizer::Draw(rt, list);
  });
  state.counters["glyphs"] = double(list.size());
}
BENCHMARK(BM_Label40)->Unit(benchmark::kMicrosecond);

// One full-screen layer of each kind, to see where a full redraw goes.
void BM_Layer(benchmark::State& state) {
  RenderTarget rt(kW, kH);
  static TexturePtr big = Picture(kW, kH, 3);
  static TexturePtr small = Picture(512, 1024, 5);
  DrawList list;
  QuadCmd q;
  q.local = {0, 0, kW, kH};
  switch (state.range(0)) {
    case 0: q.tint = {0, 0, 0, 0.6f}; break;                                        // solid, blended
    case 1: q.texture = big; q.uv = {0, 0, kW, kH}; break;                          // 1:1 copy
    case 2: q.texture = small; q.uv = {0, 0, 512, 1024}; break;                     // bilinear scale
    case 3: q.texture = small; q.uv = {0, 0, 512, 1024}; q.tint = {1, 0.5f, 0.5f, 0.8f}; break;  // tinted
    case 4:
      q.texture = small;
      q.uv = {0, 0, 512, 1024};
      q.local = {-540, -960, kW, kH};
      q.transform = Affine2D::Translate(540, 960) * Affine2D::Rotate(10);
      break;  // rotated
  }
  list.Add(q);
  Rasterizer::Draw(rt, list);
  Measured(state, [&] { Rasterizer::Draw(rt, list); });
}
BENCHMARK(BM_Layer)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
