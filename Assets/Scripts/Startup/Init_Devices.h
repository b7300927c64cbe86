#pragma once
// Chooses the phone or the tablet layout by the screen's diagonal and loads its main scene.

namespace tailor {

class Init_Devices {
 public:
  static void Init();
  // The layout decision alone: diagonal in inches (single precision) of 6.5 or more.
  static bool isTablet(int width, int height, float dpi);
};

}  // namespace tailor
