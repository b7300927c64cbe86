#include "Scripts/Startup/Init_Devices.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/platform/DeviceInfo.h"

namespace tailor {

bool Init_Devices::isTablet(int width, int height, float dpi) {
  // Density 0 gives an infinite diagonal, so such a device counts as a tablet.
  const float w = static_cast<float>(width) / dpi;
  const float h = static_cast<float>(height) / dpi;
  const float diagonal = std::sqrt(w * w + h * h);
  return diagonal >= 6.5f;
}

void Init_Devices::Init() {
  const bool tablet = isTablet(DeviceInfo::screenWidth(), DeviceInfo::screenHeight(), DeviceInfo::dpi());
  SceneManager::LoadScene(tablet ? "Scene_IPad" : "Scene_iPhone");
}

}  // namespace tailor
