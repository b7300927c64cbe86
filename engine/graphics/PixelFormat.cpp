#include "engine/graphics/PixelFormat.h"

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

void UnpremultiplyRow(const uint32_t* src, Color32* dst, int n) {
  for (int i = 0; i < n; ++i) dst[i] = UnpremultiplyWord(src[i]);
}

}  // namespace tailor
