/*
 * Paints the torso prints with cairo and cuts the small front picture out of a finished sheet.
 * Make starts from a transparent surface, hands it to the painter its group name selects and
 * returns the result as an image; Front averages such a sheet down. The painters share the face
 * offsets below, let later shapes cover earlier ones and use clips to keep drawing off the unused
 * corners. They pick a palette by the index modulo their palette count, so the index must not be
 * negative.
 */
#include "content_gen/WrapperArt.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

#include "content_gen/Noise.h"
#include "content_gen/Painter.h"

namespace tailor::gen {

namespace {

// Cairo rows (from the top) of the two bands.
constexpr int kBandTop = 256, kBandH = 512, kW = WrapperArt::kWidth;
constexpr int kFrontX = 256, kRightX = 768, kBackX = 1024;

// The reset must come first: cairo_clip intersects with the clip already set, and the band and the
// top face do not overlap, so switching between them without it would leave nothing to draw on.
void ClipBand(cairo_t* cr) {
  cairo_reset_clip(cr);
  cairo_rectangle(cr, 0, kBandTop, kW, kBandH);
  cairo_clip(cr);
}
void ClipTop(cairo_t* cr) {
  cairo_reset_clip(cr);
  cairo_rectangle(cr, kFrontX, 0, 512, 256);
  cairo_clip(cr);
}

// Strokes the outline first and fills over it, so only the outer half of the line stays visible:
// at size 120 the line is 9.6 wide and about 4.8 shows. The stroke has to preserve the path for
// the fill.
void Number(Painter& p, const std::string& text, double cx, double cy, double size, const Rgb& fill,
            const Rgb& edge) {
  cairo_t* cr = p.cr();
  p.TextPath(text, cx, cy, size);
  p.Color(edge);
  cairo_set_line_width(cr, size * 0.08);
  cairo_stroke_preserve(cr);
  p.Color(fill);
  cairo_fill(cr);
}

void Sport(Painter& p, int i) {
  static const unsigned kColors[][3] = {
      {0xD62828, 0xFFFFFF, 0x1A1A1A}, {0x1D3557, 0xF2C14E, 0xFFFFFF},
      {0x2E8B57, 0xFFFFFF, 0x14452F}, {0x1A1A1A, 0xF06292, 0xFFFFFF}};
  static const char* kNumbers[] = {"7", "10", "23", "99"};
  Rgb base = Hex(kColors[i % 4][0]), accent = Hex(kColors[i % 4][1]), third = Hex(kColors[i % 4][2]);
  cairo_t* cr = p.cr();
  ClipBand(cr);
  p.Color(base);
  cairo_paint(cr);
  // Side panels with a centre stripe, running from the armpit down.
  for (int sx : {0, kRightX}) {
    // Both rectangles are centred on the 256-wide side face: the panel covers 48 to 208 and the
    // stripe 112 to 144, each with its middle at 128.
    cairo_rectangle(cr, sx + 48, kBandTop, 160, kBandH);
    p.Color(accent);
    cairo_fill(cr);
    cairo_rectangle(cr, sx + 112, kBandTop, 32, kBandH);
    p.Color(third);
    cairo_fill(cr);
  }
  // Shoulder yoke across front and back, and a hem band round the whole body.
  cairo_rectangle(cr, 0, kBandTop, kW, 44);
  p.Color(accent);
  cairo_fill(cr);
  // The hem runs from row 712 to 742, and the thin stripe drawn after it from 722 to 732, leaving
  // 10 rows of accent above and below.
  cairo_rectangle(cr, 0, kBandTop + kBandH - 56, kW, 30);
  p.Color(accent);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, kBandTop + kBandH - 46, kW, 10);
  p.Color(third);
  cairo_fill(cr);
  // V-neck on the front.
  cairo_new_path(cr);
  // Two nested triangles make the collar: the outer is 160 wide and 110 deep, the inner 120 wide
  // and 84 deep, so a rim of accent remains around the neck opening.
  cairo_move_to(cr, kFrontX + 176, kBandTop);
  cairo_line_to(cr, kFrontX + 256, kBandTop + 110);
  cairo_line_to(cr, kFrontX + 336, kBandTop);
  cairo_close_path(cr);
  p.Color(accent);
  cairo_fill(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, kFrontX + 196, kBandTop);
  cairo_line_to(cr, kFrontX + 256, kBandTop + 84);
  cairo_line_to(cr, kFrontX + 316, kBandTop);
  cairo_close_path(cr);
  p.Color(third);
  cairo_fill(cr);
  // Numbers: a small one on the chest, the big one and the name on the back.
  Number(p, kNumbers[i % 4], kFrontX + 380, kBandTop + 200, 120, accent, third);
  p.TextPath("TAILOR", kBackX + 256, kBandTop + 110, 70);
  p.Color(accent);
  cairo_fill(cr);
  Number(p, kNumbers[i % 4], kBackX + 256, kBandTop + 290, 260, accent, third);
  // Top face: the yoke colour with the collar ring.
  ClipTop(cr);
  p.Color(accent);
  cairo_paint(cr);
  cairo_rectangle(cr, kFrontX, 0, 512, 256);
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, kFrontX + 256, 128);
  cairo_scale(cr, 1.6, 1);
  cairo_arc(cr, 0, 0, 60, 0, 2 * M_PI);
  cairo_restore(cr);
  p.Color(third);
  cairo_set_line_width(cr, 14);
  cairo_stroke(cr);
  cairo_reset_clip(cr);
}

void Galaxy(Painter& p, int i) {
  static const unsigned kPal[][3] = {{0x0B0B2B, 0x3A1C71, 0xD76D77},
                                     {0x031A26, 0x0F4C5C, 0x5FE3C0},
                                     {0x1A0A0A, 0x7A1F1F, 0xFFB347}};
  Rgb deep = Hex(kPal[i % 3][0]), mid = Hex(kPal[i % 3][1]), glow = Hex(kPal[i % 3][2]);
  // The seed uses the full index while the palette repeats after three, so index 3 has the colours
  // of index 0 but another sky (939 instead of 900).
  uint32_t seed = 900 + uint32_t(i) * 13;
  // Sky and nebula, periodic across the width so the back meets the left side.
  auto sky = [&](double u, double v) {
    // 6 by 2 cells over 1536 x 512 are 256-pixel squares, and 12 by 4 are 128-pixel ones, so the
    // clouds are not stretched. Whole cell counts are also what lets the noise wrap.
    double n = Noise::Fractal(u, v, 6, 2, 4, seed);
    double m = Noise::Fractal(u, v, 12, 4, 3, seed + 5);
    // The sky shifts from deep towards mid going down: with n at 0.5 the mix is 0 at the top and
    // 0.8 at the bottom, and the noise moves it by up to 0.45 either way.
    Rgb c = deep.Mix(mid, std::clamp(v * 0.8 + (n - 0.5) * 0.9, 0.0, 1.0));
    // Glow appears only where m exceeds 0.5: m = 0.7 gives cloud 0.6 and a 33% mix, and the mix
    // stops growing at 55%.
    double cloud = std::clamp((m - 0.5) * 3.0, 0.0, 1.0);
    return c.Mix(glow, cloud * 0.55);
  };
  Image band(kW, kBandH);
  for (int y = 0; y < kBandH; ++y)
    for (int x = 0; x < kW; ++x) {
      Rgb c = sky(double(x) / kW, double(y) / kBandH);
      auto b = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
      band.Set(x, y, {b(c.r), b(c.g), b(c.b), 255});
    }
  p.DrawImage(band, 0, kBandTop);
  Image top(512, 256);
  // u = 0.25 is column 384, which lies on the front, and v = 0 is the band's first row, so the top
  // face starts from a colour found at the edge it meets.
  Rgb topColor = sky(0.25, 0.0);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 512; ++x) {
      double n = Noise::Fractal(double(x) / 512, double(y) / 256, 4, 2, 3, seed + 9);
      // The mix factor runs from -0.2 to 0.6. Mix does not clamp, so a negative factor moves away
      // from mid, and b() brings the channels back into range.
      Rgb c = topColor.Mix(mid, (n - 0.5) * 0.8 + 0.2);
      auto b = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
      top.Set(x, y, {b(c.r), b(c.g), b(c.b), 255});
    }
  p.DrawImage(top, kFrontX, 0);
  cairo_t* cr = p.cr();
  Rng rng(seed);
  // Two rectangles in one path clip to their union, so a star near the border of the front and top
  // faces can spread over both.
  cairo_rectangle(cr, 0, kBandTop, kW, kBandH);
  cairo_rectangle(cr, kFrontX, 0, 512, 256);
  cairo_clip(cr);
  // Stars everywhere on the used faces; drawn twice across the seam so none is cut.
  for (int k = 0; k < 420; ++k) {
    // The order and number of draws fix the picture: a skipped star uses three numbers, a kept one
    // six, as each copy below draws its own alpha. Changing either shifts every later star and
    // twinkle.
    double x = rng.Range(0, kW), y = rng.Range(0, 768), r = rng.Range(0.8, 2.6);
    bool inBand = y >= kBandTop, inTop = y < 256 && x >= kFrontX && x < kFrontX + 512;
    if (!inBand && !inTop) continue;
    // A star at x = 1 with radius 2 reaches past the left edge; its copy at 1537 paints the
    // missing part at the right edge, where the back ends.
    for (double dx : {0.0, double(kW), -double(kW)}) {
      cairo_new_path(cr);
      cairo_arc(cr, x + dx, y, r, 0, 2 * M_PI);
      p.Color({1, 1, 1}, rng.Range(0.5, 1.0));
      cairo_fill(cr);
    }
  }
  ClipBand(cr);
  for (int k = 0; k < 6; ++k) {  // bright twinkles
    double x = rng.Range(0, kW), y = rng.Range(kBandTop + 20, 768 - 20);
    p.Star(x, y, 14, 2.5, 4);
    p.Color({1, 1, 1}, 0.95);
    cairo_fill(cr);
  }
  // A ringed planet on the front, a moon on the back.
  double px = kFrontX + 300, py = kBandTop + 230;
  cairo_new_path(cr);
  cairo_arc(cr, px, py, 92, 0, 2 * M_PI);
  // The inner circle sits up and to the left as a highlight, while the outer one matches the disc,
  // so the shading reaches its darkest exactly at the rim.
  cairo_pattern_t* g = cairo_pattern_create_radial(px - 30, py - 30, 10, px, py, 92);
  Rgb pl = glow.Lighter(0.35);
  cairo_pattern_add_color_stop_rgb(g, 0, pl.r, pl.g, pl.b);
  cairo_pattern_add_color_stop_rgb(g, 1, glow.Darker(0.45).r, glow.Darker(0.45).g, glow.Darker(0.45).b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_save(cr);
  // Points are scaled first, then rotated, then moved, which gives a flattened ring that is tilted
  // rather than skewed. The stroke again comes after the restore to keep an even width.
  cairo_translate(cr, px, py);
  cairo_rotate(cr, -0.3);
  cairo_scale(cr, 1.9, 0.42);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 84, 0, 2 * M_PI);
  cairo_restore(cr);
  p.Color({1, 1, 1}, 0.75);
  cairo_set_line_width(cr, 9);
  cairo_stroke(cr);
  double mx = kBackX + 180, my = kBandTop + 170;
  cairo_new_path(cr);
  cairo_arc(cr, mx, my, 60, 0, 2 * M_PI);
  p.Color(Hex(0xF1EDE4));
  cairo_fill(cr);
  for (auto [ox, oy, r] : {std::tuple{-18.0, -10.0, 12.0}, std::tuple{20.0, 14.0, 9.0}, std::tuple{4.0, 30.0, 6.0}}) {
    cairo_new_path(cr);
    cairo_arc(cr, mx + ox, my + oy, r, 0, 2 * M_PI);
    p.Color(Hex(0xCFC8BA));
    cairo_fill(cr);
  }
  cairo_reset_clip(cr);
}

void Waves(Painter& p, int i) {
  static const unsigned kPal[][5] = {
      {0x9AD1F5, 0xE3F4FF, 0x1E88E5, 0x1565C0, 0x0D3B66},  // ocean
      {0xFF9E7A, 0xFFE3A3, 0xF25F5C, 0xC03A5B, 0x5B2A86},  // sunset
      {0xC8F7E1, 0xF3FFF9, 0x3AAFA9, 0x2B7A78, 0x17252A},  // mint
      {0x1B1F3B, 0x3A3F73, 0x5645EF, 0x3024A8, 0x120F3D},  // night
  };
  const unsigned* c = kPal[i % 4];
  cairo_t* cr = p.cr();
  ClipBand(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, kBandTop, 0, kBandTop + kBandH);
  cairo_pattern_add_color_stop_rgb(g, 0, Hex(c[0]).r, Hex(c[0]).g, Hex(c[0]).b);
  cairo_pattern_add_color_stop_rgb(g, 0.6, Hex(c[1]).r, Hex(c[1]).g, Hex(c[1]).b);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  // The sun (or moon) rises over the front.
  cairo_new_path(cr);
  // The disc spans rows 396 to 616, and the wave layers, painted afterwards from about row 526
  // down, hide its lower part.
  cairo_arc(cr, kFrontX + 256, kBandTop + 250, 110, 0, 2 * M_PI);
  p.Color(i % 4 == 3 ? Hex(0xF1EDE4) : Hex(0xFFF3B0), 0.95);
  cairo_fill(cr);
  // Wave layers: whole numbers of crests per turn round the body, so they close up.
  for (int layer = 0; layer < 4; ++layer) {
    // Layers go from back to front: each base line is 58 rows lower than the last (526, 584, 642,
    // 700), with more and flatter crests and a colour nearer c[4].
    double baseY = kBandTop + 270 + layer * 58;
    int crests = 6 + layer * 2;
    double amp = 26 - layer * 4, phase = layer * 1.3 + i;
    cairo_new_path(cr);
    cairo_move_to(cr, 0, kBandTop + kBandH);
    // The step of 4 divides 1536, so the last point falls exactly on the right edge, where the
    // sine has the same value as at x = 0.
    for (int x = 0; x <= kW; x += 4)
      cairo_line_to(cr, x, baseY + amp * std::sin(2 * M_PI * crests * x / kW + phase));
    cairo_line_to(cr, kW, kBandTop + kBandH);
    cairo_close_path(cr);
    Rgb col = Hex(c[2]).Mix(Hex(c[4]), layer / 3.0);
    p.Color(col);
    cairo_fill_preserve(cr);
    p.Color({1, 1, 1}, 0.35);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
  }
  // Top face: sky with two birds (or stars at night).
  ClipTop(cr);
  p.Color(Hex(c[0]));
  cairo_paint(cr);
  p.Color(i % 4 == 3 ? Hex(0xFFFFFF) : Hex(c[4]), 0.8);
  cairo_set_line_width(cr, 5);
  for (auto [bx, by] : {std::pair{kFrontX + 170.0, 100.0}, {kFrontX + 330.0, 150.0}}) {
    cairo_new_path(cr);
    cairo_move_to(cr, bx - 24, by);
    cairo_curve_to(cr, bx - 14, by - 14, bx - 4, by - 10, bx, by);
    cairo_curve_to(cr, bx + 4, by - 10, bx + 14, by - 14, bx + 24, by);
    cairo_stroke(cr);
  }
  cairo_reset_clip(cr);
}

// The clip changes but the source colour stays, so the second paint gives the top face the band's
// colour. The mix takes 0, 0.25, 0.5 or 0.75.
void Plain(Painter& p, int i) {
  cairo_t* cr = p.cr();
  ClipBand(cr);
  p.Color(Hex(0x9AA5B1).Mix(Hex(0x5645EF), (i % 4) / 4.0));
  cairo_paint(cr);
  ClipTop(cr);
  cairo_paint(cr);
  cairo_reset_clip(cr);
}

}  // namespace

// Group names must match exactly, including case; anything else gets the plain sheet.
Image WrapperArt::Make(const std::string& group, int index) {
  Painter p(kWidth, kHeight);
  if (group == "Sport")
    Sport(p, index);
  else if (group == "Galaxy")
    Galaxy(p, index);
  else if (group == "Waves")
    Waves(p, index);
  else
    Plain(p, index);
  return p.ToImage();
}

// Expects a sheet laid out as Make produces it. Rows count from the bottom for both reading and
// writing, so the front is rows 0 to 511 and the result stays upright.
Image WrapperArt::Front(const Image& sheet) {
  // The block and the mapping of its pixels counted from the bottom-left, as the app counts them.
  constexpr int kX = kFrontX, kY = 0, kSide = 512, kOut = kFrontSide;
  struct Sum {
    uint64_t ra = 0, ga = 0, ba = 0, a = 0, r = 0, g = 0, b = 0, n = 0;
  };
  std::vector<Sum> sums(size_t(kOut) * kOut);
  for (int y = kY; y < kY + kSide; ++y) {
    const int oy = int(int64_t(y - kY) * kOut / kSide);
    for (int x = 0; x < kSide; ++x) {
      const Rgba p = sheet.GetBottomUp(kX + x, y);
      Sum& s = sums[size_t(oy) * kOut + size_t(int64_t(x) * kOut / kSide)];
      const uint32_t a = p.a;
      // Weighting by alpha keeps clear pixels from tinting the result: one opaque pixel of red 200
      // among three clear ones gives red 51000 / 255 = 200 with alpha 64, where a plain average
      // with black would give 50.
      s.ra += p.r * a, s.ga += p.g * a, s.ba += p.b * a, s.a += a;
      s.r += p.r, s.g += p.g, s.b += p.b, ++s.n;
    }
  }
  // Rounds to nearest; d must not be zero, which the branches below ensure.
  auto div = [](uint64_t v, uint64_t d) { return uint8_t((v + d / 2) / d); };
  Image out(kOut, kOut);
  for (int oy = 0; oy < kOut; ++oy)
    for (int ox = 0; ox < kOut; ++ox) {
      const Sum& s = sums[size_t(oy) * kOut + ox];
      // At 512 to 256 each output pixel gathers four source pixels, so this case would arise only
      // with kFrontSide above 512.
      if (s.n == 0)
        out.SetBottomUp(ox, oy, {0, 0, 0, 0});
      else if (s.a == 0)
        out.SetBottomUp(ox, oy, {div(s.r, s.n), div(s.g, s.n), div(s.b, s.n), 0});
      else
        out.SetBottomUp(ox, oy, {div(s.ra, s.a), div(s.ga, s.a), div(s.ba, s.a), div(s.a, s.n)});
    }
  return out;
}

}  // namespace tailor::gen
