#pragma once
// The colour picker's two shaders and the draw-and-read-back both of its parts sample through.
//
// "Tailor/HueStrip": 100 hues at full saturation and value across x, column c (of a 100-wide
// image) at c * 3.6 degrees, from red at the left.
// "Tailor/ColorGradient": the usual saturation/value square of its "_Color": white to the colour
// across x, black to that row's colour up y; in a 100 x 100 image column 99 of row 99 is the
// colour itself, row 99 of column 0 white and row 0 black.
// Both keep the alpha of what they draw from (so a rounded picture stays rounded) and take the
// quad's tint as a multiplier. An upright, unfaded quad is shaded straight onto its target, each
// pixel the shader's colour at its centre (as ShaderContext::Shade gives it); others are drawn
// from a picture shaded at the source's size.
#include "engine/graphics/Material.h"
#include "engine/graphics/Texture.h"

namespace tailor {

inline constexpr const char* kHueStripShader = "Tailor/HueStrip";
inline constexpr const char* kColorGradientShader = "Tailor/ColorGradient";

// Registers both shaders once (later calls do nothing).
void RegisterColourShaders();

// A white source texture: RGB 8-bit, every pixel (1, 1, 1, 1); it gives a material something to
// draw from.
TexturePtr MakeWhiteSource(int width, int height);

// `source` drawn over the whole of a temporary w x h render target cleared to white, through
// `material`, and read back into a new texture with `filter`.
TexturePtr DrawThroughMaterial(const TexturePtr& source, const MaterialPtr& material, int w, int h,
                               FilterMode filter);

}  // namespace tailor
