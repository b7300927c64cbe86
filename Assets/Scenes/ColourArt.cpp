/*
 * Paints small white sprites with cairo: ten numbered shapes, filled or outlined, a drop-shaped
 * bubble and a rounded rectangle. Shape and ShapeOutline scale a 100-unit grid to the requested
 * size and let ShapePath lay the path, while the other two work directly in pixels. Each public
 * painter keeps its own static cache keyed by all its arguments, so a repeated request returns the
 * same shared sprite, and a change made to it shows wherever it is used. The caches are never
 * emptied, so each new size or width stays in memory.
 */
#include "Scenes/ColourArt.h"

#include <cairo.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "engine/ui/UiKit.h"

namespace tailor {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Puts the corners evenly on a circle about (50, 50), the first at angle `turn` in radians. As y
// points down, growing angles go clockwise on screen.
void Polygon(cairo_t* cr, int corners, double radius, double turn) {
  for (int i = 0; i < corners; ++i) {
    const double a = turn + 2 * kPi * i / corners;
    const double x = 50 + radius * std::cos(a), y = 50 + radius * std::sin(a);
    if (i == 0) cairo_move_to(cr, x, y);
    else cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

// Shapes are drawn on a 100 x 100 grid (y down), filling about 84 of it.
void ShapePath(cairo_t* cr, int index) {
  switch (index) {
    case 0:  // circle
      cairo_arc(cr, 50, 50, 42, 0, 2 * kPi);
      break;
    case 1:  // heart
      cairo_move_to(cr, 50, 88);
      cairo_curve_to(cr, 20, 66, 6, 50, 8, 32);
      cairo_curve_to(cr, 10, 14, 36, 6, 50, 26);
      cairo_curve_to(cr, 64, 6, 90, 14, 92, 32);
      cairo_curve_to(cr, 94, 50, 80, 66, 50, 88);
      cairo_close_path(cr);
      break;
    case 2:  // star
      for (int i = 0; i < 10; ++i) {
        // Starts straight up and steps 36 degrees, switching between the outer radius 44 and the
        // inner 19. The centre sits at y 54 because a five-pointed star reaches less far down than
        // up: it spans about 10 to 90, which looks centred on the grid.
        const double a = -kPi / 2 + kPi * i / 5;
        const double r = i % 2 == 0 ? 44 : 19;
        const double x = 50 + r * std::cos(a), y = 54 + r * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
      }
      cairo_close_path(cr);
      break;
    case 3:  // square
      UiKit::RoundedPath(cr, 12, 12, 76, 76, 10);
      break;
    case 4:  // triangle
      cairo_move_to(cr, 50, 10);
      cairo_line_to(cr, 92, 84);
      cairo_line_to(cr, 8, 84);
      cairo_close_path(cr);
      break;
    case 5:  // diamond
      cairo_move_to(cr, 50, 6);
      cairo_line_to(cr, 84, 50);
      cairo_line_to(cr, 50, 94);
      cairo_line_to(cr, 16, 50);
      cairo_close_path(cr);
      break;
    case 6:  // hexagon
      // With no turn, corners point left and right, so it is 88 wide but only about 76 high.
      Polygon(cr, 6, 44, 0);
      break;
    case 7: {  // moon: a disc with a disc cut out of its upper right, as one closed outline
      const double x1 = 46, y1 = 50, r1 = 40, x2 = 66, y2 = 40, r2 = 32;
      const double d = std::hypot(x2 - x1, y2 - y1);
      const double toInner = std::atan2(y2 - y1, x2 - x1);
      // Law of cosines: the angle at the outer centre between the line to the inner centre and a
      // crossing point, here about 53 degrees. The circles must cross, so d has to stay between r1
      // - r2 and r1 + r2 (8 and 72, with d about 22); outside that range acos gives no number.
      const double half = std::acos((r1 * r1 - r2 * r2 + d * d) / (2 * d * r1));
      // The outer arc runs the long way round, away from the cut; the inner arc comes back
      // through the cut's side that faces the outer disc's centre.
      const double a0 = toInner + half, a1 = toInner - half + 2 * kPi;
      // The crossing points where the outer arc ends (ex, ey) and starts (sx, sy). The inner arc
      // runs from the first back to the second, so the outline closes without a stray line.
      const double ex = x1 + r1 * std::cos(a1), ey = y1 + r1 * std::sin(a1);
      const double sx = x1 + r1 * std::cos(a0), sy = y1 + r1 * std::sin(a0);
      cairo_new_sub_path(cr);
      cairo_arc(cr, x1, y1, r1, a0, a1);
      cairo_arc_negative(cr, x2, y2, r2, std::atan2(ey - y2, ex - x2), std::atan2(sy - y2, sx - x2));
      cairo_close_path(cr);
      break;
    }
    case 8:  // cloud
      // Each disc needs its own sub-path, as cairo_arc would otherwise draw a line from the
      // current point to the arc's start.
      cairo_new_sub_path(cr);
      cairo_arc(cr, 30, 58, 18, 0, 2 * kPi);
      cairo_new_sub_path(cr);
      cairo_arc(cr, 50, 44, 24, 0, 2 * kPi);
      cairo_new_sub_path(cr);
      cairo_arc(cr, 72, 56, 18, 0, 2 * kPi);
      // Fills the hollows under the discs with a flat base. It spans x 12 to 90, the outer edges
      // of the side discs, and ends at y 76, level with the left disc's bottom.
      UiKit::RoundedPath(cr, 12, 52, 78, 24, 12);
      break;
    case 9:  // bolt
      cairo_move_to(cr, 58, 6);
      cairo_line_to(cr, 20, 56);
      cairo_line_to(cr, 46, 56);
      cairo_line_to(cr, 38, 94);
      cairo_line_to(cr, 80, 40);
      cairo_line_to(cr, 54, 40);
      cairo_close_path(cr);
      break;
    default:
      break;
  }
}

// The cloud's pieces overlap, so its outline is drawn from the filled union instead of the path.
bool Overlapping(int index) { return index == 8; }
}  // namespace

const char* ColourArt::ShapeName(int index) {
  // Indexed like the cases in ShapePath, so a new or moved shape must change in both, and in
  // Overlapping if its pieces overlap.
  static const char* kNames[kShapeCount] = {"Circle", "Heart",   "Star", "Square", "Triangle",
                                            "Diamond", "Hexagon", "Moon", "Cloud",  "Bolt"};
  return index >= 0 && index < kShapeCount ? kNames[index] : "?";
}

SpritePtr ColourArt::Shape(int index, int size) {
  // A bad index or size gives a null sprite and leaves the cache untouched.
  if (index < 0 || index >= kShapeCount || size <= 0) return nullptr;
  static std::map<std::pair<int, int>, SpritePtr> cache;
  const auto key = std::make_pair(index, size);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto tex = UiKit::Paint(size, size, [&](cairo_t* cr) {
    cairo_scale(cr, size / 100.0, size / 100.0);
    ShapePath(cr, index);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
  });
  tex->name = std::string("shape ") + ShapeName(index);
  return cache[key] = Sprite::Create(tex, 100);
}

SpritePtr ColourArt::ShapeOutline(int index, int size, float width) {
  if (index < 0 || index >= kShapeCount || size <= 0) return nullptr;
  static std::map<std::tuple<int, int, float>, SpritePtr> cache;
  const auto key = std::make_tuple(index, size, width);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  const double unit = size / 100.0;
  auto tex = UiKit::Paint(size, size, [&](cairo_t* cr) {
    cairo_scale(cr, unit, unit);
    // The pen is measured in scaled units, so dividing by the scale keeps `width` in pixels: at
    // size 200 the unit is 2, and a width of 6 becomes 3 grid units, or 6 pixels again.
    cairo_set_line_width(cr, width / unit);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    if (!Overlapping(index)) {
      ShapePath(cr, index);
      cairo_stroke(cr);
      return;
    }
    // Stroke every piece, then clear the inside of the union, leaving only its outer edge.
    ShapePath(cr, index);
    // The path is preserved because the clearing fill below uses it again.
    cairo_stroke_preserve(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  });
  return cache[key] = Sprite::Create(tex, 100);
}

SpritePtr ColourArt::DropBubble(int w, int h) {
  static std::map<std::pair<int, int>, SpritePtr> cache;
  const auto key = std::make_pair(w, h);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto tex = UiKit::Paint(w, h, [&](cairo_t* cr) {
    // Four pixels stay free around the disc for the soft edge, which reaches 2.5 beyond the path.
    const double r = w / 2.0 - 4, cx = w / 2.0, cy = r + 4;
    // A disc that narrows into a point at the bottom centre.
    const double tip = h - 3.0;
    // Half the opening left in the disc towards the tip. A 100 x 120 bubble has r 46, cy 50 and
    // tip 117, so a is about 43 degrees, and the arc runs from 133 over the top to 407. The cap
    // keeps asin within its domain when the tip lies less than r below the centre.
    const double a = std::asin(std::min(1.0, r / (tip - cy)));
    cairo_move_to(cr, cx, tip);
    cairo_arc(cr, cx, cy, r, kPi / 2 + a, kPi / 2 - a + 2 * kPi);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
    cairo_set_line_width(cr, 5);
    // Stroked before the white fill, which then covers its inner half and leaves a faint dark rim
    // outside.
    cairo_stroke_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
  });
  return cache[key] = Sprite::Create(tex, 100);
}

SpritePtr ColourArt::RoundedPicture(int w, int h, float radius) {
  static std::map<std::tuple<int, int, float>, SpritePtr> cache;
  const auto key = std::make_tuple(w, h, radius);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto tex = UiKit::Paint(w, h, [&](cairo_t* cr) {
    // No grid scaling here, so `radius` is in pixels and the corners keep their size whatever the
    // picture's dimensions.
    UiKit::RoundedPath(cr, 0, 0, w, h, radius);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
  });
  return cache[key] = Sprite::Create(tex, 100);
}

}  // namespace tailor
