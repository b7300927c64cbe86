// The texture build's image steps: belts and the wrapper laid over the captured parts and the
// template.
#include <algorithm>
#include <string>

#include "Scripts/Editor/Extensions.h"
#include "Scripts/Editor/TextureMaker.h"
#include "engine/core/Log.h"
#include "engine/graphics/RenderTarget.h"

namespace tailor {

namespace {

// out = o + (l - o) * a on all four channels, a = the layer's alpha, for the first `n` pixels.
// On 8-bit channels with a = A / 255 that is (o * (255 - A) + l * A) / 255 rounded to nearest;
// the exact value is never a tie, so this integer form gives the same bytes as the float
// formula rounded (checked over every o, l and A). x / 255 is (x + 1 + (x >> 8)) >> 8 over the
// whole range used here, which keeps every step in 16 bits so the loop vectorizes.
[[gnu::noinline]] void LayOver(uint8_t* __restrict out, const uint8_t* __restrict origin,
                               const uint8_t* __restrict layer, size_t n) {
  for (size_t p = 0; p < n; ++p) {
    const uint8_t* o = origin + p * 4;
    const uint8_t* l = layer + p * 4;
    uint8_t* d = out + p * 4;
    const uint16_t a = l[3], keep = static_cast<uint16_t>(255 - a);
    for (int c = 0; c < 4; ++c) {
      const uint16_t x = static_cast<uint16_t>(o[c] * keep + l[c] * a + 127);
      d[c] = static_cast<uint8_t>((x + 1 + (x >> 8)) >> 8);
    }
  }
}

// `origin` with `layer` laid over its first pixels (as many as both have).
TexturePtr LayOverTexture(const TexturePtr& origin, const TexturePtr& layer) {
  const int w = origin->Width(), h = origin->Height();
  auto out = Texture::CreateUninitialized(w, h);
  const size_t n = static_cast<size_t>(w) * h;
  const size_t covered = layer ? std::min(n, static_cast<size_t>(layer->Width()) * layer->Height()) : 0;
  static_assert(sizeof(Color32) == 4);
  if (covered > 0)
    LayOver(reinterpret_cast<uint8_t*>(out->Data()), reinterpret_cast<const uint8_t*>(origin->Data()),
            reinterpret_cast<const uint8_t*>(layer->Data()), covered);
  std::copy(origin->Data() + covered, origin->Data() + n, out->Data() + covered);
  out->Apply();
  return out;
}

bool Usable(const TexturePtr& t, const char* what) {
  if (t && !t->Empty() && t->Format() == TextureFormat::RGBA32) return true;
  Log::Error(std::string(what) + ": no RGBA image");
  return false;
}

// The wrapper's torso faces, scaled to their template rectangles: [1] front, [2] back, [3] L
// side, [4] R side, [5] top. Missing images and faces that do not fit a w x h image are left out
// (logged), so those pixels stay as if the wrapper were clear there.
struct PlacedFace {
  TexturePtr image;
  int x, y;
};
std::vector<PlacedFace> WrapperFaces(const std::vector<TexturePtr>& texArray, int w, int h, const char* caller) {
  struct Face {
    int w, h, x, y;
  };
  static constexpr Face kFaces[] = {
      {128, 128, 231, 357}, {128, 128, 427, 357}, {64, 128, 165, 357}, {64, 128, 361, 357}, {128, 64, 231, 487}};
  std::vector<PlacedFace> placed;
  for (size_t i = 0; i < std::size(kFaces); ++i) {
    const Face& f = kFaces[i];
    const TexturePtr face = i + 1 < texArray.size() ? texArray[i + 1] : nullptr;
    if (!face || face->Empty()) {
      Log::Error(std::string(caller) + ": wrapper image " + std::to_string(i + 1) + " is missing; its face stays clear");
    } else if (f.x + f.w > w || f.y + f.h > h) {
      Log::Error(std::string(caller) + ": the face at (" + std::to_string(f.x) + ", " + std::to_string(f.y) +
                 ") does not fit a " + std::to_string(w) + " x " + std::to_string(h) + " image");
    } else {
      placed.push_back({Extensions::ResizeTexture(face, f.w, f.h), f.x, f.y});
    }
  }
  return placed;
}

}  // namespace

TexturePtr TextureMaker::AddBeltTexture(const TexturePtr& _originTex, const TexturePtr& _beltTex) {
  if (!Usable(_originTex, "AddBeltTexture")) return Texture::Create(0, 0);
  if (_beltTex && _beltTex->Format() != TextureFormat::RGBA32) {
    Log::Error("AddBeltTexture: the belt image is not RGBA; the part is kept as it is");
    return _originTex->Clone();
  }
  return LayOverTexture(_originTex, _beltTex);
}

TexturePtr TextureMaker::CreateFragmentTextureWithBelts(const TexturePtr& _originTex, RenderTarget* _rt,
                                                        bool _isHalf, int _numPosHalf) {
  TexturePtr belts = Extensions::ResizeTexture(Extensions::CreateTextureFromRenderTexture(_rt), 128, 128);
  if (_isHalf) belts = Extensions::CreateHalfTexture(belts, _numPosHalf);
  return AddBeltTexture(_originTex, belts);
}

TexturePtr TextureMaker::CreateWrapperTexture(const TexturePtr& originTex, const std::vector<TexturePtr>& texArray) {
  if (!Usable(originTex, "CreateWrapperTexture")) return Texture::Create(0, 0);
  auto layer = Texture::Create(originTex->Width(), originTex->Height());  // starts (0, 0, 0, 0)
  for (const PlacedFace& f : WrapperFaces(texArray, layer->Width(), layer->Height(), "CreateWrapperTexture"))
    for (int row = 0; row < f.image->Height(); ++row)
      std::copy_n(f.image->Row(row), f.image->Width(), layer->Row(f.y + row) + f.x);
  layer->Apply();
  return layer;
}

// The wrapper layer is clear outside its faces, and a clear layer pixel leaves the template
// pixel as it is, so only the faces are laid over (the same bytes as the whole layer would give).
TexturePtr TextureMaker::CombineTextureWrapper(const TexturePtr& texture) const {
  if (!Usable(texture, "CombineTextureWrapper")) return Texture::Create(0, 0);
  TexturePtr out = texture->Clone();
  for (const PlacedFace& f : WrapperFaces(textureWrapper, texture->Width(), texture->Height(), "CombineTextureWrapper"))
    for (int row = 0; row < f.image->Height(); ++row)
      LayOver(reinterpret_cast<uint8_t*>(out->Row(f.y + row) + f.x),
              reinterpret_cast<const uint8_t*>(texture->Row(f.y + row) + f.x),
              reinterpret_cast<const uint8_t*>(f.image->Row(row)), static_cast<size_t>(f.image->Width()));
  out->Apply();
  return out;
}

}  // namespace tailor
