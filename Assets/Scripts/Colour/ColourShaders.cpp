#include "Scripts/Colour/ColourShaders.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// ToByte(c * v) for every byte of a row of pixels, `columns` holding four values per pixel (the
// alpha's is overwritten after). Clamping to 0..1 first gives ToByte's byte (0 -> 0.5 -> 0,
// 1 -> 255.5 -> 255, NaN -> 0) without its branches, which a gradient mispredicts; with SSE2,
// four pixels at a time (the same single-precision steps, truncated alike).
void ShadeRow(const float* __restrict columns, float v, int w, Color32* __restrict row) {
  uint8_t* out = reinterpret_cast<uint8_t*>(row);
  const int n = w * 4;
  int i = 0;
#if defined(__SSE2__)
  const __m128 vv = _mm_set1_ps(v), zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
  const __m128 k255 = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
  auto bytes = [&](const float* at) {
    __m128 t = _mm_mul_ps(_mm_loadu_ps(at), vv);
    t = _mm_min_ps(_mm_max_ps(t, zero), one);  // max(NaN, 0) is 0
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(t, k255), half));
  };
  for (; i + 16 <= n; i += 16) {
    const __m128i lo = _mm_packs_epi32(bytes(columns + i), bytes(columns + i + 4));
    const __m128i hi = _mm_packs_epi32(bytes(columns + i + 8), bytes(columns + i + 12));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) {
    float t = columns[i] * v;
    t = t > 0.0f ? t : 0.0f;
    t = t < 1.0f ? t : 1.0f;
    out[i] = static_cast<uint8_t>(static_cast<int>(t * 255.0f + 0.5f));
  }
}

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
  // Every texel shaded at its centre, its alpha the source's (an RGB source is opaque). A new
  // hue reshades the kept picture in place when nobody else holds it: the same texture keeps
  // the compositor's converted copy of it (its buffers) instead of starting a new one each time.
  const int w = src.Width(), h = src.Height();
  TexturePtr out = it->picture;
  if (!out || out.use_count() > 2 || out->Width() != w || out->Height() != h ||
      out->Format() != TextureFormat::RGBA32)
    out = Texture::CreateUninitialized(w, h);
  const bool opaque = src.Format() == TextureFormat::RGB24;
  const Color param = ctx.material.GetColor("_Color");
  static std::vector<float> columns;  // r, g, b, (a) per column; one thread draws
  columns.resize(static_cast<size_t>(w) * 4);
  for (int x = 0; x < w; ++x) {
    const Color c = fragment.column(param, (static_cast<float>(x) + 0.5f) / static_cast<float>(w));
    float* at = columns.data() + static_cast<size_t>(x) * 4;
    at[0] = c.r;
    at[1] = c.g;
    at[2] = c.b;
    at[3] = 0;
  }
  for (int y = 0; y < h; ++y) {
    const Color32* in = src.Row(y);
    Color32* row = out->Row(y);
    const float v = fragment.row((static_cast<float>(y) + 0.5f) / static_cast<float>(h));
    ShadeRow(columns.data(), v, w, row);
    if (opaque)
      for (int x = 0; x < w; ++x) row[x].a = 255;
    else
      for (int x = 0; x < w; ++x) row[x].a = in[x].a;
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
