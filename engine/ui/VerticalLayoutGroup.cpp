/*
 * Places the children in one pass down a running y offset, after an earlier pass that works out
 * the fill child's height when there is one. Inactive children and those without a RectTransform
 * take neither height nor spacing. Non-finite spacing or heights count as 0, so one bad value
 * cannot spread to the siblings below.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include <cmath>

#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace tailor {

void VerticalLayoutGroup::SetLayout() {
  GameObject* go = gameObject();
  if (!go || !rectTransform()) return;
  const float space = std::isfinite(spacing) ? spacing : 0.0f;
  auto heightOf = [](RectTransform* k) {
    const float h = k->rect().height;
    return std::isfinite(h) && h > 0 ? h : 0.0f;
  };
  RectTransform* fill = fillChild.Get();
  // The fill child must be an active direct child; that also keeps shown at 1 or more below.
  if (fill && (fill->gameObject()->parent() != go || !fill->gameObject()->activeSelf())) fill = nullptr;
  float fillHeight = 0;
  if (fill) {
    float used = static_cast<float>(padding.vertical());
    int shown = 0;
    for (int i = 0; i < go->childCount(); ++i) {
      GameObject* ch = go->GetChild(i);
      if (!ch->activeSelf() || !ch->rectTransform()) continue;
      ++shown;
      if (ch->rectTransform() != fill) used += heightOf(ch->rectTransform());
    }
    used += space * static_cast<float>(shown - 1);
    const float own = rectTransform()->rect().height;
    // A group 500 high with padding 10 + 10, spacing 5 and a header of 80 uses 105 and leaves 395.
    fillHeight = std::isfinite(own) && own > used ? own - used : 0.0f;
  }
  float y = static_cast<float>(padding.top);
  for (int i = 0; i < go->childCount(); ++i) {
    GameObject* ch = go->GetChild(i);
    RectTransform* k = ch->activeSelf() ? ch->rectTransform() : nullptr;
    if (!k) continue;
    const float h = k == fill ? fillHeight : heightOf(k);
    // Hung from the top edge, stretched across: the height stays the child's own.
    if (k->anchorMin() != Vector2(0, 1) || k->anchorMax() != Vector2(1, 1)) {
      k->SetAnchors({0, 1}, {1, 1});
      k->SetSizeDelta({k->sizeDelta().x, h});
    }
    const Vector2 size{-static_cast<float>(padding.horizontal()), h};
    if (k->sizeDelta() != size) k->SetSizeDelta(size);
    const Vector2 pv = k->pivot();
    // Offsets the pivot's share of the narrowing: left 10, right 30 and pivot 0.5 give -10, which
    // puts the left edge at 10.
    const float x = static_cast<float>(padding.left) - pv.x * static_cast<float>(padding.horizontal());
    const Vector2 pos{x, -y - h * (1 - pv.y)};
    if (k->anchoredPosition() != pos) k->SetAnchoredPosition(pos);
    y += h + space;
  }
}

void VerticalLayoutGroup::DumpFields(DumpWriter& w) const {
  w.Field("spacing", spacing);
}

}  // namespace tailor
