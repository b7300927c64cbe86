/*
 * Keeps one clamped value and shows it through the anchors of the fill and the handle. A pointer
 * position becomes a fraction of the track, then a value, and goes through Set like a value given
 * by code. Set stores it, moves the visuals and only then notifies, so a listener sees the
 * finished state.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace tailor {

float Slider::ClampValue(float v) const {
  // The limits may be given in either order. With minValue 10 and maxValue 0, a value of 7.5 is
  // accepted and normalizedValue gives 0.25.
  const float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  if (!std::isfinite(v)) return;
  v = ClampValue(v);
  if (v == value_) {
    // The value is the same, but the limits or the direction may have changed since, so the
    // anchors are still refreshed.
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  const float range = maxValue - minValue;
  // An empty range would divide by zero; it counts as position 0.
  if (!(std::fabs(range) > 0) || !std::isfinite(range)) return 0;
  return Mathf::Clamp01((value_ - minValue) / range);
}

void Slider::SetNormalizedValue(float n) {
  if (!std::isfinite(n)) return;
  SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(n));
}

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  const int axis = Horizontal() ? 0 : 1;
  auto setAxis = [axis](Vector2 v, float x) {
    if (axis == 0) v.x = x; else v.y = x;
    return v;
  };
  if (RectTransform* f = fillRect.Get()) {
    // Only the coordinate along the slider is replaced. At n = 0.25 the fill spans 0..0.25, or
    // 0.75..1 when reversed, growing from the far end.
    const Vector2 mn = setAxis(f->anchorMin(), Reversed() ? 1 - n : 0);
    const Vector2 mx = setAxis(f->anchorMax(), Reversed() ? 1 : n);
    if (mn != f->anchorMin() || mx != f->anchorMax()) f->SetAnchors(mn, mx);
  }
  if (RectTransform* h = handleRect.Get()) {
    const float at = Reversed() ? 1 - n : n;
    const Vector2 mn = setAxis(h->anchorMin(), at);
    const Vector2 mx = setAxis(h->anchorMax(), at);
    if (mn != h->anchorMin() || mx != h->anchorMax()) h->SetAnchors(mn, mx);
  }
}

void Slider::UpdateDrag(const PointerEventData& d) {
  // The area the handle (or the fill) moves in; the slider's own rectangle when there is none.
  RectTransform* area = nullptr;
  if (RectTransform* h = handleRect.Get(); h && h->gameObject()->parent())
    area = h->gameObject()->parent()->rectTransform();
  else if (RectTransform* f = fillRect.Get(); f && f->gameObject()->parent())
    area = f->gameObject()->parent()->rectTransform();
  if (!area) area = rectTransform();
  if (!area) return;
  const Vector3 p = area->InverseTransformPoint({d.position.x, d.position.y, 0});
  const Rect r = area->rect();
  const float len = Horizontal() ? r.width : r.height;
  if (!(len > 0) || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
  // With r.x = -100, a width of 200 and the pointer at -50, n is 0.25; a right-to-left slider
  // takes it as 0.75. Beyond the ends it is held at 0 or 1.
  float n = Horizontal() ? (p.x - r.x) / len : (p.y - r.y) / len;
  n = Mathf::Clamp01(n);
  SetNormalizedValue(Reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& d) {
  // The base call comes first to set the pressed state and tint; the value then jumps to the
  // pressed point without waiting for a drag.
  Selectable::OnPointerDown(d);
  if (IsInteractable()) UpdateDrag(d);
}

void Slider::OnDrag(PointerEventData& d) {
  if (IsInteractable()) UpdateDrag(d);
}

void Slider::OnInitializePotentialDrag(PointerEventData& d) {
  // The handle follows the finger at once, without waiting for the drag threshold.
  d.useDragThreshold = false;
}

void Slider::OnEnable() {
  // Brings the stored value within the current limits without notifying; one that is not finite
  // restarts at minValue.
  value_ = ClampValue(std::isfinite(value_) ? value_ : minValue);
  UpdateVisuals();
}

void Slider::Start() { UpdateVisuals(); }

void Slider::DumpFields(DumpWriter& w) const {
  Selectable::DumpFields(w);
  w.Field("value", value_);
}

}  // namespace tailor
