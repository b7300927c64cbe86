/*
 * Draws the app's shapes and icons with cairo and hands them out as sprites. The plain rounded
 * rectangle, shadow and circle come straight from UiKit; the other shapes follow one pattern: look
 * in a static cache under the parameters that change the pixels, draw on a miss, store and return.
 * The caches are not emptied here, so equal requests share one sprite. Icons go through IconPath,
 * which only lays down a path, and IconSprite, which scales, fills or strokes it. Stretchable
 * shapes carry a border that keeps their corners out of the stretched middle.
 */
#include "Scenes/UiArt.h"

#include <cairo.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "engine/ui/UiKit.h"

namespace tailor {

namespace {
constexpr double kPi = 3.14159265358979323846;

TexturePtr Draw(int w, int h, const std::function<void(cairo_t*)>& paint) { return UiKit::Paint(w, h, paint); }

void RoundedPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  UiKit::RoundedPath(cr, x, y, w, h, r);
}

void Stroke(cairo_t* cr, double width) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// Icons are drawn on a 100 x 100 grid.
void IconPath(cairo_t* cr, Icon icon) {
  // Each case adds its path to the context without painting it. Most shapes are made to be
  // stroked, so they may be open lines or several separate pieces.
  switch (icon) {
    case Icon::Shirt:
    case Icon::TShirt:
      cairo_move_to(cr, 36, 16);
      cairo_line_to(cr, 14, 28);
      // Both shirts share one outline and differ only in how far down the sleeves end: 58 and 56
      // for the long ones, 44 and 42 for the short.
      cairo_line_to(cr, 20, icon == Icon::Shirt ? 58 : 44);
      cairo_line_to(cr, 30, icon == Icon::Shirt ? 56 : 42);
      cairo_line_to(cr, 30, 86);
      cairo_line_to(cr, 70, 86);
      cairo_line_to(cr, 70, icon == Icon::Shirt ? 56 : 42);
      cairo_line_to(cr, 80, icon == Icon::Shirt ? 58 : 44);
      cairo_line_to(cr, 86, 28);
      cairo_line_to(cr, 64, 16);
      cairo_curve_to(cr, 60, 26, 40, 26, 36, 16);
      cairo_close_path(cr);
      break;
    case Icon::Pants:
      cairo_move_to(cr, 28, 14);
      cairo_line_to(cr, 72, 14);
      cairo_line_to(cr, 78, 86);
      cairo_line_to(cr, 58, 86);
      cairo_line_to(cr, 50, 40);
      cairo_line_to(cr, 42, 86);
      cairo_line_to(cr, 22, 86);
      cairo_close_path(cr);
      break;
    case Icon::Home:
      // Three open lines: the roof, the walls with the floor, and the door. The roof's ends reach
      // past the walls to form the eaves.
      cairo_move_to(cr, 14, 48);
      cairo_line_to(cr, 50, 16);
      cairo_line_to(cr, 86, 48);
      cairo_move_to(cr, 24, 40);
      cairo_line_to(cr, 24, 84);
      cairo_line_to(cr, 76, 84);
      cairo_line_to(cr, 76, 40);
      cairo_move_to(cr, 42, 84);
      cairo_line_to(cr, 42, 62);
      cairo_line_to(cr, 58, 62);
      cairo_line_to(cr, 58, 84);
      break;
    case Icon::Lookbook:
      RoundedPath(cr, 16, 16, 30, 30, 6);
      RoundedPath(cr, 54, 16, 30, 30, 6);
      RoundedPath(cr, 16, 54, 30, 30, 6);
      RoundedPath(cr, 54, 54, 30, 30, 6);
      break;
    case Icon::Learn:
      cairo_move_to(cr, 50, 26);
      cairo_curve_to(cr, 40, 18, 24, 18, 14, 22);
      cairo_line_to(cr, 14, 80);
      cairo_curve_to(cr, 24, 76, 40, 76, 50, 84);
      cairo_curve_to(cr, 60, 76, 76, 76, 86, 80);
      cairo_line_to(cr, 86, 22);
      cairo_curve_to(cr, 76, 18, 60, 18, 50, 26);
      cairo_close_path(cr);
      // Closing the outline leaves the current point at its start, and this separate line adds the
      // spine down the middle.
      cairo_move_to(cr, 50, 26);
      cairo_line_to(cr, 50, 84);
      break;
    case Icon::Star:
      // Ten points, 36 degrees apart, switch between an outer radius of 38 and an inner one of 17.
      // The first is at -90 degrees, straight up because y grows downwards: (50, 54 - 38) = (50,
      // 16). The next, at -54 degrees, is about (60, 40). The centre is at 54 rather than 50
      // because the lower tips reach only about 31 below it, so the star spans about 16 to 85.
      for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 17 : 38;
        const double a = -kPi / 2 + i * kPi / 5;
        if (i == 0)
          cairo_move_to(cr, 50 + r * std::cos(a), 54 + r * std::sin(a));
        else
          cairo_line_to(cr, 50 + r * std::cos(a), 54 + r * std::sin(a));
      }
      cairo_close_path(cr);
      break;
    case Icon::Plus:
      cairo_move_to(cr, 50, 22);
      cairo_line_to(cr, 50, 78);
      cairo_move_to(cr, 22, 50);
      cairo_line_to(cr, 78, 50);
      break;
    case Icon::None:
      // A new sub-path keeps cairo_arc from joining its start to a current point with a straight
      // line.
      cairo_new_sub_path(cr);
      cairo_arc(cr, 50, 50, 32, 0, 2 * kPi);
      // The slash ends 23 from the centre on both axes, about 32.5 away, which puts it on the
      // circle of radius 32.
      cairo_move_to(cr, 27, 73);
      cairo_line_to(cr, 73, 27);
      break;
    case Icon::Back:
      cairo_move_to(cr, 60, 20);
      cairo_line_to(cr, 30, 50);
      cairo_line_to(cr, 60, 80);
      break;
    case Icon::Cube:
      // The outline is a hexagon; the lines after it meet at the centre (50, 50) and turn it into
      // three visible faces.
      cairo_move_to(cr, 50, 14);
      cairo_line_to(cr, 82, 32);
      cairo_line_to(cr, 82, 68);
      cairo_line_to(cr, 50, 86);
      cairo_line_to(cr, 18, 68);
      cairo_line_to(cr, 18, 32);
      cairo_close_path(cr);
      cairo_move_to(cr, 18, 32);
      cairo_line_to(cr, 50, 50);
      cairo_line_to(cr, 82, 32);
      cairo_move_to(cr, 50, 50);
      cairo_line_to(cr, 50, 86);
      break;
    case Icon::Brush:
      cairo_move_to(cr, 82, 18);
      cairo_line_to(cr, 50, 50);
      cairo_move_to(cr, 44, 50);
      cairo_curve_to(cr, 30, 50, 22, 62, 20, 82);
      cairo_curve_to(cr, 40, 82, 52, 72, 52, 58);
      cairo_close_path(cr);
      break;
    case Icon::Sticker:
      cairo_move_to(cr, 20, 20);
      cairo_line_to(cr, 80, 20);
      cairo_line_to(cr, 80, 56);
      cairo_line_to(cr, 56, 80);
      cairo_line_to(cr, 20, 80);
      cairo_close_path(cr);
      // The fold: two lines inside the outline that complete the cut corner into a turned-up flap.
      cairo_move_to(cr, 80, 56);
      cairo_line_to(cr, 56, 56);
      cairo_line_to(cr, 56, 80);
      break;
    case Icon::Layers:
      cairo_move_to(cr, 50, 16);
      cairo_line_to(cr, 84, 34);
      cairo_line_to(cr, 50, 52);
      cairo_line_to(cr, 16, 34);
      cairo_close_path(cr);
      // The two lower sheets are open lines, since the sheet above would hide their back edges.
      cairo_move_to(cr, 16, 51);
      cairo_line_to(cr, 50, 69);
      cairo_line_to(cr, 84, 51);
      cairo_move_to(cr, 16, 68);
      cairo_line_to(cr, 50, 86);
      cairo_line_to(cr, 84, 68);
      break;
    case Icon::Palette:
      cairo_new_sub_path(cr);
      cairo_arc(cr, 50, 50, 34, 0, 2 * kPi);
      for (auto [x, y] : {std::pair{36.0, 38.0}, {56.0, 32.0}, {68.0, 50.0}}) {
        // Each well needs its own sub-path, or a line would link it to the one before. A stroke 8
        // wide on a radius of 4 reaches the centre, so the wells come out as solid dots of radius
        // 8.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, 4, 0, 2 * kPi);
      }
      break;
    case Icon::Belt:
      RoundedPath(cr, 10, 38, 80, 24, 6);
      // The buckle is taller than the strap, 40 against 24, and its outline crosses the strap's,
      // as nothing is filled.
      RoundedPath(cr, 38, 30, 24, 40, 5);
      break;
    case Icon::Shapes:
      cairo_new_sub_path(cr);
      cairo_arc(cr, 32, 34, 17, 0, 2 * kPi);
      cairo_move_to(cr, 68, 16);
      cairo_line_to(cr, 88, 50);
      cairo_line_to(cr, 48, 50);
      cairo_close_path(cr);
      RoundedPath(cr, 22, 60, 56, 26, 4);
      break;
    case Icon::Pencil:
      cairo_move_to(cr, 22, 78);
      cairo_line_to(cr, 28, 58);
      cairo_line_to(cr, 64, 22);
      cairo_line_to(cr, 78, 36);
      cairo_line_to(cr, 42, 72);
      cairo_close_path(cr);
      cairo_move_to(cr, 56, 30);
      cairo_line_to(cr, 70, 44);
      break;
    case Icon::Shade:
      cairo_new_sub_path(cr);
      cairo_arc(cr, 50, 50, 32, 0, 2 * kPi);
      cairo_move_to(cr, 50, 18);
      cairo_line_to(cr, 50, 82);
      // The three slanted lines start on the vertical middle line and end close to the rim of
      // radius 32, so only the right half is hatched.
      cairo_move_to(cr, 50, 34);
      cairo_line_to(cr, 66, 22);
      cairo_move_to(cr, 50, 52);
      cairo_line_to(cr, 78, 32);
      cairo_move_to(cr, 50, 70);
      cairo_line_to(cr, 80, 50);
      break;
    case Icon::Turn:
      // Two half circles chasing each other, each with its arrow head.
      cairo_new_sub_path(cr);
      // Angles grow clockwise on screen, so 198 to 342 degrees passes over the top and ends near
      // (78.5, 40.7), beside the arrow tip at (78, 36). The second arc, 18 to 162 degrees, passes
      // the bottom and ends near (21.5, 59.3), by the tip at (22, 64).
      cairo_arc(cr, 50, 50, 30, kPi * 1.1, kPi * 1.9);
      cairo_move_to(cr, 74, 22);
      cairo_line_to(cr, 78, 36);
      cairo_line_to(cr, 64, 38);
      cairo_new_sub_path(cr);
      cairo_arc(cr, 50, 50, 30, kPi * 0.1, kPi * 0.9);
      cairo_move_to(cr, 26, 78);
      cairo_line_to(cr, 22, 64);
      cairo_line_to(cr, 36, 62);
      break;
    case Icon::Cross:
      cairo_move_to(cr, 28, 28);
      cairo_line_to(cr, 72, 72);
      cairo_move_to(cr, 72, 28);
      cairo_line_to(cr, 28, 72);
      break;
    case Icon::Check:
      cairo_move_to(cr, 24, 52);
      cairo_line_to(cr, 42, 70);
      cairo_line_to(cr, 76, 32);
      break;
    case Icon::Search:
      cairo_new_sub_path(cr);
      cairo_arc(cr, 43, 43, 23, 0, 2 * kPi);
      // The handle starts about 24 from the lens centre, just outside its radius of 23, so it
      // touches the rim without entering the lens.
      cairo_move_to(cr, 60, 60);
      cairo_line_to(cr, 78, 78);
      break;
    case Icon::Mark:
      // Adds no path: IconSprite composes the mark itself from the shirt and returns before it
      // would get here.
      break;
  }
}

// Hue 0..1 at full saturation and value.
void HueRgb(double h, double& r, double& g, double& b) {
  // The circle is cut into six parts, and within each one a single channel rises or falls by f
  // while the other two stay at 0 or 1. For h = 0.25, x is 1.5, so i = 1 and f = 0.5, which gives
  // (0.5, 1, 0). The remainder by six brings h = 1 back to red.
  const double x = h * 6;
  const int i = static_cast<int>(x) % 6;
  const double f = x - std::floor(x);
  switch (i) {
    case 0: r = 1; g = f; b = 0; break;
    case 1: r = 1 - f; g = 1; b = 0; break;
    case 2: r = 0; g = 1; b = f; break;
    case 3: r = 0; g = 1 - f; b = 1; break;
    case 4: r = f; g = 0; b = 1; break;
    default: r = 1; g = 0; b = 1 - f; break;
  }
}
}  // namespace

SpritePtr UiArt::RoundedRect(float radius) { return UiKit::RoundedRect(radius); }

SpritePtr UiArt::Shadow(float radius) { return UiKit::Shadow(radius); }

SpritePtr UiArt::Circle(int diameter) { return UiKit::Circle(diameter); }

SpritePtr UiArt::TopShade(int height) {
  static std::map<int, SpritePtr> cache;
  if (auto it = cache.find(height); it != cache.end()) return it->second;
  // Four pixels of width are enough, since the columns are all alike and the image can be
  // stretched sideways.
  TexturePtr t = Draw(4, height, [height](cairo_t* cr) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
  });
  return cache[height] = Sprite::Create(t);
}

SpritePtr UiArt::IconSprite(Icon icon, int size) {
  static std::map<std::pair<int, int>, SpritePtr> cache;
  // The size is part of the key because each size is drawn afresh from the path rather than scaled
  // from another.
  const auto key = std::make_pair(static_cast<int>(icon), size);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto tex = Draw(size, size, [&](cairo_t* cr) {
    // Maps the 100 x 100 grid to the texture: at size 96 the grid's centre, 50, lands on pixel 48.
    cairo_scale(cr, size / 100.0, size / 100.0);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    if (icon == Icon::Mark) {
      // The app's mark: a shirt cut out of a rounded square.
      RoundedPath(cr, 0, 0, 100, 100, 24);
      cairo_fill(cr);
      // The clear operator erases what the next fill covers, so the shirt becomes a transparent
      // hole in the white square.
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      // The shirt spans 14 to 86 across and 16 to 86 down; shifted and scaled it covers 28.4 to
      // 71.6 and 31.6 to 73.6, which is centred across and slightly low in the square.
      cairo_translate(cr, 20, 22);
      cairo_scale(cr, 0.6, 0.6);
      IconPath(cr, Icon::Shirt);
      cairo_fill(cr);
      return;
    }
    IconPath(cr, icon);
    if (icon == Icon::Star)
      cairo_fill(cr);
    else
      Stroke(cr, 8);
  });
  return cache[key] = Sprite::Create(tex, 100);
}

SpritePtr UiArt::KindPill(bool selected) {
  static SpritePtr cache[2];
  // A reference into the cache, so the assignment in the final return also fills the slot for the
  // next call.
  SpritePtr& sprite = cache[selected ? 1 : 0];
  if (sprite) return sprite;
  // Two corners of 48 and a middle of 4 make a texture of 100.
  constexpr int kRadius = 48, kSize = 2 * kRadius + 4;
  auto tex = Draw(kSize, kSize, [&](cairo_t* cr) {
    RoundedPath(cr, 0, 0, kSize, kSize, kRadius);
    if (selected)
      cairo_set_source_rgba(cr, 0x56 / 255.0, 0x45 / 255.0, 0xEF / 255.0, 1);
    else
      cairo_set_source_rgba(cr, 0xF5 / 255.0, 0xF5 / 255.0, 0xF5 / 255.0, 1);
    cairo_fill(cr);
  });
  // The border is one pixel wider than the corner, which keeps the curve's soft edge out of the
  // part that stretches. Here 49 on each side leaves 2 pixels to stretch.
  const float b = kRadius + 1;
  const float border[4] = {b, b, b, b};
  return sprite = Sprite::Create(tex, Rect{0, 0, static_cast<float>(kSize), static_cast<float>(kSize)}, 100, border,
                                 selected ? "kind pill on" : "kind pill");
}

SpritePtr UiArt::ShadowedCard(float radius, int margin) {
  static std::map<std::pair<float, int>, SpritePtr> cache;
  const auto key = std::make_pair(radius, margin);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  // Rounded up so that the texture and its border are whole pixels and still hold the full corner.
  // Radius 20 with margin 16 gives a size of 76 and a border of 37, leaving 2 pixels to stretch.
  const int r = static_cast<int>(std::ceil(radius));
  const int size = 2 * (r + margin) + 4;
  auto tex = Draw(size, size, [&](cairo_t* cr) {
    // The shadow falls a little below the card, as from a light above the screen.
    for (int i = margin; i >= 0; --i) {
      // Runs from 1 at the outermost layer to 0 at the card's edge. The margin must be above zero,
      // as it is the divisor.
      const double t = static_cast<double>(i) / margin;
      const double inset = margin - i;
      // Each layer lies inside the one before. The top edge is lowered by 0.35 of the margin and
      // the height shortened by as much, so the bottom edge stays at size - inset and the shadow
      // shows more below than above.
      RoundedPath(cr, inset, inset + margin * 0.35, size - 2 * inset, size - 2 * inset - margin * 0.35, radius + i);
      // One layer is very faint, from 0.004 outermost to 0.034 at the card. The layers add up
      // where they overlap, so the shadow deepens towards the card.
      cairo_set_source_rgba(cr, 0, 0, 0, 0.03 * (1 - t) * (1 - t) + 0.004);
      cairo_fill(cr);
    }
    // Painted last and opaque, so the card hides the shadow layers beneath it.
    RoundedPath(cr, margin, margin, size - 2.0 * margin, size - 2.0 * margin, radius);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
  });
  const float b = static_cast<float>(r + margin + 1);
  const float border[4] = {b, b, b, b};
  return cache[key] = Sprite::Create(tex, Rect{0, 0, static_cast<float>(size), static_cast<float>(size)}, 100, border,
                                     "shadowed card");
}

SpritePtr UiArt::Ring(int diameter, float width) {
  static std::map<std::pair<int, float>, SpritePtr> cache;
  const auto key = std::make_pair(diameter, width);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto tex = Draw(diameter, diameter, [&](cairo_t* cr) {
    // A stroke lies half on each side of its path, so the radius is cut by half the width to keep
    // the ring inside the square. With diameter 256 and width 10 the path is at 123 and the line
    // covers 118 to 128.
    cairo_arc(cr, diameter / 2.0, diameter / 2.0, (diameter - width) / 2.0, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
  });
  return cache[key] = Sprite::Create(tex, 100);
}

SpritePtr UiArt::HueDisc(int diameter) {
  static std::map<int, SpritePtr> cache;
  if (auto it = cache.find(diameter); it != cache.end()) return it->second;
  auto tex = Draw(diameter, diameter, [&](cairo_t* cr) {
    const double c = diameter / 2.0;
    // Each slice covers 2 degrees in one flat colour. Red starts at the right and the hues run
    // clockwise on screen: slice 60, at 120 degrees, has hue 1/3, which is green.
    const int slices = 180;
    for (int i = 0; i < slices; ++i) {
      double r, g, b;
      HueRgb(static_cast<double>(i) / slices, r, g, b);
      cairo_move_to(cr, c, c);
      // A hair of overlap hides the seams between slices.
      cairo_arc(cr, c, c, c, 2 * kPi * i / slices - 0.01, 2 * kPi * (i + 1) / slices + 0.01);
      cairo_close_path(cr);
      cairo_set_source_rgba(cr, r, g, b, 1);
      cairo_fill(cr);
    }
  });
  return cache[diameter] = Sprite::Create(tex, 100);
}

SpritePtr UiArt::Frame(float radius, float width) {
  static std::map<std::pair<float, float>, SpritePtr> cache;
  const auto key = std::make_pair(radius, width);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  // The width counts as well as the radius, so the stretched middle holds only the straight part
  // of the line. Radius 20 and width 4 give r = 24, a size of 52 and a border of 25.
  const int r = static_cast<int>(std::ceil(radius + width));
  const int size = 2 * r + 4;
  auto tex = Draw(size, size, [&](cairo_t* cr) {
    // Inset by half the width so the outer half of the stroke is not cut off. The radius is that
    // of the line's middle; the outer corner is rounder by width / 2.
    RoundedPath(cr, width / 2, width / 2, size - width, size - width, radius);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
  });
  const float b = static_cast<float>(r + 1);
  const float border[4] = {b, b, b, b};
  return cache[key] = Sprite::Create(tex, Rect{0, 0, static_cast<float>(size), static_cast<float>(size)}, 100, border,
                                     "frame");
}

SpritePtr UiArt::AvatarFace(int size) {
  static std::map<int, SpritePtr> cache;
  if (auto it = cache.find(size); it != cache.end()) return it->second;
  auto tex = Draw(size, size, [&](cairo_t* cr) {
    cairo_scale(cr, size / 100.0, size / 100.0);
    // Cheeks first, so the smile's ends sit over them.
    cairo_set_source_rgba(cr, 0xE5 / 255.0, 0x48 / 255.0, 0x4D / 255.0, 0.22);
    cairo_arc(cr, 24, 62, 9, 0, 2 * kPi);
    cairo_fill(cr);
    // cairo_fill empties the path, so this arc starts alone with no line from the first cheek. The
    // eyes and glints rely on the same.
    cairo_arc(cr, 76, 62, 9, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0x1A / 255.0, 0x1A / 255.0, 0x1A / 255.0, 1);
    cairo_arc(cr, 33, 44, 7, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_arc(cr, 67, 44, 7, 0, 2 * kPi);
    cairo_fill(cr);
    // A glint in each eye makes the face look at the user.
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    // Both glints are shifted by 2.5 to the right and up from the eye's centre, as from a single
    // light; mirrored shifts would make the eyes diverge.
    cairo_arc(cr, 35.5, 41.5, 2.2, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_arc(cr, 69.5, 41.5, 2.2, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0x1A / 255.0, 0x1A / 255.0, 0x1A / 255.0, 1);
    // With y growing downwards, 27 to 153 degrees is the lower part of the circle, so the mouth
    // curves up at its ends: from about (62.5, 64.4) through (50, 72) to (37.5, 64.4).
    cairo_arc(cr, 50, 58, 14, kPi * 0.15, kPi * 0.85);
    Stroke(cr, 5);
  });
  return cache[size] = Sprite::Create(tex, 100);
}

SpritePtr UiArt::AvatarHair(int size) {
  static std::map<int, SpritePtr> cache;
  if (auto it = cache.find(size); it != cache.end()) return it->second;
  auto tex = Draw(size, size, [&](cairo_t* cr) {
    cairo_scale(cr, size / 100.0, size / 100.0);
    // The clip rounds the hair's top corners, which the path below draws square. The radius is 16
    // on the 100 grid, so it grows with the size.
    RoundedPath(cr, 0, 0, 100, 100, 16);
    cairo_clip(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 100, 0);
    cairo_line_to(cr, 100, 34);
    // The fringe: three curves from the right edge back to the left, meeting in points at (70, 26)
    // and (34, 24), where the forehead shows highest.
    cairo_curve_to(cr, 90, 38, 78, 36, 70, 26);
    cairo_curve_to(cr, 60, 36, 42, 38, 34, 24);
    cairo_curve_to(cr, 26, 34, 12, 38, 0, 36);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.26, 0.2, 0.18, 1);
    cairo_fill(cr);
  });
  return cache[size] = Sprite::Create(tex, 100);
}

}  // namespace tailor
