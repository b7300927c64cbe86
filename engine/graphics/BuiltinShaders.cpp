#include "engine/graphics/BuiltinShaders.h"

#include "engine/core/Math.h"
#include "engine/graphics/DrawList.h"

namespace tailor {

namespace {
Color Lerp(const Color& a, const Color& b, float t) { return a + (b - a) * t; }

// The image the quad shows, at uv.
Color MainAt(const ShaderContext& ctx, const TexturePtr& fallback, Vector2 uv) {
  if (ctx.quad.texture || ctx.quad.renderTexture) return ctx.SampleSource(uv);
  if (fallback) return ShaderContext::Sample(*fallback, uv, fallback->filterMode);
  return Color::White();
}
}  // namespace

ShaderFn ShadowBlendOverlayShader() {
  return [](const ShaderContext& ctx) {
    const TexturePtr mainTex = ctx.material.GetTexture("_MainTex");
    const TexturePtr shadow = ctx.material.GetTexture("_ShadowTex");
    const Vector4 st = ctx.material.HasProperty("_ShadowTex_ST") ? ctx.material.GetVector("_ShadowTex_ST")
                                                                  : Vector4{1, 1, 0, 0};
    const Color tint = ctx.quad.tint;
    ctx.Shade([&](Vector2 uv) {
      Color c = MainAt(ctx, mainTex, uv);
      c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a};
      if (!shadow || shadow->Empty()) return c;
      const Color s = ShaderContext::Sample(*shadow, uv, shadow->filterMode, st);
      const float w = Mathf::Clamp01(s.a);
      return Color(c.r * (1 + (s.r - 1) * w), c.g * (1 + (s.g - 1) * w), c.b * (1 + (s.b - 1) * w), c.a);
    });
  };
}

ShaderFn ShadowButtonShader() {
  return [](const ShaderContext& ctx) {
    const TexturePtr mainTex = ctx.material.GetTexture("_MainTex");
    const Color look = Lerp(ctx.material.GetColor("_OffColor"), ctx.material.GetColor("_OnColor"),
                            Mathf::Clamp01(ctx.material.GetFloat("_Blend")));
    const float dim = Mathf::Clamp01(ctx.material.GetFloat("_AlphaHeight"));
    const Color tint = ctx.quad.tint;
    ctx.Shade([&](Vector2 uv) {
      const Color c = MainAt(ctx, mainTex, uv) * look;
      return Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * dim);
    });
  };
}

}  // namespace tailor
