#pragma once
// How the screen reaches a window. The app draws at the device's size (1080 x 1920 on a phone)
// whatever the window's size, so that its layout and its pixels are those of the headless runner
// and of screenshots. The window shows that screen scaled to fit, centred, with bars where the
// window's shape differs (it letterboxes, it never stretches).
//
// Scaling and uploading the whole screen every frame would cost far more than drawing it: an
// animation changes a small part of the screen. So the presenter collects the rectangles the
// rasterizer redrew since the window last showed the screen (ScreenDamage), and the scaler
// redraws only the window pixels that depend on them, into the window's own pixels, and names
// the window rectangles to hand to the display. A resize or an exposure draws it all once.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace tailor {

class RenderTarget;

// The screen's place in the window: pixels, top-left origin.
struct ScreenFit {
  int x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const ScreenFit&) const = default;
};
// The largest rect of the screen's shape that fits the window, centred.
ScreenFit FitScreen(int screenW, int screenH, int windowW, int windowH);
// A point of the window (top-left origin, window pixels) as a point of the screen (bottom-left
// origin, screen pixels). Points on the bars map beyond the screen's edge.
Vector2 WindowToScreen(float wx, float wy, const ScreenFit& fit, int screenW, int screenH);

// Changed rectangles, merged with whatever they touch so that they stay disjoint, and at most
// kMaxRects of them (past that, their union): the union of the rects always covers every rect added.
class ScreenDamage {
 public:
  static constexpr size_t kMaxRects = 64;
  void Add(RectInt r);
  const std::vector<RectInt>& Rects() const { return rects_; }
  bool IsEmpty() const { return rects_.empty(); }
  int64_t Area() const;
  void Clear() { rects_.clear(); }

 private:
  std::vector<RectInt> rects_;
};

// Draws the screen into a window's pixels (32-bit words, top row first) at a fit.
class WindowScaler {
 public:
  // The window's pixels and where the screen goes in them; the next draw must be DrawAll. The
  // words hold red in bits 16-23 (x8r8g8b8), or in bits 0-7 with `redLow` (x8b8g8r8).
  void Bind(uint32_t* pixels, int width, int height, int pitchBytes, ScreenFit fit, bool redLow = false);
  void Unbind();
  bool Bound() const { return pixels_ != nullptr; }
  const ScreenFit& Fit() const { return fit_; }
  // The whole window: the screen at its fit and the bars around it.
  void DrawAll(const RenderTarget& screen);
  // Redraws every window pixel whose value depends on a pixel in `damage` (screen rects,
  // bottom-left origin), and puts the window rects redrawn (top-left origin, disjoint) in `out`.
  void Draw(const RenderTarget& screen, const ScreenDamage& damage, std::vector<RectInt>& out);
  ~WindowScaler();

 private:
  void Scale(const RenderTarget& screen, RectInt windowRect);
  uint32_t* pixels_ = nullptr;
  int width_ = 0, height_ = 0, pitch_ = 0;
  ScreenFit fit_;
  void* window_ = nullptr;  // pixman images over the window and over the screen
  void* source_ = nullptr;
  const uint32_t* sourcePixels_ = nullptr;
  int sourceW_ = 0, sourceH_ = 0;
};

}  // namespace tailor
