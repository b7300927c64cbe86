#include "engine/graphics/Rasterizer.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/graphics/DrawList.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/PixelFormat.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/SourceCache.h"
#include "engine/graphics/Texture.h"

namespace tailor {
namespace {

RenderStats lastStats;

// ---- small geometry helpers (target pixels, bottom-left origin) ----

bool Finite(float v) { return std::isfinite(v); }

bool QuadIsFinite(const QuadCmd& q) {
  const Affine2D& t = q.transform;
  const float vals[] = {t.a, t.b, t.c, t.d, t.tx, t.ty, q.local.x, q.local.y, q.local.width, q.local.height,
                        q.uv.x, q.uv.y, q.uv.width, q.uv.height, q.tint.r, q.tint.g, q.tint.b, q.tint.a};
  for (float v : vals)
    if (!Finite(v)) return false;
  for (int i = 0; i < q.polygonCount && i < 8; ++i)
    if (!Finite(q.polygon[i].x) || !Finite(q.polygon[i].y)) return false;
  // NaN clips draw nothing; infinite ones are just "no clip".
  return !(std::isnan(q.clip.x0) || std::isnan(q.clip.y0) || std::isnan(q.clip.x1) || std::isnan(q.clip.y1));
}

int ClampToInt(double v, int lo, int hi) {
  if (!(v > lo)) return lo;
  if (v > hi) return hi;
  return static_cast<int>(v);
}

RectInt Intersect(RectInt a, RectInt b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}
bool Empty(RectInt r) { return r.width <= 0 || r.height <= 0; }
RectInt Union(RectInt a, RectInt b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}
bool Touch(RectInt a, RectInt b) {
  return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}
int64_t Area(RectInt r) { return Empty(r) ? 0 : int64_t(r.width) * r.height; }

int Corners(const QuadCmd& q, Vector2* out) {
  if (q.polygonCount >= 3) {
    const int n = std::min<int>(q.polygonCount, 8);
    for (int i = 0; i < n; ++i) out[i] = q.transform.Apply(q.polygon[i]);
    return n;
  }
  const Rect& l = q.local;
  out[0] = q.transform.Apply({l.x, l.y});
  out[1] = q.transform.Apply({l.x + l.width, l.y});
  out[2] = q.transform.Apply({l.x + l.width, l.y + l.height});
  out[3] = q.transform.Apply({l.x, l.y + l.height});
  return 4;
}

bool Drawable(const QuadCmd& q) {
  if (!QuadIsFinite(q)) return false;
  if (!(q.local.width > 0) || !(q.local.height > 0)) return false;
  const double det = double(q.transform.a) * q.transform.d - double(q.transform.b) * q.transform.c;
  if (std::fabs(det) < 1e-12) return false;
  if (!(q.tint.a > 0)) return false;
  if (q.texture && q.texture->Empty()) return false;
  if (q.polygonCount > 0 && q.polygonCount < 3) return false;
  return true;
}

bool AxisAligned(const Affine2D& t) { return (t.b == 0 && t.c == 0) || (t.a == 0 && t.d == 0); }

// ---- the compositing of one quad ----

struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Add(uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 1099511628211ull;
  }
  void Add(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    Add(static_cast<uint64_t>(u));
  }
  // Two floats in one step: half the chain of multiplies for the same bits.
  void Add(float f, float g) {
    uint32_t u, v;
    std::memcpy(&u, &f, 4);
    std::memcpy(&v, &g, 4);
    Add(static_cast<uint64_t>(u) | (static_cast<uint64_t>(v) << 32));
  }
};


struct PixImage {  // owns one pixman reference
  pixman_image_t* p = nullptr;
  PixImage() = default;
  explicit PixImage(pixman_image_t* i) : p(i) {}
  ~PixImage() {
    if (p) pixman_image_unref(p);
  }
  PixImage(const PixImage&) = delete;
  PixImage& operator=(const PixImage&) = delete;
  void Reset(pixman_image_t* i) {
    if (p) pixman_image_unref(p);
    p = i;
  }
};

pixman_color_t PixColor(const Color& c, float alpha) {
  // Premultiplied 16-bit channels through the 8-bit rounding rule, so that solid quads give the
  // same bytes a texture of that colour would.
  const Color32 s{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(alpha)};
  const uint32_t w = PremultiplyWord(s);
  auto e = [](uint32_t v) { return static_cast<uint16_t>(v * 257); };
  return {e((w >> 16) & 255), e((w >> 8) & 255), e(w & 255), e(w >> 24)};
}

struct Source {
  pixman_image_t* image = nullptr;  // borrowed (cache or target) or owned below
  PixImage owned;                   // a sub-image view of the sprite's rectangle
  int width = 0, height = 0;        // of the full source (texture or target), pixels
  double sx0 = 0, sy1 = 0;          // the view's left column and top edge (y up)
  bool solid = false;
  bool abgr = false;  // a texture's own bytes (a8b8g8r8), for opaque pictures only: see SampleInto
};

// The texel block a quad samples: its uv rect rounded outwards and limited to the source.
// False when nothing of it lies inside (a sprite rectangle outside its texture).
bool SourceBlock(const QuadCmd& q, int w, int h, int& ix0, int& iy0, int& ix1, int& iy1) {
  const float u0 = std::min(q.uv.x, q.uv.x + q.uv.width), u1 = std::max(q.uv.x, q.uv.x + q.uv.width);
  const float v0 = std::min(q.uv.y, q.uv.y + q.uv.height), v1 = std::max(q.uv.y, q.uv.y + q.uv.height);
  ix0 = ClampToInt(std::floor(u0), 0, w);
  ix1 = ClampToInt(std::ceil(u1), 0, w);
  iy0 = ClampToInt(std::floor(v0), 0, h);
  iy1 = ClampToInt(std::ceil(v1), 0, h);
  return ix1 > ix0 && iy1 > iy0;
}

// Picks the source pixels of a quad: a view of the uv rect over the cached image, so that
// bilinear sampling at the sprite's edge clamps to the sprite instead of bleeding neighbours.
bool MakeSource(const QuadCmd& q, const Texture* tex, const RenderTarget* rt, Color32 tint, bool alphaMask,
                bool inPlace, Source& s) {
  pixman_image_t* full = nullptr;
  if (tex && inPlace) {
    // A texture's rows are RGBA bytes bottom row first: read from the top row with a negative
    // stride they are an a8b8g8r8 image, sampled with no copy at all (opaque pixels need no
    // premultiplying; SampleInto checks that the ones sampled were).
    s.width = tex->Width();
    s.height = tex->Height();
    int ix0, iy0, ix1, iy1;
    if (!SourceBlock(q, s.width, s.height, ix0, iy0, ix1, iy1)) return false;
    s.sx0 = ix0;
    s.sy1 = iy1;
    auto* top = reinterpret_cast<uint32_t*>(const_cast<Color32*>(tex->Row(iy1 - 1) + ix0));
    s.owned.p = pixman_image_create_bits(PIXMAN_a8b8g8r8, ix1 - ix0, iy1 - iy0, top, -s.width * 4);
    s.image = s.owned.p;
    s.abgr = true;
    return s.image != nullptr;
  }
  if (tex) {
    full = static_cast<pixman_image_t*>(
        SourceCache::Get(*tex, alphaMask ? SourceKind::Alpha : SourceKind::Premultiplied, tint));
    s.width = tex->Width();
    s.height = tex->Height();
  } else if (rt) {
    const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255;
    full = static_cast<pixman_image_t*>(tinted ? SourceCache::GetTinted(*rt, tint) : rt->NativeImage());
    s.width = rt->Width();
    s.height = rt->Height();
  }
  if (!full) return false;
  int ix0, iy0, ix1, iy1;
  if (!SourceBlock(q, s.width, s.height, ix0, iy0, ix1, iy1)) return false;
  s.sx0 = ix0;
  s.sy1 = iy1;
  if (ix0 == 0 && iy0 == 0 && ix1 == s.width && iy1 == s.height) {
    s.image = full;
    return true;
  }
  const pixman_format_code_t fmt = pixman_image_get_format(full);
  const int stride = pixman_image_get_stride(full);
  uint8_t* bits = reinterpret_cast<uint8_t*>(pixman_image_get_data(full));
  const int bpp = fmt == PIXMAN_a8 ? 1 : 4;
  uint8_t* origin = bits + static_cast<size_t>(s.height - iy1) * stride + static_cast<size_t>(ix0) * bpp;
  if (bpp == 1 && (reinterpret_cast<uintptr_t>(origin) & 3)) {
    // pixman wants word-aligned a8 views; use the whole mask instead (rare: alpha masks cut at
    // odd columns). Coverage still ends at the quad; only bilinear edges may see neighbours.
    s.image = full;
    s.sx0 = 0;
    s.sy1 = s.height;
    return true;
  }
  s.owned.p = pixman_image_create_bits(fmt, ix1 - ix0, iy1 - iy0, reinterpret_cast<uint32_t*>(origin), stride);
  s.image = s.owned.p;
  return s.image != nullptr;
}

// The same pixels seen with their alpha channel (for x8r8g8b8 images, whose alpha bytes are 255).
pixman_image_t* AlphaView(pixman_image_t* img, PixImage& holder) {
  if (pixman_image_get_format(img) != PIXMAN_x8r8g8b8) return img;
  pixman_image_t* view =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, pixman_image_get_width(img), pixman_image_get_height(img),
                               pixman_image_get_data(img), pixman_image_get_stride(img));
  holder.Reset(view);  // after creating the view: `img` may be the one it replaces
  return view;
}

int64_t Fixed(double v) { return std::llround(v * 65536.0); }

// Samples `src` by a SRC composite from source position (sx, sy) into the w x h block of
// premultiplied words at `words` (stride in words). A source in the texture's own byte order
// (abgr) is sampled into that order, the compositor's fast path for it, into `scratch` (or in
// place when null), and swapped into `words`: the filter treats every channel alike, so the bytes
// equal those of sampling a converted copy. The texture's alpha is sampled along: only when every
// result is opaque was every texel that counted opaque (the filter's weights add up to one and
// it rounds down), and only then is the result kept; false otherwise.
bool SampleInto(pixman_image_t* src, bool abgr, uint32_t* words, int stride, int sx, int sy, int w, int h,
                pixman_image_t* native, std::vector<uint32_t>* scratch) {
  if (!abgr) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, native, sx, sy, 0, 0, 0, 0, w, h);
    return true;
  }
  // In place: the whole block at once. Else in bands that stay in the first-level cache between
  // the sampling and the check-and-swap into `words`.
  const int band = scratch ? std::max(1, std::min(h, 4096 / std::max(1, w))) : h;
  uint32_t* out = words;
  int outStride = stride;
  if (scratch) {
    scratch->resize(static_cast<size_t>(w) * band);
    out = scratch->data();
    outStride = w;
  }
  PixImage view(pixman_image_create_bits(PIXMAN_a8b8g8r8, w, band, out, outStride * 4));
  if (!view.p) return false;
  for (int y0 = 0; y0 < h; y0 += band) {
    const int bh = std::min(band, h - y0);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, view.p, sx, sy + y0, 0, 0, 0, 0, w, bh);
    // Rows already swapped in hold only opaque results, which a redraw from the premultiplied copy
    // gives again whatever lies below: a failure part-way leaves nothing wrong behind.
    for (int y = 0; y < bh; ++y) {
      const uint32_t* row = out + static_cast<size_t>(y) * outStride;
      if (!AllOpaque(row, static_cast<size_t>(w))) return false;
      SwapRedBlueRow(row, words + static_cast<size_t>(y0 + y) * stride, w);
    }
  }
  return true;
}

// A picture resampled to its size on screen, reused while the quad keeps its scale and sub-pixel
// phase (moving by whole pixels, redrawn under other changes). The resampling is what costs.
struct ResampleJob {
  pixman_image_t* src;
  bool abgr;
  int rx, ry;
};
bool MakeResampled(void* img, const void* ctx) {
  const ResampleJob& j = *static_cast<const ResampleJob*>(ctx);
  auto* out = static_cast<pixman_image_t*>(img);
  return SampleInto(j.src, j.abgr, pixman_image_get_data(out), pixman_image_get_stride(out) / 4, j.rx, j.ry,
                    pixman_image_get_width(out), pixman_image_get_height(out), out, nullptr);
}

// Destination pixman coordinates -> source view coordinates, as a pixman transform.
// Returns false when the quad cannot be inverted.
bool SourceTransform(const QuadCmd& q, int targetH, const Source& s, pixman_f_transform& m) {
  const Affine2D& A = q.transform;
  const double det = double(A.a) * A.d - double(A.b) * A.c;
  if (std::fabs(det) < 1e-12) return false;
  // target -> local
  const double ia = A.d / det, ib = -A.b / det, ic = -A.c / det, id = A.a / det;
  const double itx = -(ia * A.tx + ic * A.ty), ity = -(ib * A.tx + id * A.ty);
  // local -> source pixels
  const double su = q.uv.width / double(q.local.width), sv = q.uv.height / double(q.local.height);
  const double ou = q.uv.x - q.local.x * su, ov = q.uv.y - q.local.y * sv;
  // pixman dest (X, Yp): target (X, H - Yp)
  // local x = ia*X + ic*(H - Yp) + itx ; local y = ib*X + id*(H - Yp) + ity
  const double lxX = ia, lxY = -ic, lx0 = ic * targetH + itx;
  const double lyX = ib, lyY = -id, ly0 = id * targetH + ity;
  // u = su*lx + ou ; v = sv*ly + ov ; view: (u - sx0, sy1 - v)
  pixman_f_transform_init_identity(&m);
  m.m[0][0] = su * lxX;
  m.m[0][1] = su * lxY;
  m.m[0][2] = su * lx0 + ou - s.sx0;
  m.m[1][0] = -sv * lyX;
  m.m[1][1] = -sv * lyY;
  m.m[1][2] = s.sy1 - (sv * ly0 + ov);
  return true;
}

bool NearInt(double v) { return std::fabs(v - std::round(v)) < 1e-6; }

bool WholePixelShift(const pixman_f_transform& m) {
  return m.m[0][0] == 1 && m.m[1][1] == 1 && m.m[0][1] == 0 && m.m[1][0] == 0 && NearInt(m.m[0][2]) &&
         NearInt(m.m[1][2]);
}

// Sets the transform and filter of a source image; returns the integer offset instead when the
// mapping is a whole-pixel translation (so pixman takes its untransformed fast paths).

bool ApplySampling(pixman_image_t* img, const pixman_f_transform& m, FilterMode filter, int& offX, int& offY,
                   bool& translateOnly) {
  translateOnly = WholePixelShift(m);
  pixman_image_set_repeat(img, PIXMAN_REPEAT_PAD);
  if (translateOnly) {
    pixman_image_set_transform(img, nullptr);
    pixman_image_set_filter(img, PIXMAN_FILTER_NEAREST, nullptr, 0);
    offX = static_cast<int>(std::lround(m.m[0][2]));
    offY = static_cast<int>(std::lround(m.m[1][2]));
    return true;
  }
  pixman_transform_t t;
  if (!pixman_transform_from_pixman_f_transform(&t, &m)) return false;
  pixman_image_set_transform(img, &t);
  pixman_image_set_filter(img, filter == FilterMode::Point ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR,
                          nullptr, 0);
  offX = offY = 0;
  return true;
}

// Sutherland-Hodgman clip of a convex polygon against an axis-aligned box.
int ClipPolygon(const Vector2* in, int n, float x0, float y0, float x1, float y1, Vector2* out) {
  Vector2 a[16], b[16];
  int m = std::min(n, 3);
  for (int i = 0; i < m; ++i) a[i] = in[i];
  auto pass = [&](auto inside, auto cross) {
    int k = 0;
    for (int i = 0; i < m && k < 15; ++i) {
      const Vector2 p = a[i], q = a[(i + 1) % m];
      const bool ip = inside(p), iq = inside(q);
      if (ip) b[k++] = p;
      if (ip != iq && k < 16) b[k++] = cross(p, q);
    }
    m = k;
    std::copy(b, b + m, a);
  };
  auto lerpX = [](Vector2 p, Vector2 q, float x) {
    const float t = (x - p.x) / (q.x - p.x);
    return Vector2{x, p.y + (q.y - p.y) * t};
  };
  auto lerpY = [](Vector2 p, Vector2 q, float y) {
    const float t = (y - p.y) / (q.y - p.y);
    return Vector2{p.x + (q.x - p.x) * t, y};
  };
  pass([&](Vector2 p) { return p.x >= x0; }, [&](Vector2 p, Vector2 q) { return lerpX(p, q, x0); });
  pass([&](Vector2 p) { return p.x <= x1; }, [&](Vector2 p, Vector2 q) { return lerpX(p, q, x1); });
  pass([&](Vector2 p) { return p.y >= y0; }, [&](Vector2 p, Vector2 q) { return lerpY(p, q, y0); });
  pass([&](Vector2 p) { return p.y <= y1; }, [&](Vector2 p, Vector2 q) { return lerpY(p, q, y1); });
  std::copy(a, a + m, out);
  return m;
}

// Pixel box (bottom-left, half-open) of the pixels whose centres lie in [lo, hi): the rule
// axis-aligned quads and clips use, so that abutting quads neither overlap nor leave gaps.
void CentreSpan(double lo, double hi, int limit, int& i0, int& i1) {
  i0 = ClampToInt(std::ceil(lo - 0.5), 0, limit);
  i1 = ClampToInt(std::ceil(hi - 0.5), 0, limit);
}

void FillRect(RenderTarget& t, RectInt r, uint32_t word);

// The target pixels (bottom-left, half-open) an axis-aligned quad covers within `box`.
RectInt ScreenBox(const QuadCmd& q, int W, int H, RectInt box) {
  Vector2 c[4];
  Corners(q, c);
  const double x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
  const double y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  int px0, px1, py0, py1;
  CentreSpan(x0, x1, W, px0, px1);
  CentreSpan(y0, y1, H, py0, py1);
  return Intersect(box, {px0, py0, px1 - px0, py1 - py0});
}

// Where an upright, scaled picture's copy resampled to its size on screen is kept: its key in
// the derived cache (texture, version, scale, sub-pixel phase, filter, tint, source block) and
// the whole quad's extent in pixman coordinates (rx, ry, fw x fh). False when the quad is too
// large to be worth a copy. `m` maps target pixels to the source block (sx0, sy1, w x h).
struct ResampledPlace {
  uint64_t key[4];
  int fw, fh, rx, ry;
};
bool PlaceResampled(const QuadCmd& q, int W, int H, const pixman_f_transform& m, const Texture& tex, Color32 tint8,
                    int sx0, int sy1, int blockW, int blockH, ResampledPlace& out) {
  Vector2 c[4];
  Corners(q, c);
  const double x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
  const double y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  constexpr double kFar = 1 << 24;
  int fx0, fx1, fy0, fy1;
  CentreSpan(x0, x1, int(kFar), fx0, fx1);
  CentreSpan(y0 + kFar / 2, y1 + kFar / 2, int(kFar), fy0, fy1);
  fy0 -= int(kFar / 2);
  fy1 -= int(kFar / 2);
  const int fw = fx1 - fx0, fh = fy1 - fy0;
  if (!(fw > 0 && fh > 0 && fw <= 8192 && fh <= 8192 && int64_t(fw) * fh <= 2 * int64_t(W) * H)) return false;
  const int rx = fx0, ry = H - fy1;
  Hasher kh;
  for (int64_t v : {Fixed(m.m[0][0]), Fixed(m.m[1][1]), Fixed(m.m[0][0] * (rx + 0.5) + m.m[0][2]),
                    Fixed(m.m[1][1] * (ry + 0.5) + m.m[1][2]), int64_t(q.filter),
                    int64_t(tint8.r) << 16 | tint8.g << 8 | tint8.b, int64_t(sx0), int64_t(sy1), int64_t(blockW),
                    int64_t(blockH)})
    kh.Add(static_cast<uint64_t>(v));
  out.key[0] = tex.Id();
  out.key[1] = tex.Version();
  out.key[2] = kh.h;
  out.key[3] = (uint64_t(fw) << 32) | uint32_t(fh);
  out.fw = fw;
  out.fh = fh;
  out.rx = rx;
  out.ry = ry;
  return true;
}

// Draws the covered box `r` of a resampled copy placed at `place`, faded by `fade` when set.
void DrawResampled(pixman_image_t* cached, pixman_image_t* fade, pixman_image_t* dst, const ResampledPlace& place,
                   RectInt r) {
  const int H = pixman_image_get_height(dst);
  const int dx = r.x, dy = H - (r.y + r.height);
  PixImage view;
  pixman_image_t* img = fade ? AlphaView(cached, view) : cached;
  pixman_image_composite32(PIXMAN_OP_OVER, img, fade, dst, dx - place.rx, dy - place.ry, 0, 0, dx, dy, r.width,
                           r.height);
}

void Composite(const QuadCmd& q, RenderTarget& target, RectInt box, const Texture* srcTex, const Color& tintIn) {
  const int W = target.Width(), H = target.Height();
  box = Intersect(box, {0, 0, W, H});
  if (Empty(box)) return;
  // The clip, by the pixel-centre rule, narrows the box.
  {
    int cx0, cx1, cy0, cy1;
    CentreSpan(q.clip.x0, q.clip.x1, W, cx0, cx1);
    CentreSpan(q.clip.y0, q.clip.y1, H, cy0, cy1);
    box = Intersect(box, {cx0, cy0, cx1 - cx0, cy1 - cy0});
    if (Empty(box)) return;
  }
  // Read before NativeImage, which ends it: a draw into a freshly cleared target can undo itself
  // by refilling.
  uint32_t clearWord = 0;
  const bool clearBelow = target.Untouched(clearWord);
  pixman_image_t* dst = static_cast<pixman_image_t*>(target.NativeImage());
  if (!dst) return;

  const RenderTarget* srcRt = srcTex ? nullptr : q.renderTexture.get();
  if (srcRt == &target) return;  // a target cannot sample itself while being drawn
  Color tint = tintIn;
  // A one-colour block (a card's centre, a plain swatch) samples to that colour at any scale or
  // filter: draw it as a fill, the compositor's fastest path.
  if (srcTex && !q.alphaMask) {
    int ix0, iy0, ix1, iy1;
    if (!SourceBlock(q, srcTex->Width(), srcTex->Height(), ix0, iy0, ix1, iy1)) return;
    Color32 c;
    if (SourceCache::Uniform(*srcTex, ix0, iy0, ix1, iy1, c)) {
      if (c.a == 0) return;
      tint = tint * Color::FromColor32(c);
      srcTex = nullptr;
    }
  }
  const bool textured = srcTex || srcRt;
  const bool alphaMask = textured && q.alphaMask;
  const float opacity = Mathf::Clamp01(tint.a);
  const Color32 tint8{ToByte(tint.r), ToByte(tint.g), ToByte(tint.b), 255};

  // A picture already resampled to this place is drawn from that copy, without converting the
  // picture first.
  if (srcTex && !alphaMask && q.transform.b == 0 && q.transform.c == 0 && q.polygonCount == 0) {
    Source probe;
    int ix0, iy0, ix1, iy1;
    pixman_f_transform pm;
    ResampledPlace place;
    RectInt r;
    if (SourceBlock(q, srcTex->Width(), srcTex->Height(), ix0, iy0, ix1, iy1)) {
      probe.sx0 = ix0;
      probe.sy1 = iy1;
      if (SourceTransform(q, H, probe, pm) && !WholePixelShift(pm) &&
          PlaceResampled(q, W, H, pm, *srcTex, tint8, ix0, iy1, ix1 - ix0, iy1 - iy0, place) &&
          !Empty(r = ScreenBox(q, W, H, box)))
        if (auto* cached = static_cast<pixman_image_t*>(SourceCache::FindDerived(place.key))) {
          PixImage fade;
          if (opacity < 1.0f) {
            pixman_color_t c{0, 0, 0, static_cast<uint16_t>(ToByte(opacity) * 257)};
            fade.p = pixman_image_create_solid_fill(&c);
          }
          DrawResampled(cached, fade.p, static_cast<pixman_image_t*>(target.NativeImage()), place, r);
          return;
        }
    }
  }
  Source src;
  PixImage solid;
  if (!textured || alphaMask) {
    solid.p = [&] {
      pixman_color_t c = PixColor(tint, opacity);
      return pixman_image_create_solid_fill(&c);
    }();
  }
  Source maskSrc;  // glyph coverage for alpha-mask quads
  // An opaque picture drawn scaled, untinted and unfaded (a resize, a gallery picture on a card)
  // is sampled in place: converting all of it first would cost more than the sampling. Plain
  // copies keep the converted copy, which later frames reuse.
  bool inPlace = false;
  if (srcTex && !alphaMask && opacity >= 1.0f && tint8 == Color32{255, 255, 255, 255} && q.transform.b == 0 &&
      q.transform.c == 0 && q.polygonCount == 0) {
    Source probe;
    int ix0, iy0, ix1, iy1;
    pixman_f_transform pm;
    if (SourceBlock(q, srcTex->Width(), srcTex->Height(), ix0, iy0, ix1, iy1)) {
      probe.sx0 = ix0;
      probe.sy1 = iy1;
      inPlace = SourceTransform(q, H, probe, pm) && !WholePixelShift(pm) && SourceCache::MaybeOpaque(*srcTex);
    }
  }
  if (textured) {
    Source& s = alphaMask ? maskSrc : src;
    if (!MakeSource(q, srcTex, srcRt, alphaMask ? Color32{255, 255, 255, 255} : tint8, alphaMask, inPlace, s))
      return;
    // Opaque sources are declared without alpha, which makes plain draws copies; with an opacity
    // mask that format takes a slow general path, so view the same pixels with their alpha.
    if (!alphaMask && opacity < 1.0f && !(src.image = AlphaView(src.image, src.owned))) return;
  }
  // Opacity of textured quads goes through a solid alpha mask (unified alpha: a fast path).
  PixImage opacityMask;
  if (textured && !alphaMask && opacity < 1.0f) {
    pixman_color_t c{0, 0, 0, static_cast<uint16_t>(ToByte(opacity) * 257)};
    opacityMask.p = pixman_image_create_solid_fill(&c);
  }

  pixman_f_transform m;
  int offX = 0, offY = 0;
  pixman_image_t* sampled = textured ? (alphaMask ? maskSrc.image : src.image) : nullptr;
  bool translateOnly = true;
  if (sampled) {
    if (!SourceTransform(q, H, alphaMask ? maskSrc : src, m)) return;
    if (!ApplySampling(sampled, m, q.filter, offX, offY, translateOnly)) return;
  }
  pixman_image_t* srcImage = alphaMask || !textured ? solid.p : src.image;
  pixman_image_t* maskImage = alphaMask ? maskSrc.image : opacityMask.p;

  if (AxisAligned(q.transform) && q.polygonCount == 0) {
    const RectInt r = ScreenBox(q, W, H, box);
    if (Empty(r)) return;
    const int dx = r.x, dy = H - (r.y + r.height);  // pixman rows are top-down
    if (srcTex && !alphaMask && !translateOnly && q.transform.b == 0 && q.transform.c == 0) {
      ResampledPlace place;
      if (PlaceResampled(q, W, H, m, *srcTex, tint8, src.sx0, src.sy1, pixman_image_get_width(src.image),
                         pixman_image_get_height(src.image), place)) {
        const ResampleJob job{src.image, src.abgr, place.rx, place.ry};
        const bool opaque = src.abgr || pixman_image_get_format(src.image) == PIXMAN_x8r8g8b8;
        if (auto* cached = static_cast<pixman_image_t*>(
                SourceCache::GetDerived(place.key, place.fw, place.fh, opaque, &MakeResampled, &job))) {
          DrawResampled(cached, opacityMask.p, dst, place, r);
          // The resampled copy is what later frames draw: the whole converted copy it came from
          // would only hold memory (made again should another draw need it).
          if (!src.abgr) SourceCache::Forget(*srcTex, tint8);
          return;
        }
      }
    }
    const int sx = alphaMask ? 0 : dx + offX, sy = alphaMask ? 0 : dy + offY;
    const int mx = alphaMask ? dx + offX : 0, my = alphaMask ? dy + offY : 0;
    if (src.abgr) {  // opaque and unfaded: "over" is a plain SRC of the sampled block
      // Straight into a cleared target (what was below is known); else through a scratch block.
      static std::vector<uint32_t> scratch;  // one thread draws
      if (SampleInto(src.image, true, target.Pixels() + static_cast<size_t>(dy) * W + dx, W, sx, sy, r.width,
                     r.height, nullptr, clearBelow ? nullptr : &scratch))
        return;
      // A translucent texel was sampled: draw from the premultiplied copy after all.
      if (clearBelow) FillRect(target, r, clearWord);
      SourceCache::MarkTranslucent(*srcTex);
      Composite(q, target, box, srcTex, tintIn);
      return;
    }
    pixman_image_composite32(PIXMAN_OP_OVER, srcImage, maskImage, dst, sx, sy, mx, my, dx, dy, r.width, r.height);
    return;
  }

  // General case (rotation, polygons): an antialiased coverage mask of the shape, built from the
  // fan triangles each clipped to the box. Coverage adds up, so shared fan edges leave no seam.
  Vector2 poly[8];
  const int n = Corners(q, poly);
  std::vector<Vector2> pieces;  // clipped triangles as fans, separated by counts below
  std::vector<int> counts;
  float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
  for (int i = 1; i + 1 < n; ++i) {
    const Vector2 tri[3] = {poly[0], poly[i], poly[i + 1]};
    Vector2 clipped[16];
    const int k = ClipPolygon(tri, 3, float(box.x), float(box.y), float(box.x + box.width),
                              float(box.y + box.height), clipped);
    if (k < 3) continue;
    counts.push_back(k);
    for (int j = 0; j < k; ++j) {
      pieces.push_back(clipped[j]);
      minX = std::min(minX, clipped[j].x);
      maxX = std::max(maxX, clipped[j].x);
      minY = std::min(minY, clipped[j].y);
      maxY = std::max(maxY, clipped[j].y);
    }
  }
  if (counts.empty()) return;
  const RectInt r = Intersect(box, {int(std::floor(minX)), int(std::floor(minY)),
                                    int(std::ceil(maxX)) - int(std::floor(minX)),
                                    int(std::ceil(maxY)) - int(std::floor(minY))});
  if (Empty(r)) return;
  const int dx = r.x, dy = H - (r.y + r.height);
  PixImage cover(pixman_image_create_bits(PIXMAN_a8, r.width, r.height, nullptr, 0));
  if (!cover.p) return;
  std::vector<pixman_triangle_t> tris;
  auto P = [&](Vector2 v) {
    return pixman_point_fixed_t{pixman_double_to_fixed(double(v.x) - dx), pixman_double_to_fixed(H - double(v.y) - dy)};
  };
  size_t at = 0;
  for (int k : counts) {
    for (int j = 1; j + 1 < k; ++j) tris.push_back({P(pieces[at]), P(pieces[at + j]), P(pieces[at + j + 1])});
    at += static_cast<size_t>(k);
  }
  pixman_add_triangles(cover.p, 0, 0, static_cast<int>(tris.size()), tris.data());
  if (alphaMask) {
    pixman_image_composite32(PIXMAN_OP_IN, maskSrc.image, nullptr, cover.p, dx + offX, dy + offY, 0, 0, 0, 0,
                             r.width, r.height);
  } else if (opacityMask.p) {
    pixman_image_composite32(PIXMAN_OP_IN, opacityMask.p, nullptr, cover.p, 0, 0, 0, 0, 0, 0, r.width, r.height);
  }
  const int sx = alphaMask || !textured ? 0 : dx + offX, sy = alphaMask || !textured ? 0 : dy + offY;
  pixman_image_composite32(PIXMAN_OP_OVER, srcImage, cover.p, dst, sx, sy, 0, 0, dx, dy, r.width, r.height);
}

// ---- shaders ----

void DrawCommand(RenderTarget& target, const QuadCmd& q, RectInt box) {
  if (!Drawable(q)) return;
  if (q.material && q.material->shaderName() != "UI/Default") {
    const ShaderFn* fn = ShaderRegistry::Find(q.material->shaderName());
    if (fn && *fn) {
      ShaderContext ctx{target, q, *q.material, box};
      (*fn)(ctx);
      return;
    }
    static std::vector<std::string> reported;
    if (std::find(reported.begin(), reported.end(), q.material->shaderName()) == reported.end()) {
      reported.push_back(q.material->shaderName());
      Log::Error("Shader not found: " + q.material->shaderName() + " (drawing with UI/Default)");
    }
  }
  Color tint = q.tint;
  const Texture* tex = q.texture.get();
  if (q.material) {
    if (q.material->HasProperty("_Color")) tint = tint * q.material->GetColor("_Color");
    if (!tex && !q.renderTexture) tex = q.material->GetTexture("_MainTex").get();
  }
  Composite(q, target, box, tex, tint);
}

// ---- change tracking ----

struct Signature {
  uint64_t hash = 0;
  RectInt bounds;
  bool operator==(const Signature& o) const { return hash == o.hash && bounds == o.bounds; }
};


// `same`: the signature at this place in the last frame on a target of the same size. The bounds
// follow from what the hash covers, so an equal hash takes them over instead of transforming the
// quad again: an unchanged frame only hashes.
Signature Sign(const QuadCmd& q, int w, int h, const Signature* same) {
  Hasher s;
  s.Add(q.texture ? q.texture->Id() : 0);
  s.Add(q.texture ? q.texture->Version() : 0);
  s.Add(q.renderTexture ? q.renderTexture->Id() : 0);
  s.Add(q.renderTexture ? q.renderTexture->Version() : 0);
  s.Add(q.uv.x, q.uv.y);
  s.Add(q.uv.width, q.uv.height);
  s.Add(q.local.x, q.local.y);
  s.Add(q.local.width, q.local.height);
  s.Add(q.transform.a, q.transform.b);
  s.Add(q.transform.c, q.transform.d);
  s.Add(q.transform.tx, q.transform.ty);
  s.Add(q.tint.r, q.tint.g);
  s.Add(q.tint.b, q.tint.a);
  s.Add(q.clip.x0, q.clip.y0);
  s.Add(q.clip.x1, q.clip.y1);
  s.Add(static_cast<uint64_t>(q.filter) | (uint64_t(q.alphaMask) << 8) | (uint64_t(q.polygonCount) << 16));
  for (int i = 0; i < q.polygonCount && i < 8; ++i) s.Add(q.polygon[i].x, q.polygon[i].y);
  if (q.material) {
    s.Add(reinterpret_cast<uintptr_t>(q.material.get()));
    s.Add(q.material->ContentSignature());
    s.Add(std::hash<std::string>()(q.material->shaderName()));
  }
  if (same && same->hash == s.h) return *same;
  return {s.h, Drawable(q) ? Rasterizer::QuadBounds(q, w, h) : RectInt{}};
}

struct TargetState {
  int width = 0, height = 0;
  uint64_t version = 0;  // the target's version right after our last render
  Color32 clear;
  std::vector<Signature> sigs;
  std::vector<Signature> spare;  // the buffer of the next frame's signatures, kept to reuse
  std::vector<RectInt> dirty;    // what the last render redrew
};
std::unordered_map<uint64_t, TargetState>& States() {
  static std::unordered_map<uint64_t, TargetState> states;
  return states;
}

// Enough for every flake of a snowfall or the items of a list moving apart: past this many the
// rects become their union, which for things spread over the screen is all of it.
constexpr size_t kMaxDirtyRects = 64;

void AddDirty(std::vector<RectInt>& rects, RectInt r) {
  if (Empty(r)) return;
  // Merge with anything it touches, repeatedly, so the rects stay disjoint.
  for (size_t i = 0; i < rects.size();) {
    if (Touch(rects[i], r)) {
      r = Union(r, rects[i]);
      rects.erase(rects.begin() + static_cast<long>(i));
      i = 0;
    } else {
      ++i;
    }
  }
  rects.push_back(r);
  if (rects.size() > kMaxDirtyRects) {
    RectInt all{};
    for (const RectInt& x : rects) all = Union(all, x);
    rects.assign(1, all);
  }
}

void FillRect(RenderTarget& t, RectInt r, uint32_t word) {
  const int H = t.Height(), W = t.Width();
  if (!pixman_fill(t.Pixels(), W, 32, r.x, H - (r.y + r.height), r.width, r.height, word)) {
    for (int y = r.y; y < r.y + r.height; ++y) {
      uint32_t* row = t.Pixels() + static_cast<size_t>(H - 1 - y) * W + r.x;
      std::fill(row, row + r.width, word);
    }
  }
}

// Whether `q` paints every pixel of `r` in one opaque colour, whatever lies below: an upright
// solid quad, or one over a one-colour opaque block, unfaded, with no material, mask or polygon,
// whose pixels and clip span all of `r`. What is drawn under it there cannot show, so a redraw
// of `r` starts from it (and clears nothing).
bool PaintsOpaquely(const QuadCmd& q, RectInt r, int W, int H) {
  if (q.renderTexture || q.alphaMask || q.polygonCount != 0 || q.material || !(q.tint.a >= 1)) return false;
  if (q.transform.b != 0 || q.transform.c != 0 || !Drawable(q)) return false;
  Vector2 c[4];
  Corners(q, c);
  int x0, x1, y0, y1, cx0, cx1, cy0, cy1;
  CentreSpan(std::min({c[0].x, c[1].x, c[2].x, c[3].x}), std::max({c[0].x, c[1].x, c[2].x, c[3].x}), W, x0, x1);
  CentreSpan(std::min({c[0].y, c[1].y, c[2].y, c[3].y}), std::max({c[0].y, c[1].y, c[2].y, c[3].y}), H, y0, y1);
  CentreSpan(q.clip.x0, q.clip.x1, W, cx0, cx1);
  CentreSpan(q.clip.y0, q.clip.y1, H, cy0, cy1);
  if (std::max(x0, cx0) > r.x || std::min(x1, cx1) < r.x + r.width || std::max(y0, cy0) > r.y ||
      std::min(y1, cy1) < r.y + r.height)
    return false;
  if (!q.texture) return true;
  int ix0, iy0, ix1, iy1;
  Color32 block;
  return SourceBlock(q, q.texture->Width(), q.texture->Height(), ix0, iy0, ix1, iy1) &&
         SourceCache::Uniform(*q.texture, ix0, iy0, ix1, iy1, block) && block.a == 255;
}

}  // namespace

RectInt Rasterizer::QuadBounds(const QuadCmd& q, int w, int h) {
  if (!Drawable(q)) return {};
  Vector2 c[8];
  const int n = Corners(q, c);
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (int i = 0; i < n; ++i) {
    x0 = std::min<double>(x0, c[i].x);
    x1 = std::max<double>(x1, c[i].x);
    y0 = std::min<double>(y0, c[i].y);
    y1 = std::max<double>(y1, c[i].y);
  }
  x0 = std::max<double>(x0, q.clip.x0);
  y0 = std::max<double>(y0, q.clip.y0);
  x1 = std::min<double>(x1, q.clip.x1);
  y1 = std::min<double>(y1, q.clip.y1);
  const int ix0 = ClampToInt(std::floor(x0), 0, w), ix1 = ClampToInt(std::ceil(x1), 0, w);
  const int iy0 = ClampToInt(std::floor(y0), 0, h), iy1 = ClampToInt(std::ceil(y1), 0, h);
  if (ix1 <= ix0 || iy1 <= iy0) return {};
  return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

void Rasterizer::DrawQuadDefault(RenderTarget& target, const QuadCmd& q, RectInt box, const Texture* source,
                                 const Color& tint) {
  if (!QuadIsFinite(q)) return;
  Composite(q, target, box, source ? source : q.texture.get(), tint);
}

void Rasterizer::Draw(RenderTarget& target, const DrawList& list) {
  const RectInt all{0, 0, target.Width(), target.Height()};
  for (const QuadCmd& q : list.commands()) DrawCommand(target, q, all);
  target.MarkChanged();
}

void Rasterizer::Render(RenderTarget& target, const DrawList& list, const Color& clear) {
  RenderStats st;
  SourceCache::Sweep();
  const int W = target.Width(), H = target.Height();
  TargetState& state = States()[target.Id()];
  const auto& cmds = list.commands();
  // Reuses last frame's spare buffer: an unchanged frame allocates nothing.
  std::vector<Signature> sigs = std::move(state.spare);
  sigs.clear();
  sigs.reserve(cmds.size());
  const bool sameSize = state.width == W && state.height == H;
  for (size_t i = 0; i < cmds.size(); ++i)
    sigs.push_back(Sign(cmds[i], W, H, sameSize && i < state.sigs.size() ? &state.sigs[i] : nullptr));

  const Color32 clear8 = clear.ToColor32();
  const bool full = state.width != W || state.height != H || state.version != target.Version() ||
                    !(state.clear == clear8);
  std::vector<RectInt>& dirty = state.dirty;
  dirty.clear();
  if (full) {
    dirty.push_back({0, 0, W, H});
  } else {
    const auto& old = state.sigs;
    size_t pre = 0;
    while (pre < old.size() && pre < sigs.size() && old[pre] == sigs[pre]) ++pre;
    size_t suf = 0;
    while (suf < old.size() - pre && suf < sigs.size() - pre &&
           old[old.size() - 1 - suf] == sigs[sigs.size() - 1 - suf])
      ++suf;
    const size_t oldMid = old.size() - pre - suf, newMid = sigs.size() - pre - suf;
    if (oldMid == newMid) {
      for (size_t i = pre; i < pre + oldMid; ++i)
        if (!(old[i] == sigs[i])) {
          AddDirty(dirty, old[i].bounds);
          AddDirty(dirty, sigs[i].bounds);
        }
    } else {
      for (size_t i = pre; i < old.size() - suf; ++i) AddDirty(dirty, old[i].bounds);
      for (size_t i = pre; i < sigs.size() - suf; ++i) AddDirty(dirty, sigs[i].bounds);
    }
    int64_t area = 0;
    for (const RectInt& r : dirty) area += Area(r);
    if (area * 4 > int64_t(W) * H * 3) dirty.assign(1, {0, 0, W, H});
  }

  const uint32_t clearWord = PremultiplyWord(clear8);
  for (const RectInt& r : dirty) {
    if (Empty(r) || W == 0) continue;
    // The topmost quad that paints all of `r` opaquely hides everything under it there.
    size_t first = 0;
    bool covered = false;
    for (size_t i = cmds.size(); i-- > 0 && !covered;)
      if (!Empty(Intersect(sigs[i].bounds, r)) && PaintsOpaquely(cmds[i], r, W, H)) {
        first = i;
        covered = true;
      }
    if (!covered) FillRect(target, r, clearWord);
    st.redrawnPixels += Area(r);
    ++st.dirtyRects;
    for (size_t i = first; i < cmds.size(); ++i) {
      if (Empty(Intersect(sigs[i].bounds, r))) continue;
      DrawCommand(target, cmds[i], r);
      ++st.quadsDrawn;
    }
  }
  st.fullRedraw = full;
  if (st.redrawnPixels > 0) target.MarkChanged();
  state.width = W;
  state.height = H;
  state.clear = clear8;
  state.version = target.Version();
  state.spare = std::move(state.sigs);
  state.sigs = std::move(sigs);
  lastStats = st;
}

void Rasterizer::Invalidate(const RenderTarget& target) { States().erase(target.Id()); }

const std::vector<RectInt>& Rasterizer::LastDirty(const RenderTarget& target) {
  static const std::vector<RectInt> none;
  auto it = States().find(target.Id());
  return it == States().end() ? none : it->second.dirty;
}

const RenderStats& Rasterizer::LastStats() { return lastStats; }

void Rasterizer::ClearCaches() { SourceCache::Clear(); }

size_t Rasterizer::CacheBytes() { return SourceCache::Bytes(); }

// ---- shader context ----

void ShaderContext::DrawDefault(const TexturePtr& source, const Color& tint) const {
  Rasterizer::DrawQuadDefault(target, quad, clipBox, source ? source.get() : quad.texture.get(), tint);
}

void ShaderContext::Shade(const std::function<Color(Vector2 uv)>& fragment) const {
  if (!QuadIsFinite(quad) || !fragment) return;
  const int W = target.Width(), H = target.Height();
  RectInt box = Intersect(clipBox, Rasterizer::QuadBounds(quad, W, H));
  if (Empty(box)) return;
  const Affine2D& A = quad.transform;
  const double det = double(A.a) * A.d - double(A.b) * A.c;
  if (std::fabs(det) < 1e-12) return;
  int cx0, cx1, cy0, cy1;
  CentreSpan(quad.clip.x0, quad.clip.x1, W, cx0, cx1);
  CentreSpan(quad.clip.y0, quad.clip.y1, H, cy0, cy1);
  box = Intersect(box, {cx0, cy0, cx1 - cx0, cy1 - cy0});
  const Rect& l = quad.local;
  for (int y = box.y; y < box.y + box.height; ++y) {
    uint32_t* row = target.Pixels() + static_cast<size_t>(H - 1 - y) * W;
    for (int x = box.x; x < box.x + box.width; ++x) {
      const double px = x + 0.5 - A.tx, py = y + 0.5 - A.ty;
      const double lx = (A.d * px - A.c * py) / det, ly = (-A.b * px + A.a * py) / det;
      const double s = (lx - l.x) / l.width, t = (ly - l.y) / l.height;
      if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
      Color c = fragment({float(s), float(t)}) * Color(1, 1, 1, 1);
      c.a *= Mathf::Clamp01(quad.tint.a);
      const uint32_t src = PremultiplyWord(c.ToColor32());
      const uint32_t inv = 255 - (src >> 24), d = row[x];
      auto ch = [&](int sh) { return std::min<uint32_t>(255, ((src >> sh) & 255) + Mul255((d >> sh) & 255, inv)); };
      row[x] = (ch(24) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
    }
  }
}

namespace {
// Bilinear (or nearest) sampling of a w x h image through `fetch(x, y)` (straight colour) at
// pixel position (fx, fy) counted from the bottom-left corner; edges clamp.
template <class Fetch>
Color Filtered(int w, int h, double fx, double fy, FilterMode filter, const Fetch& fetch) {
  auto clampX = [&](long v) { return int(std::clamp<long>(v, 0, w - 1)); };
  auto clampY = [&](long v) { return int(std::clamp<long>(v, 0, h - 1)); };
  if (filter == FilterMode::Point) return fetch(clampX(long(std::floor(fx))), clampY(long(std::floor(fy))));
  const double gx = fx - 0.5, gy = fy - 0.5;
  const long x0 = long(std::floor(gx)), y0 = long(std::floor(gy));
  const float tx = float(gx - double(x0)), ty = float(gy - double(y0));
  // Premultiplied weighting, so that clear texels do not bleed their colour.
  auto pm = [](Color c) { return Color(c.r * c.a, c.g * c.a, c.b * c.a, c.a); };
  const Color c00 = pm(fetch(clampX(x0), clampY(y0))), c10 = pm(fetch(clampX(x0 + 1), clampY(y0)));
  const Color c01 = pm(fetch(clampX(x0), clampY(y0 + 1))), c11 = pm(fetch(clampX(x0 + 1), clampY(y0 + 1)));
  const Color bottom = c00 * (1 - tx) + c10 * tx, top = c01 * (1 - tx) + c11 * tx;
  Color c = bottom * (1 - ty) + top * ty;
  if (c.a > 0) {
    c.r /= c.a;
    c.g /= c.a;
    c.b /= c.a;
  }
  return c;
}
}  // namespace

Color ShaderContext::Sample(const Texture& texture, Vector2 uv, FilterMode filter, Vector4 st) {
  const int w = texture.Width(), h = texture.Height();
  if (w <= 0 || h <= 0) return Color::Clear();
  double u = double(uv.x) * st.x + st.z, v = double(uv.y) * st.y + st.w;
  if (!std::isfinite(u) || !std::isfinite(v)) return Color::Clear();
  u -= std::floor(u);
  v -= std::floor(v);
  return Filtered(w, h, u * w, v * h, filter, [&](int x, int y) { return texture.GetPixel(x, y); });
}

Color ShaderContext::SampleSource(Vector2 uv) const {
  const Rect& r = quad.uv;
  const double fx = r.x + double(uv.x) * r.width, fy = r.y + double(uv.y) * r.height;
  if (quad.renderTexture) {
    const RenderTarget& src = *quad.renderTexture;
    if (src.Width() <= 0 || src.Height() <= 0) return Color::Clear();
    return Filtered(src.Width(), src.Height(), fx, fy, quad.filter,
                    [&](int x, int y) { return Color::FromColor32(src.GetPixel32(x, y)); });
  }
  if (!quad.texture || quad.texture->Empty()) return Color::Clear();
  const Texture& t = *quad.texture;
  return Filtered(t.Width(), t.Height(), fx, fy, quad.filter, [&](int x, int y) { return t.GetPixel(x, y); });
}

}  // namespace tailor
