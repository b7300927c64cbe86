/*
 * Computes where objects sit, from stored local values to world matrices, layout rectangles and
 * world corners. Setters compare before they write and raise one generation counter shared by all
 * transforms; getters compare their cached generation with it and recompute when it differs. A
 * world matrix is built by recursion through the parents, and a rectangle likewise needs its
 * parent's rectangle first. Code that writes a position, angle, scale or layout field directly
 * must call Touch() afterwards, or stale caches stay in use.
 */
#include "engine/core/Transform.h"

#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"

namespace tailor {

Vector3 Transform::localPosition() const {
  if (!isRect_) return localPosition_;
  // LocalMatrix() is virtual, so a rectangle gets its layout position here; the last column of the
  // matrix holds the translation.
  const Matrix4x4 m = LocalMatrix();
  return {m.m[0][3], m.m[1][3], m.m[2][3]};
}

// Setters that change nothing leave the caches alone, so code that writes the same value every
// frame keeps an unchanged frame cheap.
void Transform::SetLocalPosition(Vector3 p) {
  auto* rt = isRect_ ? static_cast<RectTransform*>(this) : nullptr;
  GameObject* go = gameObject();
  if (rt && go && go->parent() && go->parent()->rectTransform()) {
    // A laid-out rectangle moves by its anchored position (which touches when it moves).
    const Vector3 now = localPosition();
    // Shifts by the difference, so the anchors and the anchored offset already there keep their
    // meaning. Layout has no say in z, which is stored and touched separately below.
    rt->SetAnchoredPosition(rt->anchoredPosition() + Vector2(p.x - now.x, p.y - now.y));
    if (localPosition_.z == p.z) return;
    localPosition_.z = p.z;
  } else {
    if (p == localPosition_) return;
    localPosition_ = p;
  }
  Touch();
}
void Transform::SetLocalEulerAngles(Vector3 e) {
  if (e == localEuler_) return;
  localEuler_ = e;
  Touch();
}
void Transform::SetLocalScale(Vector3 s) {
  if (s == localScale_) return;
  localScale_ = s;
  Touch();
}

Transform* Transform::parent() const {
  GameObject* go = gameObject();
  return go && go->parent() ? go->parent()->transform() : nullptr;
}

Matrix4x4 Transform::LocalMatrix() const { return Matrix4x4::TRS(localPosition_, localEuler_, localScale_); }

// The counter starts at 1 and the cached generation at 0, so the first read always computes. The
// result is a reference to the cache: its contents change at the next recompute, so copy it if it
// must outlive a change.
const Matrix4x4& Transform::LocalToWorldMatrix() const {
  if (worldCacheGen_ != generation_) {
    Transform* p = parent();
    // The parent's matrix goes on the left: a point passes through the local matrix first, then
    // through the parent's.
    worldCache_ = p ? p->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
    worldCacheGen_ = generation_;
  }
  return worldCache_;
}

Vector3 Transform::position() const { return LocalToWorldMatrix().MultiplyPoint({0, 0, 0}); }

void Transform::SetPosition(Vector3 world) {
  Transform* p = parent();
  // Brings the world point into the parent's space, where local positions live; a root has no
  // parent space to convert to.
  Vector3 local = p ? p->InverseTransformPoint(world) : world;
  // For a RectTransform the local position comes from the layout; shift the anchored position.
  Vector3 current = LocalMatrix().MultiplyPoint({0, 0, 0});
  if (isRect_) {
    auto* rt = static_cast<RectTransform*>(this);
    rt->SetAnchoredPosition(rt->anchoredPosition() + Vector2(local.x - current.x, local.y - current.y));
    if (localPosition_.z != local.z) {
      localPosition_.z = local.z;
      Touch();
    }
  } else {
    SetLocalPosition(local);
  }
}

Vector3 Transform::eulerAngles() const {
  Vector3 e = localEuler_;
  // Adds angles and does not compose rotations: 30 and 15 degrees about z give 45, but turns about
  // different axes do not combine this way.
  for (Transform* p = parent(); p; p = p->parent()) e = e + p->localEuler_;
  return e;
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (Transform* p = parent(); p; p = p->parent())
    s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
  return s;
}

void Transform::DumpFields(DumpWriter& w) const {
  w.Field("localPosition", Vector2(localPosition_.x, localPosition_.y));
  if (localEuler_.z != 0) w.Field("rotationZ", localEuler_.z);
  if (localScale_.x != 1 || localScale_.y != 1) w.Field("localScale", Vector2(localScale_.x, localScale_.y));
}

// --- RectTransform ------------------------------------------------------------------------------

namespace {
// Writes `v` and reports whether anything changed.
template <class T>
bool Write(T& field, const T& v) {
  if (field == v) return false;
  field = v;
  return true;
}
}  // namespace

void RectTransform::SetAnchorMin(Vector2 v) { if (Write(anchorMin_, v)) Touch(); }
void RectTransform::SetAnchorMax(Vector2 v) { if (Write(anchorMax_, v)) Touch(); }
void RectTransform::SetAnchors(Vector2 mn, Vector2 mx) {
  // Both writes run before the test. Put straight into the ||, the second would be skipped
  // whenever the first changed something. Stretch() does the same with its four fields.
  const bool a = Write(anchorMin_, mn), b = Write(anchorMax_, mx);
  if (a || b) Touch();
}
void RectTransform::SetPivot(Vector2 v) { if (Write(pivot_, v)) Touch(); }
void RectTransform::SetAnchoredPosition(Vector2 v) { if (Write(anchoredPosition_, v)) Touch(); }
void RectTransform::SetSizeDelta(Vector2 v) { if (Write(sizeDelta_, v)) Touch(); }

Vector2 RectTransform::ParentSize() const {
  GameObject* go = gameObject();
  if (go && go->parent())
    if (auto* prt = go->parent()->rectTransform()) return prt->size();
  return {0, 0};
}

// The anchors take a share of the parent's size and sizeDelta adds to it. With a parent 400 wide,
// anchors 0 to 1, sizeDelta -40 and pivot 0.5, the width is 360 and x is -180. Without a parent
// rectangle the share is zero and sizeDelta is the whole size.
Rect RectTransform::rect() const {
  if (rectCacheGen_ == Generation()) return rectCache_;
  const Vector2 ps = ParentSize();
  const float w = ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
  const float h = ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
  rectCache_ = {-pivot_.x * w, -pivot_.y * h, w, h};
  rectCacheGen_ = Generation();
  return rectCache_;
}

// Solves the width formula of rect() for sizeDelta. For a width of 300 in a parent of 400 with
// anchors 0.25 to 0.75, the anchors give 200, so sizeDelta.x becomes 100. The result holds for the
// parent's present size; a later resize of the parent changes it again unless the anchors
// coincide.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float s) {
  const Vector2 ps = ParentSize();
  Vector2 d = sizeDelta_;
  if (axis == Axis::Horizontal)
    d.x = s - ps.x * (anchorMax_.x - anchorMin_.x);
  else
    d.y = s - ps.y * (anchorMax_.y - anchorMin_.y);
  SetSizeDelta(d);
}

void RectTransform::Stretch() {
  const bool a = Write(anchorMin_, Vector2{0, 0}), b = Write(anchorMax_, Vector2{1, 1});
  const bool c = Write(sizeDelta_, Vector2{0, 0}), d = Write(anchoredPosition_, Vector2{0, 0});
  if (a || b || c || d) Touch();
}

Matrix4x4 RectTransform::LocalMatrix() const {
  Vector3 p = localPosition_;
  GameObject* go = gameObject();
  RectTransform* prt = go && go->parent() ? go->parent()->rectTransform() : nullptr;
  if (prt) {
    const Rect pr = prt->rect();
    // The anchor point lies between the two anchors at the fraction given by the pivot. With a
    // parent from -200 to 200, anchors 0 to 1 and pivot 0.25, the point is at -100, and the
    // anchored position is added to that.
    const float ax = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
    const float ay = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
    p.x = pr.x + ax * pr.width + anchoredPosition_.x;
    p.y = pr.y + ay * pr.height + anchoredPosition_.y;
  } else {
    // With no parent rectangle there is nothing to anchor to, so the stored position takes the
    // place of the anchor point.
    p.x = localPosition_.x + anchoredPosition_.x;
    p.y = localPosition_.y + anchoredPosition_.y;
  }
  return Matrix4x4::TRS(p, localEuler_, localScale_);
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  const Rect r = rect();
  const Matrix4x4& m = LocalToWorldMatrix();
  out[0] = m.MultiplyPoint({r.xMin(), r.yMin(), 0});
  out[1] = m.MultiplyPoint({r.xMin(), r.yMax(), 0});
  out[2] = m.MultiplyPoint({r.xMax(), r.yMax(), 0});
  out[3] = m.MultiplyPoint({r.xMax(), r.yMin(), 0});
}

Rect RectTransform::WorldRect() const {
  Vector3 c[4];
  GetWorldCorners(c);
  // Takes the smallest and largest corner coordinates, since a rotated or mirrored rectangle no
  // longer has its lowest corner first.
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x); x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y); y1 = std::max(y1, c[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void RectTransform::DumpFields(DumpWriter& w) const {
  Transform::DumpFields(w);
  w.Field("anchoredPosition", anchoredPosition_);
  w.Field("size", size());
}

}  // namespace tailor
