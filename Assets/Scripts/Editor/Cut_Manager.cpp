#include "Scripts/Editor/Cut_Manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Scripts/Common/Extensions.h"
#include "Scripts/Common/Messages.h"
#include "Scripts/Editor/EditSession.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"

namespace tailor {

namespace {
constexpr float kUnitsPerWorld = 100;  // UI units of the frame per world unit
constexpr float kCloseTime = 0.25f;     // the window's "close" animation

// The corner opposite each grabbed one (0 lower left, 1 upper left, 2 upper right, 3 lower
// right) is where the frame's pivot goes, so that the grabbed corner moves and that one stays.
constexpr Vector2 kOppositePivot[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};

// Walks up to the root and lets each canvas found replace the one before, so the outermost canvas
// decides. A zero, negative or non-finite scale becomes 1, because WorldPerPixel divides by the
// result.
float CanvasScale(const GameObject* go) {
  float scale = 1;
  for (const GameObject* g = go; g; g = g->parent())
    if (const Canvas* c = g->GetComponent<Canvas>()) scale = c->scaleFactor();
  return scale > 0 && std::isfinite(scale) ? scale : 1;
}

// The IsRect test is what makes the static_cast valid; any other transform gives null.
RectTransform* RectOf(const Ref<Transform>& t) {
  Transform* tr = t.Get();
  return tr && tr->IsRect() ? static_cast<RectTransform*>(tr) : nullptr;
}

// `size` fitted inside `box`, keeping its proportions.
Vector2 FitInside(Vector2 box, float w, float h) {
  // A 200 x 100 picture in a 100 x 100 box gets the factor min(0.5, 1) = 0.5 and becomes 100 x 50.
  // A picture smaller than the box is enlarged in the same way.
  if (w <= 0 || h <= 0) return box;
  const float s = std::min(box.x / w, box.y / h);
  return {w * s, h * s};
}
}  // namespace

// ---- Conversions -------------------------------------------------------------------------

float Cut_Manager::WorldPerPixel() const {
  // The camera is centred on the screen; its orthographic size says how many world units the
  // screen's height holds. Without it, the canvas scale stands in (100 canvas units a unit).
  const float h = Screen::height() > 0 ? static_cast<float>(Screen::height()) : 1;
  // With an orthographic size of 5 and a screen 1000 pixels high, a pixel is 2 * 5 / 1000 = 0.01
  // world units. Without a usable camera, a canvas scale of 2 gives 1 / 200 = 0.005.
  const Camera* cam = mainCam.Get();
  return cam && cam->orthographicSize > 0 && std::isfinite(cam->orthographicSize)
             ? 2 * cam->orthographicSize / h
             : 1 / (CanvasScale(gameObject()) * kUnitsPerWorld);
}

// At 0.01 units a pixel on a screen 1000 high, y 750 becomes (750 - 500) * 0.01 = 2.5. The
// camera's own position is not added, so the result holds only for the centred camera.
Vector2 Cut_Manager::ScreenToWorld(Vector2 screen) const {
  const float perPixel = WorldPerPixel();
  return {(screen.x - 0.5f * static_cast<float>(Screen::width())) * perPixel,
          (screen.y - 0.5f * static_cast<float>(Screen::height())) * perPixel};
}

// The inverse of ScreenToWorld; both must use the same scale and centre, or a dragged frame would
// drift from the pointer.
Vector3 Cut_Manager::WorldToScreen(Vector2 world) const {
  const float perPixel = WorldPerPixel();
  return {world.x / perPixel + 0.5f * static_cast<float>(Screen::width()),
          world.y / perPixel + 0.5f * static_cast<float>(Screen::height()), 0};
}

Vector2 Cut_Manager::PointerWorld() const { return ScreenToWorld(Input::mousePosition); }

// TransformPoint's result is taken as screen pixels, which is why it goes through ScreenToWorld
// before being compared with the pointer.
Vector2 Cut_Manager::WorldOf(const Transform* t, Vector3 local) const {
  const Vector3 s = t->TransformPoint(local);
  return ScreenToWorld({s.x, s.y});
}

// ---- Lifecycle -----------------------------------------------------------------------------

void Cut_Manager::OnEnable() {
  if (!borderRectTransform) borderRectTransform = RectOf(borderTransform);
  if (!maskRectTransform) maskRectTransform = RectOf(maskTransform);
}

void Cut_Manager::OnDisable() {
  // Once hidden after closing, the window lets the picture go.
  if (IsOpen()) return;
  if (RawImage* shown = pictureImage.Get()) shown->texture.reset();
  if (RawImage* inside = maskPicture.Get()) inside->texture.reset();
}

void Cut_Manager::Update() {
  // The editor closed under the window takes its stickers with it: nothing is left to frame.
  if (IsOpen() && !sticker_) Close();
}

void Cut_Manager::LateUpdate() {
  MoveBorder();
  ScaleBorder();
  // Also after any other change of place (the window's own animation, a new screen size).
  if (IsOpen()) KeepMaskPictureInPlace();
}

// ---- Moving --------------------------------------------------------------------------------

void Cut_Manager::PushBorder(bool isPress) {
  if (isPress)
    if (Transform* b = borderTransform.Get()) {
      // The offset from pointer to frame is kept for the whole drag, so the frame does not jump to
      // the pointer. A frame at (2, 1) grabbed at (1.5, 1) keeps an offset of (0.5, 0).
      const Vector2 p = WorldOf(b, {0, 0, 0}), m = PointerWorld();
      deltaPos = {p.x - m.x, p.y - m.y, 0};
    }
  isDragBorder = isPress;
}

void Cut_Manager::MoveBorder() {
  if (!isDragBorder) return;
  RectTransform* border = borderRectTransform.Get();
  RectTransform* panel = imagePanel.Get();
  if (!border || !panel) return;
  // The edges' distances from the frame's position, and the panel's edges, in world units.
  const Rect br = border->rect(), pr = panel->rect();
  // Edges are measured from the frame's position, which is its pivot, so the limits below hold
  // wherever the pivot is.
  const Vector2 p = WorldOf(border, {0, 0, 0});
  const Vector2 bMin = WorldOf(border, {br.xMin(), br.yMin(), 0}), bMax = WorldOf(border, {br.xMax(), br.yMax(), 0});
  const Vector2 pMin = WorldOf(panel, {pr.xMin(), pr.yMin(), 0}), pMax = WorldOf(panel, {pr.xMax(), pr.yMax(), 0});
  const float left = p.x - bMin.x, right = bMax.x - p.x, bottom = p.y - bMin.y, top = bMax.y - p.y;

  const Vector2 m = PointerWorld();
  float x = m.x + deltaPos.x, y = m.y + deltaPos.y;
  // If the left edge is 1 unit from the position and the panel starts at -3, a wanted x of -2.5
  // would put that edge at -3.5, so x becomes -2.
  if (x - left < pMin.x) x = pMin.x + left;
  else if (x + right > pMax.x) x = pMax.x - right;
  if (y - bottom < pMin.y) y = pMin.y + bottom;
  else if (y + top > pMax.y) y = pMax.y - top;

  const Vector3 to = WorldToScreen({x, y});
  border->SetPosition(to);
  // The mask gets the same position as the frame; the two coincide because PushScaleBorder also
  // gives them the same pivot.
  if (Transform* mask = maskTransform.Get()) mask->SetPosition(to);
  KeepMaskPictureInPlace();
  // From where the frame now is: one held at an edge follows as soon as the pointer turns back.
  const Vector2 now = WorldOf(border, {0, 0, 0});
  deltaPos = {now.x - m.x, now.y - m.y, 0};
}

// ---- Resizing ------------------------------------------------------------------------------

void Cut_Manager::SetPivotInPlace(RectTransform* rt, Vector2 pivot) {
  if (!rt) return;
  const Vector2 old = rt->pivot();
  if (old == pivot) return;
  const Vector2 size = rt->size();
  // The position is where the pivot sits, so changing the pivot alone would shift the rectangle.
  // For a frame 200 wide, going from pivot x 0.5 to 1 moves the position by 100 and leaves the
  // edges in place. This holds for a rectangle without rotation or scale of its own.
  rt->SetAnchoredPosition(rt->anchoredPosition() +
                          Vector2{(pivot.x - old.x) * size.x, (pivot.y - old.y) * size.y});
  rt->SetPivot(pivot);
}

void Cut_Manager::PushScaleBorder(bool isPress) {
  RectTransform* border = borderRectTransform.Get();
  if (!border) {
    isDragScaleBorder = false;
    return;
  }
  if (isPress) {
    const Vector2 m = PointerWorld(), p = WorldOf(border, {0, 0, 0});
    startPosMouse = m;
    startScale = border->size();
    // The grabbed corner is the quadrant of the pointer around the frame's position. That position
    // is the frame's middle only because each release puts the pivot back to (0.5, 0.5). A pointer
    // exactly level with the middle on either axis counts as corner 0.
    if (m.x > p.x && m.y < p.y) numberScaleTrigger = 3;
    else if (m.x > p.x && m.y > p.y) numberScaleTrigger = 2;
    else if (m.x < p.x && m.y > p.y) numberScaleTrigger = 1;
    else numberScaleTrigger = 0;
    SetPivotInPlace(border, kOppositePivot[numberScaleTrigger]);
  } else {
    SetPivotInPlace(border, {0.5f, 0.5f});
  }
  // Copying the anchored position lines the mask up with the frame only while both share the same
  // parent and anchors.
  if (RectTransform* mask = maskRectTransform.Get()) {
    mask->SetPivot(border->pivot());
    mask->SetAnchoredPosition(border->anchoredPosition());
  }
  KeepMaskPictureInPlace();
  isDragScaleBorder = isPress;
}

void Cut_Manager::ScaleBorder() {
  if (!isDragScaleBorder) return;
  RectTransform* border = borderRectTransform.Get();
  if (!border) return;
  const Vector2 m = PointerWorld();
  const float dx = (startPosMouse.x - m.x) * kUnitsPerWorld, dy = (startPosMouse.y - m.y) * kUnitsPerWorld;
  const int c = numberScaleTrigger;
  float w = c == 0 || c == 1 ? startScale.x + kScaleFactor * dx : startScale.x - kScaleFactor * dx;
  float h = c == 0 || c == 3 ? startScale.y + kScaleFactor * dy : startScale.y - kScaleFactor * dy;
  // The grabbed corner stops at the panel's edges: past them the frame would cover the buttons
  // and leave the screen. The room runs from the fixed corner (the pivot, the frame's local
  // origin) to the panel's far edge, in the frame's own units.
  float roomW = kMaxWidth, roomH = kMaxHeight;
  if (const RectTransform* panel = imagePanel.Get()) {
    const Rect pr = panel->rect();
    const Vector3 a = border->InverseTransformPoint(panel->TransformPoint({pr.xMin(), pr.yMin(), 0}));
    const Vector3 b = border->InverseTransformPoint(panel->TransformPoint({pr.xMax(), pr.yMax(), 0}));
    const Vector2 pivot = border->pivot();
    roomW = pivot.x > 0.5f ? -std::min(a.x, b.x) : std::max(a.x, b.x);
    roomH = pivot.y > 0.5f ? -std::min(a.y, b.y) : std::max(a.y, b.y);
  }
  w = std::clamp(w, kMinSize, std::max(kMinSize, std::min(kMaxWidth, roomW)));
  h = std::clamp(h, kMinSize, std::max(kMinSize, std::min(kMaxHeight, roomH)));
  RectTransform* mask = maskRectTransform.Get();
  if (dx != 0) {
    border->SetWidth(w);
    if (mask) mask->SetWidth(border->size().x);
  }
  if (dy != 0) {
    border->SetHeight(h);
    if (mask) mask->SetHeight(border->size().y);
  }
  KeepMaskPictureInPlace();
}

void Cut_Manager::KeepMaskPictureInPlace() {
  RawImage* inside = maskPicture.Get();
  RawImage* shown = pictureImage.Get();
  if (!inside || !shown) return;
  // Size and position are copied from the whole picture after each change of the mask, so the part
  // seen through the mask lines up with the picture behind it.
  inside->rectTransform()->SetSizeDelta(shown->rectTransform()->size());
  // Only a real move is written: an idle window then leaves the frame unchanged (not redrawn).
  const Vector3 want = shown->transform()->position(), now = inside->transform()->position();
  if (std::abs(want.x - now.x) > 1e-3f || std::abs(want.y - now.y) > 1e-3f) inside->transform()->SetPosition(want);
}

// ---- The crop window -----------------------------------------------------------------------

void Cut_Manager::Open(GameObject* sticker, const TexturePtr& picture) {
  if (!sticker || !picture || picture->Empty()) return;
  if (EditSession* s = session.Get()) s->StopCoroutine(hiding_);
  sticker_ = sticker;
  picture_ = picture;
  // A release that happened while the window was away would leave a drag on.
  isDragBorder = false;
  if (isDragScaleBorder) PushScaleBorder(false);
  if (RawImage* shown = pictureImage.Get()) {
    shown->texture = picture;
    if (RectTransform* panel = imagePanel.Get())
      shown->rectTransform()->SetSizeDelta(
          FitInside(panel->size(), static_cast<float>(picture->Width()), static_cast<float>(picture->Height())));
  }
  if (RawImage* inside = maskPicture.Get()) inside->texture = picture;
  GameObject* window = gameObject();
  window->SetActive(true);
  window->SetAsLastSibling();
  KeepMaskPictureInPlace();
  if (Animator* a = window->GetComponent<Animator>()) a->Play("open");
  Log::Info("Framing a picture of " + std::to_string(picture->Width()) + " x " + std::to_string(picture->Height()));
}

RectInt Cut_Manager::FramedPixels() const {
  const RawImage* shown = pictureImage.Get();
  const RectTransform* border = borderRectTransform.Get();
  if (!shown || !border || !picture_) return {};
  // The frame's corners in the picture's rectangle, as fractions of it, cut to the picture.
  const RectTransform* pic = shown->rectTransform();
  const Rect pr = pic->rect(), br = border->rect();
  if (pr.width <= 0 || pr.height <= 0) return {};
  const Vector3 lo = pic->InverseTransformPoint(border->TransformPoint({br.xMin(), br.yMin(), 0}));
  const Vector3 hi = pic->InverseTransformPoint(border->TransformPoint({br.xMax(), br.yMax(), 0}));
  // Take a picture rectangle 400 wide starting at -200, with the frame from -100 to 100: the
  // fractions are 0.25 and 0.75, and in a picture 800 pixels wide they give x0 = 200 and x1 = 600,
  // a width of 400. The min and max put the corners in order if an axis is mirrored.
  const float u0 = Mathf::Clamp01((std::min(lo.x, hi.x) - pr.x) / pr.width);
  const float u1 = Mathf::Clamp01((std::max(lo.x, hi.x) - pr.x) / pr.width);
  const float v0 = Mathf::Clamp01((std::min(lo.y, hi.y) - pr.y) / pr.height);
  const float v1 = Mathf::Clamp01((std::max(lo.y, hi.y) - pr.y) / pr.height);
  const float w = static_cast<float>(picture_->Width()), h = static_cast<float>(picture_->Height());
  const int x0 = static_cast<int>(std::lround(u0 * w)), x1 = static_cast<int>(std::lround(u1 * w));
  const int y0 = static_cast<int>(std::lround(v0 * h)), y1 = static_cast<int>(std::lround(v1 * h));
  // A frame wholly beside the picture has both fractions clamped to the same edge, and one thinner
  // than a pixel can round to nothing; either gives an empty rectangle, which Done refuses.
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

void Cut_Manager::Done() {
  if (!picture_) return;  // closing already
  GameObject* sticker = sticker_.Get();
  GameObject* pictureObj = sticker && sticker->childCount() > 0 ? sticker->GetChild(0) : nullptr;
  Image* shown = pictureObj ? pictureObj->GetComponent<Image>() : nullptr;
  if (!shown) {
    Log::Error("The framed sticker is gone; nothing to frame");
    Close();
    return;
  }
  const RectInt r = FramedPixels();
  if (r.width <= 0 || r.height <= 0) {
    if (Messages* ms = messages.Get())
      ms->Show("Move the frame onto the picture", "Наведите рамку на картинку");
    return;
  }
  const Rect part{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                  static_cast<float>(r.height)};
  shown->sprite = Sprite::Create(Extensions::GetFragmentImage(picture_, part));
  Log::Info("The sticker shows the framed part " + std::to_string(r.width) + " x " + std::to_string(r.height) +
            " at (" + std::to_string(r.x) + ", " + std::to_string(r.y) + ")");
  Close();
}

void Cut_Manager::UseWholePicture() {
  // Close has already cleared picture_ when the window is on its way out, so a second press does
  // not start another close. The sticker keeps the sprite it had.
  if (!picture_) return;
  Close();
}

void Cut_Manager::Close() {
  if (isDragScaleBorder) PushScaleBorder(false);
  isDragBorder = false;
  sticker_ = nullptr;
  picture_.reset();
  // The window hides once "close" has played, showing the picture until then.
  GameObject* window = gameObject();
  Animator* a = window->GetComponent<Animator>();
  EditSession* m = session.Get();
  if (a && m) {
    a->Play("close");
    hiding_ = m->StartCoroutine(Extensions::SetActiveDelay(window, false, kCloseTime));
  } else {
    window->SetActive(false);
  }
}

void Cut_Manager::DumpFields(DumpWriter& w) const {
  w.Field("deltaPos", Vector2{deltaPos.x, deltaPos.y});
  w.Field("startPosMouse", startPosMouse);
  w.Field("startScale", startScale);
  w.Field("isDragBorder", isDragBorder);
  w.Field("isDragScaleBorder", isDragScaleBorder);
  w.Field("numberScaleTrigger", numberScaleTrigger);
  w.Field("open", IsOpen());
}

}  // namespace tailor
