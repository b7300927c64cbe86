// The texture build: the step routine that renders each view and captures its parts, the
// captures themselves, and the image steps (belts and the wrapper laid over the captured parts
// and the template).
#include <algorithm>
#include <initializer_list>
#include <string>

#include "Scripts/Common/Extensions.h"
#include "Scripts/Editor/EditSession.h"
#include "Scripts/Editor/LoadShadowEffect.h"
#include "Scripts/Editor/TextureMaker.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/graphics/BuiltinShaders.h"
#include "engine/graphics/DrawList.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Rasterizer.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"

namespace tailor {

namespace {

// out = o + (l - o) * a on the colour channels, a = the layer's alpha, and the alpha of the layer
// laid over the origin's, o.a + (1 - o.a) * a, for the first `n` pixels: a half-clear layer over
// an opaque part leaves it opaque, as the editor shows it (blending alpha like a colour would
// make the part see-through there). On 8-bit channels with a = A / 255 the colours are
// (o * (255 - A) + l * A) / 255 rounded to nearest; the exact value is never a tie, so this
// integer form gives the same bytes as the float formula rounded (checked over every o, l and
// A). x / 255 is (x + 1 + (x >> 8)) >> 8 over the whole range used here, which keeps every step
// in 16 bits so the loop vectorizes.
[[gnu::noinline]] void LayOver(uint8_t* __restrict out, const uint8_t* __restrict origin,
                               const uint8_t* __restrict layer, size_t n) {
  for (size_t p = 0; p < n; ++p) {
    const uint8_t* o = origin + p * 4;
    const uint8_t* l = layer + p * 4;
    uint8_t* d = out + p * 4;
    const uint16_t a = l[3], keep = static_cast<uint16_t>(255 - a);
    for (int c = 0; c < 3; ++c) {
      const uint16_t x = static_cast<uint16_t>(o[c] * keep + l[c] * a + 127);
      d[c] = static_cast<uint8_t>((x + 1 + (x >> 8)) >> 8);
    }
    const uint16_t x = static_cast<uint16_t>(o[3] * 255 + a * (255 - o[3]) + 127);
    d[3] = static_cast<uint8_t>((x + 1 + (x >> 8)) >> 8);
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

namespace {

constexpr int kCaptureTarget = 256;  // the side of the target a part is drawn into
constexpr int kCapture = 128;        // the side of a capture

// `material` drawn over the whole of `target` with `image`'s picture (its render target, or its
// texture) as the source; a part image with no picture gives the shader none.
void DrawOver(RenderTarget& target, const RawImage* image, const std::shared_ptr<RenderTarget>& rTexture,
              const MaterialPtr& material) {
  QuadCmd q;
  if (rTexture) {
    q.renderTexture = rTexture;
  } else if (image) {
    q.renderTexture = image->renderTexture;
    if (!q.renderTexture) q.texture = image->texture;
  }
  float sw = 0, sh = 0;
  if (q.renderTexture) {
    sw = static_cast<float>(q.renderTexture->Width());
    sh = static_cast<float>(q.renderTexture->Height());
  } else if (q.texture) {
    sw = static_cast<float>(q.texture->Width());
    sh = static_cast<float>(q.texture->Height());
  }
  const Rect uv = image && !rTexture ? image->uvRect : Rect{0, 0, 1, 1};
  q.uv = {uv.x * sw, uv.y * sh, uv.width * sw, uv.height * sh};
  q.local = {0, 0, static_cast<float>(target.Width()), static_cast<float>(target.Height())};
  q.filter = FilterMode::Bilinear;
  q.material = material;
  DrawList list;
  list.Add(q);
  Rasterizer::Draw(target, list);
}

TexturePtr Blank() { return Texture::Create(kCapture, kCapture); }  // (0, 0, 0, 0)

TexturePtr ShadowPart(const LoadShadowEffect& s, size_t i) { return i < s.shadowParts.size() ? s.shadowParts[i] : nullptr; }

RawImage* Pattern(const LoadShadowEffect& s, size_t k) {
  return k < s.CharPatternParts.size() ? s.CharPatternParts[k].Get() : nullptr;
}

// The picture of a paint layer's first child under holder `i` of a view's list (the views from
// above keep their paint there).
RawImage* TopImage(const std::vector<Ref<GameObject>>& list, size_t i) {
  GameObject* holder = i < list.size() ? list[i].Get() : nullptr;
  GameObject* layer = holder && holder->childCount() > 0 ? holder->GetChild(0) : nullptr;
  GameObject* shown = layer && layer->childCount() > 0 ? layer->GetChild(0) : nullptr;
  return shown ? shown->GetComponent<RawImage>() : nullptr;
}

RenderTarget* At(const std::vector<std::shared_ptr<RenderTarget>>& list, size_t i) {
  return i < list.size() ? list[i].get() : nullptr;
}

void SetActive(const Ref<GameObject>& go, bool active) {
  if (GameObject* g = go.Get()) g->SetActive(active);
}

}  // namespace

namespace {
// Keeps the views' belt layers out of the captures while it lives: the build lays each part's
// belts over its capture itself, and a belt drawn in both would come out stronger in the file
// than on screen wherever it is not fully opaque.
class BeltLayersHidden {
 public:
  explicit BeltLayersHidden(std::initializer_list<const TextureMaker::CharOptions*> views) {
    for (const TextureMaker::CharOptions* v : views)
      for (const auto& layer : v->CharRawImageBelts_UI)
        if (RawImage* r = layer.Get(); r && r->enabled()) {
          r->SetEnabled(false);
          hidden_.push_back(layer);
        }
  }
  ~BeltLayersHidden() {
    for (const auto& layer : hidden_)
      if (RawImage* r = layer.Get()) r->SetEnabled(true);
  }
  BeltLayersHidden(const BeltLayersHidden&) = delete;
  BeltLayersHidden& operator=(const BeltLayersHidden&) = delete;

 private:
  std::vector<Ref<RawImage>> hidden_;
};
}  // namespace

void TextureMaker::SettlePaintLayers() {
  for (const CharOptions* v : {&charOptionsFront, &charOptionsBack, &charOptionsSide})
    for (const auto* list : {&v->PartsBody, &v->Parts_lHand, &v->Parts_rHand, &v->Parts_lLeg, &v->Parts_rLeg,
                             &v->PartAdditional})
      for (const auto& holder : *list) {
        GameObject* h = holder.Get();
        GameObject* layer = h && h->childCount() > 0 ? h->GetChild(0) : nullptr;
        if (Animator* a = layer ? layer->GetComponent<Animator>() : nullptr; a && a->currentState() == "open") a->Finish();
      }
}

void TextureMaker::ReleaseBeltTargets() {
  for (const auto& rt : rTextureOnlyBelts) {
    if (!rt) continue;
    rt->Clear(Color::Clear());
    Rasterizer::Invalidate(*rt);
  }
}

TexturePtr TextureMaker::CreateFragmentTextureWithShadow(RawImage* rawImage, const TexturePtr& texture, bool isSide,
                                                         const std::shared_ptr<RenderTarget>& rTexture) {
  EditSession* m = session.Get();
  if (!rawImage) {
    Log::Error("CreateFragmentTextureWithShadow: no part image to capture");
    return Blank();
  }
  TexturePtr result;
  if (m && m->isActiveShadow) {
    RenderTargetPtr rt = RenderTarget::GetTemporary(kCaptureTarget, kCaptureTarget);
    MaterialPtr material;
    if (isSide) {
      material = std::make_shared<Material>(kShadowBlendOverlayShader);
      material->SetTexture("_MainTex", rTexture ? nullptr : rawImage->texture);
      material->SetTexture("_ShadowTex", texture);
      // The 64-wide face repeats twice across the 128-wide pair of sides.
      material->SetVector("_ShadowTex_ST", 2, 1, 0, 0);
      DrawOver(*rt, rawImage, rTexture, material);
    } else {
      material = rawImage->material;
      if (!material || material->shaderName() != kShadowBlendOverlayShader) {
        // The overlay is switched on a frame after the shading; until then draw through a new one.
        material = std::make_shared<Material>(kShadowBlendOverlayShader);
        material->SetTexture("_MainTex", rawImage->texture);
      }
      material->SetTexture("_ShadowTex", texture);
      DrawOver(*rt, rawImage, nullptr, material);
    }
    result = Extensions::ResizeTexture(Extensions::CreateTextureFromRenderTexture(rt.get()), kCapture, kCapture);
    RenderTarget::ReleaseTemporary(std::move(rt));
  } else {
    RenderTarget* previous = RenderTarget::active;
    RenderTargetPtr rt = RenderTarget::GetTemporary(kCaptureTarget, kCaptureTarget);
    RenderTarget::active = rt.get();
    auto material = std::make_shared<Material>("UI/Default");
    material->SetTexture("_MainTex", rawImage->texture);
    rawImage->material = material;
    DrawOver(*rt, rawImage, nullptr, material);
    result = Extensions::ResizeTexture(Extensions::CreateTextureFromRenderTexture(rt.get()), kCapture, kCapture);
    RenderTarget::active = previous;
    RenderTarget::ReleaseTemporary(std::move(rt));
  }
  return result;
}

TexturePtr TextureMaker::TShirtPreview(const TexturePtr& picture) {
  if (!Usable(picture, "TShirtPreview")) return Texture::Create(0, 0);
  auto out = Texture::CreateUninitialized(picture->Width(), picture->Height());
  auto under = Texture::CreateUninitialized(picture->Width(), picture->Height());
  const Color32 bg = Color(0.96f, 0.96f, 0.96f, 1).ToColor32();
  std::fill(under->Data(), under->Data() + static_cast<size_t>(under->Width()) * under->Height(), bg);
  // bg + (c - bg) * a is c laid over the grey by its own alpha.
  LayOver(reinterpret_cast<uint8_t*>(out->Data()), reinterpret_cast<const uint8_t*>(under->Data()),
          reinterpret_cast<const uint8_t*>(picture->Data()), static_cast<size_t>(picture->Width()) * picture->Height());
  out->Apply();
  return out;
}

// The steps rely on the frame order: routines resume after Update and before the frame's render
// phase, where every enabled camera draws its target. A view switched on in one step is drawn
// in that frame's render; the belt targets released in the next step are drawn again whole in
// that frame's render; the step after reads them. So each capture sees its view and its belts
// alone (the belt layers are kept out of the part renders meanwhile), and lays those over it.
Coroutine TextureMaker::CreateTexture(int numberCategory, bool isAlpha) {
  EditSession* m = session.Get();
  // A T-shirt session has no opening that chooses the shaded images (shirts and pants choose
  // theirs when their design arrives): the build chooses them before it looks for them.
  if (m && numberCategory == 2) m->ShadowEffectManager.SetTypeShadowsFromMask(m->NumberCategory);
  if (!m || !Pattern(m->ShadowEffectManager, 0)) {
    Log::Error("CreateTexture: the editor has no part images to capture");
    co_return;
  }
  // Step 0.
  SetActive(screenWaitPanel, true);
  // A part painted a moment ago is still popping in, paler and smaller: the renders the build
  // reads must show the paint as it stays.
  SettlePaintLayers();
  // Back on screen when the build ends, or when it is stopped.
  const BeltLayersHidden beltLayersHidden{&charOptionsFront, &charOptionsBack, &charOptionsSide};
  LoadShadowEffect& shadowManager = m->ShadowEffectManager;
  const int numberL = m->NumberCategory == 0 ? 1 : 3;
  const int numberR = m->NumberCategory == 0 ? 2 : 4;
  const DrawMode oldMode = _DrawMode();
  _DrawMode(DrawMode::FRONT);
  auto belt = [this](int n) { return At(rTextureOnlyBelts, static_cast<size_t>(n)); };
  auto shadow = [&shadowManager](size_t i) { return ShadowPart(shadowManager, i); };
  auto pattern = [&shadowManager](size_t k) { return Pattern(shadowManager, k); };
  auto finish = [this, m, oldMode] {
    _DrawMode(oldMode);
    // The front and back captures left their faces in the image's overlay materials: give the
    // restored view its own again, or its shading would show the other side's folds.
    m->ShadowEffectManager.SetTextureFromParts(oldMode == DrawMode::BACK);
    SetActive(screenWaitPanel, false);
  };

  if (numberCategory == 2) {
    GameObject* front = charOptionsFront.PartsBody.size() > 1 ? charOptionsFront.PartsBody[1].Get() : nullptr;
    GameObject* frontLayer = front && front->childCount() > 0 ? front->GetChild(0) : nullptr;
    // An unpainted lower torso would show the torso's base picture: keep it out of the capture.
    Ref<Image> base = front && front->parent() ? front->parent()->GetComponent<Image>() : nullptr;
    const bool hideBase = base && !(frontLayer && frontLayer->activeSelf());
    if (hideBase) base->SetEnabled(false);
    ReleaseBeltTargets();
    co_await NextFrame();

    // Step 7.
    TexturePtr HandleTexBack = CreateFragmentTextureWithShadow(pattern(0), shadow(0), false, nullptr);
    if (hideBase && base) base->SetEnabled(true);
    HandleTexBack = CreateFragmentTextureWithBelts(HandleTexBack, belt(0), false, 0);
    TexturePtr bodyTexBack = Blank();
    co_await NextFrame();

    // Step 8.
    TexturePtr HandleTexFront = Blank();
    TexturePtr HandleUpR = Blank();
    co_await NextFrame();

    // Step 9.
    TexturePtr composed = Extensions::CreateTexture({HandleTexBack, bodyTexBack, HandleTexFront, HandleUpR, Blank(), Blank()},
                                                    nullptr, mocapTexture, true, isAlpha);
    createdTexture = HandleTexBack;
    if (MaterialBody) MaterialBody->SetTexture("_MainTex", TShirtPreview(composed));
    finish();
    co_return;
  }

  co_await NextFrame();
  // Step 1. The belt targets hold the front as its belt cameras drew it in the last frame. The
  // front's belt layers were last set while the front was shown and belts may have changed in
  // the back since: they show the targets again before the parts are drawn for the capture.
  ShowBeltLayers();
  ReleaseBeltTargets();
  co_await NextFrame();

  // Step 2: the front.
  TexturePtr bodyUp = CreateFragmentTextureWithShadow(TopImage(charOptionsFront.PartsBody, 2), shadow(12), true, nullptr);
  TexturePtr bodyTexFront =
      CreateFragmentTextureWithBelts(CreateFragmentTextureWithShadow(pattern(0), shadow(0), false, nullptr), belt(0), false, 0);
  TexturePtr HandleUpL = Blank(), HandleUpR = Blank();
  if (numberCategory == 0) {
    HandleUpL = CreateFragmentTextureWithShadow(TopImage(charOptionsFront.Parts_lHand, 1), shadow(12), true, nullptr);
    HandleUpR = CreateFragmentTextureWithShadow(TopImage(charOptionsFront.Parts_rHand, 1), shadow(12), true, nullptr);
  }
  TexturePtr HandleTexFront = Extensions::SplitFragmentTexture_NextToHorizontal(
      {CreateFragmentTextureWithBelts(CreateFragmentTextureWithShadow(pattern(1), shadow(1), false, nullptr), belt(numberL), true, 0),
       CreateFragmentTextureWithBelts(CreateFragmentTextureWithShadow(pattern(2), shadow(2), false, nullptr), belt(numberR), true, 1)},
      true);
  _DrawMode(DrawMode::BACK);
  co_await NextFrame();

  // Step 3 (the back's belt layers as in step 1).
  ShowBeltLayers();
  ReleaseBeltTargets();
  co_await NextFrame();

  // Step 4: the back.
  TexturePtr bodyTexBack =
      CreateFragmentTextureWithBelts(CreateFragmentTextureWithShadow(pattern(0), shadow(3), false, nullptr), belt(0), false, 0);
  TexturePtr HandleTexBack = Extensions::SplitFragmentTexture_NextToHorizontal(
      {CreateFragmentTextureWithBelts(CreateFragmentTextureWithShadow(pattern(1), shadow(4), false, nullptr), belt(numberL), true, 0),
       CreateFragmentTextureWithBelts(CreateFragmentTextureWithShadow(pattern(2), shadow(5), false, nullptr), belt(numberR), true, 1)},
      true);
  _DrawMode(DrawMode::SIDE);
  co_await NextFrame();

  // Step 5.
  ReleaseBeltTargets();
  co_await NextFrame();

  // Step 6: the sides, then the template.
  const std::shared_ptr<RenderTarget> torsoSide = rTexture.empty() ? nullptr : rTexture[0];
  const size_t limb = m->NumberCategory == 1 ? 2 : 1;
  const std::shared_ptr<RenderTarget> limbSide = limb < rTexture.size() ? rTexture[limb] : nullptr;
  auto side = [&](size_t k, size_t face, const std::shared_ptr<RenderTarget>& rt, int beltTarget) {
    return CreateFragmentTextureWithBelts(CreateFragmentTextureWithShadow(pattern(k), shadow(face), true, rt), belt(beltTarget),
                                          false, 0);
  };
  TexturePtr torsoSides = Extensions::SplitFragmentTexture_NextToHorizontal({side(0, 6, torsoSide, 0), side(0, 7, torsoSide, 0)}, true);
  TexturePtr lSides =
      Extensions::SplitFragmentTexture_NextToHorizontal({side(1, 8, limbSide, numberL), side(1, 9, limbSide, numberL)}, true);
  TexturePtr rSides =
      Extensions::SplitFragmentTexture_NextToHorizontal({side(2, 10, limbSide, numberR), side(2, 11, limbSide, numberR)}, false);
  TexturePtr result = Extensions::CreateTexture({bodyTexFront, HandleTexFront, bodyTexBack, HandleTexBack, torsoSides, lSides,
                                                 rSides, bodyUp, HandleUpL, HandleUpR},
                                                maskTexture, mocapTexture, false, isAlpha);
  if (!textureWrapper.empty()) result = CombineTextureWrapper(result);
  createdTexture = result;
  if (MaterialBody) MaterialBody->SetTexture("_MainTex", result);
  if (const auto& limbs = m->NumberCategory == 1 ? MaterialLegs : MaterialHands) limbs->SetTexture("_MainTex", result);
  finish();
}

// Each view has its own belt layers, drawn by its own part cameras: the front's show the front
// belts, the back's the back belts. A layer shows its part's half of the pair's render (the torso
// all of it), so a limb's layer never shows the other limb's belts.
void TextureMaker::ShowBeltLayer(DrawMode view, int numberPart) {
  if (view == DrawMode::SIDE) return;  // the side captures lay the belt renders over themselves
  CharOptions& o = view == DrawMode::BACK ? charOptionsBack : charOptionsFront;
  const size_t part = static_cast<size_t>(numberPart);
  RenderTarget* rt = At(rTextureOnlyBelts, part);
  RawImage* layer = numberPart >= 0 && part < o.CharRawImageBelts_UI.size() ? o.CharRawImageBelts_UI[part].Get() : nullptr;
  if (!rt || !layer) return;
  TexturePtr belts = Extensions::CreateTextureFromRenderTexture(rt);
  if (numberPart != 0) belts = Extensions::CreateHalfTexture(belts, numberPart == 1 || numberPart == 3 ? 0 : 1);
  layer->texture = belts;
}

void TextureMaker::ShowBeltLayers() {
  for (int part = 0; part < 5; ++part) ShowBeltLayer(_DrawMode(), part);
}

Coroutine TextureMaker::CombineTextureWithBelts(int numberPart) {
  const DrawMode view = _DrawMode();
  ReleaseBeltTargets();
  co_await NextFrame();
  // Turned meanwhile: the targets hold the other view, and the turn refreshes its own layers.
  if (_DrawMode() != view) co_return;
  ShowBeltLayer(view, numberPart);
}

}  // namespace tailor
