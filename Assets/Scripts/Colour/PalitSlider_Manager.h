#pragma once
// The colour picker's hue strip: its material draws 100 hues, and a hue is whatever the strip
// draws in that column when it is drawn and read back.
#include "engine/core/Component.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Texture.h"

namespace tailor {

class PalitSlider_Manager : public Component {
  TAILOR_COMPONENT(PalitSlider_Manager)
 public:
  static constexpr int kColumns = 100;

  MaterialPtr palit_Material;  // draws the strip (the on-screen strip shows the same one)
  TexturePtr sourceTexture;    // 100 x 1 white, made on first use

  // The strip's colour in column `value` (0..99; outside, the nearest edge column).
  Color GetColorPalit(int value);

  void Awake() override;
};

}  // namespace tailor
