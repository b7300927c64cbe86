#include "Scripts/Colour/ColourShaders.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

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

// The shaded picture of one material over one source texture, kept while neither changes: a
// finger dragging the handle redraws the square under it every frame, and then the square is
// composited from here instead of shaded again. The read-backs hit it too while the hue holds.
struct Shaded {
  std::weak_ptr<Material> material;
  uint64_t signature = 0;
  uint64_t sourceId = 0, sourceVersion = 0;
  TexturePtr picture;
};
constexpr size_t kShadedKept = 8;  // the strip and the square, on screen and read back, and spares

// A shader's colour at uv (0..1 over the whole source), given the material's "_Color": both
// shaders here are a colour per column times a value per row, which lets a picture be shaded a
// row at a time.
struct Fragment {
  Color (*column)(Color materialColor, float u);
  float (*row)(float v);
  Color operator()(Color materialColor, Vector2 uv) const { return column(materialColor, uv.x) * row(uv.y); }
};

const TexturePtr& ShadedPicture(const ShaderContext& ctx, const Texture& src, Fragment fragment) {
  static std::vector<Shaded> kept;
  const uint64_t signature = ctx.material.ContentSignature();
  auto it = std::find_if(kept.begin(), kept.end(),
                         [&](const Shaded& e) { return e.material.lock() == ctx.quad.material && e.sourceId == src.Id(); });
  if (it != kept.end() && it->picture && it->signature == signature && it->sourceVersion == src.Version())
    return it->picture;
  if (it == kept.end()) {
    // Entries of materials gone are dropped first, then the oldest.
    std::erase_if(kept, [](const Shaded& e) { return e.material.expired(); });
    if (kept.size() >= kShadedKept) kept.erase(kept.begin());
    kept.push_back({});
    it = kept.end() - 1;
  }
  it->material = ctx.quad.material;
  it->signature = signature;
  it->sourceId = src.Id();
  it->sourceVersion = src.Version();
  // Every texel shaded at its centre, its alpha the source's (an RGB source is opaque).
  const int w = src.Width(), h = src.Height();
  auto out = Texture::CreateUninitialized(w, h);
  const bool opaque = src.Format() == TextureFormat::RGB24;
  const Color param = ctx.material.GetColor("_Color");
  std::vector<Color> columns(static_cast<size_t>(w));
  for (int x = 0; x < w; ++x) columns[static_cast<size_t>(x)] = fragment.column(param, (static_cast<float>(x) + 0.5f) / static_cast<float>(w));
  for (int y = 0; y < h; ++y) {
    const Color32* in = src.Row(y);
    Color32* row = out->Row(y);
    const float v = fragment.row((static_cast<float>(y) + 0.5f) / static_cast<float>(h));
    for (int x = 0; x < w; ++x) {
      const Color& c = columns[static_cast<size_t>(x)];
      row[x] = {ToByte(c.r * v), ToByte(c.g * v), ToByte(c.b * v), opaque ? uint8_t{255} : in[x].a};
    }
  }
  out->Apply();
  it->picture = out;
  return it->picture;
}

// Draws the quad in the colours `fragment` gives over its source's shape: from the kept picture
// when the source is a texture (the pictures here are whole textures), shaded pixel by pixel
// otherwise.
void DrawShaded(const ShaderContext& ctx, Fragment fragment) {
  const Texture* src = ctx.quad.renderTexture ? nullptr : ctx.quad.texture.get();
  if (src && !src->Empty() && ctx.quad.material) {
    ctx.DrawDefault(ShadedPicture(ctx, *src, fragment), ctx.quad.tint);
    return;
  }
  const Color tint = ctx.quad.tint;
  const bool sourced = ctx.quad.renderTexture != nullptr;
  const Color param = ctx.material.GetColor("_Color");
  ctx.Shade([&](Vector2 uv) {
    Color c = fragment(param, uv);
    c.a = sourced ? ctx.SampleSource(uv).a : 1.0f;
    return Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a);
  });
}

Color HueColumn(Color, float u) { return Hue(Step100(u) * 3.6f); }
float Full(float) { return 1; }

// Across: white to the colour; up: black to that.
Color GradientColumn(Color base, float u) {
  const float s = Step100(u) / 99.0f;
  return {1 + (base.r - 1) * s, 1 + (base.g - 1) * s, 1 + (base.b - 1) * s, 1};
}
float GradientRow(float v) { return Step100(v) / 99.0f; }

ShaderFn HueStripShader() {
  return [](const ShaderContext& ctx) { DrawShaded(ctx, {HueColumn, Full}); };
}

ShaderFn ColorGradientShader() {
  return [](const ShaderContext& ctx) { DrawShaded(ctx, {GradientColumn, GradientRow}); };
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
