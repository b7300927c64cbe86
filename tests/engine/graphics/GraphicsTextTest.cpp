// Text through FreeType: ink lands inside its rectangle, where the alignment puts it.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/graphics/DrawList.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Rasterizer.h"
#include "engine/graphics/RenderTarget.h"

namespace tailor {
namespace {

// Draws text on a white target and checks where the pixels that are no longer white land. Draw
// runs the whole path: TextRenderer::Append fills a DrawList, Rasterizer::Render paints it on a
// fresh RenderTarget, and InkOf reduces the pixels to a count and an inclusive bounding box. The
// tests compare that box with rectangles, thirds of the target or a second drawing. Without ink x0
// stays at 1 << 30 and x1 at -1, so the box means something only when count is above zero. The
// font path is static state shared by the tests, so the fixture resets it around each one.
struct Ink {
  int count = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // bounding box, inclusive
};

Ink InkOf(const RenderTarget& rt) {
  Ink ink;
  for (int y = 0; y < rt.Height(); ++y)
    for (int x = 0; x < rt.Width(); ++x)
      if (!(rt.GetPixel32(x, y) == Color32{255, 255, 255, 255})) {
        // Whatever is not exactly opaque white counts, so faint edge pixels widen the box too.
        ++ink.count;
        ink.x0 = std::min(ink.x0, x);
        ink.x1 = std::max(ink.x1, x);
        ink.y0 = std::min(ink.y0, y);
        ink.y1 = std::max(ink.y1, y);
      }
  return ink;
}

// The background is white, so the style needs another colour for its ink to be counted.
Ink Draw(std::string_view text, const TextStyle& style, Rect rect, int w = 240, int h = 120,
         const Affine2D& xf = {}, const ClipRect& clip = {}) {
  RenderTarget rt(w, h);
  DrawList list;
  TextRenderer::Append(list, text, style, rect, xf, clip);
  Rasterizer::Render(rt, list, Color::White());
  return InkOf(rt);
}

class GraphicsText : public ::testing::Test {
 protected:
  void SetUp() override { TextRenderer::SetFontPath({}); }
  // Runs even when an ASSERT leaves a test early, so a path set by one test cannot reach the next.
  void TearDown() override { TextRenderer::SetFontPath({}); }
};

TEST_F(GraphicsText, CyrillicAndLatinInkStaysInsideItsRect) {
  ASSERT_TRUE(TextRenderer::FontLoaded());
  TextStyle style;
  style.fontSize = 24;
  style.color = Color::Black();
  // Position and size: the right edge is 20 + 200 = 220 and the upper one 30 + 60 = 90. The box is
  // inclusive, hence the strict upper bounds below.
  const Rect rect{20, 30, 200, 60};
  const Ink ink = Draw("Привет Hi", style, rect);
  EXPECT_GT(ink.count, 100);
  EXPECT_GE(ink.x0, 20);
  EXPECT_LT(ink.x1, 220);
  EXPECT_GE(ink.y0, 30);
  EXPECT_LT(ink.y1, 90);
}

TEST_F(GraphicsText, ColourIsTheStyleColour) {
  TextStyle style;
  style.fontSize = 40;
  style.color = Color::Red();
  RenderTarget rt(120, 60);
  DrawList list;
  TextRenderer::Append(list, "III", style, {0, 0, 120, 60}, {}, {});
  Rasterizer::Render(rt, list, Color::White());
  int solid = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) {
      const Color32 c = rt.GetPixel32(x, y);
      EXPECT_EQ(c.r, 255);  // red over white keeps full red everywhere
      // Partly covered edge pixels keep some green and blue from the white, so only full coverage
      // matches.
      if (c == Color32{255, 0, 0, 255}) ++solid;
    }
  EXPECT_GT(solid, 50);  // the stems of "I" are fully covered
}

struct AlignCase {
  TextAnchor anchor;
  int col, row;  // 0 left/bottom third, 1 centre, 2 right/top third
};

TEST_F(GraphicsText, NineAnchorsPlaceTheInk) {
  const AlignCase cases[] = {
      {TextAnchor::UpperLeft, 0, 2},   {TextAnchor::UpperCenter, 1, 2}, {TextAnchor::UpperRight, 2, 2},
      {TextAnchor::MiddleLeft, 0, 1},  {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::MiddleRight, 2, 1},
      {TextAnchor::LowerLeft, 0, 0},   {TextAnchor::LowerCenter, 1, 0}, {TextAnchor::LowerRight, 2, 0},
  };
  TextStyle style;
  style.fontSize = 16;
  style.color = Color::Black();
  for (const AlignCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    style.alignment = c.anchor;
    const Ink ink = Draw("Ab", style, {0, 0, 240, 120});
    // Stops here without ink, because the centre of an empty box would be meaningless.
    ASSERT_GT(ink.count, 0);
    const int cx = (ink.x0 + ink.x1) / 2, cy = (ink.y0 + ink.y1) / 2;
    // Integer division makes thirds of 80 pixels: cx 79 gives 0, 80 gives 1 and 160 gives 2. Rows
    // are 40 pixels high and count upwards, as y does.
    EXPECT_EQ(cx * 3 / 240, c.col) << cx;
    EXPECT_EQ(cy * 3 / 120, c.row) << cy;
  }
}

TEST_F(GraphicsText, WrapBoldMeasureAndScale) {
  TextStyle style;
  style.fontSize = 20;
  const Vector2 one = TextRenderer::Measure("Привет мир", style, 0);
  EXPECT_GT(one.x, 60);
  EXPECT_LT(one.x, 160);
  // Seven tenths of the one-line width cannot hold both words, so the text has to break. The 0.01
  // below absorbs float rounding.
  const Vector2 wrapped = TextRenderer::Measure("Привет мир", style, one.x * 0.7f);
  EXPECT_LT(wrapped.x, one.x * 0.7f + 0.01f);
  EXPECT_GT(wrapped.y, one.y * 1.8f);  // two lines
  TextStyle bold = style;
  bold.bold = true;
  EXPECT_GT(TextRenderer::Measure("Привет мир", bold, 0).x, one.x);
  // The same text in a 2x-scaled space takes the same local room but twice the pixels.
  style.color = Color::Black();
  style.alignment = TextAnchor::LowerLeft;
  const Ink small = Draw("Hi", style, {0, 0, 100, 40});
  // Doubled, the 100 by 40 rectangle covers 200 by 80 pixels and still fits the target, so nothing
  // is cut off before the widths are compared.
  const Ink big = Draw("Hi", style, {0, 0, 100, 40}, 240, 120, Affine2D::Scale(2, 2));
  EXPECT_NEAR(big.x1 - big.x0 + 1, 2 * (small.x1 - small.x0 + 1), 3);
}

TEST_F(GraphicsText, ClipAndRotationKeepInkInside) {
  TextStyle style;
  style.fontSize = 30;
  style.color = Color::Black();
  // A ClipRect holds edges, not a size: this one lets through x from 100 up to 140.
  const Ink clipped = Draw("Привет Hi", style, {0, 0, 240, 120}, 240, 120, {}, {100, 0, 140, 120});
  EXPECT_GT(clipped.count, 0);
  EXPECT_GE(clipped.x0, 100);
  EXPECT_LT(clipped.x1, 140);
  // The rectangle is centred on the origin, so it turns about its own middle and is then moved to
  // the target's centre. In the other order the rotation would swing it off the target.
  const Ink rotated = Draw("Hi", style, {-50, -20, 100, 40}, 240, 120, Affine2D::Translate(120, 60) * Affine2D::Rotate(90));
  EXPECT_GT(rotated.count, 0);
  EXPECT_GT(rotated.y1 - rotated.y0, rotated.x1 - rotated.x0);  // now it runs upwards
}

TEST_F(GraphicsText, MissingFontLogsTheSettingAndDrawsBoxes) {
  // Messages from earlier tests would otherwise satisfy the checks or spoil the count at the end.
  Log::Clear();
  TextRenderer::SetFontPath("/nonexistent/NoSuchFont.ttf");
  EXPECT_FALSE(TextRenderer::FontLoaded());
  EXPECT_TRUE(Log::Contains("--font-path"));
  EXPECT_TRUE(Log::Contains("/nonexistent/NoSuchFont.ttf"));
  TextStyle style;
  style.fontSize = 24;
  style.color = Color::Black();
  const Ink ink = Draw("Привет Hi", style, {20, 30, 200, 60});
  EXPECT_GT(ink.count, 50);
  EXPECT_GE(ink.x0, 20);
  EXPECT_LT(ink.x1, 220);
  EXPECT_EQ(Log::Count("NoSuchFont"), 1u);  // reported once, not per glyph
}

TEST_F(GraphicsText, BadInputDrawsNothingOrStaysInside) {
  TextStyle style;
  style.color = Color::Black();
  // 0xFF never occurs in UTF-8, 0xC3 wants a continuation byte but meets 'B', and 0xE2 0x82 lacks
  // its third byte, so decoding must stop at the terminator.
  const char bad[] = {'A', char(0xFF), char(0xC3), 'B', char(0xE2), char(0x82), 0};  // broken UTF-8
  EXPECT_GT(Draw(bad, style, {0, 0, 240, 120}).count, 0);
  style.fontSize = 0;
  EXPECT_EQ(Draw("Hi", style, {0, 0, 240, 120}).count, 0);
  // Comparisons with NaN are false, so a plain "size <= 0" test would let it through.
  style.fontSize = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(Draw("Hi", style, {0, 0, 240, 120}).count, 0);
  style.fontSize = 20;
  // A zero scale has no inverse, so pixels cannot be mapped back to the text.
  EXPECT_EQ(Draw("Hi", style, {0, 0, 240, 120}, 240, 120, Affine2D::Scale(0, 0)).count, 0);
  EXPECT_EQ(Draw("", style, {0, 0, 240, 120}).count, 0);
  style.fontSize = 5000;  // beyond the glyph cache's largest size: scaled, still clipped
  EXPECT_GE(Draw("W", style, {0, 0, 240, 120}, 240, 120, {}, {10, 10, 50, 50}).x0, 10);
}

}  // namespace
}  // namespace tailor
