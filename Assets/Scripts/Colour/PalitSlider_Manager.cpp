/*
 * Gets a hue by drawing a white source through the strip's material and reading one pixel back;
 * source and material are kept, but every call draws again.
 */
#include "Scripts/Colour/PalitSlider_Manager.h"

#include "Scripts/Colour/ColourShaders.h"

namespace tailor {

void PalitSlider_Manager::Awake() { RegisterColourShaders(); }

Color PalitSlider_Manager::GetColorPalit(int value) {
  if (!sourceTexture) sourceTexture = MakeWhiteSource(kColumns, 1);
  if (!palit_Material) palit_Material = std::make_shared<Material>(kHueStripShader);
  const TexturePtr strip = DrawThroughMaterial(sourceTexture, palit_Material, kColumns, 1, FilterMode::Bilinear);
  return strip->GetPixel(value, 0);  // reads clamp to the edge
}

}  // namespace tailor
