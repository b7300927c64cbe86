#include "engine/ui/ScrollFollower.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace tailor {

void ScrollFollower::ApplyLayout() {
  RectTransform* self = rectTransform();
  RectTransform* c = content.Get();
  if (!self || !c) return;
  const Vector2 at = c->anchoredPosition();
  if (!std::isfinite(at.x) || !std::isfinite(at.y)) return;
  const Vector2 want = offset + at;
  // Set only on a change: an unchanged place must not count as a layout change.
  if (!(self->anchoredPosition() == want)) self->SetAnchoredPosition(want);
}

}  // namespace tailor
