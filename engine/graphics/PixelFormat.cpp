// The row loops are the conversions run on every texture change; they are written on whole
// 32-bit words (two channels per multiply) so that they vectorise, and this file asks for the
// vectoriser's normal cost model, which -O2 does not use.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif

// The hottest loops also get an AVX2 clone, picked at load time on CPUs that have it: twice the
// pixels per instruction, and the baseline build stays runnable everywhere.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define TAILOR_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TAILOR_VECTOR_CLONES
#endif

#include "engine/graphics/PixelFormat.h"

#include <cstring>

namespace tailor {
namespace {

// Two 8-bit channels in the low bytes of each 16-bit half, times a (0..255), rounded as Mul255.
inline uint32_t Mul2(uint32_t pair, uint32_t a) {
  uint32_t t = pair * a + 0x00800080u;
  return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

}  // namespace

// Bytes r, g, b, a <-> 0xAARRGGBB for opaque pixels: the same swap of the first and third byte
// either way.
inline uint32_t SwapRedBlue(uint32_t w) { return ((w >> 16) & 0xFFu) | (w & 0xFF00FF00u) | ((w & 0xFFu) << 16); }

TAILOR_VECTOR_CLONES void PremultiplyRow(const Color32* src, uint32_t* dst, int n) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(src);
  // Most pictures are opaque: premultiplying them changes nothing but the byte order.
  uint32_t all = 0xFF000000u;
  for (int i = 0; i < n; ++i) {
    uint32_t w;
    std::memcpy(&w, bytes + 4 * i, 4);
    all &= w;
  }
  if (n > 0 && (all & 0xFF000000u) == 0xFF000000u) {
    for (int i = 0; i < n; ++i) {
      uint32_t w;
      std::memcpy(&w, bytes + 4 * i, 4);
      dst[i] = SwapRedBlue(w);
    }
    return;
  }
  for (int i = 0; i < n; ++i) {
    uint32_t w;  // bytes r, g, b, a -> 0xAABBGGRR
    std::memcpy(&w, bytes + 4 * i, 4);
    const uint32_t a = w >> 24;
    const uint32_t rb = Mul2(w & 0x00FF00FFu, a);         // r in bits 0..7, b in 16..23
    const uint32_t g = Mul2((w >> 8) & 0x000000FFu, a);   // g in bits 0..7
    dst[i] = (a << 24) | ((rb & 0xFFu) << 16) | (g << 8) | (rb >> 16);
  }
}

void TintPremultipliedRow(const uint32_t* src, uint32_t* dst, int n, uint32_t tr, uint32_t tg, uint32_t tb) {
  for (int i = 0; i < n; ++i) {
    const uint32_t w = src[i];
    dst[i] = (w & 0xFF000000u) | (Mul255((w >> 16) & 255, tr) << 16) | (Mul255((w >> 8) & 255, tg) << 8) |
             Mul255(w & 255, tb);
  }
}

void AlphaRow(const Color32* src, uint8_t* dst, int n) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(src);
  for (int i = 0; i < n; ++i) dst[i] = bytes[4 * i + 3];
}

TAILOR_VECTOR_CLONES bool AllOpaque(const uint32_t* words, size_t n) {
  uint32_t all = 0xFF000000u;
  for (size_t i = 0; i < n; ++i) all &= words[i];
  return all == 0xFF000000u;
}

TAILOR_VECTOR_CLONES void SwapRedBlueRow(const uint32_t* src, uint32_t* dst, int n) {
  // Written per byte, each loop becomes one byte shuffle per vector; in place, all four bytes are
  // read before any is written, so that the vectoriser needs no overlap check.
  if (src == dst) {
    uint8_t* p = reinterpret_cast<uint8_t*>(dst);
    for (int i = 0; i < n; ++i) {
      const uint8_t r = p[4 * i], g = p[4 * i + 1], b = p[4 * i + 2], a = p[4 * i + 3];
      p[4 * i] = b;
      p[4 * i + 1] = g;
      p[4 * i + 2] = r;
      p[4 * i + 3] = a;
    }
    return;
  }
  const uint8_t* s = reinterpret_cast<const uint8_t*>(src);
  uint8_t* d = reinterpret_cast<uint8_t*>(dst);
  for (int i = 0; i < n; ++i) {
    d[4 * i] = s[4 * i + 2];
    d[4 * i + 1] = s[4 * i + 1];
    d[4 * i + 2] = s[4 * i];
    d[4 * i + 3] = s[4 * i + 3];
  }
}

TAILOR_VECTOR_CLONES void UnpremultiplyRow(const uint32_t* src, Color32* dst, int n) {
  // Read-back rows are mostly opaque: then it is a byte swizzle, with no divisions, that
  // vectorises (0xAARRGGBB -> bytes r, g, b, a). Swizzle and check in one pass; a row that turns
  // out translucent is redone below.
  uint8_t* d = reinterpret_cast<uint8_t*>(dst);
  const uint8_t* s = reinterpret_cast<const uint8_t*>(src);
  uint8_t all = 255;
  for (int i = 0; i < n; ++i) {
    d[4 * i] = s[4 * i + 2];
    d[4 * i + 1] = s[4 * i + 1];
    d[4 * i + 2] = s[4 * i];
    d[4 * i + 3] = s[4 * i + 3];
    all &= s[4 * i + 3];
  }
  if (all == 255) return;
  for (int i = 0; i < n; ++i) dst[i] = UnpremultiplyWord(src[i]);
}

}  // namespace tailor
