#pragma once
// The size and density of the screen the app draws on. The platform layer sets it (the device
// profile, the window, the display); the UI only reads it, so it lives below both.
namespace tailor {

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  static float dpi() { return dpi_; }
  static void Set(int width, int height, float dpi) {
    width_ = width;
    height_ = height;
    dpi_ = dpi;
  }

 private:
  static inline int width_ = 1080;
  static inline int height_ = 1920;
  static inline float dpi_ = 400;
};

}  // namespace tailor
