/*
 * Splits the object's width evenly among its active children, in child order.
 */
#include "engine/ui/EvenRowLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace tailor {

void EvenRowLayout::SetLayout() {
  RectTransform* self = rectTransform();
  GameObject* go = gameObject();
  if (!self || !go) return;
  // The shown children are counted first, because each width depends on the total.
  int n = 0;
  for (int i = 0; i < go->childCount(); ++i)
    if (go->GetChild(i)->activeSelf()) ++n;
  if (n == 0) return;
  const float width = std::isfinite(self->rect().width) ? std::max(0.0f, self->rect().width) : 0.0f;
  // The cap keeps the gaps from using up the row: four children in width 100 with spacing 40 get a
  // gap of 25 and a width of 6.25 each.
  const float gap = std::isfinite(spacing) ? std::clamp(spacing, 0.0f, width / static_cast<float>(n)) : 0.0f;
  const float each = std::max(0.0f, (width - gap * static_cast<float>(n - 1)) / static_cast<float>(n));
  int k = 0;
  for (int i = 0; i < go->childCount(); ++i) {
    GameObject* ch = go->GetChild(i);
    if (!ch->activeSelf()) continue;
    RectTransform* rt = ch->rectTransform();
    rt->SetAnchors({0, 0}, {0, 1});
    rt->SetPivot({0, 0.5f});
    // k counts shown children only, so a hidden one leaves no hole.
    rt->SetAnchoredPosition({static_cast<float>(k) * (each + gap), 0});
    rt->SetSizeDelta({each, 0});
    ++k;
  }
}

}  // namespace tailor
