#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DumpWriter.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/ui/Camera.h"

namespace tailor {

namespace {
// Every canvas alive, so that finding a scene's root canvases passes over no other object (a
// tree off the canvases, such as the avatar views, may hold thousands). Never destroyed: a
// canvas held by a static may go during exit.
std::vector<Canvas*>& Live() {
  static auto* v = new std::vector<Canvas*>;
  return *v;
}
}  // namespace

Canvas::Canvas() {
  AddRole(ComponentRole::Layout);
  AddRole(ComponentRole::Canvas);
  Live().push_back(this);
}
Canvas::Canvas(const Canvas& o)
    : Component(o), referenceResolution(o.referenceResolution), matchWidthOrHeight(o.matchWidthOrHeight),
      sortingOrder(o.sortingOrder), scaleFactor_(o.scaleFactor_) {
  Live().push_back(this);
}
Canvas::~Canvas() {
  auto& v = Live();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

float Canvas::ScaleFor(int width, int height) const {
  const float rw = referenceResolution.x, rh = referenceResolution.y;
  // A reference or target size that is not positive has no usable logarithm, so the scale falls
  // back to 1.
  if (!(rw > 0) || !(rh > 0) || width <= 0 || height <= 0) return 1.0f;
  const float m = Mathf::Clamp01(std::isfinite(matchWidthOrHeight) ? matchWidthOrHeight : 0.5f);
  const float lw = std::log2(static_cast<float>(width) / rw);
  const float lh = std::log2(static_cast<float>(height) / rh);
  // Blending logarithms gives a weighted geometric mean of the two ratios. For a reference of 1080
  // x 1920 and a target of 2160 x 1920 the logs are 1 and 0, so a match of 0.5 gives 2 to the
  // power 0.5, about 1.41.
  const float s = std::exp2(lw + (lh - lw) * m);
  return std::isfinite(s) && s > 0 ? s : 1.0f;
}

bool Canvas::isRootCanvas() const {
  GameObject* go = gameObject();
  if (!go) return false;
  for (GameObject* p = go->parent(); p; p = p->parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

void Canvas::ApplyLayout(int width, int height) {
  RectTransform* rt = rectTransform();
  if (!rt || width <= 0 || height <= 0) return;
  const float s = ScaleFor(width, height);
  scaleFactor_ = s;
  // Size times scale gives back the pixel size: 2160 pixels at scale 1.41 are about 1527 units.
  const Vector2 size{static_cast<float>(width) / s, static_cast<float>(height) / s};
  const Vector2 half{static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f};
  // Centred pivot; with no parent rectangle the anchored position is the pivot's place.
  if (rt->pivot() != Vector2(0.5f, 0.5f)) rt->SetPivot({0.5f, 0.5f});
  // sizeDelta equals the real size only while both anchors coincide, so stretched anchors are
  // reset even when the numbers already match.
  if (rt->sizeDelta() != size || rt->anchorMin() != rt->anchorMax()) {
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetSizeDelta(size);
  }
  if (rt->anchoredPosition() != half) rt->SetAnchoredPosition(half);
  if (rt->localPosition().x != 0 || rt->localPosition().y != 0) rt->SetLocalPosition({0, 0, rt->localPosition().z});
  if (rt->localScale() != Vector3(s, s, 1)) rt->SetLocalScale({s, s, 1});
}

void Canvas::ApplyOwnLayout() {
  // A nested canvas keeps the rectangle its parent layout gives it.
  if (!isRootCanvas()) return;
  if (auto* cam = GetComponent<Camera>(); cam && cam->targetTexture) {
    ApplyLayout(cam->targetTexture->Width(), cam->targetTexture->Height());
    return;
  }
  ApplyLayout(Screen::width(), Screen::height());
}

void Canvas::Awake() { ApplyOwnLayout(); }
void Canvas::ApplyLayout() { ApplyOwnLayout(); }

void Canvas::DumpFields(DumpWriter& w) const {
  w.Field("referenceResolution", referenceResolution);
  w.Field("scaleFactor", scaleFactor_);
  w.Field("sortingOrder", sortingOrder);
}

namespace {
// The root canvases of `scene` in tree order: the first canvas on each path down from a root (a
// canvas ends the path, shown or not), on an active object.
void CollectRoots(Scene& scene, std::vector<Canvas*>& out) {
  struct Found {
    Canvas* canvas;
    std::vector<int> path;  // sibling indices from the root down
  };
  static std::vector<Found> found;  // reused, paths and all: an unchanged frame allocates nothing
  size_t n = 0;
  for (Canvas* c : Live()) {
    GameObject* go = c->gameObject();
    if (!go || go->scene() != &scene || !go->activeInHierarchy() || go->GetComponent<Canvas>() != c) continue;
    bool under = false;
    for (GameObject* g = go->parent(); g && !under; g = g->parent())
      under = g->HasRole(ComponentRole::Canvas) && g->GetComponent<Canvas>();
    if (under) continue;
    if (n == found.size()) found.emplace_back();
    Found& f = found[n++];
    f.canvas = c;
    f.path.clear();
    for (GameObject* g = go; g; g = g->parent()) f.path.push_back(g->parent() ? g->GetSiblingIndex() : scene.RootIndex(g));
    std::reverse(f.path.begin(), f.path.end());
  }
  // Insertion sort by tree order: no buffer, and there are few.
  for (size_t i = 1; i < n; ++i)
    for (size_t j = i; j > 0 && found[j].path < found[j - 1].path; --j) std::swap(found[j], found[j - 1]);
  for (size_t i = 0; i < n; ++i)
    if (found[i].canvas->enabled()) out.push_back(found[i].canvas);  // a switched-off canvas hides its tree
}
}  // namespace

std::vector<Canvas*> Canvas::RootCanvases(Scene& scene) {
  std::vector<Canvas*> out;
  CollectRoots(scene, out);
  return out;
}

void Canvas::ScreenCanvases(Scene& scene, std::vector<Canvas*>& out) {
  out.clear();
  CollectRoots(scene, out);
  out.erase(std::remove_if(out.begin(), out.end(),
                           [](Canvas* c) {
                             auto* cam = c->GetComponent<Camera>();
                             return cam && cam->enabled() && cam->targetTexture;  // drawn off screen
                           }),
            out.end());
  // Insertion sort: stable, and unlike std::stable_sort it needs no buffer.
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j) std::swap(out[j], out[j - 1]);
}

std::vector<Canvas*> Canvas::ScreenCanvases(Scene& scene) {
  std::vector<Canvas*> out;
  ScreenCanvases(scene, out);
  return out;
}

}  // namespace tailor
