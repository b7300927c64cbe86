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
  float y = static_cast<float>(padding.top);
  for (int i = 0; i < go->childCount(); ++i) {
    GameObject* ch = go->GetChild(i);
    RectTransform* k = ch->activeSelf() ? ch->rectTransform() : nullptr;
    if (!k) continue;
    float h = k->rect().height;
    if (!std::isfinite(h) || h < 0) h = 0;
    // Hung from the top edge, stretched across: the height stays the child's own.
    if (k->anchorMin() != Vector2(0, 1) || k->anchorMax() != Vector2(1, 1)) {
      k->SetAnchors({0, 1}, {1, 1});
      k->SetSizeDelta({k->sizeDelta().x, h});
    }
    const Vector2 size{-static_cast<float>(padding.horizontal()), h};
    if (k->sizeDelta() != size) k->SetSizeDelta(size);
    const Vector2 pv = k->pivot();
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
