#pragma once
// The sizes that differ between the phone and the tablet layout of the main scene.
#include <string>

#include "engine/core/Math.h"

namespace tailor {

struct LayoutMetrics {
  std::string sceneName;
  Vector2 referenceResolution;
  float titleFont, tabFont, bodyFont, captionFont;
  float topBarHeight;     // the row of clothing-kind tabs
  float bottomMenuHeight;
  int catalogColumns;
  float margin;

  static const LayoutMetrics& Phone();
  static const LayoutMetrics& Tablet();
};

}  // namespace tailor
