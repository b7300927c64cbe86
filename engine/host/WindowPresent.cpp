#include "engine/host/WindowPresent.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>

#include "engine/graphics/RenderTarget.h"

namespace tailor {

namespace {
bool Blank(RectInt r) { return r.width <= 0 || r.height <= 0; }
RectInt Union(RectInt a, RectInt b) {
  if (Blank(a)) return b;
  if (Blank(b)) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}
bool Touch(RectInt a, RectInt b) {
  return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}
RectInt Clamp(RectInt r, RectInt to) {
  const int x0 = std::max(r.x, to.x), y0 = std::max(r.y, to.y);
  const int x1 = std::min(r.x + r.width, to.x + to.width), y1 = std::min(r.y + r.height, to.y + to.height);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// The window pixels along one axis whose bilinear samples read screen pixels [s0, s1): a window
// pixel i samples the screen at u = (i - origin + 0.5) * k and reads the pixels around u - 0.5.
// One pixel more on each side absorbs the rounding of the compositor's fixed-point steps.
void Span(int s0, int s1, double k, int origin, int& w0, int& w1) {
  w0 = static_cast<int>(std::floor((s0 - 0.5) / k - 0.5)) + origin - 1;
  w1 = static_cast<int>(std::ceil((s1 + 0.5) / k - 0.5)) + origin + 1;
}
}  // namespace

ScreenFit FitScreen(int screenW, int screenH, int windowW, int windowH) {
  if (screenW <= 0 || screenH <= 0 || windowW <= 0 || windowH <= 0) return {};
  // Whichever side is tighter sets the scale; the other gets bars.
  ScreenFit f;
  if (int64_t(windowW) * screenH <= int64_t(windowH) * screenW) {
    f.width = windowW;
    f.height = std::max(1, static_cast<int>(std::lround(double(windowW) * screenH / screenW)));
  } else {
    f.height = windowH;
    f.width = std::max(1, static_cast<int>(std::lround(double(windowH) * screenW / screenH)));
  }
  f.width = std::min(f.width, windowW);
  f.height = std::min(f.height, windowH);
  f.x = (windowW - f.width) / 2;
  f.y = (windowH - f.height) / 2;
  return f;
}

Vector2 WindowToScreen(float wx, float wy, const ScreenFit& fit, int screenW, int screenH) {
  const float sx = (wx - static_cast<float>(fit.x)) * static_cast<float>(screenW) / static_cast<float>(std::max(1, fit.width));
  const float sy = (wy - static_cast<float>(fit.y)) * static_cast<float>(screenH) / static_cast<float>(std::max(1, fit.height));
  return {sx, static_cast<float>(screenH) - sy};
}

void ScreenDamage::Add(RectInt r) {
  if (Blank(r)) return;
  // Merge with anything it touches, again after each merge, so the rects stay disjoint.
  for (size_t i = 0; i < rects_.size();) {
    if (Touch(rects_[i], r)) {
      r = Union(r, rects_[i]);
      rects_.erase(rects_.begin() + static_cast<long>(i));
      i = 0;
    } else {
      ++i;
    }
  }
  rects_.push_back(r);
  if (rects_.size() > kMaxRects) {
    RectInt all{};
    for (const RectInt& x : rects_) all = Union(all, x);
    rects_.assign(1, all);
  }
}

int64_t ScreenDamage::Area() const {
  int64_t a = 0;
  for (const RectInt& r : rects_) a += int64_t(r.width) * r.height;
  return a;
}

WindowScaler::~WindowScaler() {
  Unbind();
  if (source_) pixman_image_unref(static_cast<pixman_image_t*>(source_));
}

void WindowScaler::Unbind() {
  if (window_) pixman_image_unref(static_cast<pixman_image_t*>(window_));
  window_ = nullptr;
  pixels_ = nullptr;
  width_ = height_ = pitch_ = 0;
  fit_ = {};
}

void WindowScaler::Bind(uint32_t* pixels, int width, int height, int pitchBytes, ScreenFit fit, bool redLow) {
  Unbind();
  if (!pixels || width <= 0 || height <= 0) return;
  pixels_ = pixels;
  width_ = width;
  height_ = height;
  pitch_ = pitchBytes;
  fit_ = fit;
  window_ = pixman_image_create_bits(redLow ? PIXMAN_x8b8g8r8 : PIXMAN_x8r8g8b8, width, height, pixels, pitchBytes);
}

void WindowScaler::Scale(const RenderTarget& screen, RectInt r) {
  if (Blank(r) || !window_) return;
  const int W = screen.Width(), H = screen.Height();
  if (!source_ || sourcePixels_ != screen.Pixels() || sourceW_ != W || sourceH_ != H) {
    if (source_) pixman_image_unref(static_cast<pixman_image_t*>(source_));
    // The screen is opaque: read as x8r8g8b8 its premultiplied words are its colours.
    source_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, W, H, const_cast<uint32_t*>(screen.Pixels()), W * 4);
    sourcePixels_ = screen.Pixels();
    sourceW_ = W;
    sourceH_ = H;
    auto* src = static_cast<pixman_image_t*>(source_);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  }
  auto* src = static_cast<pixman_image_t*>(source_);
  pixman_transform_t t;
  pixman_transform_init_scale(&t, pixman_double_to_fixed(double(W) / fit_.width),
                              pixman_double_to_fixed(double(H) / fit_.height));
  pixman_image_set_transform(src, &t);
  // Window pixel (x, y) samples the screen at ((x - fit.x + 0.5) * W / fit.width, ...), wherever
  // the rect starts: a part drawn alone matches the same part of a whole draw.
  pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, static_cast<pixman_image_t*>(window_), r.x - fit_.x,
                           r.y - fit_.y, 0, 0, r.x, r.y, r.width, r.height);
}

void WindowScaler::DrawAll(const RenderTarget& screen) {
  if (!window_) return;
  const int stride = pitch_ / 4;
  auto bar = [&](int x, int y, int w, int h) {
    if (w > 0 && h > 0) pixman_fill(pixels_, stride, 32, x, y, w, h, 0xff000000u);
  };
  bar(0, 0, width_, fit_.y);
  bar(0, fit_.y + fit_.height, width_, height_ - fit_.y - fit_.height);
  bar(0, fit_.y, fit_.x, fit_.height);
  bar(fit_.x + fit_.width, fit_.y, width_ - fit_.x - fit_.width, fit_.height);
  Scale(screen, Clamp({fit_.x, fit_.y, fit_.width, fit_.height}, {0, 0, width_, height_}));
}

void WindowScaler::Draw(const RenderTarget& screen, const ScreenDamage& damage, std::vector<RectInt>& out) {
  out.clear();
  if (!window_ || Blank({0, 0, fit_.width, fit_.height})) return;
  const int H = screen.Height();
  const double kx = double(screen.Width()) / fit_.width, ky = double(H) / fit_.height;
  const RectInt shown = Clamp({fit_.x, fit_.y, fit_.width, fit_.height}, {0, 0, width_, height_});
  ScreenDamage window;
  for (const RectInt& r : damage.Rects()) {
    int x0, x1, y0, y1;
    Span(r.x, r.x + r.width, kx, fit_.x, x0, x1);
    Span(H - (r.y + r.height), H - r.y, ky, fit_.y, y0, y1);  // screen rows count from the bottom
    window.Add(Clamp({x0, y0, x1 - x0, y1 - y0}, shown));
  }
  for (const RectInt& r : window.Rects()) Scale(screen, r);
  out = window.Rects();
}

}  // namespace tailor
