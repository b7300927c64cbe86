#include "engine/graphics/PixelFormat.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "RGBA bytes are read as one little-endian word");

namespace tailor {

void PremultiplyRow(const Color32* src, uint32_t* dst, int n) {
  for (int i = 0; i < n; ++i) {
    const uint32_t a = src[i].a;
    dst[i] = (a << 24) | (Mul255(src[i].r, a) << 16) | (Mul255(src[i].g, a) << 8) | Mul255(src[i].b, a);
  }
}

// Tint channels are 0..255 and multiply the colour before premultiplying.
void PremultiplyTintRow(const Color32* src, uint32_t* dst, int n, uint32_t tr, uint32_t tg, uint32_t tb) {
  for (int i = 0; i < n; ++i) {
    const uint32_t a = src[i].a;
    const uint32_t r = Mul255(Mul255(src[i].r, tr), a);
    const uint32_t g = Mul255(Mul255(src[i].g, tg), a);
    const uint32_t b = Mul255(Mul255(src[i].b, tb), a);
    dst[i] = (a << 24) | (r << 16) | (g << 8) | b;
  }
}

void AlphaRow(const Color32* src, uint8_t* dst, int n) {
  for (int i = 0; i < n; ++i) dst[i] = src[i].a;
}

namespace {
// Opaque ARGB word to RGBA bytes in memory (r lowest), as one word.
inline uint32_t OpaqueToRgbaWord(uint32_t w) { return ((w >> 16) & 0xFFu) | (w & 0xFF00u) | ((w & 0xFFu) << 16) | 0xFF000000u; }
}  // namespace

void UnpremultiplyRow(const uint32_t* src, Color32* dst, int n) {
  // Most read-back pixels are opaque: blocks of them need no division and vectorize.
  constexpr int kBlock = 8;
  int i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    uint32_t allAlpha = 0xFF000000u;
    for (int k = 0; k < kBlock; ++k) allAlpha &= src[i + k];
    if ((allAlpha & 0xFF000000u) == 0xFF000000u) {
      uint32_t words[kBlock];
      for (int k = 0; k < kBlock; ++k) words[k] = OpaqueToRgbaWord(src[i + k]);
      std::memcpy(static_cast<void*>(dst + i), words, sizeof(words));
    } else {
      for (int k = 0; k < kBlock; ++k) dst[i + k] = UnpremultiplyWord(src[i + k]);
    }
  }
  for (; i < n; ++i) dst[i] = UnpremultiplyWord(src[i]);
}

}  // namespace tailor
