// Exact-pixel checks of the CPU rasterizer on tiny targets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/Log.h"
#include "engine/graphics/DrawList.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Rasterizer.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Sprite.h"

namespace tailor {
namespace {

// Draws short command lists into targets of at most 48 x 40 pixels and compares the resulting
// bytes with values worked out by hand, or with a second drawing of the same list. Small helpers
// build textures with known texels and quads that show them; tables of cases feed the parametrized
// suites, and the remaining tests cover kept copies, partial redraw, target readback, bad input
// and materials. The rasterizer's caches and last statistics, the shader registry, the log and the
// active target are reached without an instance, so they outlive a single draw. A test that
// depends on them clears them first, or reads them straight after the Render they describe.
constexpr Color32 kClear{0, 0, 0, 0};

::testing::AssertionResult Same(Color32 got, Color32 want) {
  if (got == want) return ::testing::AssertionSuccess();
  // The casts to int matter: a uint8_t streamed as it is would print as a character instead of a
  // number.
  return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                                       << int(got.a) << ") want (" << int(want.r) << "," << int(want.g) << ","
                                       << int(want.b) << "," << int(want.a) << ")";
}

// A 4x4 texture whose every pixel is different: r = 40 * x + 10, g = 40 * y + 10.
TexturePtr Gradient4() {
  // Opaque texels keep their bytes through premultiplied storage, so results can be compared
  // exactly. The largest red or green is 40 * 3 + 10 = 130, well inside a byte.
  auto t = Texture::Create(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      t->SetPixel32(x, y, {static_cast<uint8_t>(40 * x + 10), static_cast<uint8_t>(40 * y + 10), 200, 255});
  t->Apply();
  return t;
}

// One colour throughout, so the expected result does not depend on which texel a pixel samples.
TexturePtr Solid(int w, int h, Color32 c) {
  auto t = Texture::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel32(x, y, c);
  t->Apply();
  return t;
}

QuadCmd TexQuad(TexturePtr tex, Rect local, Affine2D xf, FilterMode f = FilterMode::Point) {
  QuadCmd q;
  // The uv rectangle is in texels, not 0 to 1, and here spans the whole picture. It has to be set
  // before the next line, because tex is null once it has been moved from.
  q.uv = {0, 0, float(tex->Width()), float(tex->Height())};
  q.texture = std::move(tex);
  q.local = local;
  q.transform = xf;
  q.filter = f;
  return q;
}

// Walks the size of a, so b must be at least as large. A failed ASSERT leaves only this helper, at
// the first differing pixel; the calling test carries on.
void ExpectSamePixels(const RenderTarget& a, const RenderTarget& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) ASSERT_TRUE(Same(a.GetPixel32(x, y), b.GetPixel32(x, y))) << x << "," << y;
}

TEST(GraphicsRasterizer, SolidQuadCoversExactlyItsPixels) {
  RenderTarget rt(8, 8);
  DrawList list;
  list.AddRect({2, 2, 3, 3}, {}, Color::Red());
  Rasterizer::Render(rt, list, Color::Black());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Half-open ranges: a rect at 2 of width 3 owns pixels 2, 3 and 4, and pixel 5 already
      // belongs to a neighbour.
      const bool in = x >= 2 && x < 5 && y >= 2 && y < 5;
      EXPECT_TRUE(Same(rt.GetPixel32(x, y), in ? Color32{255, 0, 0, 255} : Color32{0, 0, 0, 255})) << x << "," << y;
    }
}

// Each case states the inverse mapping, from a target pixel back to its texel, so the test can
// visit every target pixel and also check those that must stay clear. The lambdas capture nothing,
// which lets them convert to a plain function pointer.
struct MapCase {
  const char* name;
  Affine2D xform;
  Rect local;
  // Target pixel -> texture pixel, or false when the pixel must stay clear.
  bool (*map)(int x, int y, int& tx, int& ty);
};

// Written out, a transform lists its four matrix terms and then the translation. For flipX a local
// x lands at 4 - x, so the centre of target pixel 0 (0.5) comes from local 3.5, texel 3. For
// rotate90 the rotation applies first and the shift second: local (x, y) goes to (4 - y, x), hence
// tx = y and ty = 3 - x. In the last case local x starts at 1: target centre 1.5 is local 4.5,
// which is 3.5 into the picture, texel 3 = 4 - 1.
const MapCase kMapCases[] = {
    {"identity", {}, {0, 0, 4, 4},
     [](int x, int y, int& tx, int& ty) { tx = x, ty = y; return x < 4 && y < 4; }},
    {"translated", Affine2D::Translate(2, 1), {0, 0, 4, 4},
     [](int x, int y, int& tx, int& ty) { tx = x - 2, ty = y - 1; return x >= 2 && x < 6 && y >= 1 && y < 5; }},
    {"scaled2", Affine2D::Scale(2, 2), {0, 0, 4, 4},
     [](int x, int y, int& tx, int& ty) { tx = x / 2, ty = y / 2; return true; }},
    {"flipX", {-1, 0, 0, 1, 4, 0}, {0, 0, 4, 4},
     [](int x, int y, int& tx, int& ty) { tx = 3 - x, ty = y; return x < 4 && y < 4; }},
    {"flipY", {1, 0, 0, -1, 0, 4}, {0, 0, 4, 4},
     [](int x, int y, int& tx, int& ty) { tx = x, ty = 3 - y; return x < 4 && y < 4; }},
    {"rotate90", Affine2D::Translate(4, 0) * Affine2D::Rotate(90), {0, 0, 4, 4},
     [](int x, int y, int& tx, int& ty) { tx = y, ty = 3 - x; return x < 4 && y < 4; }},
    {"localOffsetFlippedBoth", {-1, 0, 0, -1, 6, 6}, {1, 1, 4, 4},
     [](int x, int y, int& tx, int& ty) { tx = 4 - x, ty = 4 - y; return x >= 1 && x < 5 && y >= 1 && y < 5; }},
};

class GraphicsMapping : public ::testing::TestWithParam<MapCase> {};

TEST_P(GraphicsMapping, PointSampledTextureLandsOnExpectedPixels) {
  const MapCase& c = GetParam();
  auto tex = Gradient4();
  // Twice the size of the 4x4 picture, so that scaled2 fills it exactly and the other cases leave
  // pixels that must remain clear.
  RenderTarget rt(8, 8);
  DrawList list;
  list.Add(TexQuad(tex, c.local, c.xform));
  Rasterizer::Render(rt, list, Color::Clear());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      int tx = 0, ty = 0;
      // The lambdas write tx and ty even for pixels outside the quad, where they may be out of
      // range; they are used only when in is true.
      const bool in = c.map(x, y, tx, ty);
      EXPECT_TRUE(Same(rt.GetPixel32(x, y), in ? tex->GetPixel32(tx, ty) : kClear)) << x << "," << y;
    }
}

// The case name becomes part of the test name, where GoogleTest accepts no spaces or punctuation
// such as hyphens, and names must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Cases, GraphicsMapping, ::testing::ValuesIn(kMapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GraphicsRasterizer, BilinearSamplingAtPixelCentresIsExactAndBlendsBetween) {
  auto tex = Texture::Create(2, 1);
  tex->SetPixel32(0, 0, {0, 0, 0, 255});
  tex->SetPixel32(1, 0, {200, 100, 50, 255});
  tex->Apply();
  RenderTarget rt(4, 1);
  DrawList list;
  // 2 source pixels over 4 target pixels: centres sample at 0.25, 0.75, 1.25, 1.75 texels.
  list.Add(TexQuad(tex, {0, 0, 4, 1}, {}, FilterMode::Bilinear));
  Rasterizer::Render(rt, list, Color::Clear());
  EXPECT_TRUE(Same(rt.GetPixel32(0, 0), {0, 0, 0, 255}));  // clamped at the edge
  EXPECT_TRUE(Same(rt.GetPixel32(3, 0), {200, 100, 50, 255}));
  const Color32 mid = rt.GetPixel32(1, 0);  // a quarter of the way to the right pixel
  // Texel centres lie at 0.5 and 1.5. This pixel samples at 0.75, which is 0.25 past the left
  // centre: 200 * 0.25 = 50 and 100 * 0.25 = 25. The tolerance of 1 leaves room for rounding in
  // the weights.
  EXPECT_NEAR(mid.r, 50, 1);
  EXPECT_NEAR(mid.g, 25, 1);
}

TEST(GraphicsRasterizer, ReusedResampledPictureMatchesDirectDrawing) {
  // Copies kept by earlier tests would otherwise serve the first draw, which is meant to be the
  // direct one.
  Rasterizer::ClearCaches();
  auto tex = Gradient4();
  for (FilterMode f : {FilterMode::Bilinear, FilterMode::Point}) {
    SCOPED_TRACE(static_cast<int>(f));
    // 4 texels over 10 and 7 pixels, with a quarter-pixel shift, give uneven sample positions, so
    // a copy made for a slightly different scale or offset would show. The tint leaves the quad
    // translucent, so the blue below counts too.
    QuadCmd q = TexQuad(tex, {0, 0, 10, 7}, Affine2D::Translate(1.25f, 2), f);
    q.tint = {1, 0.5f, 1, 0.75f};
    DrawList list;
    list.Add(q);
    RenderTarget direct(16, 16), reused(16, 16);
    Rasterizer::Render(direct, list, Color::Blue());
    for (int i = 0; i < 3; ++i) {  // later draws of the same picture come from the kept copy
      // An unchanged list on the same target redraws nothing, so without this the later passes
      // would compare old pixels and never reach the kept copy.
      Rasterizer::Invalidate(reused);
      Rasterizer::Render(reused, list, Color::Blue());
      ExpectSamePixels(direct, reused);
    }
    // Moved by whole pixels, the copy is still right.
    DrawList moved;
    // Exactly 3 pixels further each way (1.25 to 4.25, 2 to 5). The fraction stays 0.25, so every
    // sample falls on the same place in the picture as before.
    q.transform = Affine2D::Translate(4.25f, 5);
    moved.Add(q);
    RenderTarget movedCached(16, 16), movedDirect(16, 16);
    Rasterizer::Render(movedCached, moved, Color::Blue());
    // movedCached has been drawn while the copy was still there; now the copy is dropped so that
    // movedDirect must be made from the picture itself.
    Rasterizer::ClearCaches();
    Rasterizer::Render(movedDirect, moved, Color::Blue());
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // Pixel (x, y) of the moved drawing equals (x - 3, y - 3) of the first. The first three
        // columns and rows have no such partner; the quad starts at column 4 and row 5, so they
        // show plain background.
        const Color32 want = (x >= 3 && y >= 3) ? direct.GetPixel32(x - 3, y - 3) : Color32{0, 0, 255, 255};
        ASSERT_TRUE(Same(movedDirect.GetPixel32(x, y), want)) << x << "," << y;
        ASSERT_TRUE(Same(movedCached.GetPixel32(x, y), want)) << x << "," << y;
      }
  }
}

// A translucent picture drawn smaller, frame after frame (a preview in its cell, faded in and
// then at rest): once its resampled copy is kept, that copy alone is held (no whole converted
// copy of the picture beside it) and every frame shows the pixels a fresh draw gives.
TEST(GraphicsRasterizer, AKeptResampledPictureIsTheOnlyCopyHeldAndDrawsAsAFreshDraw) {
  auto tex = Texture::Create(64, 48);
  // The left 8 columns are fully transparent and the others run from alpha 68 (x = 8, y = 0) to 60
  // + 63 + 47 = 170. No texel is opaque, so the picture cannot be treated as an opaque one.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      tex->SetPixel32(x, y, {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 5), 90,
                             static_cast<uint8_t>(x < 8 ? 0 : 60 + (x + y) % 190)});
  tex->Apply();
  struct Case {
    const char* name;
    Color tint;
  };
  // Tint and opacity must not change which copies are held, nor the result, so the same bound on
  // memory is tried with none, with opacity alone and with a colour.
  const Case cases[] = {{"untinted", {1, 1, 1, 1}}, {"fading", {1, 1, 1, 0.4f}}, {"tinted", {1, 0.5f, 1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuadCmd q = TexQuad(tex, {0, 0, 37, 29}, Affine2D::Translate(3.25f, 2.5f), FilterMode::Bilinear);
    q.tint = c.tint;
    DrawList list;
    list.Add(q);
    // Cleared for each case, so that fresh is drawn with nothing kept and CacheBytes later counts
    // only what this case's draws have left.
    Rasterizer::ClearCaches();
    RenderTarget fresh(48, 40);
    Rasterizer::Render(fresh, list, Color::Blue());
    RenderTarget kept(48, 40);
    for (int frame = 0; frame < 4; ++frame) {
      Rasterizer::Invalidate(kept);
      Rasterizer::Render(kept, list, Color::Blue());
      ExpectSamePixels(fresh, kept);
      // A picture's resampled copy covers its quad's pixels (37 x 29 and an edge), far less than
      // the 64 x 48 picture converted whole.
      if (frame >= 2) {
        // The quad runs from 3.25 to 40.25 and from 2.5 to 31.5, touching 38 x 30 pixels; the
        // bound allows one more each way. At 4 bytes a pixel that is 4836 bytes against 12288 for
        // the whole picture. Frames 0 and 1 are not bounded, since the copy may still be in the
        // making.
        EXPECT_LE(Rasterizer::CacheBytes(), size_t(39 * 31 * 4)) << "frame " << frame;
      }
    }
  }
}

// The wanted bytes are those read back after one quad covers the whole target, so clear, texel and
// tint are the only inputs to the blend.
struct BlendCase {
  const char* name;
  Color clear;
  Color32 texel;  // texel of a 1x1 texture; alpha 0 means a solid quad instead
  Color tint;
  Color32 want;
  bool alphaMask = false;  // the texel's alpha is coverage of the tint (glyphs)
};

// Bytes are rounded: half of 255 is 127.5, stored as 128, and the background keeps 255 - 128 =
// 127, which is why red and blue differ by one. In the mask cases the texel's own colour must not
// matter: a white texel still darkens the target with the black tint, and a black texel gives pure
// red.
const BlendCase kBlendCases[] = {
    {"solidHalfRedOverBlue", {0, 0, 1, 1}, {0, 0, 0, 0}, {1, 0, 0, 0.5f}, {128, 0, 127, 255}},
    {"tintHalvesRed", {0, 0, 0, 1}, {200, 100, 50, 255}, {0.5f, 1, 1, 1}, {100, 100, 50, 255}},
    {"halfAlphaTexelOverBlack", {0, 0, 0, 1}, {255, 255, 255, 128}, {1, 1, 1, 1}, {128, 128, 128, 255}},
    {"opacityHalfOverBlue", {0, 0, 1, 1}, {255, 0, 0, 255}, {1, 1, 1, 0.5f}, {128, 0, 127, 255}},
    // Premultiplied 8-bit storage: 200 * 128 / 255 -> 100, back 100 * 255 / 128 -> 199.
    {"halfAlphaOverClearComesBackStraight", {0, 0, 0, 0}, {200, 100, 50, 128}, {1, 1, 1, 1}, {199, 100, 50, 128}},
    {"zeroOpacityDrawsNothing", {0, 1, 0, 1}, {255, 0, 0, 255}, {1, 1, 1, 0}, {0, 255, 0, 255}},
    // Coverage 128 of black at opacity 0.5 over white: 255 * (1 - 64 / 255) = 191.
    {"maskCoverageTimesOpacity", {1, 1, 1, 1}, {255, 255, 255, 128}, {0, 0, 0, 0.5f}, {191, 191, 191, 255}, true},
    {"maskFullCoverageIsTheTint", {1, 1, 1, 1}, {0, 0, 0, 255}, {1, 0, 0, 1}, {255, 0, 0, 255}, true},
};

class GraphicsBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(GraphicsBlend, ResultBytes) {
  const BlendCase& c = GetParam();
  RenderTarget rt(2, 2);
  DrawList list;
  QuadCmd q;
  // With texel alpha 0 the command keeps its default of no texture and is drawn as a solid quad.
  // The lines below then set the rect and tint for both kinds.
  if (c.texel.a) q = TexQuad(Solid(1, 1, c.texel), {0, 0, 2, 2}, {});
  q.local = {0, 0, 2, 2};
  q.tint = c.tint;
  q.alphaMask = c.alphaMask;
  list.Add(q);
  Rasterizer::Render(rt, list, c.clear);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_TRUE(Same(rt.GetPixel32(x, y), c.want)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Cases, GraphicsBlend, ::testing::ValuesIn(kBlendCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GraphicsRasterizer, ClipKeepsEveryShapeInside) {
  // Edges, not a size: columns 2 to 4 and rows 2 to 5, the upper bounds being exclusive. That is 3
  // x 4 = 12 pixels, the count expected below.
  const ClipRect clip{2, 2, 5, 6};
  QuadCmd rect;
  rect.local = {-10, -10, 40, 40};
  rect.clip = clip;
  // The 4x4 picture scaled by 3 is a 12x12 square about (4, 4). Its sides stay 6 away from the
  // centre at any angle, while the clip's farthest corner, (2, 2), is only 2.8 away, so the
  // clipped area is fully inside and every pixel in it must be opaque.
  QuadCmd rotated = TexQuad(Gradient4(), {-2, -2, 4, 4}, Affine2D::Translate(4, 4) * Affine2D::Rotate(30) *
                                                              Affine2D::Scale(3, 3), FilterMode::Bilinear);
  rotated.clip = clip;
  for (const QuadCmd& q : {rect, rotated}) {
    RenderTarget rt(8, 8);
    DrawList list;
    list.Add(q);
    Rasterizer::Render(rt, list, Color::Clear());
    int inside = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool in = x >= 2 && x < 5 && y >= 2 && y < 6;
        if (!in) {
          EXPECT_TRUE(Same(rt.GetPixel32(x, y), kClear)) << x << "," << y;
        }
        if (in && rt.GetPixel32(x, y).a == 255) ++inside;
      }
    EXPECT_EQ(inside, 12);
  }
}

TEST(GraphicsRasterizer, RotatedQuadCoversItsArea) {
  RenderTarget rt(40, 40);
  DrawList list;
  // A diamond centred on (20.5, 20) reaching 14.1 pixels each way.
  list.AddRect({-10, -10, 20, 20}, Affine2D::Translate(20.5f, 20) * Affine2D::Rotate(45), Color::White());
  Rasterizer::Render(rt, list, Color::Clear());
  EXPECT_EQ(rt.GetPixel32(20, 20).a, 255);
  EXPECT_EQ(rt.GetPixel32(20, 32).a, 255);
  // 11 across and 11.5 up from the centre make 22.5, beyond the diamond's 14.1, though the pixel
  // is inside the bounding box.
  EXPECT_EQ(rt.GetPixel32(31, 31).a, 0);  // a square's corner would be here
  EXPECT_EQ(rt.GetPixel32(20, 35).a, 0);
  // The top tip is at 20 + 14.14 = 34.14. Half the width is 1.14 at y = 33 and 0.14 at y = 34,
  // less than the half pixel needed to fill the row, so coverage here is partial. Row 32 is wide
  // enough to be full and row 35 is past the tip.
  const uint8_t edge = rt.GetPixel32(20, 33).a;  // the tip crosses this pixel: partial coverage
  EXPECT_GT(edge, 0);
  EXPECT_LT(edge, 255);
  // No seam along the vertical diagonal (through the pixel centres of column 20) where the two
  // triangles meet.
  for (int y = 8; y < 33; ++y) EXPECT_EQ(rt.GetPixel32(20, y).a, 255) << y;
}

// 6x6 sprite of nine uniform blocks of 2x2 pixels: the corner, edge and centre colours.
TexturePtr NineBlocks() {
  // Channel values are 50, 130 and 210 for blocks 0, 1 and 2: red tells the column and green the
  // row, so a wrong slice can be named from its colour.
  auto t = Texture::Create(6, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x)
      t->SetPixel32(x, y, {static_cast<uint8_t>(50 + 80 * (x / 2)), static_cast<uint8_t>(50 + 80 * (y / 2)), 0, 255});
  t->Apply();
  return t;
}
// The colour NineBlocks gives block (bx, by), counted from the bottom left. The two formulas must
// stay in step.
Color32 Block(int bx, int by) {
  return {static_cast<uint8_t>(50 + 80 * bx), static_cast<uint8_t>(50 + 80 * by), 0, 255};
}

TEST(GraphicsSliced, CornersKeepSizeAndCentreStretches) {
  const float border[4] = {2, 2, 2, 2};
  auto sprite = Sprite::Create(NineBlocks(), {0, 0, 6, 6}, 100, border);
  struct Case {
    float ppuMultiplier;
    // The border expected on the target: 2 source pixels divided by the multiplier, so 2 at 1 and
    // 1 at 2.
    int borderPx;
  } cases[] = {{1, 2}, {2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ppuMultiplier);
    RenderTarget rt(20, 12);
    DrawList list;
    list.AddSliced(*sprite, {0, 0, 20, 12}, {}, Color::White(), c.ppuMultiplier);
    Rasterizer::Render(rt, list, Color::Clear());
    const int b = c.borderPx;
    EXPECT_TRUE(Same(rt.GetPixel32(0, 0), Block(0, 0)));
    // The pixels on both sides of each join are checked: b - 1 is the last of the corner and b the
    // first of the stretched edge, so a border one pixel off fails.
    EXPECT_TRUE(Same(rt.GetPixel32(b - 1, b - 1), Block(0, 0)));
    EXPECT_TRUE(Same(rt.GetPixel32(b, 0), Block(1, 0)));
    EXPECT_TRUE(Same(rt.GetPixel32(0, b), Block(0, 1)));
    EXPECT_TRUE(Same(rt.GetPixel32(19, 11), Block(2, 2)));
    EXPECT_TRUE(Same(rt.GetPixel32(20 - b, 12 - b), Block(2, 2)));
    EXPECT_TRUE(Same(rt.GetPixel32(19 - b, 11), Block(1, 2)));
    // The centre is tested right up to its rim, where a sample that reached into a neighbouring
    // block would change the colour.
    for (int y = b; y < 12 - b; ++y)
      for (int x = b; x < 20 - b; ++x) ASSERT_TRUE(Same(rt.GetPixel32(x, y), Block(1, 1))) << x << "," << y;
  }
}

TEST(GraphicsSliced, BordersLargerThanTheRectShrinkTogether) {
  const float border[4] = {2, 2, 2, 2};
  auto sprite = Sprite::Create(NineBlocks(), {0, 0, 6, 6}, 100, border);
  RenderTarget rt(4, 2);
  DrawList list;
  list.AddSliced(*sprite, {0, 0, 4, 2}, {}, Color::White(), 1);  // borders 2+2 fit across, 1+1 up
  Rasterizer::Render(rt, list, Color::Clear());
  // Across, 2 + 2 fills the width of 4 and leaves no room for the middle column, so columns 0 and
  // 1 are the left corner and column 2 is already the right one. Up, 2 + 2 does not fit in 2, so
  // each border gets one row: row 0 is the bottom block and row 1 the top.
  EXPECT_TRUE(Same(rt.GetPixel32(0, 0), Block(0, 0)));
  EXPECT_TRUE(Same(rt.GetPixel32(1, 0), Block(0, 0)));
  EXPECT_TRUE(Same(rt.GetPixel32(2, 0), Block(2, 0)));
  EXPECT_TRUE(Same(rt.GetPixel32(0, 1), Block(0, 2)));
  EXPECT_TRUE(Same(rt.GetPixel32(3, 1), Block(2, 2)));
}

// The meaning of origin depends on the method: for the straight fills 0 is left or bottom and 1
// the opposite side, while for Radial360 0 is the bottom and 2 the top.
struct FillCase {
  const char* name;
  FillMethod method;
  int origin;
  bool clockwise;
  // Expected coverage of a pixel centre of an 8x8 target.
  bool (*covered)(int x, int y);
};

// Row 0 is the bottom, and clockwise is as seen with y up. From the bottom a clockwise sweep
// passes the left side first, so half of it covers x < 4; from the top it passes the right side
// first. Radial90 turns about the bottom-left corner, starting at the left edge, and half of its
// quarter turn stops on the diagonal, leaving y > x.
const FillCase kFillCases[] = {
    {"horizontalLeft", FillMethod::Horizontal, 0, true, [](int x, int) { return x < 4; }},
    {"horizontalRight", FillMethod::Horizontal, 1, true, [](int x, int) { return x >= 4; }},
    {"verticalBottom", FillMethod::Vertical, 0, true, [](int, int y) { return y < 4; }},
    {"verticalTop", FillMethod::Vertical, 1, true, [](int, int y) { return y >= 4; }},
    {"radial360BottomClockwise", FillMethod::Radial360, 0, true, [](int x, int) { return x < 4; }},
    {"radial360BottomCounter", FillMethod::Radial360, 0, false, [](int x, int) { return x >= 4; }},
    {"radial360TopClockwise", FillMethod::Radial360, 2, true, [](int x, int) { return x >= 4; }},
    {"radial180BottomClockwise", FillMethod::Radial180, 0, true, [](int x, int) { return x < 4; }},
    {"radial90BottomLeftClockwise", FillMethod::Radial90, 0, true, [](int x, int y) { return y > x; }},
};

class GraphicsFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(GraphicsFill, HalfFilled) {
  const FillCase& c = GetParam();
  auto sprite = Sprite::Create(Solid(8, 8, {255, 255, 255, 255}));
  RenderTarget rt(8, 8);
  DrawList list;
  list.AddFilled(*sprite, {0, 0, 8, 8}, {}, Color::White(), c.method, c.origin, 0.5f, {}, c.clockwise);
  Rasterizer::Render(rt, list, Color::Clear());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint8_t a = rt.GetPixel32(x, y).a;
      // Pixels the radial edge crosses are partly covered; away from it coverage is all or none.
      if (c.method != FillMethod::Horizontal && c.method != FillMethod::Vertical) {
        // The edge runs along the diagonal x = y, so that diagonal and the one on each side are
        // left out.
        if (c.method == FillMethod::Radial90 && std::abs(x - y) <= 1) continue;
        // The edge is the vertical line x = 4, between columns 3 and 4. Leaving those two out
        // still checks six columns.
        if (c.method != FillMethod::Radial90 && (x == 3 || x == 4)) continue;
      }
      EXPECT_EQ(a, c.covered(x, y) ? 255 : 0) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GraphicsFill, ::testing::ValuesIn(kFillCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GraphicsFill, EmptyAndFullAmounts) {
  auto sprite = Sprite::Create(Solid(2, 2, {255, 255, 255, 255}));
  DrawList none, full;
  none.AddFilled(*sprite, {0, 0, 4, 4}, {}, Color::White(), FillMethod::Radial360, 0, 0.0f);
  none.AddFilled(*sprite, {0, 0, 4, 4}, {}, Color::White(), FillMethod::Horizontal, 0,
                 std::numeric_limits<float>::quiet_NaN());
  // An amount of zero and one that is not a number both add no command, so the rasterizer never
  // receives them.
  EXPECT_EQ(none.size(), 0u);
  full.AddFilled(*sprite, {0, 0, 4, 4}, {}, Color::White(), FillMethod::Radial360, 0, 1.5f);
  ASSERT_EQ(full.size(), 1u);
  // An amount above 1 counts as full, and a full fill is a plain quad: no polygon is attached,
  // even for a radial method.
  EXPECT_EQ(full.commands()[0].polygonCount, 0);
}

TEST(GraphicsRenderTarget, ReadPixelsUsesBottomLeftOrigin) {
  RenderTarget rt(4, 4);
  DrawList list;
  list.AddRect({0, 0, 1, 1}, {}, Color::Red());    // bottom-left pixel
  list.AddRect({1, 1, 1, 1}, {}, Color::Green());  // one up and right
  list.AddRect({3, 3, 1, 1}, {}, Color::Blue());   // top-right
  Rasterizer::Render(rt, list, Color::Black());
  auto whole = rt.ToTexture();
  EXPECT_TRUE(Same(whole->GetPixel32(0, 0), {255, 0, 0, 255}));
  EXPECT_TRUE(Same(whole->Data()[0], {255, 0, 0, 255}));  // bottom row is stored first
  EXPECT_TRUE(Same(whole->GetPixel32(3, 3), {0, 0, 255, 255}));
  // A block at (1, 1) lands at (0, 0) of the destination; parts outside either side are skipped.
  auto part = Texture::Create(3, 3);
  // A bare pointer to a local target, so it has to be reset before this test returns. Only EXPECT
  // checks follow, which do not return early and so cannot skip the reset.
  RenderTarget::active = &rt;
  rt.ReadPixels(*part, {1, 1, 5, 5}, 0, 0);
  EXPECT_TRUE(Same(part->GetPixel32(0, 0), {0, 255, 0, 255}));
  // The block asks for 5x5 from (1, 1), past the end of both the 4x4 target and the 3x3
  // destination. What remains is 3x3, and target pixel (3, 3) lands on (2, 2).
  EXPECT_TRUE(Same(part->GetPixel32(2, 2), {0, 0, 255, 255}));
  EXPECT_TRUE(Same(part->GetPixel32(1, 0), {0, 0, 0, 255}));
  rt.ReadPixels(*part, {-100, -100, 1000, 1000}, -7, 9);  // nothing overlaps: no crash
  // Upload is the inverse of ToTexture.
  RenderTarget copy(4, 4);
  copy.Upload(*whole);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_TRUE(Same(copy.GetPixel32(x, y), rt.GetPixel32(x, y)));
  RenderTarget::active = nullptr;
}

TEST(GraphicsRenderTarget, TemporariesAreReusedAndCleared) {
  auto a = RenderTarget::GetTemporary(8, 8);
  a->Clear(Color::Red());
  // Kept only to compare addresses after the release; it is not read through.
  RenderTarget* raw = a.get();
  RenderTarget::ReleaseTemporary(std::move(a));
  auto b = RenderTarget::GetTemporary(8, 8);
  EXPECT_EQ(b.get(), raw);
  // The red written before the release must be gone: whoever takes a temporary gets it clear,
  // whether new or reused.
  EXPECT_TRUE(Same(b->GetPixel32(3, 3), kClear));
  // Impossible sizes give an empty target rather than null, and it can be released like any other.
  auto bad = RenderTarget::GetTemporary(-3, 0);
  EXPECT_EQ(bad->Width(), 0);
  RenderTarget::ReleaseTemporary(bad);
}

// Builds a new list on each call, so two calls with the same colour are equal only in content. The
// middle quad covers 4 x 3 = 12 pixels and does not touch the blue one, so changing its colour
// affects those 12 alone.
DrawList ThreeQuads(Color middle) {
  DrawList list;
  list.AddRect({0, 0, 16, 16}, {}, Color::White());
  list.AddRect({2, 2, 4, 3}, {}, middle);
  list.AddRect({10, 10, 3, 3}, {}, Color::Blue());
  return list;
}


TEST(GraphicsDirty, UnchangedListRedrawsNothingAndOneChangeRedrawsItsArea) {
  RenderTarget rt(16, 16);
  Rasterizer::Render(rt, ThreeQuads(Color::Red()), Color::Black());
  EXPECT_TRUE(Rasterizer::LastStats().fullRedraw);
  // A target with no earlier list is drawn whole: 16 * 16 = 256.
  EXPECT_EQ(Rasterizer::LastStats().redrawnPixels, 256);
  const uint64_t version = rt.Version();

  Rasterizer::Render(rt, ThreeQuads(Color::Red()), Color::Black());
  EXPECT_EQ(Rasterizer::LastStats().redrawnPixels, 0);
  EXPECT_EQ(Rasterizer::LastStats().quadsDrawn, 0);
  // A Render that redraws nothing must leave the version alone, otherwise the target would look
  // changed to anything that goes by it.
  EXPECT_EQ(rt.Version(), version);

  Rasterizer::Render(rt, ThreeQuads(Color::Green()), Color::Black());
  EXPECT_EQ(Rasterizer::LastStats().redrawnPixels, 12);
  EXPECT_EQ(Rasterizer::LastStats().quadsDrawn, 1);  // the quad alone: it hides the background there
  RenderTarget fresh(16, 16);
  Rasterizer::Render(fresh, ThreeQuads(Color::Green()), Color::Black());
  ExpectSamePixels(rt, fresh);
}

// A redraw starts from the topmost quad that paints the whole redrawn area in one opaque colour
// (and clears nothing); any quad that lets something through, or misses a pixel of the area,
// draws over what lies under it as before. A changing quad under a cover, a translucent mark
// over it: the partial redraw must give the pixels of a whole one, and skip the quads under only
// a true cover.
TEST(GraphicsDirty, AnOpaqueCoverHidesWhatLiesUnderTheRedrawnArea) {
  auto plain = Solid(4, 4, {20, 200, 90, 255});
  // One texel differs by a single step of green. The picture is still opaque, but no longer one
  // colour, and that alone must stop it from counting as a cover.
  auto speckled = Solid(4, 4, {20, 200, 90, 255});
  speckled->SetPixel32(2, 1, {20, 201, 90, 255});
  speckled->Apply();
  auto nearlyOpaque = Solid(4, 4, {20, 200, 90, 254});
  // Default made, so it names UI/Default, which draws like no material; a quad that has any
  // material is still not taken as a cover.
  auto material = std::make_shared<Material>();
  struct Case {
    const char* name;
    std::function<QuadCmd()> cover;
    bool hides;
  };
  // Borrows AddRect to fill in a solid command. The return type is deduced as a value, so the
  // command is copied out before the list goes away.
  auto solid = [](Rect r, Color c) {
    DrawList l;
    l.AddRect(r, {}, c);
    return l.commands()[0];
  };
  // The changing quad occupies 4 to 10 each way and the usual cover 2 to 12. The short one ends at
  // 2 + 7.4 = 9.4 and fills row 9 only in part; the clipped one stops at row 8 and misses rows 8
  // and 9. Opacity 0.99 and alpha 254 are the near misses for being opaque.
  const Case cases[] = {
      {"solid", [&] { return solid({2, 2, 10, 10}, {0.3f, 0.4f, 0.5f, 1}); }, true},
      {"one-colour picture", [&] { return TexQuad(plain, {2, 2, 10, 10}, {}, FilterMode::Bilinear); }, true},
      {"translucent solid", [&] { return solid({2, 2, 10, 10}, {0.3f, 0.4f, 0.5f, 0.99f}); }, false},
      {"speckled picture", [&] { return TexQuad(speckled, {2, 2, 10, 10}, {}); }, false},
      {"picture of alpha 254", [&] { return TexQuad(nearlyOpaque, {2, 2, 10, 10}, {}); }, false},
      {"a pixel short", [&] { return solid({2, 2, 10, 7.4f}, {0.3f, 0.4f, 0.5f, 1}); }, false},
      {"clipped", [&] {
         QuadCmd q = solid({2, 2, 10, 10}, {0.3f, 0.4f, 0.5f, 1});
         q.clip = {0, 0, 16, 8};
         return q;
       }, false},
      {"with a material", [&] {
         QuadCmd q = solid({2, 2, 10, 10}, {0.3f, 0.4f, 0.5f, 1});
         q.material = material;
         return q;
       }, false},
  };
  for (const Case& c : cases) {
    auto frame = [&](Color under) {
      DrawList l;
      l.AddRect({0, 0, 16, 16}, {}, Color::White());
      l.AddRect({4, 4, 6, 6}, {}, under);  // the quad that changes: the redrawn area
      l.Add(c.cover());
      l.AddRect({5, 5, 2, 2}, {}, {1, 0, 0, 0.5f});
      return l;
    };
    RenderTarget rt(16, 16), fresh(16, 16);
    Rasterizer::Render(rt, frame(Color::Blue()), Color::Black());
    Rasterizer::Render(rt, frame(Color::Green()), Color::Black());
    // With a true cover, only the cover and the translucent mark are drawn. Otherwise the changed
    // quad, the cover and the mark are drawn.
    EXPECT_FALSE(Rasterizer::LastStats().fullRedraw) << c.name;
    // Without a cover the changed quad itself hides the background (it paints its own area).
    EXPECT_EQ(Rasterizer::LastStats().quadsDrawn, c.hides ? 2 : 3) << c.name;
    Rasterizer::Render(fresh, frame(Color::Green()), Color::Black());
    SCOPED_TRACE(c.name);
    ExpectSamePixels(rt, fresh);
  }
}

TEST(GraphicsDirty, MovedRemovedAndAddedQuadsRedrawOldAndNewPlaces) {
  RenderTarget rt(16, 16), fresh(16, 16);
  DrawList a = ThreeQuads(Color::Red());
  Rasterizer::Render(rt, a, Color::Black());
  DrawList moved;
  moved.AddRect({0, 0, 16, 16}, {}, Color::White());
  moved.AddRect({3, 2, 4, 3}, {}, Color::Red());  // one column right
  moved.AddRect({10, 10, 3, 3}, {}, Color::Blue());
  moved.AddRect({0, 14, 2, 2}, {}, Color::Green());  // new
  Rasterizer::Render(rt, moved, Color::Black());
  EXPECT_FALSE(Rasterizer::LastStats().fullRedraw);
  EXPECT_GT(Rasterizer::LastStats().redrawnPixels, 0);
  // The moved quad's old and new places span 5 x 3 = 15 pixels and the new quad adds 4. One box
  // around both would be 7 x 14 = 98, so the limit of 64 also requires distant changes to be
  // redrawn separately.
  EXPECT_LT(Rasterizer::LastStats().redrawnPixels, 64);
  Rasterizer::Render(fresh, moved, Color::Black());
  ExpectSamePixels(rt, fresh);
  // Dropping the last quad repaints what it covered.
  DrawList fewer = ThreeQuads(Color::Red());
  Rasterizer::Render(rt, fewer, Color::Black());
  Rasterizer::Render(fresh, fewer, Color::Black());
  ExpectSamePixels(rt, fresh);
}

TEST(GraphicsDirty, TextureChangedInPlaceAndForeignWritesAreNoticed) {
  auto tex = Solid(2, 2, {255, 0, 0, 255});
  RenderTarget rt(4, 4);
  DrawList list;
  list.Add(TexQuad(tex, {0, 0, 2, 2}, {}));
  Rasterizer::Render(rt, list, Color::Black());
  tex->SetPixel32(0, 0, {0, 255, 0, 255});
  tex->Apply();
  Rasterizer::Render(rt, list, Color::Black());
  // One texel changed, but the quad is redrawn as a whole: 2 x 2 pixels. The list itself is the
  // same object with the same contents, so the change has to be found through the texture.
  EXPECT_EQ(Rasterizer::LastStats().redrawnPixels, 4);
  EXPECT_TRUE(Same(rt.GetPixel32(0, 0), {0, 255, 0, 255}));
  rt.Clear(Color::Blue());  // someone else wrote to the target
  Rasterizer::Render(rt, list, Color::Black());
  EXPECT_TRUE(Rasterizer::LastStats().fullRedraw);
  // This pixel lies outside the quad, so a redraw of the quad's area alone would have left it
  // blue.
  EXPECT_TRUE(Same(rt.GetPixel32(3, 3), {0, 0, 0, 255}));
}

TEST(GraphicsRenderTexture, TargetAsSourceAndItsChangesPropagate) {
  auto src = std::make_shared<RenderTarget>(4, 4);
  DrawList inner;
  inner.Add(TexQuad(Gradient4(), {0, 0, 4, 4}, {}));
  Rasterizer::Render(*src, inner, Color::Clear());
  RenderTarget screen(4, 4);
  DrawList outer;
  QuadCmd q;
  q.renderTexture = src;
  q.uv = {0, 0, 4, 4};
  q.local = {0, 0, 4, 4};
  q.filter = FilterMode::Point;
  outer.Add(q);
  Rasterizer::Render(screen, outer, Color::Black());
  ExpectSamePixels(screen, *src);
  DrawList red;
  red.AddRect({0, 0, 4, 4}, {}, Color::Red());
  // Only the source target is redrawn here. The outer list stays as it was, so the next Render of
  // the screen must notice that the target it samples has changed.
  Rasterizer::Render(*src, red, Color::Clear());
  Rasterizer::Render(screen, outer, Color::Black());
  EXPECT_TRUE(Same(screen.GetPixel32(2, 2), {255, 0, 0, 255}));
}

// Each case spoils one thing in an otherwise valid quad, so a failure points at a single kind of
// input.
struct BadCase {
  const char* name;
  void (*make)(QuadCmd& q);
};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The huge quad's edges are far beyond the range of int, where converting a float is undefined, so
// they have to be limited while still floats. The uv cases ask for texels that do not exist, and
// emptyTexture swaps the picture but leaves the uv at 4x4.
const BadCase kBadCases[] = {
    {"nanPosition", [](QuadCmd& q) { q.transform.tx = kNaN; }},
    {"nanScale", [](QuadCmd& q) { q.transform.a = kNaN; }},
    {"infiniteTranslation", [](QuadCmd& q) { q.transform.ty = kInf; }},
    {"nanLocal", [](QuadCmd& q) { q.local.width = kNaN; }},
    {"nanTint", [](QuadCmd& q) { q.tint.r = kNaN; }},
    {"nanClip", [](QuadCmd& q) { q.clip.x0 = kNaN; }},
    {"zeroSize", [](QuadCmd& q) { q.local.width = 0; }},
    {"negativeSize", [](QuadCmd& q) { q.local.height = -5; }},
    {"zeroScale", [](QuadCmd& q) { q.transform.a = 0; }},
    {"uvOutsideTexture", [](QuadCmd& q) { q.uv = {100, 100, 4, 4}; }},
    {"uvPartlyOutside", [](QuadCmd& q) { q.uv = {2, 2, 40, 40}; }},
    {"negativeUv", [](QuadCmd& q) { q.uv = {4, 4, -4, -4}; }},
    {"hugeQuad", [](QuadCmd& q) { q.local = {-1e20f, -1e20f, 2e20f, 2e20f}; }},
    {"hugeRotatedQuad", [](QuadCmd& q) { q.local = {-1e7f, -1e7f, 2e7f, 2e7f}; q.transform = Affine2D::Rotate(10); }},
    {"emptyTexture", [](QuadCmd& q) { q.texture = Texture::Create(0, 0); }},
    {"invertedClip", [](QuadCmd& q) { q.clip = {5, 5, 1, 1}; }},
};

class GraphicsBadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(GraphicsBadInput, NoCrashAndNothingOutsideTheClip) {
  QuadCmd q = TexQuad(Gradient4(), {0, 0, 8, 8}, {}, FilterMode::Bilinear);
  // Set before the case is applied, so the two clip cases can overwrite it. Pixels outside 2 to 5
  // must stay clear for them as well.
  q.clip = {2, 2, 5, 5};
  GetParam().make(q);
  RenderTarget rt(8, 8);
  DrawList list;
  list.Add(q);
  Rasterizer::Render(rt, list, Color::Clear());
  // The second pass finds the same list already drawn on the target, the path on which an
  // unchanged list is skipped. A NaN field is unequal even to itself, so such a list cannot be
  // relied on to compare as unchanged.
  Rasterizer::Render(rt, list, Color::Clear());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (!(x >= 2 && x < 5 && y >= 2 && y < 5)) {
        EXPECT_TRUE(Same(rt.GetPixel32(x, y), kClear)) << x << "," << y;
      }
}

INSTANTIATE_TEST_SUITE_P(Cases, GraphicsBadInput, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The suite above says nothing about pixels inside the clip. Here there is no clip, and the whole
// target must stay clear.
TEST(GraphicsBadInput, NanQuadDrawsNothingAtAll) {
  QuadCmd q = TexQuad(Gradient4(), {0, 0, 8, 8}, {});
  q.transform.tx = kNaN;
  RenderTarget rt(8, 8);
  DrawList list;
  list.Add(q);
  Rasterizer::Render(rt, list, Color::Clear());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_TRUE(Same(rt.GetPixel32(x, y), kClear));
}

TEST(GraphicsMaterial, ShadersReplaceCompositingAndUnknownOnesFallBack) {
  // The registration is by name and is not undone at the end of the test, so the name must not
  // collide with one that other tests rely on.
  ShaderRegistry::Register("Test/Swap", [](const ShaderContext& ctx) {
    const TexturePtr other = ctx.material.GetTexture("_Other");
    // Shade calls the function with a uv that runs from 0 to 1 over the picture, hence the factor
    // 4 to reach a texel of the 4x4 gradient.
    ctx.Shade([&](Vector2 uv) {
      // Red from the quad's texture, green from the material's, by uv.
      const Color a = ctx.quad.texture->GetPixel(int(uv.x * 4), int(uv.y * 4));
      const Color b = other->GetPixel(0, 0);
      return Color(a.r, b.g, 0, 1);
    });
  });
  auto mat = std::make_shared<Material>("Test/Swap");
  mat->SetTexture("_Other", Solid(1, 1, {0, 77, 0, 255}));
  QuadCmd q = TexQuad(Gradient4(), {0, 0, 4, 4}, {});
  q.material = mat;
  RenderTarget rt(4, 4);
  DrawList list;
  list.Add(q);
  Rasterizer::Render(rt, list, Color::Black());
  // The centre of pixel (3, 1) has uv.x = 3.5 / 4 = 0.875, texel 3, whose red is 40 * 3 + 10 =
  // 130. The green of 77 can only come from the material's texture.
  EXPECT_TRUE(Same(rt.GetPixel32(3, 1), {130, 77, 0, 255}));
  // A material input changed in place redraws.
  mat->GetTexture("_Other")->SetPixel32(0, 0, {0, 99, 0, 255});
  mat->GetTexture("_Other")->Apply();
  Rasterizer::Render(rt, list, Color::Black());
  EXPECT_TRUE(Same(rt.GetPixel32(3, 1), {130, 99, 0, 255}));

  // "UI/Default" is texture times tint, like no material at all.
  RenderTarget plain(4, 4), withDefault(4, 4);
  DrawList l1, l2;
  QuadCmd p = TexQuad(Gradient4(), {0, 0, 4, 4}, {});
  // A tint other than white, so the comparison fails if either route forgets to multiply by it.
  p.tint = {0.5f, 1, 1, 1};
  l1.Add(p);
  p.material = std::make_shared<Material>("UI/Default");
  l2.Add(p);
  Rasterizer::Render(plain, l1, Color::Black());
  Rasterizer::Render(withDefault, l2, Color::Black());
  ExpectSamePixels(plain, withDefault);
  ASSERT_NE(ShaderRegistry::Find("UI/Default"), nullptr);

  // Emptied first, so that the name found below was logged by the Render of this list.
  Log::Clear();
  p.material = std::make_shared<Material>("No/Such");
  DrawList l3;
  l3.Add(p);
  RenderTarget fallback(4, 4);
  Rasterizer::Render(fallback, l3, Color::Black());
  // An unknown shader must still show the picture with its tint, the same bytes as without a
  // material, instead of leaving a hole.
  ExpectSamePixels(plain, fallback);
  EXPECT_TRUE(Log::Contains("No/Such"));
}

TEST(GraphicsMaterial, VersionBumpsOnEveryChange) {
  Material m;
  EXPECT_EQ(m.shaderName(), "UI/Default");
  // Only growth is checked, not the step, so a setter may raise the version by more than one.
  uint64_t v = m.Version();
  m.SetFloat("_Blend", 0.5f);
  EXPECT_GT(m.Version(), v);
  v = m.Version();
  m.SetVector("_ShadowTex_ST", 2, 1, 0, 0);
  EXPECT_GT(m.Version(), v);
  // The extra parentheses keep the macro from splitting the braces at their commas.
  EXPECT_EQ(m.GetVector("_ShadowTex_ST"), (Vector4{2, 1, 0, 0}));
  EXPECT_FLOAT_EQ(m.GetFloat("_Blend"), 0.5f);
  // Asking for a name that was never set gives null, so a shader has to check before using the
  // texture.
  EXPECT_EQ(m.GetTexture("_Missing"), nullptr);
}

}  // namespace
}  // namespace tailor
