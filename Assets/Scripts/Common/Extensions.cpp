/*
 * Gathers helpers for textures and colours, for turning and locating things in 2D, and for timed
 * window changes. The texture operations build a new texture, write its pixels and then call
 * Apply, leaving the source pixels as they were; bad input is logged and mostly answered with a
 * blank or empty texture instead of null. The coroutines turn the raw pointers they get into Ref
 * handles before their first wait and look them up again afterwards, because an object may be
 * destroyed in between.
 */
#include "Scripts/Common/Extensions.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/graphics/DrawList.h"
#include "engine/graphics/Rasterizer.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/io/WebRequest.h"
#include "engine/ui/RawImage.h"

namespace tailor {

// ---- Image operations ----------------------------------------------------------------------

namespace {

// Pixels as one word, for compares and selects the compiler can vectorize. may_alias: these
// words are read through Color32 arrays.
using Word = uint32_t __attribute__((may_alias));
// Words treats one Color32 as one 32-bit word, so the sizes must match or the loops would step
// across pixel borders.
static_assert(sizeof(Color32) == 4);

[[maybe_unused]] Word* Words(Color32* p) { return reinterpret_cast<Word*>(p); }
[[maybe_unused]] const Word* Words(const Color32* p) { return reinterpret_cast<const Word*>(p); }

// Opaque pixels are kept, the others become opaque white. Blocks of 16 with a fixed inner trip
// count so that the loop vectorizes at the default optimisation level.
[[gnu::noinline]] void WhiteUnderTranslucent(Word* __restrict dst, const Word* __restrict src, size_t n) {
  constexpr size_t kBlock = 16;
  size_t i = 0;
  for (; i + kBlock <= n; i += kBlock)
    for (size_t k = 0; k < kBlock; ++k) {
      const Word s = src[i + k];
      // Alpha is the word's top byte, so one unsigned compare tests it: 0xFF102030 has alpha 255
      // and is kept, 0xFE102030 becomes 0xFFFFFFFF.
      dst[i + k] = s >= 0xFF000000u ? s : 0xFFFFFFFFu;
    }
  // Finishes what the blocks leave over: with n = 35 two blocks cover 32 pixels and this loop does
  // the last 3.
  for (; i < n; ++i) dst[i] = src[i] >= 0xFF000000u ? src[i] : 0xFFFFFFFFu;
}

bool Usable(const TexturePtr& t, const char* what) {
  if (t && !t->Empty()) return true;
  Log::Error(std::string(what) + ": no image");
  return false;
}

}  // namespace

TexturePtr Extensions::ResizeTexture(const TexturePtr& _origin, int _wight, int _height) {
  const int w = std::max(0, _wight), h = std::max(0, _height);
  // Without a usable source the caller still gets a texture of the size asked for, with negative
  // sizes taken as 0.
  if (!Usable(_origin, "ResizeTexture") || w == 0 || h == 0) return Texture::Create(w, h);
  // The active target is shared state; it is saved here and put back before the temporary target
  // is released, so active is not left on a released target.
  RenderTarget* previous = RenderTarget::active;
  RenderTargetPtr rt = RenderTarget::GetTemporary(w, h);
  RenderTarget::active = rt.get();
  rt->filterMode = FilterMode::Bilinear;  // a temporary target comes cleared
  // One quad over the whole target, sampling the whole source bilinearly.
  DrawList list;
  QuadCmd q;
  q.texture = _origin;
  // The source rectangle is in pixels, not 0..1, so it spans the source's full width and height
  // while local spans the target's.
  q.uv = {0, 0, static_cast<float>(_origin->Width()), static_cast<float>(_origin->Height())};
  q.local = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  q.filter = FilterMode::Bilinear;
  list.Add(q);
  Rasterizer::Draw(*rt, list);
  auto result = Texture::CreateUninitialized(w, h);  // the read-back writes every pixel
  rt->ReadPixels(*result, {0, 0, w, h}, 0, 0);
  result->Apply();
  RenderTarget::active = previous;
  RenderTarget::ReleaseTemporary(std::move(rt));
  return result;
}

TexturePtr Extensions::CreateTextureFromRenderTexture(RenderTarget* rTex) {
  auto tex = Texture::Create(256, 256);
  if (rTex == nullptr) {
    // Negating a string literal is false, so a build with asserts stops here with the text; one
    // without them logs and returns the blank 256 x 256 texture.
    assert(!"CreateTextureFromRenderTexture: no render target");
    Log::Error("CreateTextureFromRenderTexture: no render target");
    return tex;
  }
  RenderTarget::active = rTex;
  rTex->ReadPixels(*tex, {0, 0, rTex->Width(), rTex->Height()}, 0, 0);
  tex->Apply();
  return tex;
}

TexturePtr Extensions::GetFragmentImage(const TexturePtr& _tex, Rect _rect) {
  // Truncation toward zero, as a cast does.
  const int x = static_cast<int>(_rect.x), y = static_cast<int>(_rect.y);
  // The size is kept at 0 or more, so a negative width or height gives an empty result.
  const int w = std::max(0, static_cast<int>(_rect.width)), h = std::max(0, static_cast<int>(_rect.height));
  auto out = Texture::Create(w, h);
  out->filterMode = FilterMode::Bilinear;
  if (!_tex) {
    assert(!"GetFragmentImage: no source");
    Log::Error("GetFragmentImage: no source");
    return out;
  }
  const int sw = _tex->Width(), sh = _tex->Height();
  const bool inside = x >= 0 && y >= 0 && x + w <= sw && y + h <= sh;
  if (!inside) {
    assert(!"GetFragmentImage: rectangle outside the source");
    Log::Error("GetFragmentImage: rectangle (" + std::to_string(x) + ", " + std::to_string(y) + ", " +
               std::to_string(w) + ", " + std::to_string(h) + ") outside " + std::to_string(sw) + " x " +
               std::to_string(sh) + "; the part outside is left clear");
  }
  // Copy the part that lies inside the source; the rest stays (0, 0, 0, 0).
  const int x0 = std::max(x, 0), x1 = std::min(x + w, sw);
  // Rows are cut the same way; sy - y turns a source row into its output row. When nothing
  // overlaps, y1 is not above y0 or x1 not above x0, and nothing is copied.
  const int y0 = std::max(y, 0), y1 = std::min(y + h, sh);
  for (int sy = y0; sy < y1; ++sy)
    if (x1 > x0) std::copy(_tex->Row(sy) + x0, _tex->Row(sy) + x1, out->Row(sy - y) + (x0 - x));
  out->Apply();
  return out;
}

TexturePtr Extensions::SplitFragmentTexture_NextToHorizontal(const std::vector<TexturePtr>& textures,
                                                             bool isNotPlusWidth) {
  if (textures.empty() || !Usable(textures[0], "SplitFragmentTexture_NextToHorizontal")) return Texture::Create(0, 0);
  const int w = textures[0]->Width(), h = textures[0]->Height();
  // The copies below use the first texture's size for every input, so a smaller one would be read
  // past its end.
  for (const auto& t : textures)
    if (!t || t->Width() != w || t->Height() != h) {
      Log::Error("SplitFragmentTexture_NextToHorizontal: inputs differ in size");
      return Texture::Create(0, 0);
    }
  // This mode keeps the width of one input: the left half comes from the first texture and the
  // right half from the second, and further ones are not used.
  if (isNotPlusWidth) {
    if (textures.size() < 2) {
      Log::Error("SplitFragmentTexture_NextToHorizontal: two inputs needed");
      return Texture::Create(0, 0);
    }
    auto out = Texture::Create(w, h);
    // An odd width gives the extra column to the second texture: with w = 5, columns 0 and 1 come
    // from the first and 2 to 4 from the second.
    const int half = w / 2;
    for (int y = 0; y < h; ++y) {
      std::copy_n(textures[0]->Row(y), half, out->Row(y));
      std::copy(textures[1]->Row(y) + half, textures[1]->Row(y) + w, out->Row(y) + half);
    }
    out->Apply();
    return out;
  }
  // Here the inputs stand side by side in list order: three textures 100 wide make one 300 wide,
  // with texture 2 starting at column 200.
  const int n = static_cast<int>(textures.size());
  auto out = Texture::Create(n * w, h);
  for (int i = 0; i < n; ++i)
    for (int y = 0; y < h; ++y) std::copy_n(textures[i]->Row(y), w, out->Row(y) + i * w);
  out->Apply();
  return out;
}

TexturePtr Extensions::CreateHalfTexture(const TexturePtr& texture, int pos) {
  if (!Usable(texture, "CreateHalfTexture")) return Texture::Create(0, 0);
  const int w = texture->Width(), h = texture->Height(), half = w / 2;
  auto out = Texture::Create(w, h);  // starts (0, 0, 0, 0)
  // Position 0 keeps the left half and every other value the right. The kept half stays in its own
  // columns, so the result has the source's size with the other half clear.
  const int from = pos == 0 ? 0 : half, to = pos == 0 ? half : w;
  for (int y = 0; y < h; ++y) std::copy(texture->Row(y) + from, texture->Row(y) + to, out->Row(y) + from);
  out->Apply();
  return out;
}

Color Extensions::BlendColors(const std::vector<Color>& colors) {
  if (colors.empty()) {
    assert(!"BlendColors: no colours");
    Log::Error("BlendColors: no colours");
    return Color::Clear();
  }
  Color sum(0, 0, 0, 0);
  for (const Color& c : colors) sum = sum + c;
  const float n = static_cast<float>(colors.size());
  // A plain average in which alpha counts like the other channels and does not weight them: (1, 0,
  // 0, 1) and (0, 0, 0, 0) give (0.5, 0, 0, 0.5).
  return {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
}

Color Extensions::SetAlpha(Color _origin, float _alpha) {
  _origin.a = Mathf::Clamp01(_alpha);
  return _origin;
}

TexturePtr Extensions::ClearAlphaColorIntoTexture(const TexturePtr& tex, bool& isReady) {
  if (!Usable(tex, "ClearAlphaColorIntoTexture")) {
    // The flag is set on this path too, so a caller waiting for it is not held up by a missing
    // image.
    isReady = true;
    return Texture::Create(0, 0);
  }
  const int w = tex->Width(), h = tex->Height();
  auto out = Texture::Create(w, h);
  // Alpha below 1 on 8-bit data is alpha below 255.
  const size_t n = static_cast<size_t>(w) * h;
  // This format has no alpha to test, so its pixels are copied as they are.
  if (tex->Format() == TextureFormat::RGB24)
    std::copy_n(tex->Data(), n, out->Data());
  else
    WhiteUnderTranslucent(Words(out->Data()), Words(std::as_const(*tex).Data()), n);
  out->Apply();
  isReady = true;
  return out;
}

// Turns the transform about z by the signed angle from its eye direction to the target, then by
// correctAngle. Without an eye, the transform's own up direction in world space is used.
void Extensions::LookAt2D(Transform* me, Vector3 target, float correctAngle, std::optional<Vector2> eye) {
  if (me == nullptr) {
    assert(!"LookAt2D: no transform");
    return;
  }
  Vector2 e;
  if (eye) {
    e = *eye;
  } else {
    const Vector3 up = me->LocalToWorldMatrix().MultiplyVector({0, 1, 0});
    e = {up.x, up.y};
  }
  const Vector3 pos = me->position();
  const Vector2 t(target.x - pos.x, target.y - pos.y);
  const float l = std::sqrt((e.x * e.x + e.y * e.y) * (t.x * t.x + t.y * t.y));
  float d = 0;
  // A target at the transform's own place has no direction, so d stays 0. The clamp keeps a
  // rounded cosine such as 1.0000001 from making acos return NaN; the factor turns radians into
  // degrees.
  if (!(l < 1e-15f)) d = std::acos(Mathf::Clamp((e.x * t.x + e.y * t.y) / l, -1.0f, 1.0f)) * 57.29578f;
  // When the eye already points at the target nothing is written, and correctAngle is not added
  // either.
  if (std::fabs(d) < 0.001f) return;
  // acos gives no side, so the cross product's sign does. With the eye at (0, 1) and the target
  // direction (1, 0) it is -1, and d becomes -90, a clockwise turn.
  if (e.x * t.y - e.y * t.x < 0) d = -d;
  // World z = the local z angles summed up the chain, so turning the world angle by some amount
  // turns the local one by the same amount.
  Vector3 local = me->localEulerAngles();
  local.z += d + correctAngle;
  me->SetLocalEulerAngles(local);
}

Vector3 Extensions::MousePosWithCanvas(Camera* mainCam, RectTransform* parentRectTransform, Canvas* canvas) {
  return ScreenPointToLocal(Input::mousePosition, mainCam, parentRectTransform, canvas);
}

Vector3 Extensions::ScreenPointToLocal(Vector2 screen, Camera* mainCam, RectTransform* parentRectTransform,
                                       Canvas* canvas) {
  (void)canvas;
  (void)mainCam;
  // Every canvas on screen is an overlay whose world space is screen pixels, so the camera plays
  // no part in the conversion; the success flag is ignored and the point starts at (0, 0).
  if (!parentRectTransform || !std::isfinite(screen.x) || !std::isfinite(screen.y)) return {0, 0, 0};
  const Vector3 local = parentRectTransform->InverseTransformPoint({screen.x, screen.y, 0});
  // A parent that cannot be inverted properly may give a non-finite point; the origin is returned
  // instead, so that NaN does not reach a position.
  if (!std::isfinite(local.x) || !std::isfinite(local.y)) return {0, 0, 0};
  return {local.x, local.y, 0};
}

// ---- Template composition ------------------------------------------------------------------



// ---- Window step routines ------------------------------------------------------------------
// This section's headers are included here so that it stays self-contained.
}  // namespace tailor
#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
namespace tailor {

namespace {
void PlayWindowState(GameObject* window, const char* state) {
  if (!window) return;
  if (auto* a = window->GetComponent<Animator>()) a->Play(state);
}
}  // namespace

Coroutine Extensions::SetActiveDelay(GameObject* _object, bool _isActive, float _timer) {
  // The object may be destroyed during the wait; the handle is asked again afterwards and a
  // missing object is skipped.
  Ref<GameObject> target(_object);
  co_await Seconds(_timer);
  if (GameObject* g = target.Get()) g->SetActive(_isActive);
}

// Overlaps the two windows: with delay = 0.5 the old one starts closing at once, the new one opens
// at about 0.1 s and the old one is switched off at about 0.6 s.
Coroutine Extensions::OpenNewWindow(GameObject* _oldWindow, GameObject* _newWindow, float delay) {
  Ref<GameObject> oldWindow(_oldWindow), newWindow(_newWindow);
  PlayWindowState(oldWindow.Get(), "close");
  co_await Seconds(0.1f);
  if (GameObject* n = newWindow.Get()) {
    // Activated before its state is played, so that the opening animation starts on an active
    // window.
    if (!n->activeSelf()) n->SetActive(true);
    n->SetSiblingIndex(2);
    PlayWindowState(n, "open");
  }
  co_await Seconds(delay);
  // Switched off only after the delay, which leaves the closing animation time to be seen.
  if (GameObject* o = oldWindow.Get()) o->SetActive(false);
}

Coroutine Extensions::LoadImageCoroutine(std::string _urls, RawImage* _imgs, ImageBudget budget,
                                         PictureDecode decode) {
  Ref<RawImage> image(_imgs);
  auto req = WebRequest::GetTexture(_urls, budget, decode);
  req->SendWebRequest();
  co_await Await(*req);
  // The picture is assigned before its object is shown. On failure the image keeps its old texture
  // and active state, and only a connection error is logged.
  if (req->result() == WebResult::Success) {
    if (RawImage* img = image.Get()) {
      img->texture = req->texture();
      img->gameObject()->SetActive(true);
    }
  } else if (req->result() == WebResult::ConnectionError) {
    Log::Info(req->error());
  }
}

Coroutine Extensions::BlackPanelTrasition(Animator* _blackPanel, GameObject* firstObj, GameObject* secondObj) {
  Ref<Animator> panel(_blackPanel);
  Ref<GameObject> first(firstObj), second(secondObj);
  if (Animator* a = panel.Get()) a->Play("close");
  // Lets one frame pass between starting the panel's "close" state and swapping the objects. Each
  // object is looked up again after it, and one that is gone does not stop the rest.
  co_await NextFrame{};
  if (GameObject* f = first.Get()) f->SetActive(false);
  if (GameObject* s = second.Get()) s->SetActive(true);
  if (Animator* a = panel.Get()) a->Play("open");
}


}  // namespace tailor
