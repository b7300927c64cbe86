#pragma once
// Conversions between straight RGBA (textures) and premultiplied 0xAARRGGBB words (the
// compositor's format). Internal to engine/graphics.
#include <cstdint>

#include "engine/graphics/Color.h"

namespace tailor {

inline uint32_t Mul255(uint32_t c, uint32_t a) {  // round(c * a / 255), exact for 8-bit inputs
  const uint32_t t = c * a + 128;
  return (t + (t >> 8)) >> 8;
}

inline uint32_t PremultiplyWord(Color32 c) {
  const uint32_t a = c.a;
  return (a << 24) | (Mul255(c.r, a) << 16) | (Mul255(c.g, a) << 8) | Mul255(c.b, a);
}

inline Color32 UnpremultiplyWord(uint32_t w) {
  const uint32_t a = w >> 24;
  if (a == 0) return {0, 0, 0, 0};
  if (a == 255)
    return {static_cast<uint8_t>(w >> 16), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w), 255};
  auto un = [a](uint32_t c) {
    const uint32_t v = (c * 255 + a / 2) / a;
    return static_cast<uint8_t>(v > 255 ? 255 : v);
  };
  return {un((w >> 16) & 255), un((w >> 8) & 255), un(w & 255), static_cast<uint8_t>(a)};
}

// Row conversions (n pixels); the loops are written so that gcc vectorises them.
void PremultiplyRow(const Color32* src, uint32_t* dst, int n);
// Multiplies the colour channels of premultiplied words by a tint (0..255; alpha unchanged).
void TintPremultipliedRow(const uint32_t* src, uint32_t* dst, int n, uint32_t tr, uint32_t tg, uint32_t tb);
bool AllOpaque(const uint32_t* words, size_t n);
// Swaps the first and third byte of each word (src may equal dst): 0xAABBGGRR <-> 0xAARRGGBB.
void SwapRedBlueRow(const uint32_t* src, uint32_t* dst, int n);
void AlphaRow(const Color32* src, uint8_t* dst, int n);
void UnpremultiplyRow(const uint32_t* src, Color32* dst, int n);

}  // namespace tailor
