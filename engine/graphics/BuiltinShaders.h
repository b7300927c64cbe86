#pragma once
// Shaders the registry knows from the start, besides "UI/Default".
//
// "Custom/ShadowBlendOverlay": the quad's image ("_MainTex" when the quad has no source of its
// own) darkened by a shading image ("_ShadowTex", tiled and offset by "_ShadowTex_ST" = tiling x,
// tiling y, offset x, offset y; (1, 1, 0, 0) when unset):
//   rgb = main.rgb * lerp(1, shade.rgb, shade.a), alpha = main.a.
// White or clear shading leaves the image as it is; opaque black makes it black.
//
// "Custom/ShadowButton": the quad's image (its alpha is the shape) in a colour that cross-fades
// from "_OffColor" to "_OnColor" by "_Blend" (0..1), its alpha times "_AlphaHeight" (0..1).
#include <string>

#include "engine/graphics/Material.h"

namespace tailor {

inline constexpr const char* kShadowBlendOverlayShader = "Custom/ShadowBlendOverlay";
inline constexpr const char* kShadowButtonShader = "Custom/ShadowButton";

ShaderFn ShadowBlendOverlayShader();
ShaderFn ShadowButtonShader();

}  // namespace tailor
