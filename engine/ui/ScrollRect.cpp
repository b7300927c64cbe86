/*
 * Moves a content rectangle under a view by changing its anchored position. The drag handlers
 * place it straight from the pointer, and LateUpdate does the rest once per frame: spring back,
 * inertia, measuring the drag speed and sending onValueChanged. Both rest on CalculateOffset,
 * which compares the content's and the view's bounds in the view's local space and tells how far
 * the content must move to cover the view again. The velocity measured during a drag is what
 * carries the content on after release.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/DumpWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace tailor {

namespace {
bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
float Axis(Vector2 v, int a) { return a == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int a, float x) { (a == 0 ? v.x : v.y) = x; }

// The pull shown for a given overshoot: it keeps the overshoot's sign and flattens out, so it
// stays below viewSize. With a view of 100, an overshoot of 20 shows as about 9.9 and one of 100
// as about 35.5.
float RubberDelta(float overStretching, float viewSize) {
  if (!(viewSize > 0)) return 0;
  return (1 - 1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1)) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

// Critically damped spring towards `target` (the usual game-engine smooth damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::fmax(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the step reached or passed the target from either side; the value then lands on the
  // target and the speed ends at 0, so the spring does not swing past.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}
}  // namespace

RectTransform* ScrollRect::ViewRect() const {
  if (RectTransform* v = viewport.Get()) return v;
  return rectTransform();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  RectTransform* v = ViewRect();
  if (!v) return {};
  const Rect r = v->rect();
  return {{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  RectTransform* c = content.Get();
  RectTransform* v = ViewRect();
  if (!c || !v) return {};
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  const Matrix4x4 toView = v->WorldToLocalMatrix();
  Vector2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vector2 mx{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
  for (auto& w : corners) {
    const Vector3 p = toView.MultiplyPoint(w);
    mn = {std::fmin(mn.x, p.x), std::fmin(mn.y, p.y)};
    mx = {std::fmax(mx.x, p.x), std::fmax(mx.y, p.y)};
  }
  // Falling back to the view's own bounds makes the content look perfectly placed, so no
  // correction is computed from bad numbers.
  if (!Finite(mn) || !Finite(mx)) return ViewBounds();
  // A content smaller than the view behaves as if it filled the view, placed by its pivot.
  const Bounds view = ViewBounds();
  const Vector2 pivot = c->pivot();
  for (int a = 0; a < 2; ++a) {
    // With a view 100 high, content 40 high and pivot y 1, the excess is 60: the bottom goes down
    // by 60 and the top stays, so short content rests at the top. With pivot 0.5 each side grows
    // by 30.
    const float excess = Axis(view.size(), a) - (Axis(mx, a) - Axis(mn, a));
    if (excess > 0) {
      const float p = Axis(pivot, a);
      SetAxis(mn, a, Axis(mn, a) - excess * p);
      SetAxis(mx, a, Axis(mx, a) + excess * (1 - p));
    }
  }
  return {mn, mx};
}

// Returns the correction to add after the content moves by `delta`; zero means no gap.
// ContentBounds is at least as large as the view, so one edge per axis is enough to correct. With
// a view of 0..100 and content at -50..150, a delta of 70 gives 20..220 and an offset of -20.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  const Bounds view = ViewBounds();
  Bounds cb = ContentBounds();
  if (horizontal) {
    cb.min.x += delta.x;
    cb.max.x += delta.x;
    if (cb.min.x > view.min.x)
      offset.x = view.min.x - cb.min.x;
    else if (cb.max.x < view.max.x)
      offset.x = view.max.x - cb.max.x;
  }
  if (vertical) {
    cb.min.y += delta.y;
    cb.max.y += delta.y;
    if (cb.max.y < view.max.y)
      offset.y = view.max.y - cb.max.y;
    else if (cb.min.y > view.min.y)
      offset.y = view.min.y - cb.min.y;
  }
  return offset;
}

// An axis that is switched off keeps its current coordinate, whatever the caller computed for it.
void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
  RectTransform* c = content.Get();
  if (!c || !Finite(p)) return;
  Vector2 cur = c->anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) c->SetAnchoredPosition(p);
}

float ScrollRect::Normalized(int axis) const {
  const Bounds view = ViewBounds();
  const Bounds cb = ContentBounds();
  const float hidden = Axis(cb.size(), axis) - Axis(view.size(), axis);
  // Nothing is hidden, so there is no range to divide by; the answer is just one end or the other,
  // depending on which side of the view's low edge the content lies.
  if (!(hidden > 0.001f)) return Axis(view.min, axis) > Axis(cb.min, axis) ? 1.0f : 0.0f;
  // A view of 0..100 over content at -50..150 hides 100, which gives 0.5. The result is not
  // clamped, so content pulled past an edge reads below 0 or above 1.
  const float v = (Axis(view.min, axis) - Axis(cb.min, axis)) / hidden;
  return std::isfinite(v) ? v : 0.0f;
}

float ScrollRect::horizontalNormalizedPosition() const { return Normalized(0); }
float ScrollRect::verticalNormalizedPosition() const { return Normalized(1); }

void ScrollRect::SetNormalized(float value, int axis) {
  RectTransform* c = content.Get();
  if (!c || !std::isfinite(value)) return;
  const Bounds view = ViewBounds();
  const Bounds cb = ContentBounds();
  const float hidden = Axis(cb.size(), axis) - Axis(view.size(), axis);
  // The inverse of Normalized: with 200 hidden, a value of 0.25 puts the content's low edge 50
  // below the view's. The position is set directly, so this also moves an axis that is switched
  // off for dragging. Listeners hear of it from the next LateUpdate.
  const float wantMin = Axis(view.min, axis) - value * hidden;
  const float shift = wantMin - Axis(cb.min, axis);
  if (!std::isfinite(shift) || std::fabs(shift) < 0.001f) return;
  Vector2 p = c->anchoredPosition();
  SetAxis(p, axis, Axis(p, axis) + shift);
  c->SetAnchoredPosition(p);
  SetAxis(velocity, axis, 0);
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
  SetNormalized(v.x, 0);
  SetNormalized(v.y, 1);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalized(v, 0); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalized(v, 1); }

// Clearing the speed here, before a drag begins, lets a mere touch stop a coasting list.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& d) {
  if (!isActiveAndEnabled() || !content) return;
  RectTransform* v = ViewRect();
  if (!v) return;
  const Vector3 p = v->InverseTransformPoint({d.position.x, d.position.y, 0});
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  // Both start points are kept in pairs: OnDrag works from them each time instead of adding up
  // small steps, so limiting the content at an edge builds up no error.
  pointerStartLocal_ = {p.x, p.y};
  contentStartPosition_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& d) {
  if (!dragging_ || !isActiveAndEnabled() || !content) return;
  RectTransform* v = ViewRect();
  if (!v) return;
  const Vector3 p = v->InverseTransformPoint({d.position.x, d.position.y, 0});
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  const Vector2 delta = Vector2{p.x, p.y} - pointerStartLocal_;
  Vector2 position = contentStartPosition_ + delta;
  // CalculateOffset starts from where the content is now, so it gets the distance from there and
  // not from the start of the drag.
  const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    const Bounds view = ViewBounds();
    // The offset has already put the content on the edge; taking off the damped part lets it go
    // past by less than the finger moved. Clamped movement skips this and stays on the edge.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

// A position remembered from before would look like a move: it would give a false drag speed and a
// false notification.
void ScrollRect::OnEnable() { hasPrev_ = false; }

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity = {};
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  const float dt = Time::unscaledDeltaTime;
  if (!Finite(velocity)) velocity = {};
  const Vector2 offset = CalculateOffset({});
  if (!dragging_ && dt > 0 && (offset != Vector2{} || velocity != Vector2{})) {
    Vector2 position = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && Axis(offset, a) != 0) {
        float speed = Axis(velocity, a);
        SetAxis(position, a, SmoothDamp(Axis(position, a), Axis(position, a) + Axis(offset, a), speed, elasticity, dt));
        // Decay alone approaches zero without reaching it, and any speed left keeps requesting
        // frames, so speeds under 1 unit per second are cut to 0.
        if (std::fabs(speed) < 1) speed = 0;
        SetAxis(velocity, a, speed);
      } else if (inertia) {
        // Raising the rate to the power dt makes the decay independent of the frame rate: at
        // 0.135, a speed of 1000 is 135 after one second, however many frames it took.
        float speed = Axis(velocity, a) * std::pow(decelerationRate, dt);
        if (std::fabs(speed) < 1) speed = 0;
        SetAxis(velocity, a, speed);
        SetAxis(position, a, Axis(position, a) + speed * dt);
      } else {
        SetAxis(velocity, a, 0);
      }
    }
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && dt > 0) {
    const Vector2 now = c->anchoredPosition();
    const Vector2 newVelocity = (now - (hasPrev_ ? prevPosition_ : now)) / dt;
    // Blends in the measured speed to smooth uneven pointer steps: a frame of 0.02 s takes a fifth
    // of the difference, one of 0.1 s or longer takes it whole.
    const float k = Mathf::Clamp01(dt * 10);
    velocity = velocity + (newVelocity - velocity) * k;
  }
  if (!horizontal || !std::isfinite(velocity.x)) velocity.x = 0;
  if (!vertical || !std::isfinite(velocity.y)) velocity.y = 0;
  // A held finger (its speed decays), inertia and the spring back all move without input.
  if (dragging_ || velocity != Vector2{} || CalculateOffset({}) != Vector2{}) Engine::RequestFrame();
  const Vector2 now = c->anchoredPosition();
  // One comparison catches moves by drag, inertia, spring or other code, and gives at most one
  // notification per call. It must come after the speed measurement above, which needs the old
  // prevPosition_. That is updated before the callback, so a move made by a listener is noticed in
  // the next frame.
  if (!hasPrev_ || now != prevPosition_) {
    const bool notify = hasPrev_;
    prevPosition_ = now;
    hasPrev_ = true;
    if (notify) onValueChanged.Invoke(normalizedPosition());
  }
}

void ScrollRect::DumpFields(DumpWriter& w) const {
  w.Field("normalizedPosition", normalizedPosition());
  w.Field("horizontal", horizontal);
  w.Field("vertical", vertical);
}

}  // namespace tailor
