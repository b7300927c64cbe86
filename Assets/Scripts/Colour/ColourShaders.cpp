#include "Scripts/Colour/ColourShaders.h"

#include <algorithm>
#include <bit>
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
// round(c * a / 255) for 8-bit inputs, as the compositor premultiplies and blends.
uint32_t Mul255(uint32_t c, uint32_t a) {
  const uint32_t t = c * a + 128;
  return (t + (t >> 8)) >> 8;
}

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

// The shaded picture of one material over one source texture, kept while neither changes, for
// the quads that cannot be shaded where they lie (turned or faded, as while the window opens):
// they are composited from here instead of shaded again.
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

// ToByte(c * v * tint) for every byte of a row of pixels, `columns` and `tint` holding four
// values per pixel (in the order of the bytes written), and every fourth byte then 255 when
// `opaque`. Clamping to 0..1 first gives ToByte's byte (0 -> 0.5 -> 0, 1 -> 255.5 -> 255,
// NaN -> 0) without its branches, which a gradient mispredicts; with SSE2, four pixels at a time
// (the same single-precision steps in the same order, truncated alike).
void ShadeRow(const float* __restrict columns, float v, const float tint[4], int w, bool opaque,
              uint8_t* __restrict out) {
  const int n = w * 4;
  int i = 0;
#if defined(__SSE2__)
  const __m128 vv = _mm_set1_ps(v), tt = _mm_loadu_ps(tint), zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
  const __m128 k255 = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
  const __m128i alpha = opaque ? _mm_set1_epi32(static_cast<int>(0xFF000000u)) : _mm_setzero_si128();
  auto bytes = [&](const float* at) {
    __m128 t = _mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(at), vv), tt);
    t = _mm_min_ps(_mm_max_ps(t, zero), one);  // max(NaN, 0) is 0
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(t, k255), half));
  };
  for (; i + 16 <= n; i += 16) {
    const __m128i lo = _mm_packs_epi32(bytes(columns + i), bytes(columns + i + 4));
    const __m128i hi = _mm_packs_epi32(bytes(columns + i + 8), bytes(columns + i + 12));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
  }
#endif
  for (; i < n; ++i) {
    float t = columns[i] * v * tint[i & 3];
    t = t > 0.0f ? t : 0.0f;
    t = t < 1.0f ? t : 1.0f;
    out[i] = opaque && (i & 3) == 3 ? uint8_t{255} : static_cast<uint8_t>(static_cast<int>(t * 255.0f + 0.5f));
  }
}

// The same bytes as opaque 0xAARRGGBB words when nothing needs clamping (every column value and
// v within 0..1, untinted: their product is then within 0..1 too), from the channels stored
// apart: the common case on screen, at about half the work.
void ShadeWordsUnit(const float* __restrict r, const float* __restrict g, const float* __restrict b, float v, int w,
                    uint32_t* __restrict out) {
  int x = 0;
#if defined(__SSE2__)
  const __m128 vv = _mm_set1_ps(v), k255 = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  auto bytes = [&](const float* at) {
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(at), vv), k255), half));
  };
  for (; x + 4 <= w; x += 4) {
    const __m128i word = _mm_or_si128(_mm_or_si128(bytes(b + x), _mm_slli_epi32(bytes(g + x), 8)),
                                      _mm_or_si128(_mm_slli_epi32(bytes(r + x), 16), alpha));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), word);
  }
#endif
  for (; x < w; ++x) {
    auto byte = [v](float c) { return static_cast<uint32_t>(static_cast<int>(c * v * 255.0f + 0.5f)); };
    out[x] = 0xFF000000u | (byte(r[x]) << 16) | (byte(g[x]) << 8) | byte(b[x]);
  }
}

constexpr float kNoTint[4] = {1, 1, 1, 1};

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
    ShadeRow(columns.data(), v, kNoTint, w, opaque, reinterpret_cast<uint8_t*>(row));
    if (!opaque)
      for (int x = 0; x < w; ++x) row[x].a = in[x].a;
  }
  out->Apply();
  it->picture = out;
  return it->picture;
}

// Where an upright quad over a texture lands on its target, as the plain per-pixel shading
// (ShaderContext::Shade) finds it: for each column and row of its pixel box, the uv at the pixel
// centres and whether they lie in the quad, and for each pixel the byte of the source's alpha
// there (0 outside), with each row's run of opaque pixels. It holds while the quad and its
// source stay as they are, whatever colour the material gives, so a new hue or a redraw under
// the handle only shades.
struct Coverage {
  uint64_t textureId = 0, textureVersion = 0;
  int targetW = 0, targetH = 0;
  Affine2D transform;
  Rect local, uv;
  ClipRect clip;
  FilterMode filter = FilterMode::Point;
  RectInt bounds;
  std::vector<float> s, t;       // per column, per row of `bounds`
  std::vector<uint8_t> alpha;    // bounds.width per row, bottom row first
  std::vector<int> run0, run1;   // per row: columns [run0, run1) are all 255 (from bounds.x)
  uint64_t used = 0;

  bool Same(const QuadCmd& q, const Texture& src, int w, int h) const {
    auto same = [](const Rect& a, const Rect& b) {
      return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    return textureId == src.Id() && textureVersion == src.Version() && targetW == w && targetH == h &&
           transform == q.transform && same(local, q.local) && same(uv, q.uv) && clip == q.clip && filter == q.filter;
  }
};

// Pixels whose centres lie in [lo, hi) (as the rasterizer clips), clamped to 0..limit.
void CentreSpan(double lo, double hi, int limit, int& i0, int& i1) {
  auto clampToInt = [](double v, int lo2, int hi2) {
    if (!(v > lo2)) return lo2;
    if (v > hi2) return hi2;
    return static_cast<int>(v);
  };
  i0 = clampToInt(std::ceil(lo - 0.5), 0, limit);
  i1 = clampToInt(std::ceil(hi - 0.5), 0, limit);
}

void Measure(const ShaderContext& ctx, const Texture& src, Coverage& cov) {
  const QuadCmd& q = ctx.quad;
  const int W = ctx.target.Width(), H = ctx.target.Height();
  cov.textureId = src.Id();
  cov.textureVersion = src.Version();
  cov.targetW = W;
  cov.targetH = H;
  cov.transform = q.transform;
  cov.local = q.local;
  cov.uv = q.uv;
  cov.clip = q.clip;
  cov.filter = q.filter;
  RectInt box = Rasterizer::QuadBounds(q, W, H);
  int cx0, cx1, cy0, cy1;
  CentreSpan(q.clip.x0, q.clip.x1, W, cx0, cx1);
  CentreSpan(q.clip.y0, q.clip.y1, H, cy0, cy1);
  const int x0 = std::max(box.x, cx0), x1 = std::min(box.x + box.width, cx1);
  const int y0 = std::max(box.y, cy0), y1 = std::min(box.y + box.height, cy1);
  cov.bounds = x1 > x0 && y1 > y0 ? RectInt{x0, y0, x1 - x0, y1 - y0} : RectInt{};
  const int bw = cov.bounds.width, bh = cov.bounds.height;
  cov.s.assign(static_cast<size_t>(bw), 0);
  cov.t.assign(static_cast<size_t>(bh), 0);
  cov.alpha.assign(static_cast<size_t>(bw) * bh, 0);
  cov.run0.assign(static_cast<size_t>(bh), 0);
  cov.run1.assign(static_cast<size_t>(bh), 0);
  if (bw == 0 || bh == 0) return;
  // Shade's mapping, term by term (the quad is upright: b and c are zero).
  const Affine2D& A = q.transform;
  const double det = double(A.a) * A.d - double(A.b) * A.c;
  const Rect& l = q.local;
  const Rect& r = q.uv;
  const int tw = src.Width(), th = src.Height();
  auto clampX = [&](long v) { return static_cast<int>(std::clamp<long>(v, 0, tw - 1)); };
  auto clampY = [&](long v) { return static_cast<int>(std::clamp<long>(v, 0, th - 1)); };
  const bool point = q.filter == FilterMode::Point;
  // Per column and row: inside the quad, and the texels the source's filter reads there.
  std::vector<uint8_t> colIn(static_cast<size_t>(bw)), rowIn(static_cast<size_t>(bh));
  std::vector<int> tx0(static_cast<size_t>(bw)), tx1(static_cast<size_t>(bw));
  std::vector<int> ty0(static_cast<size_t>(bh)), ty1(static_cast<size_t>(bh));
  auto texels = [&](double f, auto clamp, int& a, int& b) {
    if (point) {
      a = b = clamp(long(std::floor(f)));
    } else {
      const long i = long(std::floor(f - 0.5));
      a = clamp(i);
      b = clamp(i + 1);
    }
  };
  const double pyAny = cov.bounds.y + 0.5 - A.ty, pxAny = cov.bounds.x + 0.5 - A.tx;
  for (int i = 0; i < bw; ++i) {
    const double px = cov.bounds.x + i + 0.5 - A.tx;
    const double lx = (A.d * px - A.c * pyAny) / det;
    const double sd = (lx - l.x) / l.width;
    colIn[static_cast<size_t>(i)] = !(sd < 0 || sd >= 1);
    cov.s[static_cast<size_t>(i)] = float(sd);
    texels(r.x + double(float(sd)) * r.width, clampX, tx0[static_cast<size_t>(i)], tx1[static_cast<size_t>(i)]);
  }
  for (int j = 0; j < bh; ++j) {
    const double py = cov.bounds.y + j + 0.5 - A.ty;
    const double ly = (-A.b * pxAny + A.a * py) / det;
    const double td = (ly - l.y) / l.height;
    rowIn[static_cast<size_t>(j)] = !(td < 0 || td >= 1);
    cov.t[static_cast<size_t>(j)] = float(td);
    texels(r.y + double(float(td)) * r.height, clampY, ty0[static_cast<size_t>(j)], ty1[static_cast<size_t>(j)]);
  }
  for (int j = 0; j < bh; ++j) {
    uint8_t* out = cov.alpha.data() + static_cast<size_t>(j) * bw;
    int best0 = 0, best1 = 0, start = -1;
    if (rowIn[static_cast<size_t>(j)]) {
      const Color32* ra = src.Row(ty0[static_cast<size_t>(j)]);
      const Color32* rb = src.Row(ty1[static_cast<size_t>(j)]);
      for (int i = 0; i < bw; ++i) {
        if (!colIn[static_cast<size_t>(i)]) continue;
        const int a = tx0[static_cast<size_t>(i)], b = tx1[static_cast<size_t>(i)];
        // Texels all opaque sample to an alpha within rounding of 1, whose byte is 255; anything
        // else is sampled as the plain shading samples it.
        if (ra[a].a == 255 && ra[b].a == 255 && rb[a].a == 255 && rb[b].a == 255)
          out[i] = 255;
        else
          out[i] = ToByte(ctx.SampleSource({cov.s[static_cast<size_t>(i)], cov.t[static_cast<size_t>(j)]}).a);
      }
    }
    for (int i = 0; i <= bw; ++i) {
      const bool opaque = i < bw && out[i] == 255;
      if (opaque && start < 0) start = i;
      if (!opaque && start >= 0) {
        if (i - start > best1 - best0) best0 = start, best1 = i;
        start = -1;
      }
    }
    cov.run0[static_cast<size_t>(j)] = best0;
    cov.run1[static_cast<size_t>(j)] = best1;
  }
}

const Coverage* CoverageOf(const ShaderContext& ctx, const Texture& src) {
  static std::vector<std::unique_ptr<Coverage>> kept;  // the strip and the square, shown and read back
  static uint64_t clock = 0;
  const int W = ctx.target.Width(), H = ctx.target.Height();
  for (auto& c : kept)
    if (c->Same(ctx.quad, src, W, H)) {
      c->used = ++clock;
      return c.get();
    }
  constexpr size_t kKept = 6;
  if (kept.size() < kKept) {
    kept.push_back(std::make_unique<Coverage>());
  } else {
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a->used > b->used; });
  }
  Coverage& c = *kept.back();
  Measure(ctx, src, c);
  c.used = ++clock;
  return &c;
}

// The quad shaded straight onto its target, each pixel as the plain shading gives it (the
// fragment at the pixel's centre over the source's alpha there, blended over what lies below),
// within the box the rasterizer hands over. Only for the common case: an upright quad over a
// texture, unfaded, without a polygon or a mask; false otherwise (nothing drawn).
bool ShadeOnTarget(const ShaderContext& ctx, const Texture& src, Fragment fragment) {
  const QuadCmd& q = ctx.quad;
  if constexpr (std::endian::native != std::endian::little) return false;  // the words are written as bytes
  if (q.transform.b != 0 || q.transform.c != 0 || q.polygonCount != 0 || q.alphaMask || q.tint.a != 1 ||
      !std::isfinite(q.tint.r) || !std::isfinite(q.tint.g) || !std::isfinite(q.tint.b) ||
      std::fabs(double(q.transform.a) * q.transform.d) < 1e-12 || src.Width() <= 0 || src.Height() <= 0)
    return false;
  const Coverage& cov = *CoverageOf(ctx, src);
  const RectInt& b = cov.bounds;
  const int x0 = std::max(b.x, ctx.clipBox.x), x1 = std::min(b.x + b.width, ctx.clipBox.x + ctx.clipBox.width);
  const int y0 = std::max(b.y, ctx.clipBox.y), y1 = std::min(b.y + b.height, ctx.clipBox.y + ctx.clipBox.height);
  if (x1 <= x0 || y1 <= y0) return true;
  const int W = ctx.target.Width(), H = ctx.target.Height();
  const Color param = ctx.material.GetColor("_Color");
  // The target's words are 0xAARRGGBB: blue first in memory.
  static std::vector<float> columns, planes;  // one thread draws
  const size_t n = static_cast<size_t>(x1 - x0);
  columns.resize(n * 4);
  planes.resize(n * 3);
  bool unit = q.tint.r == 1 && q.tint.g == 1 && q.tint.b == 1;
  for (int x = x0; x < x1; ++x) {
    const Color c = fragment.column(param, cov.s[static_cast<size_t>(x - b.x)]);
    const size_t i = static_cast<size_t>(x - x0);
    float* at = columns.data() + i * 4;
    at[0] = planes[i] = c.b;
    at[1] = planes[n + i] = c.g;
    at[2] = planes[2 * n + i] = c.r;
    at[3] = 0;
    unit = unit && c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1;
  }
  const float tint[4] = {q.tint.b, q.tint.g, q.tint.r, 1};
  uint32_t* pixels = ctx.target.Pixels();
  for (int y = y0; y < y1; ++y) {
    const size_t j = static_cast<size_t>(y - b.y);
    const uint8_t* alpha = cov.alpha.data() + j * static_cast<size_t>(b.width) - b.x;  // indexed by x
    uint32_t* row = pixels + static_cast<size_t>(H - 1 - y) * W;
    const float v = fragment.row(cov.t[j]);
    const int r0 = std::clamp(b.x + cov.run0[j], x0, x1), r1 = std::clamp(b.x + cov.run1[j], r0, x1);
    if (r1 > r0 && unit && v >= 0 && v <= 1) {
      const size_t at = static_cast<size_t>(r0 - x0);
      ShadeWordsUnit(planes.data() + 2 * n + at, planes.data() + n + at, planes.data() + at, v, r1 - r0, row + r0);
    } else if (r1 > r0) {
      ShadeRow(columns.data() + static_cast<size_t>(r0 - x0) * 4, v, tint, r1 - r0, true,
               reinterpret_cast<uint8_t*>(row + r0));
    }
    // Around the run (the rounded corners, the quad's own edges): one pixel at a time, blended.
    auto blend = [&](int x) {
      const uint32_t a = alpha[x];
      if (a == 0) return;
      const float* c = columns.data() + static_cast<size_t>(x - x0) * 4;
      const uint32_t cb = ToByte(c[0] * v * tint[0]), cg = ToByte(c[1] * v * tint[1]), cr = ToByte(c[2] * v * tint[2]);
      const uint32_t src32 = (a << 24) | (Mul255(cr, a) << 16) | (Mul255(cg, a) << 8) | Mul255(cb, a);
      const uint32_t inv = 255 - a, d = row[x];
      auto ch = [&](int sh) { return std::min<uint32_t>(255, ((src32 >> sh) & 255) + Mul255((d >> sh) & 255, inv)); };
      row[x] = (ch(24) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
    };
    for (int x = x0; x < r0; ++x) blend(x);
    for (int x = r1; x < x1; ++x) blend(x);
  }
  return true;
}

// Draws the quad in the colours `fragment` gives over its source's shape: over a texture, shaded
// where it lies when it can be (a new hue then costs one pass over the square as shown), else
// from the kept picture (the pictures here are whole textures); shaded pixel by pixel otherwise.
void DrawShaded(const ShaderContext& ctx, Fragment fragment) {
  const Texture* src = ctx.quad.renderTexture ? nullptr : ctx.quad.texture.get();
  if (src && !src->Empty() && ctx.quad.material) {
    if (!ShadeOnTarget(ctx, *src, fragment)) ctx.DrawDefault(ShadedPicture(ctx, *src, fragment), ctx.quad.tint);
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
