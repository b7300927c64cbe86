/*
 * Counts the active children of a grid, sets the grid's height from that count and then fits its
 * own rectangle around it. ApplyLayout does the counting and Resize the sizing; setting the count
 * directly goes straight to Resize. Awake has to record the starting height first, since it is the
 * lower limit for later sizes.
 */
#include "Scripts/Catalog/MultiSizeSlider_Manager.h"

#include <cmath>

#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/GridLayoutGroup.h"

namespace tailor {

void MultiSizeSlider_Manager::Awake() {
  mainRectTransform = rectTransform();
  if (RectTransform* rt = mainRectTransform.Get()) startSizeY = rt->rect().height;
}

void MultiSizeSlider_Manager::countChildObjects(int value) {
  countChildObjects_Temp = value;
  Resize();
}

void MultiSizeSlider_Manager::ApplyLayout() {
  RectTransform* grid = childTransform.Get();
  if (!grid) return;
  GameObject* g = grid->gameObject();
  // Equal totals mean no recount. A count set from outside that does not match is replaced here:
  // with 6 children, 1 inactive and a set count of 3, 6 differs from 4 and the count becomes 5.
  if (g->childCount() == inActiveObjectsCount + countChildObjects_Temp) return;
  childObjects.clear();
  inActiveObjectsCount = 0;
  for (int i = 0; i < g->childCount(); ++i) {
    GameObject* ch = g->GetChild(i);
    if (ch->activeSelf())
      childObjects.emplace_back(ch->rectTransform());
    else
      ++inActiveObjectsCount;
  }
  countChildObjects_Temp = static_cast<int>(childObjects.size());
  Resize();
}

void MultiSizeSlider_Manager::Resize() {
  // With no active child listed, both heights stay as they were.
  if (childObjects.empty()) return;
  RectTransform* grid = childTransform.Get();
  RectTransform* own = mainRectTransform.Get();
  if (!grid || !own) return;
  GridLayoutGroup* g = grid->GetComponent<GridLayoutGroup>();
  if (!g) return;
  // The laid-out local position (a rectangle's place comes from its anchors).
  const float y = grid->LocalMatrix().m[1][3];
  const float gridHeight = g->cellSize.y * static_cast<float>(countChildObjects_Temp) +
                           static_cast<float>(g->padding.top + g->padding.bottom);
  if (!std::isfinite(gridHeight) || !std::isfinite(y)) return;
  grid->SetHeight(gridHeight);
  // startSizeY cancels out in the sum: 300 + (520 + 20) - (300 - 80) = 620, which is 540 + 80. It
  // matters in the next line, where a short list keeps the starting height.
  const float height = startSizeY + (gridHeight + padding.Bottom) - (startSizeY - std::fabs(y));
  own->SetHeight(std::fmax(startSizeY, height));
}

void MultiSizeSlider_Manager::DumpFields(DumpWriter& w) const {
  w.Field("countChildObjects", countChildObjects_Temp);
  w.Field("inActiveObjectsCount", inActiveObjectsCount);
}

}  // namespace tailor
