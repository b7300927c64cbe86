#include "engine/graphics/Rasterizer3D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Log.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/PixelFormat.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Texture.h"

// The vector helpers return 32-byte vectors, which AVX and non-AVX code return differently; they
// are always inlined, so each copy of the kernel compiles them for its own instruction set and no
// such call exists (the compiler's note about it, emitted at the end of the file, is off here).
#pragma GCC diagnostic ignored "-Wpsabi"
#define VECTOR_HELPER [[gnu::always_inline]] inline

namespace tailor {

namespace {

Render3DStats g_stats;

// A texture as premultiplied 0xAARRGGBB words, rows bottom-up like the texture, with its last
// column and row repeated once more (so that a bilinear fetch never needs clamping: the repeat
// gets weight 0 at the edge, giving what a clamp gives), kept while the
// texture's identity and version hold. A handful of entries: a frame uses three materials.
struct TexCache {
  uint64_t id = 0, version = 0, lastUse = 0;
  int width = 0, height = 0;
  int stride = 0;  // width + 1
  std::vector<uint32_t> words;
};

void Convert(const Texture& t, TexCache& e) {
  e.width = t.Width();
  e.height = t.Height();
  e.stride = e.width + 1;
  e.words.resize(static_cast<size_t>(e.stride) * (e.height + 1));
  for (int y = 0; y < e.height; ++y) {
    uint32_t* row = e.words.data() + static_cast<size_t>(y) * e.stride;
    PremultiplyRow(t.Row(y), row, e.width);
    row[e.width] = row[e.width - 1];
  }
  std::copy_n(e.words.data() + static_cast<size_t>(e.height - 1) * e.stride, e.stride,
              e.words.data() + static_cast<size_t>(e.height) * e.stride);
}
constexpr size_t kCacheEntries = 8;
std::vector<TexCache>& Cache() {
  static auto* c = new std::vector<TexCache>;  // never destroyed: textures may outlive statics
  return *c;
}
uint64_t g_useClock = 0;

const TexCache* Converted(const Texture& t) {
  auto& cache = Cache();
  ++g_useClock;
  for (TexCache& e : cache)
    if (e.id == t.Id()) {
      if (e.version != t.Version() || e.width != t.Width() || e.height != t.Height()) {
        e.version = t.Version();
        Convert(t, e);
      }
      e.lastUse = g_useClock;
      return &e;
    }
  if (cache.size() >= kCacheEntries)
    cache.erase(std::min_element(cache.begin(), cache.end(),
                                 [](const TexCache& a, const TexCache& b) { return a.lastUse < b.lastUse; }));
  TexCache e;
  e.id = t.Id();
  e.version = t.Version();
  e.lastUse = g_useClock;
  Convert(t, e);
  cache.push_back(std::move(e));
  return &cache.back();
}

// A vertex in clip space with the attributes that are interpolated: texture position in texel
// units (s, t).
struct ClipVertex {
  glm::vec4 pos;
  float s, t;
};

// A vertex on the screen: pixel position (bottom-left origin), depth z/w, 1/w and the
// attributes over w (all four vary linearly across the screen).
struct ScreenVertex {
  float x, y, z, iw, sw, tw;
};

// Everything one triangle's pixels need.
struct Surface {
  const TexCache* tex = nullptr;
  uint32_t shade[3] = {256, 256, 256};  // r, g, b multipliers, 256 = 1
  uint32_t base[4] = {0, 0, 0, 0};      // premultiplied colour a, r, g, b
  uint32_t solid = 0;                   // the lit colour when there is no texture
};

inline uint32_t Lerp2(uint32_t a, uint32_t b, uint32_t f) {
  // Two channels per mask, weights out of 256: no lane overflows 16 bits.
  const uint32_t g = 256 - f;
  const uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  const uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  return rb | (ag << 8);
}

// The colour channels of a premultiplied word times the light.
inline uint32_t Lit(uint32_t a, uint32_t r, uint32_t g, uint32_t b, const Surface& s) {
  r = (r * s.shade[0]) >> 8;
  g = (g * s.shade[1]) >> 8;
  b = (b * s.shade[2]) >> 8;
  return a << 24 | r << 16 | g << 8 | b;
}

// A texel laid over the surface's colour, lit.
inline uint32_t Shaded(uint32_t p, const Surface& s) {
  uint32_t a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
  if (a != 255) {
    const uint32_t inv = 255 - a;
    a += Mul255(s.base[0], inv);
    r += Mul255(s.base[1], inv);
    g += Mul255(s.base[2], inv);
    b += Mul255(s.base[3], inv);
  }
  return Lit(a, r, g, b, s);
}

struct Frame {
  uint32_t* pixels;
  float* depth;
  int width, height;
  int* spanMin;  // per stored row (top first): the columns drawn this frame
  int* spanMax;
};

// What a target keeps between frames: its depth buffer and, per row, the columns the last frame
// drew, so that the next frame clears only those. The rest still holds the clear colour and no
// depth, as long as nothing else wrote to the target (its version is ours) and the clear colour
// is the same; otherwise the whole target is cleared.
struct TargetState {
  uint64_t id = 0, version = 0, lastUse = 0;
  uint32_t clearWord = 0;
  int width = 0, height = 0;
  std::vector<float> depth;
  std::vector<int> spanMin, spanMax;
};
constexpr size_t kTargetStates = 4;
std::vector<TargetState>& TargetStates() {
  static auto* v = new std::vector<TargetState>;
  return *v;
}

TargetState& StateFor(const RenderTarget& target) {
  auto& states = TargetStates();
  ++g_useClock;
  for (TargetState& st : states)
    if (st.id == target.Id()) {
      st.lastUse = g_useClock;
      return st;
    }
  if (states.size() >= kTargetStates)
    states.erase(std::min_element(states.begin(), states.end(),
                                  [](const TargetState& a, const TargetState& b) { return a.lastUse < b.lastUse; }));
  states.push_back({});
  states.back().id = target.Id();
  states.back().lastUse = g_useClock;
  return states.back();
}

// Where the edge from p to q (p.y < q.y) crosses the row centre yc. Computed from the lower
// end, so two triangles sharing the edge get the same value to the bit and the pixel-centre
// rule below gives each pixel to exactly one of them.
inline float EdgeX(const ScreenVertex& p, const ScreenVertex& q, float yc) {
  return p.x + (yc - p.y) * ((q.x - p.x) / (q.y - p.y));
}

// The bilinear texel at (s, t) in texel units (clamped to the texture).
inline uint32_t Bilinear(const TexCache& tex, float s, float t, float sMax, float tMax) {
  // Written so that a NaN (1/w rounding to nothing at a far edge) clamps to 0 like a negative.
  s = s >= 0.0f ? (s <= sMax ? s : sMax) : 0.0f;
  t = t >= 0.0f ? (t <= tMax ? t : tMax) : 0.0f;
  const int si = static_cast<int>(s * 256.0f), ti = static_cast<int>(t * 256.0f);
  const int ix = si >> 8, iy = ti >> 8;
  const uint32_t fx = static_cast<uint32_t>(si & 255), fy = static_cast<uint32_t>(ti & 255);
  const uint32_t* r0 = tex.words.data() + static_cast<size_t>(iy) * static_cast<size_t>(tex.stride);
  const uint32_t* r1 = r0 + tex.stride;
  return Lerp2(Lerp2(r0[ix], r0[ix + 1], fx), Lerp2(r1[ix], r1[ix + 1], fx), fy);
}

// Eight pixels at a time with the compiler's portable vector types (AVX2, or pairs of SSE2 or
// NEON registers). Every step is the scalar path's arithmetic lane by lane, so both give the
// same pixels: colour channels are 16-bit lanes, four pixels to a vector, with the same rounding.
constexpr int kLanes = 8;
using FV = float __attribute__((vector_size(32)));
using IV = int32_t __attribute__((vector_size(32)));
using UV = uint32_t __attribute__((vector_size(32)));
using U16V = uint16_t __attribute__((vector_size(32)));
using U8V = uint8_t __attribute__((vector_size(32)));

// Vector casts reinterpret the bits.
VECTOR_HELPER U16V Low16(const UV& p) {
  const U8V b = (U8V)p;
  return __builtin_convertvector(
      __builtin_shufflevector(b, b, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), U16V);
}
VECTOR_HELPER U16V High16(const UV& p) {
  const U8V b = (U8V)p;
  return __builtin_convertvector(
      __builtin_shufflevector(b, b, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31), U16V);
}
VECTOR_HELPER UV Pack(const U16V& lo, const U16V& hi) {
  const U8V l = (U8V)lo, h = (U8V)hi;
  const U8V r = __builtin_shufflevector(l, h, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36,
                                        38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62);
  return (UV)r;
}
VECTOR_HELPER U16V Lerp16(const U16V& a, const U16V& b, const U16V& f) { return (a * (256 - f) + b * f) >> 8; }
// The weights of pixels 0..3 (or 4..7) spread over their four channels.
VECTOR_HELPER U16V SpreadLow(const U16V& w) { return __builtin_shufflevector(w, w, 0, 0, 0, 0, 2, 2, 2, 2, 4, 4, 4, 4, 6, 6, 6, 6); }
VECTOR_HELPER U16V SpreadHigh(const U16V& w) {
  return __builtin_shufflevector(w, w, 8, 8, 8, 8, 10, 10, 10, 10, 12, 12, 12, 12, 14, 14, 14, 14);
}

// Texel over the surface colour, then lit: four pixels in 16-bit lanes (b, g, r, a each).
VECTOR_HELPER U16V Shade16(const U16V& p, const U16V& base, const U16V& shade) {
  const U16V inv = 255 - __builtin_shufflevector(p, p, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
  const U16V t = base * inv + 128;
  return ((p + ((t + (t >> 8)) >> 8)) * shade) >> 8;
}

// Fills the pixels whose centres lie inside the triangle: rows with yc in [ymin, ymax), columns
// with xc in [xl, xr). The triangle is counter-clockwise (front-facing). Attributes are worked
// out per pixel from the span's start, not summed step by step, so the four-pixel and the
// one-pixel paths agree to the bit.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
[[gnu::noinline, gnu::target_clones("avx2", "default")]]
#endif
void DrawTriangle(const Frame& f, ScreenVertex a, ScreenVertex b, ScreenVertex c, const Surface& surf,
                  int64_t& written) {
  const float area2 = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  if (!(area2 > 0)) return;
  // Screen-space gradients of the attributes (linear in x and y once divided by w).
  const float e1x = b.x - a.x, e1y = b.y - a.y, e2x = c.x - a.x, e2y = c.y - a.y;
  auto ddx = [&](float fa, float fb, float fc) { return ((fb - fa) * e2y - (fc - fa) * e1y) / area2; };
  auto ddy = [&](float fa, float fb, float fc) { return ((fc - fa) * e1x - (fb - fa) * e2x) / area2; };
  const float dzdx = ddx(a.z, b.z, c.z), dzdy = ddy(a.z, b.z, c.z);
  const float diwdx = ddx(a.iw, b.iw, c.iw), diwdy = ddy(a.iw, b.iw, c.iw);
  const float dswdx = ddx(a.sw, b.sw, c.sw), dswdy = ddy(a.sw, b.sw, c.sw);
  const float dtwdx = ddx(a.tw, b.tw, c.tw), dtwdy = ddy(a.tw, b.tw, c.tw);
  const ScreenVertex origin = a;

  if (b.y < a.y) std::swap(a, b);
  if (c.y < a.y) std::swap(a, c);
  if (c.y < b.y) std::swap(b, c);
  // Clamped as floats: a vertex close to the eye lies far outside, beyond what an int holds.
  auto pixel = [](float v, int limit) { return static_cast<int>(std::clamp(std::ceil(v - 0.5f), 0.0f, static_cast<float>(limit))); };
  const int y0 = pixel(a.y, f.height), y1 = pixel(c.y, f.height);
  const TexCache* tex = surf.tex;
  const float sMax = tex ? static_cast<float>(tex->width - 1) : 0, tMax = tex ? static_cast<float>(tex->height - 1) : 0;
  const uint32_t* texels = tex ? tex->words.data() : nullptr;
  const int stride = tex ? tex->stride : 0;
  // Per-pixel constants in lane form: b, g, r, a for four pixels.
  U16V base, shade;
  for (int i = 0; i < 16; i += 4) {
    for (int ch = 0; ch < 3; ++ch) {
      base[i + ch] = static_cast<uint16_t>(surf.base[3 - ch]);
      shade[i + ch] = static_cast<uint16_t>(surf.shade[2 - ch]);
    }
    base[i + 3] = static_cast<uint16_t>(surf.base[0]);
    shade[i + 3] = 256;
  }
  const FV lanes = {0, 1, 2, 3, 4, 5, 6, 7};
  for (int y = y0; y < y1; ++y) {
    const float yc = static_cast<float>(y) + 0.5f;
    const float xLong = EdgeX(a, c, yc);
    const float xShort = yc < b.y ? EdgeX(a, b, yc) : EdgeX(b, c, yc);
    const float xl = std::min(xLong, xShort), xr = std::max(xLong, xShort);
    const int x0 = pixel(xl, f.width), x1 = pixel(xr, f.width);
    if (x0 >= x1) continue;
    const int stored = f.height - 1 - y;
    f.spanMin[stored] = std::min(f.spanMin[stored], x0);
    f.spanMax[stored] = std::max(f.spanMax[stored], x1);
    const float dx = static_cast<float>(x0) + 0.5f - origin.x, dy = yc - origin.y;
    const float z0 = origin.z + dzdx * dx + dzdy * dy;
    const float iw0 = origin.iw + diwdx * dx + diwdy * dy;
    const float sw0 = origin.sw + dswdx * dx + dswdy * dy;
    const float tw0 = origin.tw + dtwdx * dx + dtwdy * dy;
    const size_t row = static_cast<size_t>(f.height - 1 - y) * static_cast<size_t>(f.width);
    uint32_t* dst = f.pixels + row;
    float* zb = f.depth + row;
    int x = x0;
    // Whole groups of eight, and the span's last few pixels as a group whose extra lanes are
    // masked off (they read and write back what is there), unless the row ends first.
    const float count = static_cast<float>(x1 - x0);
    for (; x < x1 && x + kLanes <= f.width; x += kLanes) {
      const FV k = static_cast<float>(x - x0) + lanes;
      const FV z = z0 + dzdx * k;
      FV depth;
      std::memcpy(&depth, zb + x, sizeof depth);
      // The nearer surface wins; on a tie, the one drawn first.
      const IV nearer = (z < depth) & (k < count);
      int hits = 0;
      for (int l = 0; l < kLanes; ++l) hits -= nearer[l];
      if (hits == 0) continue;
      written += hits;
      const FV newDepth = nearer ? z : depth;
      std::memcpy(zb + x, &newDepth, sizeof newDepth);
      UV old;
      std::memcpy(&old, dst + x, sizeof old);
      UV out;
      if (!tex) {
        out = UV{} + surf.solid;
      } else {
        const FV w = 1.0f / (iw0 + diwdx * k);
        FV s = (sw0 + dswdx * k) * w, t = (tw0 + dtwdx * k) * w;
        s = s >= 0.0f ? s : 0.0f;  // NaN clamps to 0 as in the one-pixel path
        s = s <= sMax ? s : sMax;
        t = t >= 0.0f ? t : 0.0f;
        t = t <= tMax ? t : tMax;
        const IV si = __builtin_convertvector(s * 256.0f, IV), ti = __builtin_convertvector(t * 256.0f, IV);
        const IV ix = si >> 8, iy = ti >> 8;
        const IV i00 = iy * stride + ix;
        UV p00, p10, p01, p11;
        for (int l = 0; l < kLanes; ++l) {
          const uint32_t* q = texels + i00[l];
          p00[l] = q[0];
          p10[l] = q[1];
          p01[l] = q[stride];
          p11[l] = q[stride + 1];
        }
        const U16V fx = (U16V)si & 255, fy = (U16V)ti & 255;
        const U16V fxLo = SpreadLow(fx), fxHi = SpreadHigh(fx), fyLo = SpreadLow(fy), fyHi = SpreadHigh(fy);
        const U16V lo = Lerp16(Lerp16(Low16(p00), Low16(p10), fxLo), Lerp16(Low16(p01), Low16(p11), fxLo), fyLo);
        const U16V hi =
            Lerp16(Lerp16(High16(p00), High16(p10), fxHi), Lerp16(High16(p01), High16(p11), fxHi), fyHi);
        out = Pack(Shade16(lo, base, shade), Shade16(hi, base, shade));
      }
      const UV keep = (UV)nearer;
      const UV merged = (out & keep) | (old & ~keep);
      std::memcpy(dst + x, &merged, sizeof merged);
    }
    for (; x < x1; ++x) {
      const float k = static_cast<float>(x - x0);
      const float z = z0 + dzdx * k;
      if (!(z < zb[x])) continue;
      zb[x] = z;
      ++written;
      if (!tex) {
        dst[x] = surf.solid;
        continue;
      }
      const float w = 1.0f / (iw0 + diwdx * k);
      dst[x] = Shaded(Bilinear(*tex, (sw0 + dswdx * k) * w, (tw0 + dtwdx * k) * w, sMax, tMax), surf);
    }
  }
}

// Cuts the polygon to the part in front of the near plane (z >= -w).
int ClipNear(const ClipVertex* in, int n, ClipVertex* out) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const ClipVertex& p = in[i];
    const ClipVertex& q = in[(i + 1) % n];
    const float dp = p.pos.z + p.pos.w, dq = q.pos.z + q.pos.w;
    if (dp >= 0) out[m++] = p;
    if ((dp >= 0) != (dq >= 0)) {
      const float k = dp / (dp - dq);
      out[m++] = {p.pos + (q.pos - p.pos) * k, p.s + (q.s - p.s) * k, p.t + (q.t - p.t) * k};
    }
  }
  return m;
}

uint32_t ShadeChannel(float ambient, float diffuse, float lambert) {
  const float v = std::clamp(ambient + diffuse * lambert, 0.0f, 1.0f);
  return static_cast<uint32_t>(v * 256.0f + 0.5f);
}

}  // namespace

const Render3DStats& Rasterizer3D::LastStats() { return g_stats; }

void Rasterizer3D::ClearCaches() {
  Cache().clear();
  TargetStates().clear();
}

void Rasterizer3D::Render(RenderTarget& target, const glm::mat4& viewProjection, std::span<const MeshDraw3D> draws,
                          const Light3D& light, const Color& clear) {
  g_stats = {};
  const int width = target.Width(), height = target.Height();
  if (width <= 0 || height <= 0) {
    target.Clear(clear);
    return;
  }
  constexpr float kFar = std::numeric_limits<float>::infinity();  // depth is z/w
  TargetState& st = StateFor(target);
  const uint32_t clearWord = PremultiplyWord(clear.ToColor32());
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (st.width != width || st.height != height || st.version != target.Version() || st.clearWord != clearWord) {
    target.Clear(clear);
    st.width = width;
    st.height = height;
    st.clearWord = clearWord;
    st.depth.assign(n, kFar);
    st.spanMin.assign(static_cast<size_t>(height), width);
    st.spanMax.assign(static_cast<size_t>(height), 0);
  } else {
    uint32_t* px = target.Pixels();
    for (int r = 0; r < height; ++r) {
      const int a = st.spanMin[static_cast<size_t>(r)], b = st.spanMax[static_cast<size_t>(r)];
      if (a >= b) continue;
      const size_t row = static_cast<size_t>(r) * static_cast<size_t>(width);
      std::fill(px + row + a, px + row + b, clearWord);
      std::fill(st.depth.data() + row + a, st.depth.data() + row + b, kFar);
      st.spanMin[static_cast<size_t>(r)] = width;
      st.spanMax[static_cast<size_t>(r)] = 0;
    }
  }
  // Reused between frames: a steady frame allocates nothing.
  static std::vector<ClipVertex> clipped;
  const Frame frame{target.Pixels(), st.depth.data(), width, height, st.spanMin.data(), st.spanMax.data()};
  const glm::vec3 toLight = glm::length(light.direction) > 0 ? glm::normalize(light.direction) : glm::vec3(0, 0, 1);
  const float halfW = 0.5f * static_cast<float>(width), halfH = 0.5f * static_cast<float>(height);

  for (const MeshDraw3D& d : draws) {
    if (!d.mesh) continue;
    const Mesh& mesh = *d.mesh;
    if (std::string why = mesh.Check(); !why.empty()) {
      Log::Error("Rasterizer3D: mesh skipped: " + why);
      continue;
    }
    Surface surf;
    if (d.texture && !d.texture->Empty()) surf.tex = Converted(*d.texture);
    const Color32 base = d.color.ToColor32();
    const uint32_t baseWord = PremultiplyWord(base);
    surf.base[0] = baseWord >> 24;
    surf.base[1] = (baseWord >> 16) & 255;
    surf.base[2] = (baseWord >> 8) & 255;
    surf.base[3] = baseWord & 255;
    const float texW = surf.tex ? static_cast<float>(surf.tex->width) : 0;
    const float texH = surf.tex ? static_cast<float>(surf.tex->height) : 0;

    const glm::mat4 mvp = viewProjection * d.model;
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
    clipped.resize(mesh.positions.size());
    for (size_t i = 0; i < mesh.positions.size(); ++i)
      // Texel centres sit at half-integers: s = u * width - 0.5 puts uv 0..1 edge to edge.
      clipped[i] = {mvp * glm::vec4(mesh.positions[i], 1.0f), mesh.uvs[i].x * texW - 0.5f, mesh.uvs[i].y * texH - 0.5f};

    for (size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
      const uint32_t i0 = mesh.indices[k], i1 = mesh.indices[k + 1], i2 = mesh.indices[k + 2];
      ClipVertex poly[4] = {clipped[i0], clipped[i1], clipped[i2]};
      ClipVertex cut[4];
      int n = 3;
      const ClipVertex* verts = poly;
      if (poly[0].pos.z < -poly[0].pos.w || poly[1].pos.z < -poly[1].pos.w || poly[2].pos.z < -poly[2].pos.w) {
        n = ClipNear(poly, 3, cut);
        verts = cut;
      }
      if (n < 3) {
        ++g_stats.trianglesCulled;
        continue;
      }
      ScreenVertex sv[4];
      bool finite = true;
      for (int v = 0; v < n; ++v) {
        const glm::vec4& p = verts[v].pos;
        const float iw = p.w > 0 ? 1.0f / p.w : 0.0f;
        sv[v] = {(p.x * iw + 1.0f) * halfW, (p.y * iw + 1.0f) * halfH, p.z * iw, iw, verts[v].s * iw, verts[v].t * iw};
        finite = finite && iw > 0 && std::isfinite(sv[v].x) && std::isfinite(sv[v].y);
      }
      if (!finite) {
        ++g_stats.trianglesCulled;
        continue;
      }
      // Clipping keeps the winding, so the first three corners tell the facing.
      const float area2 = (sv[1].x - sv[0].x) * (sv[2].y - sv[0].y) - (sv[2].x - sv[0].x) * (sv[1].y - sv[0].y);
      if (!(area2 > 0)) {
        ++g_stats.trianglesCulled;
        continue;
      }
      const glm::vec3 nsum = mesh.normals[i0] + mesh.normals[i1] + mesh.normals[i2];
      const glm::vec3 nw = normalMatrix * nsum;
      const float len = glm::length(nw);
      const float lambert = len > 0 ? std::max(0.0f, glm::dot(nw / len, toLight)) : 0.0f;
      surf.shade[0] = ShadeChannel(light.ambient.r, light.diffuse.r, lambert);
      surf.shade[1] = ShadeChannel(light.ambient.g, light.diffuse.g, lambert);
      surf.shade[2] = ShadeChannel(light.ambient.b, light.diffuse.b, lambert);
      if (!surf.tex) surf.solid = Lit(surf.base[0], surf.base[1], surf.base[2], surf.base[3], surf);
      for (int v = 1; v + 1 < n; ++v) {
        ++g_stats.trianglesDrawn;
        DrawTriangle(frame, sv[0], sv[v], sv[v + 1], surf, g_stats.pixelsWritten);
      }
    }
  }
  target.MarkChanged();
  st.version = target.Version();
}

}  // namespace tailor
