#pragma once
// A generated picture: straight (not premultiplied) RGBA, rows from the top down, as PNG stores
// them. The art is drawn with cairo or pixel by pixel into this.
#include <cstddef>
#include <cstdint>
#include <vector>

struct _cairo_surface;

namespace tailor::gen {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

class Image {
 public:
  Image() = default;
  Image(int width, int height) : width_(width), height_(height), px_(size_t(width) * height * 4, 0) {}

  // Copies a cairo ARGB32 surface (premultiplied, native endian) into straight RGBA.
  static Image FromSurface(_cairo_surface* surface);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Bytes() const { return px_; }

  // (x, y) from the top-left, the picture's own rows.
  void Set(int x, int y, Rgba c) {
    uint8_t* p = &px_[(size_t(y) * width_ + x) * 4];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
  }
  Rgba Get(int x, int y) const {
    const uint8_t* p = &px_[(size_t(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // (x, y) from the bottom-left, as the template layout counts.
  void SetBottomUp(int x, int y, Rgba c) { Set(x, height_ - 1 - y, c); }
  Rgba GetBottomUp(int x, int y) const { return Get(x, height_ - 1 - y); }

  bool Opaque() const {
    for (size_t i = 3; i < px_.size(); i += 4)
      if (px_[i] != 255) return false;
    return true;
  }

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> px_;
};

}  // namespace tailor::gen
