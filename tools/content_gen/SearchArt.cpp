/*
 * Draws the catalogue's pictures with cairo: stickers, T-shirt fronts, flat garment thumbnails and
 * full clothing templates. The drawing helpers work in pairs: a shape function replaces the
 * current path, then a fill function paints and uses it up, so a shape must be built again for
 * each fill. Symbols and animals are stacks of such pairs, painted back to front in fixed
 * coordinates or in units of a size. The public methods each make their own images and return
 * them. The thumbnail and the template also take finished images from DesignArt and TextureArt and
 * mix them pixel by pixel. Nothing is shared between calls but constant colours.
 */
#include "content_gen/SearchArt.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "content_gen/DesignArt.h"
#include "content_gen/Painter.h"
#include "content_gen/TextureArt.h"

namespace tailor::gen {

namespace {

const Rgb kInk = Hex(0x2A2118), kBlush = Hex(0xFF8FA3), kBeak = Hex(0xF5A623), kWhiteRgb{1, 1, 1};

// Turns a 0 to 1 channel into a byte, rounding to nearest: 0.5 gives 127.5 and so 128. The clamp
// matters because the pattern factor used below reaches 1.17, which pushes light colours past 1.
uint8_t Byte(double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// ---- shapes -----------------------------------------------------------------------------------

// A body of colour `c`: with `rim` the catalogue sticker look, without a flat fill with a soft
// vertical gradient and a dark edge.
void FillShape(Painter& p, const Rgb& c, double rim) {
  if (rim > 0) {
    p.StickerFill(c.Lighter(0.18), c.Darker(0.14), rim);
    return;
  }
  cairo_t* cr = p.cr();
  double x0, y0, x1, y1;
  // The gradient runs over the shape's own height, so a small and a large shape get the same light
  // top and dark foot. The extents must be read while the path is still there.
  cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  const Rgb a = c.Lighter(0.15), b = c.Darker(0.12);
  cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
  cairo_set_source(cr, g);
  // Preserving the path lets the stroke below draw the edge along it; a plain fill would clear it
  // and leave nothing to stroke.
  cairo_fill_preserve(cr);
  // The context holds its own reference to the gradient, so this gives up just the one made here.
  cairo_pattern_destroy(g);
  const Rgb edge = c.Darker(0.45);
  cairo_set_source_rgba(cr, edge.r, edge.g, edge.b, 0.9);
  // The edge is 2.5% of the shape's width, 5 units at 200 wide. Below 60 wide the floor of 1.5
  // takes over, so small parts keep a visible line.
  cairo_set_line_width(cr, std::max(1.5, (x1 - x0) * 0.025));
  cairo_stroke(cr);
}

// Paints the current path in one colour without an edge, for details laid over a shape that has
// one. The fill clears the path.
void Flat(Painter& p, const Rgb& c, double alpha = 1) {
  p.Color(c, alpha);
  cairo_fill(p.cr());
}

void Circle(Painter& p, double x, double y, double r) {
  // Old path segments are dropped first, since cairo_arc would otherwise draw a line from the
  // current point to the start of the circle.
  cairo_new_path(p.cr());
  cairo_arc(p.cr(), x, y, r, 0, 2 * M_PI);
}

// Adds a unit circle under a moved, turned and scaled matrix. Restoring the matrix keeps the path
// but gives back the even pen, so a later stroke has the same width all round. Both radii must be
// non-zero, because cairo can't use a matrix that flattens an axis.
void Ellipse(Painter& p, double x, double y, double rx, double ry, double angle = 0) {
  cairo_t* cr = p.cr();
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

// Points are offsets from (cx, cy) in units of s; with s = 1 they are plain drawing units, as the
// animal parts use them. At least one point is needed for an outline.
void Polygon(Painter& p, double cx, double cy, double s, std::initializer_list<std::pair<double, double>> pts) {
  cairo_new_path(p.cr());
  bool first = true;
  for (auto [x, y] : pts) {
    if (first)
      cairo_move_to(p.cr(), cx + x * s, cy + y * s);
    else
      cairo_line_to(p.cr(), cx + x * s, cy + y * s);
    first = false;
  }
  cairo_close_path(p.cr());
}

// The outline of a union of circles ({dx, dy, r} in units of s around the centre), traced by
// rays from the centre, so it is one contour with no inner edges to draw.
void CircleUnion(Painter& p, double cx, double cy, double s, std::initializer_list<std::array<double, 3>> circles) {
  cairo_new_path(p.cr());
  constexpr int kSteps = 240;
  // One ray every 1.5 degrees. Since a ray keeps a single distance, hollows between the centre and
  // the farthest edge are filled in, so the circles should be arranged around the centre.
  for (int i = 0; i < kSteps; ++i) {
    const double a = 2 * M_PI * i / kSteps, ux = std::cos(a), uy = std::sin(a);
    // A ray that meets no circle keeps 0 and pulls the outline in to the centre.
    double t = 0;
    for (const auto& c : circles) {
      // b is how far along the ray its closest point to the circle's centre lies, and disc is the
      // squared half chord there; a negative disc is a miss. The far crossing is b + sqrt(disc).
      // For the circle {0.26, 0.06, 0.21} and the ray at angle 0, b = 0.26 and disc = 0.0405, so t
      // = 0.461.
      const double b = ux * c[0] + uy * c[1];
      const double disc = b * b - (c[0] * c[0] + c[1] * c[1]) + c[2] * c[2];
      if (disc >= 0) t = std::max(t, b + std::sqrt(disc));
    }
    if (i == 0)
      cairo_move_to(p.cr(), cx + t * ux * s, cy + t * uy * s);
    else
      cairo_line_to(p.cr(), cx + t * ux * s, cy + t * uy * s);
  }
  cairo_close_path(p.cr());
}

// A crescent: the disc (cx, cy, r) less a disc moved up and to the right.
void Crescent(Painter& p, double cx, double cy, double r) {
  const double bx = cx + 0.5 * r, by = cy - 0.28 * r, rb = 0.86 * r;
  const double d = std::hypot(bx - cx, by - cy), phi = std::atan2(by - cy, bx - cx);
  // Law of cosines: the angle at the disc's centre between the line to the second centre and a
  // point where the circles cross. The offsets and rb all scale with r, so the argument is about
  // 0.514 and alpha about 59 degrees for any positive r.
  const double alpha = std::acos((r * r - rb * rb + d * d) / (2 * d * r));
  // The outer arc starts at one tip and goes the long way round to the other, about 30 to 272
  // degrees, leaving out the bitten side.
  const double a1 = phi + alpha, a2 = phi - alpha + 2 * M_PI;
  auto on = [&](double a) { return std::make_pair(cx + r * std::cos(a), cy + r * std::sin(a)); };
  const auto [p1x, p1y] = on(a1);
  const auto [p2x, p2y] = on(a2);
  const double b1 = std::atan2(p1y - by, p1x - bx), b2 = std::atan2(p2y - by, p2x - bx);
  cairo_new_path(p.cr());
  cairo_arc(p.cr(), cx, cy, r, a1, a2);
  // The return runs backwards from the second tip to the first along the part of the smaller
  // circle that lies inside the disc. The other direction would bulge outwards instead of cutting
  // in.
  cairo_arc_negative(p.cr(), bx, by, rb, b2, b1);
  cairo_close_path(p.cr());
}

// A symbol of size s (about its width) centred on (cx, cy).
void DrawSymbol(Painter& p, Symbol sym, double cx, double cy, double s, const Rgb& c, double rim) {
  cairo_t* cr = p.cr();
  switch (sym) {
    case Symbol::Heart:
      p.Heart(cx, cy + 0.05 * s, s);
      FillShape(p, c, rim);
      Ellipse(p, cx - 0.22 * s, cy - 0.12 * s, 0.09 * s, 0.05 * s, -0.7);
      Flat(p, kWhiteRgb, 0.55);
      break;
    case Symbol::Star:
      p.Star(cx, cy + 0.04 * s, 0.52 * s, 0.23 * s, 5);
      FillShape(p, c, rim);
      break;
    case Symbol::Fire:
      p.Flame(cx, cy, s);
      FillShape(p, c, rim);
      p.Flame(cx, cy + 0.17 * s, 0.55 * s);
      Flat(p, Hex(0xFFD54A));
      break;
    case Symbol::Bolt:
      p.Bolt(cx, cy, s);
      FillShape(p, c, rim);
      break;
    case Symbol::Moon:
      Crescent(p, cx - 0.05 * s, cy, 0.46 * s);
      FillShape(p, c, rim);
      break;
    case Symbol::Sun:
      p.Star(cx, cy, 0.5 * s, 0.37 * s, 12);
      FillShape(p, c, rim);
      Circle(p, cx, cy, 0.29 * s);
      Flat(p, c.Mix(Hex(0xFFE066), 0.6));
      break;
    case Symbol::Cloud:
      CircleUnion(p, cx, cy, s,
                  {{-0.24, 0.08, 0.2}, {0.0, -0.06, 0.28}, {0.26, 0.06, 0.21}, {-0.1, 0.16, 0.16}, {0.12, 0.16, 0.16}});
      FillShape(p, c.Lighter(0.55), rim);
      break;
    case Symbol::Flower: {
      // Five petals stand 72 degrees apart at 0.27 s from the centre: 0.257 is 0.27 times the sine
      // of 72 degrees and 0.083 is 0.27 times its cosine.
      CircleUnion(p, cx, cy, s,
                  {{0, -0.27, 0.2}, {0.257, -0.083, 0.2}, {0.159, 0.218, 0.2}, {-0.159, 0.218, 0.2},
                   {-0.257, -0.083, 0.2}, {0, 0, 0.2}});
      FillShape(p, c, rim);
      Circle(p, cx, cy, 0.14 * s);
      Flat(p, Hex(0xFFD54A));
      break;
    }
    case Symbol::Crown:
      Polygon(p, cx, cy, s,
              {{-0.46, 0.3}, {-0.46, -0.22}, {-0.23, 0.02}, {0, -0.36}, {0.23, 0.02}, {0.46, -0.22}, {0.46, 0.3}});
      FillShape(p, c, rim);
      for (double x : {-0.46, 0.0, 0.46}) {
        // Each ball sits 0.02 s above its point of the crown, -0.38 over -0.36 in the middle and
        // -0.24 over -0.22 at the sides. Changing the outline means moving these too.
        Circle(p, cx + x * s, cy + (x == 0 ? -0.38 : -0.24) * s, 0.06 * s);
        FillShape(p, c, 0);
      }
      for (double x : {-0.24, 0.0, 0.24}) {
        Circle(p, cx + x * s, cy + 0.17 * s, 0.05 * s);
        Flat(p, x == 0 ? Hex(0xE5484D) : Hex(0x3AAFA9));
      }
      break;
    case Symbol::Diamond:
      Polygon(p, cx, cy, s, {{-0.46, -0.12}, {-0.26, -0.36}, {0.26, -0.36}, {0.46, -0.12}, {0, 0.42}});
      FillShape(p, c, rim);
      cairo_new_path(cr);
      cairo_move_to(cr, cx - 0.46 * s, cy - 0.12 * s);
      cairo_line_to(cr, cx + 0.46 * s, cy - 0.12 * s);
      // The facet lines join the girdle line in one path and are stroked once, so the half-clear
      // white doesn't build up where they meet at the bottom tip.
      for (double x : {-0.26, 0.26}) {
        cairo_move_to(cr, cx + x * s, cy - 0.36 * s);
        cairo_line_to(cr, cx + x * 0.5 * s, cy - 0.12 * s);
        cairo_line_to(cr, cx, cy + 0.42 * s);
      }
      p.Color(kWhiteRgb, 0.55);
      cairo_set_line_width(cr, std::max(1.0, 0.02 * s));
      cairo_stroke(cr);
      break;
    case Symbol::Music:
      // Two beamed notes: heads, stems and the beam as one outline.
      cairo_new_path(cr);
      // Both heads go into one path. The new sub-path stops cairo from joining them with a line,
      // and the matrix is restored before filling so that the edge isn't squashed. The right head
      // sits higher, 0.18 against 0.26, to follow the slanted beam.
      for (double x : {-0.24, 0.22}) {
        const double hy = x < 0 ? 0.26 : 0.18;
        cairo_save(cr);
        cairo_translate(cr, cx + x * s, cy + hy * s);
        cairo_rotate(cr, -0.4);
        cairo_scale(cr, 0.15 * s, 0.11 * s);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
      }
      FillShape(p, c, rim);
      Polygon(p, cx, cy, s, {{-0.14, 0.24}, {-0.14, -0.3}, {0.34, -0.4}, {0.34, 0.16}, {0.27, 0.16}, {0.27, -0.24},
                             {-0.07, -0.16}, {-0.07, 0.24}});
      // The stems and beam are a second fill over the heads, at half the rim, so less of the
      // border falls across the notes.
      FillShape(p, c, rim > 0 ? rim * 0.5 : 0);
      break;
    case Symbol::Rainbow: {
      const double y = cy + 0.2 * s, outer = 0.5 * s, inner = 0.2 * s;
      cairo_new_path(cr);
      cairo_arc(cr, cx, y, outer, M_PI, 2 * M_PI);
      cairo_arc_negative(cr, cx, y, inner, 2 * M_PI, M_PI);
      cairo_close_path(cr);
      FillShape(p, c, rim);
      const unsigned bands[] = {0xE5484D, 0xF08A3C, 0xF2C14E, 0x2E8B57, 0x3B6FD1, 0x7B5BD6};
      // Six bands share the ring between the two radii: at s = 200 it runs from 100 down to 40, so
      // each is 10 wide.
      const double w = (outer - inner) / 6;
      for (int i = 0; i < 6; ++i) {
        cairo_new_path(cr);
        // Half a unit is taken off both sides of a band, so the first spans 99.5 to 90.5 at s =
        // 200. The gap of one unit shows the base colour as a thin line between bands.
        cairo_arc(cr, cx, y, outer - i * w - 0.5, M_PI, 2 * M_PI);
        cairo_arc_negative(cr, cx, y, outer - (i + 1) * w + 0.5, 2 * M_PI, M_PI);
        cairo_close_path(cr);
        Flat(p, Hex(bands[i]));
      }
      for (int side : {-1, 1}) {
        CircleUnion(p, cx + side * 0.35 * s, y, s, {{-0.07, 0, 0.08}, {0.06, -0.02, 0.1}, {0.0, 0.04, 0.08}});
        FillShape(p, Hex(0xF5F5F5), 0);
      }
      break;
    }
    case Symbol::None:
      break;
  }
}

// ---- animals ----------------------------------------------------------------------------------

void Eyes(Painter& p, double cx, double y, double gap, double r, bool sleepy) {
  cairo_t* cr = p.cr();
  for (int side : {-1, 1}) {
    const double x = cx + side * gap;
    if (sleepy) {
      cairo_new_path(cr);
      // The arc covers 27 to 153 degrees, the lower part of a circle, which reads as a closed eye.
      // It is centred slightly above y to keep the lid near the height of an open eye.
      cairo_arc(cr, x, y - r * 0.4, r * 1.1, 0.15 * M_PI, 0.85 * M_PI);
      p.Color(kInk);
      cairo_set_line_width(cr, r * 0.55);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
      continue;
    }
    Ellipse(p, x, y, r * 0.85, r * 1.1);
    Flat(p, kInk);
    // The glint is offset the same way in both eyes, not mirrored by side, so the light seems to
    // come from one direction.
    Circle(p, x - r * 0.3, y - r * 0.45, r * 0.32);
    Flat(p, kWhiteRgb);
  }
}

// Two curves meet at (cx, y) in a soft w shape, so w is half the mouth's width. The line width is
// fixed and doesn't scale with w.
void Mouth(Painter& p, double cx, double y, double w) {
  cairo_t* cr = p.cr();
  cairo_new_path(cr);
  cairo_move_to(cr, cx - w, y);
  cairo_curve_to(cr, cx - w * 0.7, y + w * 0.6, cx - w * 0.1, y + w * 0.6, cx, y);
  cairo_curve_to(cr, cx + w * 0.1, y + w * 0.6, cx + w * 0.7, y + w * 0.6, cx + w, y);
  p.Color(kInk);
  cairo_set_line_width(cr, 4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void Nose(Painter& p, double cx, double y, double w) {
  Ellipse(p, cx, y, w, w * 0.7);
  Flat(p, kInk);
}

void Beak(Painter& p, double cx, double y, double s) {
  Polygon(p, cx, y, s, {{-0.5, -0.3}, {0.5, -0.3}, {0, 0.5}});
  FillShape(p, kBeak, 0);
}

// Positions are fixed for a 256-unit canvas, with the head as a circle of radius 78 a little below
// the middle. The order of the stages is what hides and shows parts: badge, ears or mane, head,
// markings, eyes, muzzle, then what must lie on top. A new animal needs a look at each switch, as
// some fall through to defaults.
void DrawAnimal(Painter& p, const SearchSticker& s) {
  constexpr double cx = 128, cy = 140, r = 78;
  cairo_t* cr = p.cr();
  // The badge leaves 16 units to the canvas edge, room for its rim of 10 and the shadow.
  Circle(p, 128, 128, 112);
  p.StickerFill(s.color2.Lighter(0.55), s.color2.Lighter(0.3), 10);
  const Rgb fur = s.color, dark = fur.Darker(0.4), light = fur.Lighter(0.7);
  const Rgb inner = Hex(0xF7A8C4);
  const Animal a = s.animal;
  // Behind the head.
  switch (a) {
    case Animal::Cat:
    case Animal::Fox:
    case Animal::Tiger:
      for (int side : {-1, 1}) {
        // Multiplying x by side mirrors one set of points for both ears. Their inner ends lie
        // inside the head's circle, which is painted later and covers the joint.
        Polygon(p, cx, cy, 1, {{side * 24.0, -70}, {side * 76.0, -28}, {side * 70.0, -112}});
        FillShape(p, fur, 0);
        Polygon(p, cx, cy, 1, {{side * 36.0, -66}, {side * 66.0, -40}, {side * 64.0, -94}});
        Flat(p, a == Animal::Fox ? kInk : inner, a == Animal::Fox ? 0.8 : 1);
      }
      break;
    case Animal::Bear:
    case Animal::Panda:
    case Animal::Mouse:
    case Animal::Koala:
      for (int side : {-1, 1}) {
        const double er = a == Animal::Mouse ? 38 : a == Animal::Koala ? 34 : 26;
        Circle(p, cx + side * 60, cy - 62, er);
        FillShape(p, a == Animal::Panda ? kInk : fur, 0);
        Circle(p, cx + side * 60, cy - 62, er * 0.55);
        Flat(p, a == Animal::Panda ? Hex(0x3A3A42) : a == Animal::Koala ? light : inner);
      }
      break;
    case Animal::Monkey:
      for (int side : {-1, 1}) {
        Circle(p, cx + side * 80, cy - 4, 26);
        FillShape(p, fur, 0);
        Circle(p, cx + side * 80, cy - 4, 14);
        Flat(p, Hex(0xE8C39E));
      }
      break;
    case Animal::Rabbit:
      for (int side : {-1, 1}) {
        Ellipse(p, cx + side * 32, cy - 96, 20, 50, side * 0.12);
        FillShape(p, fur, 0);
        Ellipse(p, cx + side * 32, cy - 92, 10, 36, side * 0.12);
        Flat(p, inner);
      }
      break;
    case Animal::Lion:
      // The mane's radii of 106 and 86 both exceed the head's 78, so a ragged ring stays visible
      // once the head is drawn over it.
      p.Star(cx, cy, 106, 86, 18);
      FillShape(p, Hex(0xC46A2B), 0);
      break;
    case Animal::Owl:
      for (int side : {-1, 1}) {
        Polygon(p, cx, cy, 1, {{side * 30.0, -70}, {side * 72.0, -40}, {side * 70.0, -100}});
        FillShape(p, dark, 0);
      }
      break;
    case Animal::Frog:
      for (int side : {-1, 1}) {
        Circle(p, cx + side * 42, cy - 56, 32);
        FillShape(p, fur, 0);
      }
      break;
    case Animal::Pig:
      for (int side : {-1, 1}) {
        Polygon(p, cx, cy, 1, {{side * 30.0, -70}, {side * 74.0, -36}, {side * 76.0, -86}});
        FillShape(p, fur.Darker(0.08), 0);
      }
      break;
    case Animal::Chick:
      for (double dx : {-10.0, 6.0}) {
        Ellipse(p, cx + dx, cy - 82, 8, 20, dx < 0 ? -0.4 : 0.4);
        FillShape(p, fur, 0);
      }
      break;
    case Animal::Dog:
    case Animal::Penguin:
      break;
  }
  // The head.
  if (a == Animal::Frog)
    Ellipse(p, cx, cy + 6, 90, 66);
  else
    Circle(p, cx, cy, r);
  FillShape(p, fur, 0);
  // Markings.
  double eyeY = cy - 10, eyeGap = 30, eyeR = 11;
  switch (a) {
    case Animal::Panda:
      for (int side : {-1, 1}) {
        Ellipse(p, cx + side * 30, cy - 6, 18, 24, side * -0.5);
        Flat(p, kInk);
      }
      break;
    case Animal::Tiger:
      for (int i = -1; i <= 1; ++i) {
        Polygon(p, cx + i * 18, cy - 74, 1, {{-6, 0}, {6, 0}, {0, 26}});
        Flat(p, kInk, 0.85);
      }
      for (int side : {-1, 1})
        for (int k = 0; k < 2; ++k) {
          // A stripe starts 78 units out, at the head's side, and points 28 units inwards on
          // either side, ending at 50. The second pair lies 20 lower.
          Polygon(p, cx + side * 78, cy + 4 + k * 20, 1, {{0, -5}, {0, 5}, {-side * 28.0, 0}});
          Flat(p, kInk, 0.85);
        }
      break;
    case Animal::Fox:
      CircleUnion(p, cx, cy + 34, 1, {{-30, 0, 36}, {30, 0, 36}, {0, 14, 30}});
      Flat(p, Hex(0xFFF6EA));
      break;
    case Animal::Penguin:
      CircleUnion(p, cx, cy + 6, 1, {{-26, 0, 38}, {26, 0, 38}, {0, 30, 40}});
      Flat(p, Hex(0xFFFFFF));
      break;
    case Animal::Owl:
      for (int side : {-1, 1}) {
        Circle(p, cx + side * 32, cy - 8, 28);
        FillShape(p, Hex(0xFFF6EA), 0);
      }
      eyeR = 13;
      eyeGap = 32;
      eyeY = cy - 8;
      break;
    case Animal::Frog:
      // The eyes move up onto the two bumps drawn behind the head; 42 and 56 must match the bumps'
      // centres. The white disc of 20 leaves a ring around the pupil and inside the bump of 32.
      eyeY = cy - 56;
      eyeGap = 42;
      eyeR = 14;
      for (int side : {-1, 1}) {
        Circle(p, cx + side * 42, cy - 56, 20);
        Flat(p, Hex(0xFFFFFF));
      }
      break;
    case Animal::Monkey:
      CircleUnion(p, cx, cy, 1, {{-26, -16, 30}, {26, -16, 30}, {0, 30, 42}});
      Flat(p, Hex(0xE8C39E));
      break;
    default:
      break;
  }
  Eyes(p, cx, eyeY, eyeGap, eyeR, s.sleepy);
  // Muzzle, nose and mouth.
  switch (a) {
    case Animal::Pig:
      Ellipse(p, cx, cy + 28, 32, 22);
      FillShape(p, fur.Darker(0.12), 0);
      for (int side : {-1, 1}) {
        Ellipse(p, cx + side * 11, cy + 28, 5, 8);
        Flat(p, fur.Darker(0.5));
      }
      break;
    case Animal::Owl:
    case Animal::Penguin:
    case Animal::Chick:
      Beak(p, cx, cy + 16, 26);
      break;
    case Animal::Frog:
      Mouth(p, cx, cy + 20, 34);
      break;
    case Animal::Koala:
      Ellipse(p, cx, cy + 16, 16, 22);
      Flat(p, Hex(0x2A2A30));
      Mouth(p, cx, cy + 44, 12);
      break;
    default:
      // The fox and the monkey already have a light face patch from the markings, so they get no
      // separate muzzle.
      if (a != Animal::Fox && a != Animal::Monkey) {
        Ellipse(p, cx, cy + 32, 34, 24);
        Flat(p, light);
      }
      Nose(p, cx, cy + 20, a == Animal::Dog || a == Animal::Bear ? 11 : 8);
      Mouth(p, cx, cy + 30, 14);
      break;
  }
  // Floppy ears over the head's sides.
  if (a == Animal::Dog)
    for (int side : {-1, 1}) {
      // Drawn this late because the ears hang across the head; with the other ears, behind it,
      // their inner halves would be hidden.
      Ellipse(p, cx + side * 70, cy - 22, 22, 48, side * -0.35);
      FillShape(p, dark, 0);
    }
  if (a == Animal::Lion || a == Animal::Tiger || a == Animal::Cat)
    for (int side : {-1, 1}) {
      cairo_new_path(cr);
      // The three whiskers fan out: they start 6 units apart near the nose and end 12 apart.
      for (int k = -1; k <= 1; ++k) {
        cairo_move_to(cr, cx + side * 36, cy + 30 + k * 6);
        cairo_line_to(cr, cx + side * 66, cy + 26 + k * 12);
      }
      p.Color(kInk, 0.7);
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
    }
  if (a != Animal::Penguin && a != Animal::Owl)
    for (int side : {-1, 1}) {
      Circle(p, cx + side * 52, cy + 26, 11);
      Flat(p, kBlush, 0.45);
    }
}

// ---- lookbook ---------------------------------------------------------------------------------

double Luminance(const Rgba& c) { return (0.299 * c.r + 0.587 * c.g + 0.114 * c.b) / 255.0; }

// Lays src over dst by src's alpha and keeps dst's alpha. The result is right for an opaque dst,
// which is what Template passes. A channel of 200 under black at alpha 51, a fifth, becomes 160.
Rgba Over(const Rgba& dst, const Rgba& src) {
  const double a = src.a / 255.0;
  auto mix = [a](uint8_t d, uint8_t s) { return uint8_t(std::lround(d * (1 - a) + s * a)); };
  return {mix(dst.r, src.r), mix(dst.g, src.g), mix(dst.b, src.b), dst.a};
}

// The picture of a T-shirt (or a shirt's print) drawn in a 128-unit square.
void DrawTShirtPicture(Painter& p, const LookDesign& d) {
  // A word takes the lower part of the square, so the symbol shrinks from 100 to 78 and moves up
  // from 64 to 50.
  const bool word = !d.word.empty();
  DrawSymbol(p, d.print, 64, word ? 50 : 64, word ? 78 : 100, d.printColor, 3);
  if (!word) return;
  // Words over four characters use the smaller letters: "LOVE" gets 24, "SUMMER" gets 19.
  p.TextPath(d.word, 64, 108, d.word.size() > 4 ? 19 : 24);
  p.StickerFill(d.printColor.Darker(0.1), d.printColor.Darker(0.3), 2.5);
}

}  // namespace

Image SearchArt::Shrink(const Image& image, int f) {
  // Integer division drops rows and columns that don't fill a whole block. f must be at least 1.
  Image out(image.Width() / f, image.Height() / f);
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int j = 0; j < f; ++j)
        for (int i = 0; i < f; ++i) {
          const Rgba c = image.Get(x * f + i, y * f + j);
          // Colours are weighted by alpha so clear pixels don't darken an edge. With f = 2, one
          // opaque red pixel and three clear ones give pure red at alpha 64, not a
          // quarter-strength red.
          r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
        }
      // A fully clear block has no weight to divide by, so its pixel stays as the new image holds
      // it.
      if (a > 0)
        out.Set(x, y, {uint8_t(std::lround(r / a)), uint8_t(std::lround(g / a)), uint8_t(std::lround(b / a)),
                       uint8_t(std::lround(a / (f * f)))});
    }
  return out;
}

Image SearchArt::TShirtPicture(const LookDesign& d) {
  Painter p(kTShirtSize, kTShirtSize);
  DrawTShirtPicture(p, d);
  return p.ToImage();
}

Image SearchArt::Sticker(const SearchSticker& s) {
  Painter p(kStickerSize, kStickerSize);
  // The animal flag wins over a word, and a word over a symbol. For a symbol just the first colour
  // is used.
  if (s.isAnimal) {
    DrawAnimal(p, s);
  } else if (!s.word.empty()) {
    // Shorter words get larger letters to fill the same square: "HI" 130, "WOW" 100, "LOVE" 78.
    // Longer words would stay at 78.
    const double size = s.word.size() <= 2 ? 130 : s.word.size() == 3 ? 100 : 78;
    p.TextPath(s.word, 128, 128, size);
    p.StickerFill(s.color, s.color2, 12);
  } else {
    DrawSymbol(p, s.symbol, 128, 128, 200, s.color, 12);
  }
  return p.ToImage();
}

Image SearchArt::DesignThumbnail(const LookDesign& d) {
  Image base = DesignArt::Preview(d.design);
  if (!d.pattern.empty()) {
    // The fabric's pattern woven into the garment's own colour; seams and outlines stay.
    const Image pattern = TextureArt::Make(d.pattern, d.patternIndex);
    const Rgb m = d.design.main;
    for (int y = 0; y < base.Height(); ++y)
      for (int x = 0; x < base.Width(); ++x) {
        Rgba c = base.Get(x, y);
        if (c.a == 0) continue;
        // The largest channel difference from the main colour decides what counts as fabric. On a
        // main channel of 0.96, a pixel of 200 (0.78) is within 0.3 and takes the pattern, while a
        // dark seam of 60 (0.24) is left alone.
        const double dist = std::max({std::abs(c.r / 255.0 - m.r), std::abs(c.g / 255.0 - m.g), std::abs(c.b / 255.0 - m.b)});
        if (dist > 0.3) continue;
        // The pattern's brightness becomes a factor from 0.62 to 1.17; a luminance of about 0.69
        // leaves the colour as it is. The modulo repeats the pattern across the garment.
        const double k = 0.62 + 0.55 * Luminance(pattern.Get(x % pattern.Width(), y % pattern.Height()));
        c = {Byte(c.r / 255.0 * k), Byte(c.g / 255.0 * k), Byte(c.b / 255.0 * k), c.a};
        base.Set(x, y, c);
      }
  }
  Painter p(kThumbnailSize, kThumbnailSize);
  p.DrawImage(base, 0, 0);
  // A tee's flat drawing has its star already.
  if (d.print != Symbol::None && !(d.kind == "Shirt" && d.design.garment == Garment::Tee)) {
    cairo_t* cr = p.cr();
    cairo_save(cr);
    const double size = d.kind == "TShirt" ? 78 : 46;
    // Maps the 128-unit drawing square onto the chest. At size 78 it covers x 89 to 167 and y 83
    // to 161, at a scale of about 0.61.
    cairo_translate(cr, 128 - size / 2, (d.kind == "TShirt" ? 122 : 114) - size / 2);
    cairo_scale(cr, size / 128, size / 128);
    if (d.kind == "TShirt")
      DrawTShirtPicture(p, d);
    else
      DrawSymbol(p, d.print, 64, 64, 100, d.printColor, 0);
    cairo_restore(cr);
  }
  return p.ToImage();
}

Image SearchArt::Template(const LookDesign& d) {
  using F = DesignArt;
  constexpr int W = F::kTemplateWidth, H = F::kTemplateHeight;
  const Image mask = F::Mask(d.design);
  // Overlays are made at four times the face's size and averaged down, which smooths their lines.
  // Afterwards they are read with face coordinates directly, so the reduced size has to match the
  // face.
  const Image front = Shrink(F::OverlayImage(d.design, F::Overlay::Front), 4);
  const Image back = Shrink(F::OverlayImage(d.design, F::Overlay::Back), 4);
  const Image limb = Shrink(F::OverlayImage(d.design, F::Overlay::Limb), 4);
  const Image shading = F::Shading(d.design);
  const Image pattern = d.pattern.empty() ? Image() : TextureArt::Make(d.pattern, d.patternIndex);
  Image print;
  if (d.print != Symbol::None) {
    // A tee's print sits where its flat drawing has its star, at that size.
    const bool tee = d.design.garment == Garment::Tee;
    // The canvas equals the front face's 128 x 128, so the same face coordinates index the print.
    Painter p(128, 128);
    DrawSymbol(p, d.print, 64, tee ? 56 : 60, tee ? 80 : 54, d.printColor, 0);
    print = p.ToImage();
  }
  struct Face {
    int x, y, w, h;  // bottom-left, as the template counts
    const Image* overlay;
    bool limb;
  };
  // Six torso faces come first, then twelve limb faces. Those with a null overlay get fabric and
  // shading alone. The pointers refer to the local images above, which must outlive the loop.
  const Face faces[] = {
      {231, 357, 128, 128, &front, false}, {427, 357, 128, 128, &back, false}, {361, 357, 64, 128, nullptr, false},
      {165, 357, 64, 128, nullptr, false}, {231, 487, 128, 64, nullptr, false}, {231, 291, 128, 64, nullptr, false},
      {19, 76, 64, 128, &limb, true},      {85, 76, 64, 128, &limb, true},      {151, 76, 64, 128, &limb, true},
      {217, 76, 64, 128, &limb, true},     {308, 76, 64, 128, &limb, true},     {374, 76, 64, 128, &limb, true},
      {440, 76, 64, 128, &limb, true},     {506, 76, 64, 128, &limb, true},     {217, 206, 64, 64, nullptr, true},
      {308, 206, 64, 64, nullptr, true},   {217, 10, 64, 64, nullptr, true},    {308, 10, 64, 64, nullptr, true},
  };
  Image out(W, H);
  // What no face covers is the export's clear colour.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) out.Set(x, y, {235, 235, 235, 0});
  for (const Face& f : faces) {
    const Rgb colour = (f.limb && d.design.garment == Garment::Raglan) ? d.design.accent : d.design.main;
    // Converts the bottom-based y to an image row: the front face at 357 with height 128 starts at
    // row 559 - 357 - 128 = 74.
    const int top = H - f.y - f.h;
    for (int fy = 0; fy < f.h; ++fy)
      for (int fx = 0; fx < f.w; ++fx) {
        const int x = f.x + fx, y = top + fy;
        // The mask is read by exact colour: pure green is bare, pure blue is half covered,
        // anything else is covered. A blended mask pixel would count as covered.
        const Rgba m = mask.Get(x, y);
        if (m.g == 255 && m.r == 0 && m.b == 0) continue;  // not covered
        double k = 1;
        // Stepping by two shows the pattern at half size. Template coordinates are used rather
        // than face ones, so one grid runs across all faces.
        if (pattern.Width() > 0)
          k = 0.62 + 0.55 * Luminance(pattern.Get((x * 2) % pattern.Width(), (y * 2) % pattern.Height()));
        Rgba c{Byte(colour.r * k), Byte(colour.g * k), Byte(colour.b * k), 255};
        // Seams and trims go on first, then the print, then the shading, so folds and shadows also
        // fall across the print.
        if (f.overlay) c = Over(c, f.overlay->Get(fx, fy));
        if (f.overlay == &front && print.Width()) c = Over(c, print.Get(fx, fy));
        c = Over(c, shading.Get(x, y));
        // The lower alpha, 0.4 x 255 = 102, is set last because the blending above works on opaque
        // colour.
        if (m.b == 255 && m.r == 0 && m.g == 0) c.a = 102;  // the half-covered edge: 0.4
        out.Set(x, y, c);
      }
  }
  return out;
}

}  // namespace tailor::gen
