#include "engine/graphics/BuiltinShaders.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/DrawList.h"
#include "engine/graphics/PixelFormat.h"
#include "engine/graphics/Rasterizer.h"
#include "engine/graphics/RenderTarget.h"

namespace tailor {

namespace {
Color Lerp(const Color& a, const Color& b, float t) { return a + (b - a) * t; }

// The image the quad shows, at uv.
Color MainAt(const ShaderContext& ctx, const TexturePtr& fallback, Vector2 uv) {
  if (ctx.quad.texture || ctx.quad.renderTexture) return ctx.SampleSource(uv);
  if (fallback) return ShaderContext::Sample(*fallback, uv, fallback->filterMode);
  return Color::White();
}
// Where one axis of a bilinear (or nearest) sample falls: the two texels and the weight of the
// second, edges clamped, as the general sampler places them.
struct Tap {
  int i0, i1;
  float t;
};
Tap TapAt(double f, int n, FilterMode filter) {
  auto clamp = [n](long v) { return int(std::clamp<long>(v, 0, n - 1)); };
  if (filter == FilterMode::Point) {
    const int i = clamp(long(std::floor(f)));
    return {i, i, 0};
  }
  const double g = f - 0.5;
  const long i0 = long(std::floor(g));
  return {clamp(i0), clamp(i0 + 1), float(g - double(i0))};
}

struct Premul {
  float r, g, b, a;
};
inline Premul Lerp(const Premul& x, const Premul& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// A texture as premultiplied floats (0..1), rows bottom-up.
std::vector<Premul> PremulImage(const Texture& t) {
  std::vector<Premul> out(size_t(t.Width()) * t.Height());
  for (int y = 0; y < t.Height(); ++y)
    for (int x = 0; x < t.Width(); ++x) {
      const Color32 c = t.GetPixel32(x, y);
      const float a = c.a / 255.0f;
      out[size_t(y) * t.Width() + x] = {c.r / 255.0f * a, c.g / 255.0f * a, c.b / 255.0f * a, a};
    }
  return out;
}
// The overlay for a quad drawn without rotation or shear from its own source (the editor's
// part images and the texture build's captures): the same sampling as the general path, with
// each column's and row's sample places worked out once and the images read as premultiplied
// floats, where the blend needs no division (main.rgb * (1 - shade.a + shade.rgb premultiplied)).
// Returns false when the quad is not of that kind.
bool AxisAlignedOverlay(const ShaderContext& ctx, const Texture* shadow, Vector4 st) {
  const QuadCmd& q = ctx.quad;
  const Affine2D& A = q.transform;
  if (A.b != 0 || A.c != 0 || A.a == 0 || A.d == 0 || q.polygonCount != 0 || q.alphaMask) return false;
  const RenderTarget* srcRt = q.renderTexture.get();
  const Texture* srcTex = srcRt ? nullptr : q.texture.get();
  if (!srcRt && (!srcTex || srcTex->Empty())) return false;
  const float vals[] = {A.a, A.d, A.tx, A.ty, q.local.x, q.local.y, q.local.width, q.local.height, q.uv.x, q.uv.y,
                        q.uv.width, q.uv.height, q.tint.r, q.tint.g, q.tint.b, q.tint.a, st.x, st.y, st.z, st.w};
  for (float v : vals)
    if (!std::isfinite(v)) return false;
  if (std::isnan(q.clip.x0) || std::isnan(q.clip.y0) || std::isnan(q.clip.x1) || std::isnan(q.clip.y1)) return true;
  if (q.local.width == 0 || q.local.height == 0) return true;

  RenderTarget& target = ctx.target;
  const int W = target.Width(), H = target.Height();
  RectInt box = Rasterizer::QuadBounds(q, W, H);
  auto span = [](double lo, double hi, int limit, int& i0, int& i1) {
    i0 = int(std::clamp(std::ceil(lo - 0.5), 0.0, double(limit)));
    i1 = int(std::clamp(std::ceil(hi - 0.5), 0.0, double(limit)));
  };
  int cx0, cx1, cy0, cy1;
  span(q.clip.x0, q.clip.x1, W, cx0, cx1);
  span(q.clip.y0, q.clip.y1, H, cy0, cy1);
  const int x0 = std::max({box.x, ctx.clipBox.x, cx0}), x1 = std::min({box.x + box.width, ctx.clipBox.x + ctx.clipBox.width, cx1});
  const int y0 = std::max({box.y, ctx.clipBox.y, cy0}), y1 = std::min({box.y + box.height, ctx.clipBox.y + ctx.clipBox.height, cy1});
  if (x0 >= x1 || y0 >= y1) return true;

  const int sw = srcRt ? srcRt->Width() : srcTex->Width(), sh = srcRt ? srcRt->Height() : srcTex->Height();
  if (sw <= 0 || sh <= 0) return true;
  // The source is read where it is: render targets hold premultiplied words (top row first),
  // textures straight colours.
  const uint32_t* words = srcRt ? srcRt->Pixels() : nullptr;
  const Color32* texels = srcTex ? srcTex->Data() : nullptr;
  constexpr float k = 1.0f / 255.0f;
  auto fetch = [&](int x, int y) -> Premul {
    if (words) {
      const uint32_t v = words[size_t(sh - 1 - y) * sw + x];
      return {float((v >> 16) & 255) * k, float((v >> 8) & 255) * k, float(v & 255) * k, float(v >> 24) * k};
    }
    const Color32 c = texels[size_t(y) * sw + x];
    const float a = c.a * k;
    return {c.r * k * a, c.g * k * a, c.b * k * a, a};
  };
  const bool shaded = shadow && !shadow->Empty();
  const int hw = shaded ? shadow->Width() : 0, hh = shaded ? shadow->Height() : 0;
  const std::vector<Premul> shade = shaded ? PremulImage(*shadow) : std::vector<Premul>{};

  // Per column and per row: inside the quad, and where the source and the shading are read.
  const Rect& l = q.local;
  struct Axis {
    bool inside;
    Tap src, shade;
  };
  auto axis = [&](int i, double scale, double offset, double lo, double len, double uvLo, double uvLen, int sn, double tile,
                  double shift, int hn) {
    const double s = ((i + 0.5 - offset) / scale - lo) / len;
    Axis a{s >= 0 && s < 1, {}, {}};
    if (!a.inside) return a;
    const float sf = float(s);  // the general path hands the shader a float position
    a.src = TapAt(uvLo + double(sf) * uvLen, sn, q.filter);
    if (hn > 0) {
      double u = double(sf) * tile + shift;
      u -= std::floor(u);
      a.shade = TapAt(u * hn, hn, shadow->filterMode);
    }
    return a;
  };
  std::vector<Axis> cols(size_t(x1 - x0)), rows(size_t(y1 - y0));
  for (int x = x0; x < x1; ++x) cols[size_t(x - x0)] = axis(x, A.a, A.tx, l.x, l.width, q.uv.x, q.uv.width, sw, st.x, st.z, hw);
  for (int y = y0; y < y1; ++y) rows[size_t(y - y0)] = axis(y, A.d, A.ty, l.y, l.height, q.uv.y, q.uv.height, sh, st.y, st.w, hh);

  const float tr = q.tint.r, tg = q.tint.g, tb = q.tint.b, ta = Mathf::Clamp01(q.tint.a);
  // Both samples are bilinear, so each output row first blends its two source rows and its two
  // shading rows once; a pixel then blends two neighbours of each. The shading is kept as its
  // factor (1 - a + rgb premultiplied), which is linear in the texel and so blends the same way.
  std::vector<Premul> srcRow(static_cast<size_t>(sw));
  std::vector<Premul> factorRow(static_cast<size_t>(std::max(hw, 1)), Premul{1, 1, 1, 0});
  uint32_t* px = target.Pixels();
  for (int y = y0; y < y1; ++y) {
    const Axis& ry = rows[size_t(y - y0)];
    if (!ry.inside) continue;
    for (int i = 0; i < sw; ++i)
      srcRow[size_t(i)] = ry.src.t == 0 ? fetch(i, ry.src.i0) : Lerp(fetch(i, ry.src.i0), fetch(i, ry.src.i1), ry.src.t);
    if (shaded) {
      const Premul* r0 = shade.data() + size_t(ry.shade.i0) * hw;
      const Premul* r1 = shade.data() + size_t(ry.shade.i1) * hw;
      for (int i = 0; i < hw; ++i) {
        const Premul v = Lerp(r0[i], r1[i], ry.shade.t);
        factorRow[size_t(i)] = {1 - v.a + v.r, 1 - v.a + v.g, 1 - v.a + v.b, 0};
      }
    }
    uint32_t* row = px + size_t(H - 1 - y) * W;
    for (int x = x0; x < x1; ++x) {
      const Axis& cx = cols[size_t(x - x0)];
      if (!cx.inside) continue;
      const Premul m = cx.src.t == 0 ? srcRow[size_t(cx.src.i0)] : Lerp(srcRow[size_t(cx.src.i0)], srcRow[size_t(cx.src.i1)], cx.src.t);
      const Premul f = shaded ? Lerp(factorRow[size_t(cx.shade.i0)], factorRow[size_t(cx.shade.i1)], cx.shade.t) : Premul{1, 1, 1, 0};
      const float a = Mathf::Clamp01(m.a) * ta;
      // Round to nearest; the values are in 0..1 by construction (clamped against stray excess).
      auto byte = [](float v) { return uint32_t(std::min(std::max(v, 0.0f), 1.0f) * 255.0f + 0.5f); };
      const uint32_t sa = byte(a);
      const uint32_t sr = std::min(sa, byte(m.r * tr * f.r * ta)), sg = std::min(sa, byte(m.g * tg * f.g * ta)),
                     sb = std::min(sa, byte(m.b * tb * f.b * ta));
      const uint32_t inv = 255 - sa, d = row[x];
      auto ch = [&](uint32_t v, int shift) { return std::min<uint32_t>(255, v + Mul255((d >> shift) & 255, inv)); };
      row[x] = (ch(sa, 24) << 24) | (ch(sr, 16) << 16) | (ch(sg, 8) << 8) | ch(sb, 0);
    }
  }
  return true;
}
}  // namespace

ShaderFn ShadowBlendOverlayShader() {
  return [](const ShaderContext& ctx) {
    const TexturePtr mainTex = ctx.material.GetTexture("_MainTex");
    const TexturePtr shadow = ctx.material.GetTexture("_ShadowTex");
    const Vector4 st = ctx.material.HasProperty("_ShadowTex_ST") ? ctx.material.GetVector("_ShadowTex_ST")
                                                                  : Vector4{1, 1, 0, 0};
    if (AxisAlignedOverlay(ctx, shadow.get(), st)) return;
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
