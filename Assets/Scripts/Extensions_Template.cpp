// The clothing template: composition of the 585 x 559 image from face images, and the size
// markers of a design's mask. Part of Extensions.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "Scripts/Extensions.h"
#include "engine/core/Log.h"

namespace tailor {

namespace {

static_assert(std::endian::native == std::endian::little, "pixel words assume RGBA byte order in memory");
static_assert(sizeof(Color32) == 4);

// A pixel as one word (r in the low byte), so that the face kernels are compares and selects the
// compiler turns into vector code. may_alias: the words are read through Color32 arrays.
using Word = uint32_t __attribute__((may_alias));

constexpr Word Pack(Color32 c) {
  return static_cast<Word>(c.r) | static_cast<Word>(c.g) << 8 | static_cast<Word>(c.b) << 16 |
         static_cast<Word>(c.a) << 24;
}

// Mask colours. The colour match of two 8-bit colours is equality.
constexpr Word kMaskGreen = Pack({0, 255, 0, 255});
constexpr Word kMaskBlue = Pack({0, 0, 255, 255});
constexpr Word kLimbTopCleared = Pack({255, 255, 255, 0});  // (1, 1, 1, 0)

Word PackColor(Color c) { return Pack(c.ToColor32()); }

struct Constants {
  Word clear92 = PackColor({0.92f, 0.92f, 0.92f, 0});
  Word clear95 = PackColor({0.95f, 0.95f, 0.95f, 0});
  Word grey92 = PackColor({0.92f, 0.92f, 0.92f, 1});
  Word alpha04 = static_cast<Word>(ToByte(0.4f)) << 24;
};
const Constants& K() {
  static const Constants k;
  return k;
}

// The preview's half-covered rule, mean with (0.92, 0.92, 0.92, 1) then rounded, on bytes:
// ToByte((s / 255 + 0.92) / 2) == (s + 235) >> 1 and ToByte((a / 255 + 1) / 2) == (a + 256) >> 1
// for every byte value (a unit test checks this against the float rule). No byte carries into
// the next: the largest sums are 245 and 255.
inline Word BlendPreview(Word s) { return ((s >> 1) & 0x7F7F7F7Fu) + (s & 0x00010101u) + 0x80757575u; }

// One row of a masked face: the slot's pixels with the mask applied. Row kernels take restrict
// parameters (and stay out of line so that the compiler keeps that knowledge), and their width is
// a template parameter, so the loops have no aliasing checks and a fixed trip count: they
// vectorize fully.
template <int W, bool kAlphaMode>
[[gnu::noinline]] void MaskedRow(Word* __restrict dst, const Word* __restrict src, const Word* __restrict m,
                                 Word clear, Word alpha04) {
  for (int i = 0; i < W; ++i) {
    const Word s = src[i];
    const Word half = kAlphaMode ? ((s & 0x00FFFFFFu) | alpha04) : BlendPreview(s);
    const Word covered = m[i] == kMaskBlue ? half : s;
    dst[i] = m[i] == kMaskGreen ? clear : covered;
  }
}

// Limb tops: green mask pixels take the clear colour; the others keep the block, which is the
// slot's pixels or, when the probe pixel is green, (1, 1, 1, 0). There is no half-covered rule.
template <int W>
[[gnu::noinline]] void TopRow(Word* __restrict dst, const Word* __restrict src, const Word* __restrict m, Word clear,
                              bool probeGreen) {
  // Bit masks rather than a branch on probeGreen inside the loop, which would keep it scalar.
  const Word keep = probeGreen ? 0u : ~0u;
  const Word cleared = kLimbTopCleared & ~keep;
  for (int i = 0; i < W; ++i) {
    const Word block = (src[i] & keep) | cleared;
    dst[i] = m[i] == kMaskGreen ? clear : block;
  }
}

Word* RowWords(Texture& t, int x, int y) { return reinterpret_cast<Word*>(t.Row(y) + x); }
const Word* RowWords(const Texture& t, int x, int y) { return reinterpret_cast<const Word*>(t.Row(y) + x); }

template <int W, bool kAlphaMode>
void MaskedRows(Texture& result, const Texture& slot, int sx, int sy, const Texture& mask, int fx, int fy,
                int height, Word clear, Word alpha04) {
  for (int r = 0; r < height; ++r)
    MaskedRow<W, kAlphaMode>(RowWords(result, fx, fy + r), RowWords(slot, sx, sy + r), RowWords(mask, fx, fy + r),
                             clear, alpha04);
}

template <int W>
void TopRows(Texture& result, const Texture& slot, int sx, int sy, const Texture& mask, int fx, int fy,
             int height, Word clear, bool probeGreen) {
  for (int r = 0; r < height; ++r)
    TopRow<W>(RowWords(result, fx, fy + r), RowWords(slot, sx, sy + r), RowWords(mask, fx, fy + r), clear,
              probeGreen);
}

struct Composer {
  Texture& result;
  const std::vector<TexturePtr>& slots;
  const Texture* mask;  // null: no masking
  bool alphaMode;

  // Copies slot (sx, sy, w, h) onto the face at (fx, fy) and masks it with `clear`.
  void Face(int slotIndex, int sx, int sy, int fx, int fy, int w, int h, Word clear) {
    const Texture& slot = *slots[static_cast<size_t>(slotIndex)];
    if (mask == nullptr) {
      for (int r = 0; r < h; ++r) std::memcpy(result.Row(fy + r) + fx, slot.Row(sy + r) + sx, w * sizeof(Color32));
      return;
    }
    const Word a = K().alpha04;
    if (w == 128) {
      alphaMode ? MaskedRows<128, true>(result, slot, sx, sy, *mask, fx, fy, h, clear, a)
                : MaskedRows<128, false>(result, slot, sx, sy, *mask, fx, fy, h, clear, a);
    } else {
      alphaMode ? MaskedRows<64, true>(result, slot, sx, sy, *mask, fx, fy, h, clear, a)
                : MaskedRows<64, false>(result, slot, sx, sy, *mask, fx, fy, h, clear, a);
    }
  }

  void Fill(int x, int y, int w, int h, Word colour) {
    for (int r = 0; r < h; ++r) {
      Word* dst = reinterpret_cast<Word*>(result.Row(y + r) + x);
      std::fill_n(dst, w, colour);
    }
  }
  // Fills a face with the result's current colour at (px, py).
  void FillWithPixel(int x, int y, int w, int h, int px, int py) {
    Fill(x, y, w, h, Pack(result.GetPixel32(px, py)));
  }

  void LimbTop(int slotIndex, int sx, int fx, int probeX, int probeY, Word clear) {
    const bool probeGreen = Pack(mask->GetPixel32(probeX, probeY)) == kMaskGreen;
    TopRows<64>(result, *slots[static_cast<size_t>(slotIndex)], sx, 64, *mask, fx, 206, 64, clear, probeGreen);
  }
};

std::string SizeText(const Texture& t) { return std::to_string(t.Width()) + " x " + std::to_string(t.Height()); }

}  // namespace

// ---- Template composition ------------------------------------------------------------------

std::string Extensions::CheckTemplateInputs(const std::vector<TexturePtr>& _originTex, const TexturePtr& _maskTexture,
                                            const TexturePtr& _mocap, bool isTShirt) {
  auto templateSized = [](const Texture& t) { return t.Width() == kTemplateWidth && t.Height() == kTemplateHeight; };
  if (!_mocap) return "no background image";
  if (!templateSized(*_mocap)) return "background is " + SizeText(*_mocap) + ", not 585 x 559";
  if (_maskTexture && !templateSized(*_maskTexture)) return "mask is " + SizeText(*_maskTexture) + ", not 585 x 559";
  // A T-shirt without a mask reads slots 0, 2 and 4 of six; every other composition all ten.
  const size_t needed = isTShirt && !_maskTexture ? 6 : 10;
  if (_originTex.size() != needed)
    return std::to_string(_originTex.size()) + " face images given, " + std::to_string(needed) + " needed";
  for (size_t i = 0; i < _originTex.size(); ++i) {
    const int w = i == 6 ? 256 : 128;
    if (!_originTex[i]) return "face image " + std::to_string(i) + " missing";
    if (_originTex[i]->Width() != w || _originTex[i]->Height() != 128)
      return "face image " + std::to_string(i) + " is " + SizeText(*_originTex[i]) + ", not " + std::to_string(w) +
             " x 128";
  }
  return {};
}

TexturePtr Extensions::CreateTexture(const std::vector<TexturePtr>& _originTex, const TexturePtr& _maskTexture,
                                     const TexturePtr& _mocap, bool isTShirt, bool isAlphaMode) {
  if (std::string why = CheckTemplateInputs(_originTex, _maskTexture, _mocap, isTShirt); !why.empty()) {
    // Callers always pass these sizes; a mistake must not take the app down.
    Log::Error("CreateTexture: " + why);
    if (_mocap && !_mocap->Empty()) {
      auto copy = Texture::Create(_mocap->Width(), _mocap->Height());
      std::copy_n(_mocap->Data(), copy->Width() * copy->Height(), copy->Data());
      return copy;
    }
    return Texture::Create(kTemplateWidth, kTemplateHeight);
  }
  const Constants& k = K();
  const bool hasMask = _maskTexture != nullptr;

  // 1. The background, whole.
  // Copy-constructing the pixels is one pass; creating a texture and copying into it is two.
  TexturePtr result;
  if (_mocap->Format() == TextureFormat::RGBA32) {
    result = _mocap->Clone();
    result->name.clear();
    result->filterMode = FilterMode::Bilinear;
  } else {
    result = Texture::Create(_mocap->Width(), _mocap->Height());
    std::memcpy(static_cast<void*>(result->Data()), _mocap->Data(), result->ByteSize());
  }
  Log::Info(std::to_string(_originTex[0]->Width()));
  Composer c{*result, _originTex, _maskTexture.get(), isAlphaMode};

  // 2. Torso front, back and sides. The side at x 165 starts at column 63 of slot 4, so its first
  // column repeats the last column of the side at x 361.
  c.Face(0, 0, 0, 231, 357, 128, 128, k.clear92);
  c.Face(2, 0, 0, 427, 357, 128, 128, k.clear92);
  c.Face(4, 0, 0, 361, 357, 64, 128, k.clear92);
  c.Face(4, 63, 0, 165, 357, 64, 128, k.clear92);

  // 3. Torso top and bottom.
  if (isTShirt) {
    c.Fill(231, 487, 128, 64, k.clear92);
  } else {
    // The top's unmasked copy first: the bottom fill below reads the torso front, not the top, so
    // masking it right away gives the same pixels.
    c.Face(7, 0, 64, 231, 487, 128, 64, k.clear92);
    c.FillWithPixel(231, 291, 128, 64, 232, 358);
  }

  if (hasMask) {
    // 4. Limb block B (its front is the right half of the front limb image).
    c.Face(1, 64, 0, 308, 76, 64, 128, k.clear95);
    c.Face(3, 0, 0, 440, 76, 64, 128, k.clear92);
    c.Face(5, 64, 0, 374, 76, 64, 128, k.clear95);
    c.Face(5, 64, 0, 506, 76, 64, 128, k.clear95);
    c.LimbTop(9, 64, 308, 309, 207, k.clear95);
    c.FillWithPixel(308, 10, 64, 64, 308, 76);

    // 5. Limb block A.
    c.Face(1, 0, 0, 217, 76, 64, 128, k.clear92);
    c.Face(3, 64, 0, 85, 76, 64, 128, k.clear92);
    c.Face(6, 0, 0, 19, 76, 64, 128, k.clear92);
    c.Face(6, 0, 0, 151, 76, 64, 128, k.clear92);
    c.LimbTop(8, 0, 217, 232, 207, k.clear92);
    c.FillWithPixel(217, 10, 64, 64, 217, 76);
  } else if (isTShirt) {
    // 6. Opaque grey limbs: the eight limb faces, and the front columns of both blocks also over
    // rows 10..137 and 206..333.
    for (int x : {308, 85, 374, 506, 217, 440, 19, 151}) c.Fill(x, 76, 64, 128, k.grey92);
    for (int x : {308, 217}) {
      c.Fill(x, 206, 64, 128, k.grey92);
      c.Fill(x, 10, 64, 128, k.grey92);
    }
  }

  // 7.
  result->Apply();
  Log::Info("Texture greated");
  return result;
}

TexturePtr Extensions::CreateSkinIntoTShirt(const TexturePtr& tex, bool& isReady) {
  auto result = Texture::Create(kTemplateWidth, kTemplateHeight);
  std::fill_n(reinterpret_cast<Word*>(result->Data()), kTemplateWidth * kTemplateHeight, Pack({255, 255, 255, 255}));
  if (tex && !tex->Empty()) {
    TexturePtr front = ResizeTexture(tex, 128, 128);
    if (front && front->Width() == 128 && front->Height() == 128)
      for (int r = 0; r < 128; ++r) std::copy_n(front->Row(r), 128, result->Row(357 + r) + 231);
  } else {
    Log::Error("CreateSkinIntoTShirt: no image");
  }
  result->Apply();
  isReady = true;
  return result;
}

std::pair<float, float> Extensions::SetSizeVerticalBody(const TexturePtr& _mask) {
  int first = 256, last = 256;
  bool found = false;
  if (!_mask) {
    Log::Error("SetSizeVerticalBody: no mask");
    return {256.0f, 256.0f};
  }
  // Column 0 from the top down to row 1; row 0 is not a marker row.
  for (int y = _mask->Height() - 1; y >= 1; --y) {
    if (!ColorsMatch(_mask->GetPixel(0, y), Color::Red())) continue;
    if (!found) {
      first = y;
      found = true;
    } else {
      last = y;
    }
  }
  if (found) {
    first = (first - 357) * 2;
    last = (last - 76) * 2;
  }
  return {static_cast<float>(first), static_cast<float>(last)};
}

}  // namespace tailor
