#pragma once
// A cairo drawing surface and the few shapes the catalogue art is made of. Coordinates are
// cairo's: pixels from the top-left.
#include <string>

#include "content_gen/Image.h"

struct _cairo;
struct _cairo_surface;

namespace tailor::gen {

struct Rgb {
  double r = 0, g = 0, b = 0;
  Rgb Mix(const Rgb& o, double t) const { return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t}; }
  Rgb Lighter(double t) const { return Mix({1, 1, 1}, t); }
  Rgb Darker(double t) const { return Mix({0, 0, 0}, t); }
};
// 0xRRGGBB.
Rgb Hex(unsigned v);

// The T-shirt outline of the lesson and story pictures as the current path of `cr`, centred on
// (cx, cy), `halfWidth` from the centre to a sleeve's tip.
void TShirtPath(_cairo* cr, double cx, double cy, double halfWidth);

class Painter {
 public:
  Painter(int width, int height);  // transparent
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  _cairo* cr() const { return cr_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  Image ToImage() const;
  // Paints `image` with its top-left at (x, y), blended over what is there.
  void DrawImage(const Image& image, int x, int y);

  void Color(const Rgb& c, double alpha = 1);
  void Fill(const Rgb& c, double alpha = 1);  // the whole surface

  // Paths (the current path is replaced).
  void RoundedRect(double x, double y, double w, double h, double r);
  void Star(double cx, double cy, double outer, double inner, int points, double rotation = 0);
  void Heart(double cx, double cy, double size);
  void Flame(double cx, double cy, double size);
  void Bolt(double cx, double cy, double size);

  // Fill the current path with `fill`, outlined by a sticker rim of `rim` width in white and a
  // soft drop shadow, the look of every catalogue sticker.
  void StickerFill(const Rgb& fill, const Rgb& fill2, double rim);
  // Text centred on (cx, cy), as a path.
  void TextPath(const std::string& text, double cx, double cy, double size, bool bold = true);

 private:
  int width_, height_;
  _cairo_surface* surface_;
  _cairo* cr_;
};

}  // namespace tailor::gen
