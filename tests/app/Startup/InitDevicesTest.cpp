/*
 * Checks the tablet decision, which divides a screen's diagonal in pixels by its density and
 * compares the inches with 6.5, at, around and without a usable density.
 */
#include <gtest/gtest.h>

#include "Scripts/Startup/Init_Devices.h"

namespace tailor {
namespace {

TEST(Init_Devices, DiagonalOfSixAndAHalfInchesOrMoreIsATablet) {
  struct Case {
    int w, h;
    float dpi;
    bool tablet;
  };
  // 390 by 520 gives a diagonal of exactly 650 pixels, so at 100 dpi it is 6.5 inches and counts
  // as a tablet; one pixel less in width falls short.
  const Case cases[] = {
      {1080, 1920, 400, false},  // 5.5 in
      {1536, 2048, 320, true},   // 8.0 in
      {390, 520, 100, true},     // exactly 6.5 in
      {389, 520, 100, false},
      {1080, 1920, 0, true},     // no density: infinite diagonal
  };
  for (const auto& c : cases)
    EXPECT_EQ(Init_Devices::isTablet(c.w, c.h, c.dpi), c.tablet) << c.w << "x" << c.h << " @" << c.dpi;
}

}  // namespace
}  // namespace tailor
