/*
 * Each layout pass reads the scroll offset of the first active list as one clamped distance and
 * derives both rows' positions, the backdrop height and the icon opacity from it, keeping nothing
 * between passes.
 */
#include "Scripts/Main/TabRowsCollapse.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"

namespace tailor {

namespace {
void Place(RectTransform* rt, Vector2 at) {
  if (rt && !(rt->anchoredPosition() == at)) rt->SetAnchoredPosition(at);
}
}  // namespace

float TabRowsCollapse::Collapsed() const {
  for (const auto& l : lists) {
    ScrollRect* sr = l.Get();
    if (!sr || !sr->isActiveAndEnabled()) continue;
    RectTransform* content = sr->content.Get();
    if (!content) return 0;
    const float d = content->anchoredPosition().y;  // how far the list is scrolled up
    // The negated test also catches a NaN distance, and std::clamp below needs an upper bound that
    // is not under zero.
    if (!std::isfinite(d) || !(collapseDistance > 0)) return 0;
    return std::clamp(d, 0.0f, collapseDistance);
  }
  return 0;
}

void TabRowsCollapse::ApplyLayout() {
  const float s = Collapsed();
  Place(iconRow.Get(), {0, s});
  // With pillTop 100 and s 40, the row sits at -60.
  Place(pillRow.Get(), {0, -pillTop + s});
  if (RectTransform* b = backdrop.Get()) {
    const float h = std::max(0.0f, openHeight - s);
    if (b->rect().height != h) b->SetHeight(h);
  }
  if (CanvasGroup* g = iconFade.Get()) {
    const float a = collapseDistance > 0 ? 1 - s / collapseDistance : 1;
    if (g->alpha != a) g->alpha = a;
  }
}

}  // namespace tailor
