#pragma once
// The winter-holiday decoration of the main screen: holiday hats and falling snow (with its
// garland), switched together. A plain object held by the manager.
#include <vector>

#include "engine/core/Object.h"
#include "engine/graphics/Color.h"

namespace tailor {

class GameObject;
class Image;

class XMas_Mode {
 public:
  std::vector<Ref<GameObject>> Xmas_Hats;
  std::vector<Ref<GameObject>> ParticleSnowfall;
  // The toggle's mark: the accent colour while the decoration is on, grey otherwise.
  Ref<Image> toggleMark;
  Color toggleOn{1, 1, 1, 1}, toggleOff{1, 1, 1, 1};

  void ModeHandler(bool isEnable);
  // Whether the decoration is shown (as the last ModeHandler left it).
  bool shown() const { return shown_; }

 private:
  bool shown_ = false;
};

}  // namespace tailor
