#pragma once
// Static helpers shared by the app: image operations, the clothing template composition and
// the step routines that change windows.
#include <concepts>
#include <optional>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/Common/PictureBudgets.h"
#include "engine/core/Math.h"
#include "engine/core/StepRoutine.h"
#include "engine/graphics/Texture.h"
#include "engine/io/ImageCodec.h"
#include "engine/io/WebRequest.h"

namespace tailor {

class GameObject;
class RenderTarget;
class Transform;
class RectTransform;
class Camera;
class Canvas;

class Extensions {
 public:
  // ---- Image operations --------------------------------------------------------------------
  // Every operation makes a new texture and leaves its input alone.

  // The whole source stretched to _wight x _height with bilinear sampling, drawn through a
  // temporary render target.
  static TexturePtr ResizeTexture(const TexturePtr& _origin, int _wight, int _height);
  // The block _rect (truncated to whole pixels) as a new bilinear-filtered texture. A rectangle
  // reaching outside the source is a caller bug: asserted in debug builds; in release the part
  // outside reads as clear black and an error is logged.
  static TexturePtr GetFragmentImage(const TexturePtr& _tex, Rect _rect);
  // isNotPlusWidth: left half of input 0 and right half of input 1 in one texture of input 0's
  // size; otherwise every input side by side.
  static TexturePtr SplitFragmentTexture_NextToHorizontal(const std::vector<TexturePtr>& textures,
                                                          bool isNotPlusWidth);
  // Keeps the columns x < width / 2 (pos 0) or x >= width / 2 (any other pos; an odd width gives
  // the extra column to the right half) and clears the others to (0, 0, 0, 0).
  static TexturePtr CreateHalfTexture(const TexturePtr& texture, int pos);
  static Color BlendColors(const std::vector<Color>& colors);
  static Color SetAlpha(Color _origin, float _alpha);
  // Any UI graphic with a colour: either a `color` field or color() / SetColor().
  template <class Graphic>
  static void SetAlphaColor(Graphic* _origin, float _alpha);
  // 256 x 256, no mip chain; rTex becomes (and stays) the active render target.
  static TexturePtr CreateTextureFromRenderTexture(RenderTarget* rTex);
  // Pixels with alpha below 1 become opaque white, others are copied.
  static TexturePtr ClearAlphaColorIntoTexture(const TexturePtr& tex, bool& isReady);
  // Turns `me` about the screen axis so that `eye` (default: its up direction) points at
  // `target`, plus correctAngle degrees.
  static void LookAt2D(Transform* me, Vector3 target, float correctAngle,
                       std::optional<Vector2> eye = std::nullopt);
  // The pointer's screen position in the local coordinates of `parentRectTransform`, as
  // (x, y, 0); (0, 0, 0) when the point cannot be converted.
  static Vector3 MousePosWithCanvas(Camera* mainCam, RectTransform* parentRectTransform, Canvas* canvas);
  // The conversion itself, for a given screen point.
  static Vector3 ScreenPointToLocal(Vector2 screen, Camera* mainCam, RectTransform* parentRectTransform,
                                    Canvas* canvas);

  // ---- Template composition ----------------------------------------------------------------
  // The 585 x 559 clothing template from the face images (slots) of a shirt, pants or T-shirt,
  // the design's mask (may be null) and the background. isAlphaMode: export (half-covered pixels
  // get alpha 0.4) rather than preview (blended with light grey).
  static TexturePtr CreateTexture(const std::vector<TexturePtr>& _originTex, const TexturePtr& _maskTexture,
                                  const TexturePtr& _mocap, bool isTShirt, bool isAlphaMode);
  // Why CreateTexture cannot compose these inputs (wrong slot count or size, mask or background
  // not 585 x 559), or empty when it can.
  static std::string CheckTemplateInputs(const std::vector<TexturePtr>& _originTex,
                                         const TexturePtr& _maskTexture, const TexturePtr& _mocap,
                                         bool isTShirt);
  // A white template with `tex` scaled to 128 x 128 on the torso front.
  static TexturePtr CreateSkinIntoTShirt(const TexturePtr& tex, bool& isReady);
  // The torso size and limb offset read from the red markers in the mask's column 0.
  static std::pair<float, float> SetSizeVerticalBody(const TexturePtr& _mask);
  // Whether the mask leaves anything of rows v0..v1 (0 the bottom, 1 the top) of the face that the
  // editor shows in figure part `part` (0 the torso; 1, 3 the arm and leg on the screen's left;
  // 2, 4 those on its right) in the front view, or with `back` in the back view. Blue counts as
  // covered; with no mask everything is.
  static bool MaskCoversShownFace(const TexturePtr& _mask, int part, bool back, float v0, float v1);

  static constexpr int kTemplateWidth = 585;
  static constexpr int kTemplateHeight = 559;

  // The content version under which the content bundle is requested from (and kept in) the
  // bundle cache; stored as decimal text under "VersionAssetBudle".
  static inline uint32_t VersionAssetBudle = 99999;

  // ---- Window step routines ----------------------------------------------------------------
  // Started by a component (StartCoroutine) and stopped with it. The objects are held weakly
  // from the first step on, so one destroyed meanwhile is skipped. (`class Animator` names the
  // engine's tailor::Animator without an include here.)

  // After `_timer` seconds, sets `_object` active or inactive.
  static Coroutine SetActiveDelay(GameObject* _object, bool _isActive, float _timer);
  // "close" on the old window's animator; 0.1 s later the new window is shown, moved to child
  // position 2 of its parent and plays "open"; `delay` seconds after that the old one is hidden.
  static Coroutine OpenNewWindow(GameObject* _oldWindow, GameObject* _newWindow, float delay);
  // "close" on the fade panel; one frame later `firstObj` is hidden and `secondObj` shown (each
  // only when given) and the panel plays "open".
  static Coroutine BlackPanelTrasition(class Animator* _blackPanel, GameObject* firstObj, GameObject* secondObj);
  // Downloads a picture into an image element and shows it; a failure leaves the element as it
  // was (a connection error is logged), and so does an element destroyed meanwhile. The
  // picture is decoded within `budget` (the callers' search thumbnails unless they say), in
  // the background for pictures of a screen not shown yet.
  static Coroutine LoadImageCoroutine(std::string _urls, class RawImage* _imgs,
                                      ImageBudget budget = PictureBudgets::Thumbnail,
                                      PictureDecode decode = PictureDecode::OnArrival);
};

template <class Graphic>
void Extensions::SetAlphaColor(Graphic* _origin, float _alpha) {
  if constexpr (requires(Graphic& g, Color c) {
                  g.SetColor(c);
                  { g.color() } -> std::convertible_to<Color>;
                }) {
    Color c = _origin->color();
    c.a = Mathf::Clamp01(_alpha);
    _origin->SetColor(c);
  } else {
    _origin->color.a = Mathf::Clamp01(_alpha);
  }
}

}  // namespace tailor
