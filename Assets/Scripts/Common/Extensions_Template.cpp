// The clothing template: composition of the 585 x 559 image from face images, and the size
// markers of a design's mask. Part of Extensions.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "Scripts/Common/Extensions.h"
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

// A face pixel after masking: green gives the clear colour, blue the half-covered rule.
// Written as and/or of all-ones masks so that it compiles to a handful of vector instructions.
template <bool kAlphaMode>
inline Word MaskPixel(Word s, Word m, Word clear, Word alpha04) {
  const Word half = kAlphaMode ? ((s & 0x00FFFFFFu) | alpha04) : BlendPreview(s);
  const Word green = 0u - static_cast<Word>(m == kMaskGreen);
  const Word blue = 0u - static_cast<Word>(m == kMaskBlue);
  return (s & ~(green | blue)) | (half & blue) | (clear & green);
}

// GCC can clone a kernel per CPU and keep it out of line; clang refuses the pair, and other
// architectures have no AVX2, so elsewhere a kernel is only kept out of line.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define TAILOR_FACE_KERNEL [[gnu::noinline, gnu::target_clones("avx2", "default")]]
#else
#define TAILOR_FACE_KERNEL [[gnu::noinline]]
#endif

// Face kernels: all rows of one face, the slot block and the mask's block at the face. Their
// pointers are restrict (they stay out of line so that the compiler keeps that knowledge) and the
// face width is a template parameter, so the row loops have no aliasing checks and a fixed trip
// count: they vectorize fully, as branch-free selects. An AVX2 copy is chosen at load time where
// the processor has it. Strides are in pixels.
template <int W, bool kAlphaMode>
TAILOR_FACE_KERNEL
void MaskedFace(Word* __restrict dst, ptrdiff_t dstStride, const Word* __restrict src, ptrdiff_t srcStride,
                const Word* __restrict m, ptrdiff_t mStride, int rows, Word clear, Word alpha04) {
  for (int r = 0; r < rows; ++r, dst += dstStride, src += srcStride, m += mStride)
    for (int i = 0; i < W; ++i) dst[i] = MaskPixel<kAlphaMode>(src[i], m[i], clear, alpha04);
}

// Limb tops: green mask pixels take the clear colour; the others keep the block, which is the
// slot's pixels or, when the probe pixel is green, (1, 1, 1, 0). There is no half-covered rule.
template <int W>
TAILOR_FACE_KERNEL
void TopFace(Word* __restrict dst, ptrdiff_t dstStride, const Word* __restrict src, ptrdiff_t srcStride,
             const Word* __restrict m, ptrdiff_t mStride, int rows, Word clear, bool probeGreen) {
  // Bit masks rather than a branch on probeGreen inside the loop, which would keep it scalar.
  const Word keep = probeGreen ? 0u : ~0u;
  const Word cleared = kLimbTopCleared & ~keep;
  for (int r = 0; r < rows; ++r, dst += dstStride, src += srcStride, m += mStride)
    for (int i = 0; i < W; ++i) {
      const Word block = (src[i] & keep) | cleared;
      dst[i] = m[i] == kMaskGreen ? clear : block;
    }
}

// A one-colour face (the bottom faces, the T-shirt's grey limbs).
template <int W>
TAILOR_FACE_KERNEL
void FillFace(Word* __restrict dst, ptrdiff_t dstStride, int rows, Word colour) {
  for (int r = 0; r < rows; ++r, dst += dstStride)
    for (int i = 0; i < W; ++i) dst[i] = colour;
}

// The composition is a list of face operations in the documented order. The background is
// copied only into the gaps between the faces, then every face is written once, in order; so
// each result pixel is written once. Operations only read slots and the mask, except the bottom
// fills, which copy one face pixel written earlier; that colour is worked out beforehand.
struct FaceOp {
  enum Kind { Copy, Masked, Top, Fill } kind;
  int x, y, w, h;            // face on the result
  const Texture* slot;       // Copy, Masked, Top
  int sx, sy;                // the slot block's bottom-left pixel
  Word colour;               // clear colour (Masked, Top) or fill colour (Fill)
  bool probeGreen = false;   // Top
};

class Composer {
 public:
  Composer(const std::vector<TexturePtr>& slots, const Texture* mask, bool alphaMode)
      : slots_(slots), mask_(mask), alphaMode_(alphaMode) {}

  // Slot block (sx, sy) copied to the face (x, y, w, h) and masked with `clear`.
  void Face(int slot, int sx, int sy, int x, int y, int w, int h, Word clear) {
    ops_.push_back({mask_ ? FaceOp::Masked : FaceOp::Copy, x, y, w, h, Slot(slot), sx, sy, clear});
  }
  void Fill(int x, int y, int w, int h, Word colour) { ops_.push_back({FaceOp::Fill, x, y, w, h, nullptr, 0, 0, colour}); }
  // Limb top from slot block (sx, 64); without a mask, the block as it is.
  void LimbTop(int slot, int sx, int x, int probeX, int probeY, Word clear) {
    if (!mask_) {
      ops_.push_back({FaceOp::Copy, x, 206, 64, 64, Slot(slot), sx, 64, clear});
      return;
    }
    const bool probeGreen = Pack(mask_->GetPixel32(probeX, probeY)) == kMaskGreen;
    ops_.push_back({FaceOp::Top, x, 206, 64, 64, Slot(slot), sx, 64, clear, probeGreen});
  }
  // The colour a masked face gives the result at (x, y) (inside that face).
  Word FacePixel(int slot, int sx, int sy, int faceX, int faceY, int x, int y, Word clear) const {
    const Word s = Pack(Slot(slot)->GetPixel32(sx + x - faceX, sy + y - faceY));
    if (!mask_) return s;
    const Word m = Pack(mask_->GetPixel32(x, y));
    const Word a = K().alpha04;
    return alphaMode_ ? MaskPixel<true>(s, m, clear, a) : MaskPixel<false>(s, m, clear, a);
  }

  void Run(Texture& result, const Texture& background) const {
    CopyBackgroundGaps(result, background);
    for (const FaceOp& op : ops_) Apply(op, result);
  }

 private:
  // The background outside every face. Rows come in bands that share one set of faces.
  void CopyBackgroundGaps(Texture& result, const Texture& background) const {
    const int width = result.Width(), height = result.Height();
    std::vector<int> cuts = {0, height};
    for (const FaceOp& op : ops_) cuts.insert(cuts.end(), {std::clamp(op.y, 0, height), std::clamp(op.y + op.h, 0, height)});
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<std::pair<int, int>> spans, gaps;
    for (size_t band = 0; band + 1 < cuts.size(); ++band) {
      const int y0 = cuts[band], y1 = cuts[band + 1];
      spans.clear();
      for (const FaceOp& op : ops_)
        if (op.y <= y0 && y0 < op.y + op.h) spans.emplace_back(op.x, op.x + op.w);
      std::sort(spans.begin(), spans.end());
      gaps.clear();
      int x = 0;
      for (auto [a, b] : spans) {
        if (a > x) gaps.emplace_back(x, a);
        x = std::max(x, b);
      }
      if (x < width) gaps.emplace_back(x, width);
      for (int y = y0; y < y1; ++y)
        for (auto [a, b] : gaps) {
          Color32* dst = result.Row(y) + a;
          const Color32* src = background.Row(y) + a;
          if (b - a <= 4)  // the two-pixel seams between faces: a call costs more than the copy
            for (int i = 0; i < b - a; ++i) dst[i] = src[i];
          else
            std::memcpy(static_cast<void*>(dst), src, static_cast<size_t>(b - a) * sizeof(Color32));
        }
    }
  }

  const Texture* Slot(int i) const { return slots_[static_cast<size_t>(i)].get(); }

  void Apply(const FaceOp& op, Texture& result) const {
    Word* dst = reinterpret_cast<Word*>(result.Row(op.y) + op.x);
    const ptrdiff_t ds = result.Width();
    if (op.kind == FaceOp::Fill) {
      if (op.w == 128)
        FillFace<128>(dst, ds, op.h, op.colour);
      else if (op.w == 64)
        FillFace<64>(dst, ds, op.h, op.colour);
      else
        for (int r = 0; r < op.h; ++r) std::fill_n(dst + r * ds, op.w, op.colour);
      return;
    }
    const Word* src = reinterpret_cast<const Word*>(op.slot->Row(op.sy) + op.sx);
    const ptrdiff_t ss = op.slot->Width();
    if (op.kind == FaceOp::Copy) {
      for (int r = 0; r < op.h; ++r) std::memcpy(dst + r * ds, src + r * ss, static_cast<size_t>(op.w) * sizeof(Word));
      return;
    }
    const Word* m = reinterpret_cast<const Word*>(mask_->Row(op.y) + op.x);
    const ptrdiff_t ms = mask_->Width();
    const Word a = K().alpha04;
    if (op.kind == FaceOp::Top) {
      TopFace<64>(dst, ds, src, ss, m, ms, op.h, op.colour, op.probeGreen);
    } else if (op.w == 128) {
      alphaMode_ ? MaskedFace<128, true>(dst, ds, src, ss, m, ms, op.h, op.colour, a)
                 : MaskedFace<128, false>(dst, ds, src, ss, m, ms, op.h, op.colour, a);
    } else {
      alphaMode_ ? MaskedFace<64, true>(dst, ds, src, ss, m, ms, op.h, op.colour, a)
                 : MaskedFace<64, false>(dst, ds, src, ss, m, ms, op.h, op.colour, a);
    }
  }

  const std::vector<TexturePtr>& slots_;
  const Texture* mask_;
  bool alphaMode_;
  std::vector<FaceOp> ops_;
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
  Log::Info(std::to_string(_originTex[0]->Width()));
  Composer c(_originTex, _maskTexture.get(), isAlphaMode);

  // 1. The background, whole (copied where no face goes, when the faces are written below).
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
    // Masking the top right away gives the same pixels as masking it after the bottom fill: the
    // fill reads the torso front, not the top. The fill colour is the result's (232, 358).
    c.Face(7, 0, 64, 231, 487, 128, 64, k.clear92);
    c.Fill(231, 291, 128, 64, c.FacePixel(0, 0, 0, 231, 357, 232, 358, k.clear92));
  }

  // A shirt or pants design whose mask did not arrive keeps its limbs whole: the editor showed
  // them painted, so the file has them too.
  if (hasMask || !isTShirt) {
    // 4. Limb block B (its front is the right half of the front limb image); the bottom takes the
    // result's (308, 76), block B's front.
    c.Face(1, 64, 0, 308, 76, 64, 128, k.clear95);
    c.Face(3, 0, 0, 440, 76, 64, 128, k.clear92);
    c.Face(5, 64, 0, 374, 76, 64, 128, k.clear95);
    c.Face(5, 64, 0, 506, 76, 64, 128, k.clear95);
    c.LimbTop(9, 64, 308, 309, 207, k.clear95);
    c.Fill(308, 10, 64, 64, c.FacePixel(1, 64, 0, 308, 76, 308, 76, k.clear95));

    // 5. Limb block A; the bottom takes the result's (217, 76), block A's front.
    c.Face(1, 0, 0, 217, 76, 64, 128, k.clear92);
    c.Face(3, 64, 0, 85, 76, 64, 128, k.clear92);
    c.Face(6, 0, 0, 19, 76, 64, 128, k.clear92);
    c.Face(6, 0, 0, 151, 76, 64, 128, k.clear92);
    c.LimbTop(8, 0, 217, 232, 207, k.clear92);
    c.Fill(217, 10, 64, 64, c.FacePixel(1, 0, 0, 217, 76, 217, 76, k.clear92));
  } else if (isTShirt) {
    // 6. Opaque grey limbs: the eight limb faces, and the front columns of both blocks also over
    // rows 10..137 and 206..333.
    for (int x : {308, 85, 374, 506, 217, 440, 19, 151}) c.Fill(x, 76, 64, 128, k.grey92);
    for (int x : {308, 217}) {
      c.Fill(x, 206, 64, 128, k.grey92);
      c.Fill(x, 10, 64, 128, k.grey92);
    }
  }

  // Every pixel is written by the row pass.
  auto result = Texture::CreateUninitialized(_mocap->Width(), _mocap->Height());
  c.Run(*result, *_mocap);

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

bool Extensions::MaskCoversShownFace(const TexturePtr& _mask, int part, bool back, float v0, float v1) {
  if (!_mask) return true;
  if (_mask->Width() != kTemplateWidth || _mask->Height() != kTemplateHeight || part < 0 || part > 4) return false;
  // The front view shows the torso front and, on the screen's left, block A's front; the back
  // view the torso back and, on the left, block B's back (the limb behind the front's right one).
  const bool left = part == 1 || part == 3;
  int x = 0, y = 76, w = 64, h = 128;
  if (part == 0) {
    x = back ? 427 : 231;
    y = 357;
    w = 128;
  } else if (!back) {
    x = left ? 217 : 308;
  } else {
    x = left ? 440 : 85;
  }
  auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
  // A row counts when the rows cover more than a sliver of it: the tap areas' edges come from
  // float layout and sit on row borders give or take rounding.
  constexpr float kSliver = 1e-3f;
  const int r0 = y + std::max(0, static_cast<int>(std::floor(unit(v0) * static_cast<float>(h) + kSliver)));
  const int r1 = y + std::min(h, static_cast<int>(std::ceil(unit(v1) * static_cast<float>(h) - kSliver)));
  for (int row = r0; row < r1; ++row) {
    const Color32* p = _mask->Row(row) + x;
    for (int i = 0; i < w; ++i)
      if (Pack(p[i]) != kMaskGreen) return true;
  }
  return false;
}

}  // namespace tailor
