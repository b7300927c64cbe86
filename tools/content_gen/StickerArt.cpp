/*
 * Draws the sticker and belt pictures as cairo vector art. Make picks a painter by group name:
 * "Smileys" and "Letters" have their own, and any other name falls through to the shapes. Each
 * painter builds its picture around the centre of one square canvas, back to front, and Make turns
 * the finished canvas into an Image. Belt stands apart, with its own canvas size and colour table.
 * The helpers share the cairo context, whose colour, line width, dash and clip persist between
 * calls, so a step that changes one must be followed by a step that sets it again.
 */
#include "content_gen/StickerArt.h"

#include <cairo.h>

#include <cmath>
#include <string>

#include "content_gen/Painter.h"

namespace tailor::gen {

namespace {

// The canvas is square, so this one centre (128) serves for both x and y.
constexpr double C = StickerArt::kSize / 2.0;
const Rgb kInk = Hex(0x3A2A12);

// Paints an upright oval pupil with a white glint at its upper left. The scale is in force only
// while the arc is built: cairo keeps path points already transformed, so the oval survives the
// restore. For r = 13 the pupil is about 10.4 wide and 15 high, measured from its centre. The
// source colour is white on return, so callers set the ink again before drawing a mouth.
void Eye(Painter& p, double x, double y, double r) {
  cairo_t* cr = p.cr();
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, 0.8, 1.15);
  cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
  cairo_restore(cr);
  p.Color(kInk);
  cairo_fill(cr);
  cairo_arc(cr, x - r * 0.25, y - r * 0.45, r * 0.3, 0, 2 * M_PI);
  p.Color({1, 1, 1});
  cairo_fill(cr);
}

// Paints the yellow face first, then the features picked by i. The index is not wrapped: a value
// without a case of its own gets the star eyes. Line width 9 is set up here for the mouths, and a
// case that needs another width puts 9 back before its smile.
void Smiley(Painter& p, int i) {
  cairo_t* cr = p.cr();
  cairo_new_path(cr);
  cairo_arc(cr, C, C, 98, 0, 2 * M_PI);
  p.StickerFill(Hex(0xFFE066), Hex(0xF5A623), 12);
  cairo_set_line_width(cr, 9);
  p.Color(kInk);
  // Only lays down the path; the caller strokes it with the colour and width then current. The
  // curve dips three quarters of drop at its middle: smile(46, 40, C + 28) has its corners at C +
  // 28 and its lowest point at C + 58.
  auto smile = [&](double width, double drop, double y) {
    cairo_new_path(cr);
    cairo_move_to(cr, C - width, y);
    cairo_curve_to(cr, C - width * 0.5, y + drop, C + width * 0.5, y + drop, C + width, y);
  };
  switch (i) {
    case 0:  // smile
      Eye(p, C - 34, C - 24, 13);
      Eye(p, C + 34, C - 24, 13);
      p.Color(kInk);
      smile(46, 40, C + 28);
      cairo_stroke(cr);
      break;
    case 1:  // big grin
      Eye(p, C - 34, C - 30, 12);
      Eye(p, C + 34, C - 30, 12);
      cairo_new_path(cr);
      cairo_move_to(cr, C - 54, C + 10);
      cairo_curve_to(cr, C - 40, C + 80, C + 40, C + 80, C + 54, C + 10);
      cairo_close_path(cr);
      p.Color(kInk);
      // The fill keeps the mouth's outline so that it can become the clip. Tongue and teeth are
      // then drawn as a plain circle and rectangle and cut to the mouth's shape: the mouth reaches
      // down to about C + 62 and the tongue circle starts at C + 48, so just its cap shows.
      cairo_fill_preserve(cr);
      cairo_clip(cr);
      cairo_arc(cr, C, C + 78, 30, 0, 2 * M_PI);
      p.Color(Hex(0xE5484D));
      cairo_fill(cr);
      cairo_rectangle(cr, C - 60, C + 4, 120, 16);
      p.Color({1, 1, 1});
      cairo_fill(cr);
      // The clip belongs to the context and would otherwise cut whatever is drawn next.
      cairo_reset_clip(cr);
      break;
    case 2:  // wink
      Eye(p, C - 34, C - 24, 13);
      p.Color(kInk);
      cairo_new_path(cr);  // the closed eye
      cairo_move_to(cr, C + 18, C - 20);
      cairo_curve_to(cr, C + 26, C - 34, C + 42, C - 34, C + 50, C - 20);
      cairo_stroke(cr);
      smile(46, 40, C + 28);
      cairo_stroke(cr);
      break;
    case 3:  // heart eyes
      for (int s : {-1, 1}) {
        p.Heart(C + s * 36, C - 22, 50);
        p.Color(Hex(0xE5484D));
        cairo_fill(cr);
      }
      p.Color(kInk);
      smile(44, 42, C + 30);
      cairo_stroke(cr);
      break;
    case 4:  // sunglasses
      for (int s : {-1, 1}) {
        // A rectangle is placed by its left edge, so the two lenses need separate offsets instead
        // of a mirrored sign: they span C - 78 to C - 8 and C + 8 to C + 78. The bridge below runs
        // from C - 10 to C + 10 and so overlaps each lens by 2.
        p.RoundedRect(C + (s < 0 ? -78 : 8), C - 42, 70, 42, 16);
        p.Color(Hex(0x1A1A1A));
        cairo_fill(cr);
        cairo_move_to(cr, C + (s < 0 ? -66 : 20), C - 30);
        cairo_line_to(cr, C + (s < 0 ? -46 : 40), C - 30);
        p.Color({1, 1, 1}, 0.6);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
      }
      cairo_move_to(cr, C - 10, C - 34);
      cairo_line_to(cr, C + 10, C - 34);
      p.Color(Hex(0x1A1A1A));
      cairo_set_line_width(cr, 8);
      cairo_stroke(cr);
      // Back to the face's line width after the glint (6) and the bridge (8). The colour is not
      // reset, so this smile has the black of the glasses.
      cairo_set_line_width(cr, 9);
      smile(36, 26, C + 36);
      cairo_stroke(cr);
      break;
    case 5:  // surprised
      Eye(p, C - 34, C - 28, 14);
      Eye(p, C + 34, C - 28, 14);
      cairo_new_path(cr);
      cairo_save(cr);
      cairo_translate(cr, C, C + 38);
      cairo_scale(cr, 0.8, 1);
      cairo_arc(cr, 0, 0, 24, 0, 2 * M_PI);
      cairo_restore(cr);
      p.Color(kInk);
      cairo_fill(cr);
      break;
    case 6:  // tongue
      Eye(p, C - 34, C - 24, 13);
      Eye(p, C + 34, C - 24, 13);
      // The tongue comes before the smile so that the mouth line runs across it.
      p.RoundedRect(C - 4, C + 30, 44, 52, 22);
      p.Color(Hex(0xF06292));
      cairo_fill_preserve(cr);
      p.Color(Hex(0xB0305A));
      cairo_set_line_width(cr, 5);
      cairo_stroke(cr);
      cairo_set_line_width(cr, 9);
      p.Color(kInk);
      smile(48, 22, C + 30);
      cairo_stroke(cr);
      break;
    default:  // star eyes
      for (int s : {-1, 1}) {
        p.Star(C + s * 36, C - 24, 28, 12, 5);
        p.Color(Hex(0xF57C00));
        cairo_fill(cr);
      }
      cairo_new_path(cr);
      cairo_move_to(cr, C - 50, C + 18);
      cairo_curve_to(cr, C - 30, C + 72, C + 30, C + 72, C + 50, C + 18);
      cairo_close_path(cr);
      p.Color(kInk);
      cairo_fill(cr);
      break;
  }
}

// Each case builds a path and hands it to StickerFill; some then lay a smaller, partly transparent
// copy on top as a glow or highlight. Cases 4 to 7 repeat the outlines of 0 to 3 in other colours,
// so a change to one outline belongs in its twin too. Indices past the crown get the sparkle,
// without wrapping.
void Shape(Painter& p, int i) {
  cairo_t* cr = p.cr();
  switch (i) {
    case 0:
      p.Star(C, C + 8, 108, 46, 5);
      p.StickerFill(Hex(0xFFE066), Hex(0xF5A623), 12);
      break;
    case 1:
      p.Heart(C, C + 4, 212);
      p.StickerFill(Hex(0xFF6B6B), Hex(0xC62828), 12);
      break;
    case 2:
      p.Flame(C, C, 220);
      p.StickerFill(Hex(0xFFD54F), Hex(0xF4511E), 12);
      // The inner flame is about half the size and sits 42 lower, so it reads as the hot core near
      // the base.
      p.Flame(C + 4, C + 42, 120);
      p.Color(Hex(0xFFF3B0), 0.9);
      cairo_fill(cr);
      break;
    case 3:
      p.Bolt(C, C, 220);
      p.StickerFill(Hex(0xFFF176), Hex(0xFBC02D), 12);
      break;
    case 4:
      p.Star(C, C + 8, 108, 46, 5);
      p.StickerFill(Hex(0xFF8AD8), Hex(0x9B5DE5), 12);
      break;
    case 5:
      p.Heart(C, C + 4, 212);
      p.StickerFill(Hex(0xFFC1DA), Hex(0xF06292), 12);
      p.Heart(C - 40, C - 28, 44);
      p.Color({1, 1, 1}, 0.55);
      cairo_fill(cr);
      break;
    case 6:
      p.Flame(C, C, 220);
      p.StickerFill(Hex(0x80DEEA), Hex(0x3949AB), 12);
      p.Flame(C + 4, C + 42, 120);
      p.Color(Hex(0xE0F7FA), 0.85);
      cairo_fill(cr);
      break;
    case 7:
      p.Bolt(C, C, 220);
      p.StickerFill(Hex(0xB9F6FF), Hex(0x00B8D4), 12);
      break;
    case 8: {  // crown
      cairo_new_path(cr);
      cairo_move_to(cr, C - 96, C + 64);
      cairo_line_to(cr, C - 104, C - 50);
      cairo_line_to(cr, C - 50, C - 6);
      cairo_line_to(cr, C, C - 80);
      cairo_line_to(cr, C + 50, C - 6);
      cairo_line_to(cr, C + 104, C - 50);
      cairo_line_to(cr, C + 96, C + 64);
      cairo_close_path(cr);
      p.StickerFill(Hex(0xFFE066), Hex(0xE09B00), 12);
      // Three jewels at C - 50, C and C + 50; k == 0 is the middle one and gets the red.
      for (int k = -1; k <= 1; ++k) {
        cairo_arc(cr, C + k * 50, C + 34, 13, 0, 2 * M_PI);
        p.Color(k == 0 ? Hex(0xE5484D) : Hex(0x3AAFA9));
        cairo_fill(cr);
      }
      break;
    }
    default: {  // sparkle
      p.Star(C, C, 112, 26, 4);
      p.StickerFill(Hex(0xFFFFFF), Hex(0x90CAF9), 12);
      p.Star(C + 70, C - 70, 34, 9, 4);
      p.StickerFill(Hex(0xFFFFFF), Hex(0xB39DDB), 6);
      break;
    }
  }
}

// Text and colours are parallel tables of eight entries and must grow together, along with both
// modulos. The index must not be negative; 9 wraps to 1 and gives "B". Two-character texts use
// size 130 instead of 200 so that they fit the same canvas.
void Letter(Painter& p, int i) {
  static const char* kText[] = {"A", "B", "C", "X", "Y", "Z", "#1", "GG"};
  static const unsigned kFill[][2] = {{0xFF6B6B, 0xC62828}, {0x74C0FC, 0x1C7ED6}, {0x8CE99A, 0x2B8A3E},
                                      {0xFFD43B, 0xF08C00}, {0xD0BFFF, 0x7048E8}, {0xFFA8A8, 0xE64980},
                                      {0xFFE066, 0xE09B00}, {0x63E6BE, 0x0C8599}};
  std::string text = kText[i % 8];
  p.TextPath(text, C, C, text.size() > 1 ? 130 : 200);
  p.StickerFill(Hex(kFill[i % 8][0]), Hex(kFill[i % 8][1]), 12);
}

}  // namespace

// The group name is compared exactly, including case. A new Painter per call means no drawing
// state passes from one sticker to the next.
Image StickerArt::Make(const std::string& group, int index) {
  Painter p(kSize, kSize);
  if (group == "Smileys")
    Smiley(p, index);
  else if (group == "Letters")
    Letter(p, index);
  else
    Shape(p, index);
  return p.ToImage();
}

// Strap, stitching and studs are common to both sides. After them the back adds its loops and
// returns, while the front goes on to the holes and the buckle. The index wraps over the six
// styles, so 7 gives style 1, and it must not be negative.
Image StickerArt::Belt(int index, bool back) {
  struct Style {
    unsigned strap, edge, metal;
    bool studs;
  };
  static const Style kStyles[] = {
      {0x8B5A2B, 0x5D3A1A, 0xE0B84C, false}, {0x232326, 0x0E0E10, 0xC9CDD3, false},
      {0xEDE6D6, 0xB8AD95, 0xC9CDD3, false}, {0xC62828, 0x7F1A1A, 0xE0B84C, false},
      {0x232326, 0x0E0E10, 0xC9CDD3, true},  {0x5645EF, 0x3024A8, 0xFFD6E5, true},
  };
  const Style& s = kStyles[index % 6];
  Painter p(kBeltWidth, kBeltHeight);
  cairo_t* cr = p.cr();
  const double top = 34, h = 60;
  // Strap with a soft vertical shading.
  p.RoundedRect(6, top, kBeltWidth - 12, h, 10);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, top + h);
  Rgb strap = Hex(s.strap);
  cairo_pattern_add_color_stop_rgb(g, 0, strap.Lighter(0.18).r, strap.Lighter(0.18).g, strap.Lighter(0.18).b);
  cairo_pattern_add_color_stop_rgb(g, 1, strap.Darker(0.18).r, strap.Darker(0.18).g, strap.Darker(0.18).b);
  cairo_set_source(cr, g);
  // The outline is kept for the edge stroke below. Cairo holds its own reference to the pattern
  // set as source, so ours can be released before the source is replaced.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  p.Color(Hex(s.edge));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // Stitching along both edges.
  double dash[] = {9, 7};
  // The dash pattern stays in the context until it is cleared after the stitching; without that
  // the later outlines of loops and buckle would be dashed as well.
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_line_width(cr, 2.5);
  p.Color(strap.Lighter(0.5), 0.9);
  for (double y : {top + 9, top + h - 9}) {
    cairo_move_to(cr, 18, y);
    cairo_line_to(cr, kBeltWidth - 18, y);
  }
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  Rgb metal = Hex(s.metal);
  if (s.studs) {
    for (double x = 40; x < kBeltWidth - 30; x += 36) {
      // The front leaves room for the buckle, which covers x 204 to 308. Studs stand at 40, 76,
      // 112 and so on: those at 220, 256 and 292 are dropped, while 184 and 328, 72 from the
      // centre, stay.
      if (!back && std::abs(x - kBeltWidth / 2.0) < 70) continue;
      cairo_new_path(cr);
      cairo_arc(cr, x, top + h / 2, 9, 0, 2 * M_PI);
      // The inner circle is shifted 3 up and left of the stud's centre, which puts the highlight
      // there and makes the disc look domed.
      cairo_pattern_t* sg = cairo_pattern_create_radial(x - 3, top + h / 2 - 3, 1, x, top + h / 2, 9);
      cairo_pattern_add_color_stop_rgb(sg, 0, 1, 1, 1);
      cairo_pattern_add_color_stop_rgb(sg, 1, metal.Darker(0.3).r, metal.Darker(0.3).g, metal.Darker(0.3).b);
      cairo_set_source(cr, sg);
      cairo_fill(cr);
      cairo_pattern_destroy(sg);
    }
  }
  if (back) {
    // Belt loops and the holes of the free end.
    for (double x : {120.0, kBeltWidth - 120.0}) {
      // The loops are centred at x 120 and 392 and stand out 8 beyond the strap above and below.
      p.RoundedRect(x - 10, top - 8, 20, h + 16, 5);
      p.Color(strap.Darker(0.25));
      cairo_fill_preserve(cr);
      p.Color(Hex(s.edge));
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    }
    return p.ToImage();
  }
  // Studded belts get no holes, since the studs already run along the same centre line. On the
  // others the five holes lie at x 366 to 470, right of the buckle.
  for (int k = 0; k < 5 && !s.studs; ++k) {
    cairo_new_path(cr);
    cairo_arc(cr, kBeltWidth / 2.0 + 110 + k * 26, top + h / 2, 5, 0, 2 * M_PI);
    p.Color(Hex(s.edge));
    cairo_fill(cr);
  }
  // Buckle: a metallic frame with its prong, centred.
  double bx = kBeltWidth / 2.0 - 52, bw = 104, by = top - 20, bh = h + 40;
  // The gradient is laid out in canvas coordinates and used for both frame and prong, so their
  // sheen lines up. It is released only after the prong has taken it as source.
  cairo_pattern_t* mg = cairo_pattern_create_linear(bx, by, bx + bw, by + bh);
  cairo_pattern_add_color_stop_rgb(mg, 0, metal.Lighter(0.5).r, metal.Lighter(0.5).g, metal.Lighter(0.5).b);
  cairo_pattern_add_color_stop_rgb(mg, 0.5, metal.r, metal.g, metal.b);
  cairo_pattern_add_color_stop_rgb(mg, 1, metal.Darker(0.35).r, metal.Darker(0.35).g, metal.Darker(0.35).b);
  p.RoundedRect(bx + 3, by + 5, bw, bh, 18);
  p.Color({0, 0, 0}, 0.25);
  cairo_fill(cr);
  p.RoundedRect(bx, by, bw, bh, 18);
  cairo_set_source(cr, mg);
  cairo_fill(cr);
  // The frame's opening is not cut out but painted over in the plain strap colour, so it must
  // follow the frame and come before the prong.
  p.RoundedRect(bx + 16, by + 16, bw - 32, bh - 32, 8);
  p.Color(strap);
  cairo_fill(cr);
  // The prong starts at the opening's left edge and runs 8 past its right edge, so its tip rests
  // on the frame.
  cairo_rectangle(cr, bx + 16, top + h / 2 - 4, bw - 24, 8);
  cairo_set_source(cr, mg);
  cairo_fill(cr);
  cairo_pattern_destroy(mg);
  // The earlier fill used up the frame's path, so it is built again for the outline.
  p.RoundedRect(bx, by, bw, bh, 18);
  p.Color(metal.Darker(0.5), 0.8);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  return p.ToImage();
}

}  // namespace tailor::gen
