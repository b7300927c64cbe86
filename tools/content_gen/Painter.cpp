/*
 * Wraps one cairo image surface and builds outlines on it. The shape methods and TextPath only
 * leave a current path; ink comes from Color followed by a cairo fill or stroke, or from
 * StickerFill, which paints the path in layers and uses it up. Starting another shape before
 * painting discards the previous one. ToImage copies the pixels out, so later drawing does not
 * change an Image already taken.
 */
#include "content_gen/Painter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace tailor::gen {

// Bits above the lowest 24 are ignored. 0xFF8000 gives 1, about 0.502 and 0.
Rgb Hex(unsigned v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }

void TShirtPath(cairo_t* cr, double cx, double cy, double halfWidth) {
  // The outline is laid out in units where a sleeve tip is 95 from the centre. A halfWidth of 190
  // gives k = 2, so the shirt reaches 160 above and below cy.
  const double k = halfWidth / 95;
  cairo_new_path(cr);
  cairo_move_to(cr, cx - 50 * k, cy - 70 * k);
  cairo_line_to(cr, cx - 20 * k, cy - 80 * k);
  cairo_curve_to(cr, cx - 10 * k, cy - 60 * k, cx + 10 * k, cy - 60 * k, cx + 20 * k, cy - 80 * k);
  cairo_line_to(cr, cx + 50 * k, cy - 70 * k);
  cairo_line_to(cr, cx + 95 * k, cy - 30 * k);
  cairo_line_to(cr, cx + 70 * k, cy);
  cairo_line_to(cr, cx + 50 * k, cy - 15 * k);
  cairo_line_to(cr, cx + 50 * k, cy + 80 * k);
  cairo_line_to(cr, cx - 50 * k, cy + 80 * k);
  cairo_line_to(cr, cx - 50 * k, cy - 15 * k);
  cairo_line_to(cr, cx - 70 * k, cy);
  cairo_line_to(cr, cx - 95 * k, cy - 30 * k);
  cairo_close_path(cr);
}

// The context is created from the surface, so `surface_` must stay declared before `cr_`. The
// round joins and caps apply to later strokes unless a caller changes them.
Painter::Painter(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Painter::~Painter() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

Image Painter::ToImage() const { return Image::FromSurface(surface_); }

void Painter::DrawImage(const Image& image, int x, int y) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.Width(), image.Height());
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int j = 0; j < image.Height(); ++j)
    for (int i = 0; i < image.Width(); ++i) {
      Rgba c = image.Get(i, j);
      // Premultiplies with rounding, as ARGB32 requires: 200 at alpha 128 gives (25600 + 127) /
      // 255 = 100.
      auto pm = [&](uint8_t v) { return uint32_t((v * c.a + 127) / 255); };
      uint32_t v = uint32_t(c.a) << 24 | pm(c.r) << 16 | pm(c.g) << 8 | pm(c.b);
      std::memcpy(data + size_t(j) * stride + i * 4, &v, 4);
    }
  // The pixels were written behind cairo's back; this makes it drop anything cached about them.
  cairo_surface_mark_dirty(s);
  cairo_save(cr_);
  cairo_set_source_surface(cr_, s, x, y);
  cairo_paint(cr_);
  cairo_restore(cr_);
  cairo_surface_destroy(s);
}

void Painter::Color(const Rgb& c, double alpha) { cairo_set_source_rgba(cr_, c.r, c.g, c.b, alpha); }

void Painter::Fill(const Rgb& c, double alpha) {
  cairo_save(cr_);
  // SOURCE replaces pixels instead of blending, so a translucent colour leaves exactly that alpha
  // whatever was there. The restore brings back normal blending.
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  Color(c, alpha);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

void Painter::RoundedRect(double x, double y, double w, double h, double r) {
  cairo_new_path(cr_);
  // Half the shorter side is the largest radius that fits: 40 on a 240 x 60 box becomes 30.
  r = std::min(r, std::min(w, h) / 2);
  // cairo joins each arc to the end of the last with a straight line, which forms the sides.
  cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr_, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr_);
}

void Painter::Star(double cx, double cy, double outer, double inner, int points, double rotation) {
  cairo_new_path(cr_);
  for (int i = 0; i < points * 2; ++i) {
    // Subtracting a quarter turn puts the first outer point straight up. Five points make ten
    // corners 36 degrees apart, outer and inner in turn.
    double a = rotation - M_PI / 2 + i * M_PI / points;
    double r = (i % 2 == 0) ? outer : inner;
    if (i == 0)
      cairo_move_to(cr_, cx + r * std::cos(a), cy + r * std::sin(a));
    else
      cairo_line_to(cr_, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr_);
}

void Painter::Heart(double cx, double cy, double s) {
  cairo_new_path(cr_);
  // Starts at the lower tip, goes up the left side to the notch and returns down the mirrored
  // right side.
  cairo_move_to(cr_, cx, cy + 0.42 * s);
  cairo_curve_to(cr_, cx - 0.15 * s, cy + 0.28 * s, cx - 0.5 * s, cy + 0.05 * s, cx - 0.5 * s, cy - 0.18 * s);
  cairo_curve_to(cr_, cx - 0.5 * s, cy - 0.42 * s, cx - 0.2 * s, cy - 0.52 * s, cx, cy - 0.28 * s);
  cairo_curve_to(cr_, cx + 0.2 * s, cy - 0.52 * s, cx + 0.5 * s, cy - 0.42 * s, cx + 0.5 * s, cy - 0.18 * s);
  cairo_curve_to(cr_, cx + 0.5 * s, cy + 0.05 * s, cx + 0.15 * s, cy + 0.28 * s, cx, cy + 0.42 * s);
  cairo_close_path(cr_);
}

void Painter::Flame(double cx, double cy, double s) {
  cairo_new_path(cr_);
  cairo_move_to(cr_, cx, cy + 0.48 * s);
  cairo_curve_to(cr_, cx - 0.36 * s, cy + 0.48 * s, cx - 0.42 * s, cy + 0.1 * s, cx - 0.3 * s, cy - 0.12 * s);
  cairo_curve_to(cr_, cx - 0.22 * s, cy - 0.28 * s, cx - 0.1 * s, cy - 0.3 * s, cx - 0.08 * s, cy - 0.5 * s);
  cairo_curve_to(cr_, cx + 0.08 * s, cy - 0.36 * s, cx + 0.1 * s, cy - 0.2 * s, cx + 0.06 * s, cy - 0.08 * s);
  cairo_curve_to(cr_, cx + 0.16 * s, cy - 0.14 * s, cx + 0.2 * s, cy - 0.24 * s, cx + 0.2 * s, cy - 0.32 * s);
  cairo_curve_to(cr_, cx + 0.4 * s, cy - 0.1 * s, cx + 0.42 * s, cy + 0.2 * s, cx + 0.32 * s, cy + 0.34 * s);
  cairo_curve_to(cr_, cx + 0.24 * s, cy + 0.44 * s, cx + 0.12 * s, cy + 0.48 * s, cx, cy + 0.48 * s);
  cairo_close_path(cr_);
}

void Painter::Bolt(double cx, double cy, double s) {
  // Corners as fractions of `s` around the centre; y runs from -0.5 to 0.5, so the bolt is `s`
  // tall.
  const double pts[][2] = {{0.1, -0.5}, {-0.28, 0.06}, {-0.02, 0.06}, {-0.12, 0.5},
                           {0.28, -0.08}, {0.02, -0.08}, {0.16, -0.5}};
  cairo_new_path(cr_);
  for (size_t i = 0; i < std::size(pts); ++i) {
    double x = cx + pts[i][0] * s, y = cy + pts[i][1] * s;
    if (i == 0)
      cairo_move_to(cr_, x, y);
    else
      cairo_line_to(cr_, x, y);
  }
  cairo_close_path(cr_);
}

void Painter::StickerFill(const Rgb& fill, const Rgb& fill2, double rim) {
  // Each layer needs the same outline, so it is copied, and its extents are measured before any
  // layer replaces the path.
  cairo_path_t* path = cairo_copy_path(cr_);
  double x0, y0, x1, y1;
  cairo_fill_extents(cr_, &x0, &y0, &x1, &y1);
  // Shadow: the rimmed shape offset down, faint.
  cairo_save(cr_);
  cairo_translate(cr_, rim * 0.35, rim * 0.7);
  cairo_new_path(cr_);
  // Appended after the translate, the copied coordinates land shifted, which offsets the shadow.
  cairo_append_path(cr_, path);
  cairo_set_source_rgba(cr_, 0, 0, 0, 0.22);
  cairo_set_line_width(cr_, rim * 2);
  cairo_stroke_preserve(cr_);
  cairo_fill(cr_);
  cairo_restore(cr_);
  // White rim.
  cairo_new_path(cr_);
  cairo_append_path(cr_, path);
  cairo_set_source_rgb(cr_, 1, 1, 1);
  // A stroke is centred on the outline, so twice `rim` leaves `rim` visible outside; the body
  // covers the inner half.
  cairo_set_line_width(cr_, rim * 2);
  cairo_stroke_preserve(cr_);
  // Body with a vertical gradient.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(g, 0, fill.r, fill.g, fill.b);
  cairo_pattern_add_color_stop_rgb(g, 1, fill2.r, fill2.g, fill2.b);
  cairo_set_source(cr_, g);
  cairo_fill_preserve(cr_);
  cairo_pattern_destroy(g);
  // Thin dark edge so light stickers read on white.
  Rgb edge = fill2.Darker(0.35);
  cairo_set_source_rgba(cr_, edge.r, edge.g, edge.b, 0.9);
  // At least 1.5 wide: a rim of 4 would give 1, while a rim of 10 gives 2.5.
  cairo_set_line_width(cr_, std::max(1.5, rim * 0.25));
  cairo_stroke(cr_);
  cairo_path_destroy(path);
}

void Painter::TextPath(const std::string& text, double cx, double cy, double size, bool bold) {
  cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr_, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr_, text.c_str(), &ext);
  cairo_new_path(cr_);
  // Centres the inked box, not the advance. Ink 40 wide with a bearing of 3, centred on 120,
  // starts from 97 and covers 100 to 140.
  cairo_move_to(cr_, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
  cairo_text_path(cr_, text.c_str());
}

}  // namespace tailor::gen
