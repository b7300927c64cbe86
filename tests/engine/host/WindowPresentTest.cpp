// The window shows only what changed: the presenter's rects must cover every pixel the frame
// changed, and the window pixels redrawn from them must be exactly those of scaling the whole
// screen again, or the window drifts from the screen one animation frame at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/graphics/DrawList.h"
#include "engine/graphics/Rasterizer.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/host/Presenter.h"
#include "engine/host/WindowPresent.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiKit.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

bool Inside(int x, int y, const std::vector<RectInt>& rects) {
  for (const RectInt& r : rects)
    if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height) return true;
  return false;
}

// A screen whose every pixel differs from its neighbours (so that a missed sample shows), with
// quads over it that move, recolour, appear and go.
TexturePtr Noise(int w, int h) {
  auto t = Texture::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->SetPixel32(x, y, {static_cast<uint8_t>(x * 37 + y * 11), static_cast<uint8_t>(x * 5 + y * 53),
                           static_cast<uint8_t>((x ^ y) * 29), 255});
  t->Apply();
  return t;
}

struct Frame {
  Rect a;          // a solid quad that moves
  Color aColour;
  bool b;          // a small quad that comes and goes
};
const Frame kFrames[] = {
    {{10, 10, 12, 9}, Color::Red(), false},
    {{13, 11, 12, 9}, Color::Red(), false},      // moved a little
    {{13, 11, 12, 9}, Color::Blue(), false},     // recoloured in place
    {{60, 120, 7, 5}, Color::Blue(), true},      // jumped far, another quad appears
    {{60.5f, 121.25f, 7, 5}, Color::Green(), false},  // sub-pixel step, the other goes
    {{0, 0, 3, 160}, Color::Green(), false},     // along the edge of the screen
};

DrawList ListFor(const TexturePtr& back, const Frame& f) {
  DrawList list;
  QuadCmd q;
  q.texture = back;
  q.uv = {0, 0, float(back->Width()), float(back->Height())};
  q.local = {0, 0, float(back->Width()), float(back->Height())};
  q.filter = FilterMode::Point;
  list.Add(q);
  list.AddRect(f.a, {}, f.aColour);
  if (f.b) list.AddRect({30, 70, 4, 4}, {}, Color::White());
  return list;
}

struct WindowCase {
  const char* name;
  int width, height;
};
// The screen is 90 x 160: the window halves it, shrinks it by an odd ratio, shows it as it is,
// enlarges it between bars at the sides, and shrinks it between bars above and below.
const WindowCase kWindows[] = {
    {"half", 45, 80}, {"odd", 37, 71}, {"same", 90, 160}, {"wide", 300, 200}, {"tall", 40, 150},
};

class WindowRects : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowRects, EachFrameRedrawsExactlyWhatAWholeDrawShowsAndNamesEveryPixelItChanged) {
  const WindowCase& wc = GetParam();
  RenderTarget screen(90, 160);
  const TexturePtr back = Noise(90, 160);
  const ScreenFit fit = FitScreen(screen.Width(), screen.Height(), wc.width, wc.height);
  // What the display holds: the window pixels as they were last handed over.
  std::vector<uint32_t> window(size_t(wc.width) * wc.height, 0), shown;
  WindowScaler scaler;
  scaler.Bind(window.data(), wc.width, wc.height, wc.width * 4, fit);
  Rasterizer::Render(screen, ListFor(back, kFrames[0]), Color::Black());
  scaler.DrawAll(screen);
  shown = window;
  std::vector<RectInt> rects;
  for (size_t i = 1; i < std::size(kFrames); ++i) {
    SCOPED_TRACE(::testing::Message() << "frame " << i);
    Rasterizer::Render(screen, ListFor(back, kFrames[i]), Color::Black());
    ASSERT_FALSE(Rasterizer::LastStats().fullRedraw);
    ScreenDamage damage;
    for (const RectInt& r : Rasterizer::LastDirty(screen)) damage.Add(r);
    ASSERT_FALSE(damage.IsEmpty());
    scaler.Draw(screen, damage, rects);

    std::vector<uint32_t> whole(window.size(), 0x12345678u);
    WindowScaler fresh;
    fresh.Bind(whole.data(), wc.width, wc.height, wc.width * 4, fit);
    fresh.DrawAll(screen);
    int64_t area = 0;
    for (const RectInt& r : rects) area += int64_t(r.width) * r.height;
    EXPECT_LT(area, int64_t(fit.width) * fit.height) << "a small change redrew the whole window";
    for (int y = 0; y < wc.height; ++y)
      for (int x = 0; x < wc.width; ++x) {
        const size_t k = size_t(y) * wc.width + x;
        ASSERT_EQ(window[k] & 0xffffffu, whole[k] & 0xffffffu) << "window pixel " << x << "," << y;
        if (window[k] != shown[k]) {
          ASSERT_TRUE(Inside(x, y, rects)) << "changed but not handed over: " << x << "," << y;
        }
      }
    for (const RectInt& r : rects)
      for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) shown[size_t(y) * wc.width + x] = window[size_t(y) * wc.width + x];
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowRects, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowFit, LetterboxesKeepingTheScreenShapeAndMapsWindowPointsBack) {
  struct Case {
    int ww, wh;
    ScreenFit fit;
  };
  const Case cases[] = {
      {540, 960, {0, 0, 540, 960}},   // the screen's shape: no bars
      {800, 960, {130, 0, 540, 960}},  // wider: bars left and right
      {540, 1200, {0, 120, 540, 960}},  // taller: bars above and below
      {1080, 1920, {0, 0, 1080, 1920}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ww << "x" << c.wh);
    const ScreenFit f = FitScreen(1080, 1920, c.ww, c.wh);
    EXPECT_EQ(f, c.fit);
    // The fit's top-left corner is the screen's top-left (y counts up from the bottom there).
    const Vector2 tl = WindowToScreen(float(f.x), float(f.y), f, 1080, 1920);
    EXPECT_NEAR(tl.x, 0, 1e-3);
    EXPECT_NEAR(tl.y, 1920, 1e-3);
    const Vector2 mid = WindowToScreen(f.x + f.width / 2.0f, f.y + f.height / 2.0f, f, 1080, 1920);
    EXPECT_NEAR(mid.x, 540, 1e-3);
    EXPECT_NEAR(mid.y, 960, 1e-3);
    if (f.x > 0) {
      EXPECT_LT(WindowToScreen(0, f.y + 10.0f, f, 1080, 1920).x, 0) << "a tap on the bar lands on the screen";
    }
  }
}

// Windows hold red high (x8r8g8b8) or low (x8b8g8r8): the same screen shows the same colours.
TEST(WindowScalerOrder, RedLowWindowsGetTheSameColoursTheOtherWayRound) {
  RenderTarget screen(90, 160);
  const TexturePtr back = Noise(90, 160);
  Rasterizer::Render(screen, ListFor(back, kFrames[0]), Color::Black());
  const ScreenFit fit = FitScreen(90, 160, 37, 71);
  std::vector<uint32_t> high(37 * 71), low(37 * 71);
  WindowScaler a, b;
  a.Bind(high.data(), 37, 71, 37 * 4, fit);
  b.Bind(low.data(), 37, 71, 37 * 4, fit, true);
  a.DrawAll(screen);
  b.DrawAll(screen);
  int coloured = 0;
  for (size_t k = 0; k < high.size(); ++k) {
    const uint32_t h = high[k], l = low[k];
    ASSERT_EQ((h >> 16) & 0xff, l & 0xff) << k;
    ASSERT_EQ((h >> 8) & 0xff, (l >> 8) & 0xff) << k;
    ASSERT_EQ(h & 0xff, (l >> 16) & 0xff) << k;
    coloured += ((h >> 16) & 0xff) != (h & 0xff);
  }
  EXPECT_GT(coloured, 0) << "a grey picture cannot tell the orders apart";
}

TEST(ScreenDamage, MergedRectsStayDisjointAndCoverEverythingAdded) {
  // Touching rects merge; far ones stay apart; past the limit they become their union.
  std::vector<RectInt> added;
  for (int i = 0; i < 10; ++i) added.push_back({i * 20, 0, 5, 5});  // apart
  added.push_back({3, 3, 20, 2});                                      // joins the first two
  for (int i = 0; i < 80; ++i) added.push_back({i * 9, 100 + (i % 7) * 9, 3, 3});  // more than the limit
  ScreenDamage d;
  size_t most = 0;
  for (size_t n = 0; n < added.size(); ++n) {
    d.Add(added[n]);
    d.Add({50, 50, 0, 4});  // empty: nothing
    most = std::max(most, d.Rects().size());
    const auto& rs = d.Rects();
    for (size_t i = 0; i < rs.size(); ++i)
      for (size_t j = i + 1; j < rs.size(); ++j) {
        const RectInt a = rs[i], b = rs[j];
        const bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
        ASSERT_FALSE(overlap) << "after " << n << ": rects " << i << " and " << j << " overlap";
      }
    for (size_t k = 0; k <= n; ++k) {
      const RectInt r = added[k];
      ASSERT_TRUE(Inside(r.x, r.y, rs) && Inside(r.x + r.width - 1, r.y + r.height - 1, rs)) << "rect " << k << " lost";
    }
  }
  EXPECT_LE(most, ScreenDamage::kMaxRects);
  EXPECT_GE(most, 10u) << "rects far apart were merged";
}

// The presenter's damage over real frames of a scene: it covers every changed pixel, stays
// small for a small change, and is the whole screen after a write the rasterizer did not make.
TEST(PresenterDamage, CoversEveryChangedPixelAndAllOfAnOutsideWrite) {
  ResetEngine();
  DeviceInfo::SetScreen(108, 192, 40);  // a tenth of the canvas's reference
  GameObject* dot = nullptr;
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    MakeRect("Back", canvas, {1080, 1920})->AddComponent<Image>()->color = Color::White();
    dot = MakeRect("Dot", canvas, {100, 100}, {-200, 300});
    dot->AddComponent<Image>()->color = Color::Red();
  });
  RunFrames(1);
  Presenter::Init(108, 192);
  Presenter::RenderFrame();
  Presenter::ClearDamage();
  TexturePtr before = Presenter::Snapshot();
  dot->rectTransform()->SetAnchoredPosition({250, -400});
  RunFrames(1);
  ASSERT_TRUE(Presenter::RenderFrame());
  TexturePtr after = Presenter::Snapshot();
  const auto& rects = Presenter::Damage().Rects();
  int changed = 0;
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 108; ++x)
      if (!(before->GetPixel32(x, y) == after->GetPixel32(x, y))) {
        ++changed;
        ASSERT_TRUE(Inside(x, y, rects)) << "changed pixel " << x << "," << y << " outside the damage";
      }
  EXPECT_GT(changed, 0);
  EXPECT_LT(Presenter::Damage().Area(), 108 * 192 / 4);
  Presenter::ClearDamage();
  EXPECT_FALSE(Presenter::RenderFrame()) << "an unchanged frame";
  EXPECT_TRUE(Presenter::Damage().IsEmpty());
  Presenter::ScreenTarget().MarkChanged();
  Presenter::RenderFrame();
  ASSERT_EQ(Presenter::Damage().Rects().size(), 1u);
  EXPECT_EQ(Presenter::Damage().Rects()[0], (RectInt{0, 0, 108, 192}));
  Presenter::Shutdown();
  ResetEngine();
}

}  // namespace
}  // namespace tailor
