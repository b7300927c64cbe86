#include "Scripts/Colour/ColourShaders.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/graphics/DrawList.h"
#include "engine/graphics/Rasterizer.h"
#include "engine/graphics/RenderTarget.h"

namespace tailor {

namespace {
// Hue in degrees (0..360) at full saturation and value.
Color Hue(float degrees) {
  const float x = std::fmod(std::max(degrees, 0.0f), 360.0f) / 60.0f;
  const int sector = std::min(static_cast<int>(x), 5);
  const float f = x - static_cast<float>(sector);
  switch (sector) {
    case 0: return {1, f, 0, 1};
    case 1: return {1 - f, 1, 0, 1};
    case 2: return {0, 1, f, 1};
    case 3: return {0, 1 - f, 1, 1};
    case 4: return {f, 0, 1, 1};
    default: return {1, 0, 1 - f, 1};
  }
}

// The column (or row) of a 100-pixel image that uv falls in, as a continuous 0..99: pixel
// centres land on whole numbers, so the read-back's edge pixels are the exact ends.
float Step100(float uv) { return std::clamp(uv * 100.0f - 0.5f, 0.0f, 99.0f); }

// Whether the quad's source can have alpha below 1 (an RGB texture, such as the white source the
// read-backs draw from, cannot, and is not sampled at all).
bool SourceHasAlpha(const ShaderContext& ctx) {
  if (ctx.quad.renderTexture) return true;
  return ctx.quad.texture && ctx.quad.texture->Format() != TextureFormat::RGB24;
}

// The alpha of the quad's source at uv. A texture is read at its nearest texel straight from its
// rows: the pictures drawn here are made at their on-screen size, where that is what a filtered
// read gives, and this read runs for every pixel of a redraw.
struct SourceAlpha {
  const ShaderContext& ctx;
  const Texture* tex = ctx.quad.renderTexture ? nullptr : ctx.quad.texture.get();
  float operator()(Vector2 uv) const {
    if (!tex) return ctx.SampleSource(uv).a;
    const Rect& r = ctx.quad.uv;
    const int x = std::clamp(static_cast<int>(std::floor(r.x + uv.x * r.width)), 0, tex->Width() - 1);
    const int y = std::clamp(static_cast<int>(std::floor(r.y + uv.y * r.height)), 0, tex->Height() - 1);
    return static_cast<float>(tex->Row(y)[x].a) * (1.0f / 255.0f);
  }
};

Color Tinted(Color c, float sourceAlpha, const Color& tint) {
  return {c.r * tint.r, c.g * tint.g, c.b * tint.b, sourceAlpha * tint.a};
}

ShaderFn HueStripShader() {
  return [](const ShaderContext& ctx) {
    const Color tint = ctx.quad.tint;
    const bool sourced = SourceHasAlpha(ctx);
    const SourceAlpha alpha{ctx};
    ctx.Shade([&](Vector2 uv) {
      const float a = sourced ? alpha(uv) : 1.0f;
      return Tinted(Hue(Step100(uv.x) * 3.6f), a, tint);
    });
  };
}

ShaderFn ColorGradientShader() {
  return [](const ShaderContext& ctx) {
    const Color base = ctx.material.GetColor("_Color");
    const Color tint = ctx.quad.tint;
    const bool sourced = SourceHasAlpha(ctx);
    const SourceAlpha alpha{ctx};
    ctx.Shade([&](Vector2 uv) {
      const float s = Step100(uv.x) / 99.0f, v = Step100(uv.y) / 99.0f;
      const Color c{(1 + (base.r - 1) * s) * v, (1 + (base.g - 1) * s) * v, (1 + (base.b - 1) * s) * v, 1};
      const float a = sourced ? alpha(uv) : 1.0f;
      return Tinted(c, a, tint);
    });
  };
}
}  // namespace

void RegisterColourShaders() {
  static const bool once = [] {
    ShaderRegistry::Register(kHueStripShader, HueStripShader());
    ShaderRegistry::Register(kColorGradientShader, ColorGradientShader());
    return true;
  }();
  (void)once;
}

TexturePtr MakeWhiteSource(int width, int height) {
  auto t = Texture::Create(std::max(0, width), std::max(0, height), TextureFormat::RGB24);
  Color32* px = t->Data();
  std::fill(px, px + static_cast<size_t>(t->Width()) * t->Height(), Color32{255, 255, 255, 255});
  t->Apply();
  return t;
}

TexturePtr DrawThroughMaterial(const TexturePtr& source, const MaterialPtr& material, int w, int h,
                               FilterMode filter) {
  RegisterColourShaders();
  RenderTarget* previous = RenderTarget::active;
  RenderTargetPtr rt = RenderTarget::GetTemporary(w, h);
  RenderTarget::active = rt.get();
  rt->Clear(Color::White());
  DrawList list;
  QuadCmd q;
  q.texture = source;
  if (source) q.uv = {0, 0, static_cast<float>(source->Width()), static_cast<float>(source->Height())};
  q.local = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  q.filter = FilterMode::Point;
  q.material = material;
  list.Add(q);
  Rasterizer::Draw(*rt, list);
  auto result = Texture::CreateUninitialized(w, h);  // the read-back writes every pixel
  rt->ReadPixels(*result, {0, 0, w, h}, 0, 0);
  result->filterMode = filter;
  result->Apply();
  RenderTarget::active = previous;
  RenderTarget::ReleaseTemporary(std::move(rt));
  return result;
}

}  // namespace tailor
