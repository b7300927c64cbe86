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
// Clear and opaque layer pixels give o and l exactly, so they skip the arithmetic.
void LayOver(Color32* out, const Color32* origin, const Color32* layer, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const Color32 o = origin[i], l = layer[i];
    if (l.a == 0) {
      out[i] = o;
    } else if (l.a == 255) {
      out[i] = l;
    } else {
      const float a = FromByte(l.a);
      auto mix = [a](uint8_t ov, uint8_t lv) {
        const float of = FromByte(ov);
        return ToByte(of + (FromByte(lv) - of) * a);
      };
      out[i] = {mix(o.r, l.r), mix(o.g, l.g), mix(o.b, l.b), mix(o.a, l.a)};
    }
  }
}

// `origin` with `layer` laid over its first pixels (as many as both have).
TexturePtr LayOverTexture(const TexturePtr& origin, const TexturePtr& layer) {
  const int w = origin->Width(), h = origin->Height();
  auto out = Texture::CreateUninitialized(w, h);
  const size_t n = static_cast<size_t>(w) * h;
  const size_t covered = layer ? std::min(n, static_cast<size_t>(layer->Width()) * layer->Height()) : 0;
  if (covered > 0) LayOver(out->Data(), origin->Data(), layer->Data(), covered);
  std::copy(origin->Data() + covered, origin->Data() + n, out->Data() + covered);
  out->Apply();
  return out;
}

bool Usable(const TexturePtr& t, const char* what) {
  if (t && !t->Empty() && t->Format() == TextureFormat::RGBA32) return true;
  Log::Error(std::string(what) + ": no RGBA image");
  return false;
}

// Writes `src` whole into `dst` at (x, y); a block that does not fit is left out (logged).
void PutBlock(Texture& dst, const Texture& src, int x, int y) {
  const int w = src.Width(), h = src.Height();
  if (x < 0 || y < 0 || x + w > dst.Width() || y + h > dst.Height()) {
    Log::Error("CreateWrapperTexture: a " + std::to_string(w) + " x " + std::to_string(h) + " face at (" +
               std::to_string(x) + ", " + std::to_string(y) + ") does not fit a " + std::to_string(dst.Width()) +
               " x " + std::to_string(dst.Height()) + " image");
    return;
  }
  for (int row = 0; row < h; ++row) std::copy_n(src.Row(row), w, dst.Row(y + row) + x);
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
  // The torso's front, back, L side, R side and top faces of the template.
  struct Face {
    int w, h, x, y;
  };
  static constexpr Face kFaces[] = {
      {128, 128, 231, 357}, {128, 128, 427, 357}, {64, 128, 165, 357}, {64, 128, 361, 357}, {128, 64, 231, 487}};
  for (size_t i = 0; i < std::size(kFaces); ++i) {
    const TexturePtr& face = i + 1 < texArray.size() ? texArray[i + 1] : nullptr;
    if (!face || face->Empty()) {
      Log::Error("CreateWrapperTexture: wrapper image " + std::to_string(i + 1) + " is missing; its face stays clear");
      continue;
    }
    const Face& f = kFaces[i];
    PutBlock(*layer, *Extensions::ResizeTexture(face, f.w, f.h), f.x, f.y);
  }
  layer->Apply();
  return layer;
}

TexturePtr TextureMaker::CombineTextureWrapper(const TexturePtr& texture) const {
  if (!Usable(texture, "CombineTextureWrapper")) return Texture::Create(0, 0);
  return LayOverTexture(texture, CreateWrapperTexture(texture, textureWrapper));
}

}  // namespace tailor
