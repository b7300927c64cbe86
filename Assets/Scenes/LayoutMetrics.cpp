#include "Scenes/LayoutMetrics.h"

namespace tailor {

const LayoutMetrics& LayoutMetrics::Phone() {
  static const LayoutMetrics m{"Scene_iPhone", {1080, 1920}, 56, 40, 36, 30, 150, 170, 3, 36};
  return m;
}

const LayoutMetrics& LayoutMetrics::Tablet() {
  static const LayoutMetrics m{"Scene_IPad", {1536, 2048}, 46, 32, 29, 24, 130, 150, 4, 48};
  return m;
}

}  // namespace tailor
