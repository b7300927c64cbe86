/*
 * Paints the ad banner with cairo, back to front: the gradient card, pale stars, the shirt mark,
 * two text lines and the button. Shapes are laid down as a path, given a colour and filled; the
 * fill also empties the path, so the next shape starts fresh. Height is fixed and width depends on
 * the layout, so only the parts placed relative to the width move between phone and tablet.
 */
#include "content_gen/AdArt.h"

#include <cairo.h>

#include <cmath>

#include "content_gen/Painter.h"

namespace tailor::gen {

Image AdArt::Banner(bool tablet) {
  int w = tablet ? kTabletWidth : kPhoneWidth, h = kHeight;
  Painter p(w, h);
  cairo_t* cr = p.cr();
  // Accent gradient card.
  p.RoundedRect(0, 0, w, h, 36);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, h);
  Rgb a = Hex(0x5645EF), b = Hex(0xB14AED);
  cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  // The context holds its own reference to the gradient once it is the source, so this releases
  // only the one made at creation.
  cairo_pattern_destroy(g);
  // Confetti of small stars.
  const double stars[][3] = {{0.52, 0.2, 14}, {0.6, 0.78, 10}, {0.9, 0.16, 12}, {0.97, 0.7, 9}, {0.36, 0.85, 8}};
  for (const auto& s : stars) {
    p.Star(s[0] * w, s[1] * h, s[2], s[2] * 0.45, 5);
    p.Color({1, 1, 1}, 0.35);
    cairo_fill(cr);
  }
  // A T-shirt mark on the left.
  double cx = 150, cy = 150;
  cairo_new_path(cr);
  cairo_move_to(cr, cx - 50, cy - 70);
  cairo_line_to(cr, cx - 20, cy - 80);
  cairo_curve_to(cr, cx - 10, cy - 60, cx + 10, cy - 60, cx + 20, cy - 80);
  cairo_line_to(cr, cx + 50, cy - 70);
  cairo_line_to(cr, cx + 95, cy - 30);
  cairo_line_to(cr, cx + 70, cy);
  cairo_line_to(cr, cx + 50, cy - 15);
  cairo_line_to(cr, cx + 50, cy + 80);
  cairo_line_to(cr, cx - 50, cy + 80);
  cairo_line_to(cr, cx - 50, cy - 15);
  cairo_line_to(cr, cx - 70, cy);
  cairo_line_to(cr, cx - 95, cy - 30);
  cairo_close_path(cr);
  p.Color({1, 1, 1});
  cairo_fill(cr);
  p.Star(cx, cy + 14, 26, 11, 5);
  p.Color(Hex(0xF2C14E));
  cairo_fill(cr);
  // Headline and call to action.
  // Each line at its size, or smaller when the banner is too narrow for it.
  auto line = [&](const char* text, double size, bool bold, double y, double alpha) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text, &ext);
    // Text starts at x = 290, just right of the shirt mark, whose sleeves end at 245, and stops 40
    // short of the edge. That leaves 670 on the phone and 1070 on the tablet.
    double room = w - 290 - 40;
    if (ext.x_advance > room) cairo_set_font_size(cr, size * room / ext.x_advance);
    p.Color({1, 1, 1}, alpha);
    cairo_move_to(cr, 290, y);
    cairo_show_text(cr, text);
  };
  line("New prints every week", 58, true, 120, 1);
  line("Wrappers, belts and stickers for your avatar", 34, false, 178, 0.85);
  double bw = 190, bx = w - bw - 40, by = h - 100;
  // The tablet button sits at the bottom right (1170, 200). The phone has no free space there, so
  // it goes under the text and ends at y = 272 of 300.
  if (!tablet) bx = 292, by = 210;
  p.RoundedRect(bx, by, bw, 62, 31);
  p.Color({1, 1, 1});
  cairo_fill(cr);
  p.TextPath("OPEN", bx + bw / 2, by + 31, 30);
  p.Color(Hex(0x5645EF));
  cairo_fill(cr);
  return p.ToImage();
}

}  // namespace tailor::gen
