/*
 * Draws one object's subtree into a render target. The constructors and the destructor keep a
 * shared list of live cameras, and the pass methods report a camera's scene and whether it is
 * ready. Render picks the subject, gets the world-to-pixel map from ViewMatrix, lets UIRenderer
 * fill a draw list and hands that to Rasterizer.
 */
#include "engine/ui/Camera.h"

#include <algorithm>

#include <cmath>

#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/DrawList.h"
#include "engine/graphics/Rasterizer.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/ui/UIRenderer.h"

namespace tailor {

namespace {
// Never destroyed: a camera held by a static may go during exit.
std::vector<Camera*>& Live() {
  static auto* v = new std::vector<Camera*>;
  return *v;
}
}  // namespace

Camera::Camera() { Live().push_back(this); }
// A copy has to register itself too, or All() would not list it.
Camera::Camera(const Camera& o)
    : Component(o), CameraPass(o), targetTexture(o.targetTexture), backgroundColor(o.backgroundColor),
      orthographicSize(o.orthographicSize), depth(o.depth), root(o.root) {
  Live().push_back(this);
}
Camera::~Camera() {
  auto& v = Live();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}
const std::vector<Camera*>& Camera::All() { return Live(); }

GameObject* Camera::Subject() const {
  if (GameObject* r = root.Get()) return r;
  return gameObject();
}

Affine2D Camera::ViewMatrix() const {
  GameObject* subject = Subject();
  Transform* t = subject ? subject->transform() : nullptr;
  if (!t || !targetTexture) return {};
  const float w = static_cast<float>(targetTexture->Width()), h = static_cast<float>(targetTexture->Height());
  const Affine2D toLocal = Affine2D::FromMatrix(t->WorldToLocalMatrix());
  Affine2D map;
  if (orthographicSize > 0 && std::isfinite(orthographicSize)) {
    // A target 600 pixels high with orthographicSize 3 gets 100 pixels per unit. Both axes use
    // this factor, so nothing is stretched.
    const float s = h / (2 * orthographicSize);
    map = Affine2D::Translate(w * 0.5f, h * 0.5f) * Affine2D::Scale(s, s);
  } else if (RectTransform* rt = subject->rectTransform(); rt && rt->rect().width > 0 && rt->rect().height > 0) {
    const Rect r = rt->rect();
    // The right-hand factor applies first: the rectangle's corner moves to zero, then each axis is
    // scaled on its own. With x -50 and width 100 on 200 pixels, local -50 lands on 0 and 50 on
    // 200. A different aspect ratio stretches the picture.
    map = Affine2D::Scale(w / r.width, h / r.height) * Affine2D::Translate(-r.x, -r.y);
  } else {
    map = Affine2D::Translate(w * 0.5f, h * 0.5f);
  }
  return map * toLocal;
}

void Camera::Render() {
  RenderTarget* target = targetTexture.get();
  GameObject* go = Subject();
  if (!target || !go || target->Width() <= 0 || target->Height() <= 0) return;
  // Reused, so that a camera over an unchanged subtree allocates nothing per frame.
  static DrawList list;
  // All cameras share this list, so the entries of the previous render must go first.
  list.Clear();
  UIRenderer::AppendTree(list, go, ViewMatrix(), ClipRect{0, 0, static_cast<float>(target->Width()),
                                                           static_cast<float>(target->Height())}, 1.0f);
  Rasterizer::Render(*target, list, backgroundColor);
}

// The scene is that of the camera's own object, even when root points at another subtree.
const Scene* Camera::PassScene() const { return gameObject() ? gameObject()->scene() : nullptr; }
bool Camera::PassReady() const { return isActiveAndEnabled() && targetTexture != nullptr; }

void Camera::DumpFields(DumpWriter& w) const {
  w.Field("hasTarget", static_cast<bool>(targetTexture));
  w.Field("orthographicSize", orthographicSize);
  w.Field("hasRoot", static_cast<bool>(root));
}

}  // namespace tailor
