/*
 * Copies a finished cairo drawing into an Image, undoing cairo's premultiplied alpha so that the
 * pixels are straight RGBA.
 */
#include "content_gen/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace tailor::gen {

Image Image::FromSurface(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  Image img(w, h);
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = data + size_t(y) * stride;
    for (int x = 0; x < w; ++x) {
      uint32_t v;
      std::memcpy(&v, row + x * 4, 4);
      uint32_t a = v >> 24, r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
      Rgba c{0, 0, 0, 0};
      if (a == 255) {
        c = {uint8_t(r), uint8_t(g), uint8_t(b), 255};
      } else if (a > 0) {
        // Divides by alpha with rounding: a stored 64 at alpha 128 gives (64 * 255 + 64) / 128 =
        // 128. The cap keeps a channel above its alpha from wrapping in uint8_t.
        auto un = [a](uint32_t p) { return uint8_t(std::min<uint32_t>(255, (p * 255 + a / 2) / a)); };
        c = {un(r), un(g), un(b), uint8_t(a)};
      }
      img.Set(x, y, c);
    }
  }
  return img;
}

}  // namespace tailor::gen
