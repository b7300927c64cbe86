/*
 * Resizes a scroll list's content to fit its cells. Awake finds the scroll view, grid and content,
 * and OnEnable copies the grid's measures. Each ApplyLayout then compares the cell counts with
 * those of the last resize and calls SetSliderSize when they differ. The size comes either from
 * the number of grid lines or from the children's own sizes.
 */
#include "Scripts/Catalog/ContentManagerSizeSlider.h"

#include <cmath>

#include "Scripts/Catalog/MainSlider_Manager.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RecyclingGrid.h"
#include "engine/ui/ScrollRect.h"

namespace tailor {

namespace {
// A list that keeps cells only near the view counts its places, shown or not.
int ShownChildren(const GameObject* g) {
  if (const RecyclingGrid* rg = g->GetComponent<RecyclingGrid>(); rg && rg->enabled()) return rg->places();
  int n = 0;
  for (int i = 0; i < g->childCount(); ++i)
    if (g->GetChild(i)->activeSelf()) ++n;
  return n;
}
// Counts hidden children too, unlike ShownChildren; for an enabled recycling grid both give its
// places.
int ChildCount(const GameObject* g) {
  if (const RecyclingGrid* rg = g->GetComponent<RecyclingGrid>(); rg && rg->enabled()) return rg->places();
  return g->childCount();
}
}  // namespace

void ContentManagerSizeSlider::Awake() {
  startSizeRecorded_ = false;  // a copy measures its own
  // The search starts at the parent, so a ScrollRect on this object itself is not picked. With
  // CustomProperties nothing is searched for, and the reference must be set beforehand.
  if (!CustomProperties && !ScrollRect_Component)
    if (GameObject* p = gameObject()->parent()) ScrollRect_Component = p->GetComponentInParent<ScrollRect>();
  ScrollRect* sr = ScrollRect_Component.Get();
  RectTransform* content = sr ? sr->content.Get() : nullptr;
  if (!gridLayout && content) gridLayout = content->GetComponent<GridLayoutGroup>();
  if (!rTransform && content) rTransform = content;
}

// The height before the first resize is the least it shrinks to; the first layout step can come
// before Start (a list that opens is laid out before it is drawn).
void ContentManagerSizeSlider::RecordStartSize() {
  if (startSizeRecorded_) return;
  startSizeRecorded_ = true;
  if (RectTransform* rt = rTransform.Get()) _startMinSize = rt->rect().height;
}

void ContentManagerSizeSlider::Start() { RecordStartSize(); }

// The measures are copied, so a later change to the grid's cell size or spacing counts only after
// the next enable.
void ContentManagerSizeSlider::OnEnable() {
  if (_TypeSizeGenerate == TypeSizeGenerate::WITH_GRID_LAYOUT_GROUP)
    if (GridLayoutGroup* g = gridLayout.Get()) {
      _heightWindow = g->cellSize.y;
      _wightWindow = g->cellSize.x;
      padding = g->padding;
      _spacing = g->spacing;
      _step = static_cast<float>(g->constraintCount);
    }
  if (ScrollRect* sr = ScrollRect_Component.Get()) {
    isVertical = sr->vertical;
    isHorizontal = sr->horizontal;
  }
}

// The cells counted may sit under another object than this one: CustomProperties names it in
// transformChilds, and null there means nothing to count.
GameObject* ContentManagerSizeSlider::CountedContainer() const {
  if (CustomProperties) {
    Transform* t = transformChilds.Get();
    return t ? t->gameObject() : nullptr;
  }
  return gameObject();
}

int ContentManagerSizeSlider::UpdateChildCount() {
  GameObject* g = CountedContainer();
  return g ? ShownChildren(g) : 0;
}

void ContentManagerSizeSlider::ApplyLayout() {
  RecordStartSize();
  GameObject* g = CountedContainer();
  if (!g) return;
  // Both counts matter: hiding a cell changes only the shown count, while adding a hidden one
  // changes only the total.
  if (ChildCount(g) == _allCountChild && ShownChildren(g) == _currentCountChildObj) return;
  SetSliderSize();
}

void ContentManagerSizeSlider::SetSliderSize() {
  RectTransform* rt = rTransform.Get();
  if (!rt) return;
  if (_TypeSizeGenerate == TypeSizeGenerate::WITH_GRID_LAYOUT_GROUP) {
    GameObject* g = CountedContainer();
    if (!g) return;
    const int n = ShownChildren(g);
    // Cells per line is at least one; a broken value would divide by zero.
    const float step = std::isfinite(_step) && _step >= 1 ? _step : 1.0f;
    // A part-filled line takes a full one: 7 cells at 3 per line make 3 lines. With cells 100
    // high, spacing 10 and padding 20 above and below, the height is 30 + 300 + 40 = 370.
    const float lines = std::ceil(static_cast<float>(n) / step);
    if (isVertical) {
      float height = lines * _spacing.y + lines * _heightWindow + static_cast<float>(padding.top + padding.bottom);
      if (CustomProperties) height += correctLength + static_cast<float>(CorrectTopPos);
      // fmax also returns the start size when the computed height is not a number.
      rt->SetHeight(std::fmax(height, _startMinSize));
      // Comes after SetHeight, so the main slider is told once the new height is in place.
      if (CustomProperties)
        if (MainSlider_Manager* ms = ms_Manager.Get()) ms->ResizeHeight();
      _currentCountChildObj = n;
      _allCountChild = ChildCount(g);
    }
    if (isHorizontal) {
      float width = lines * _spacing.x + lines * _wightWindow + static_cast<float>(padding.right + padding.left);
      if (CustomProperties) width += correctLength;
      rt->SetWidth(std::fmax(width, _startMinSize));
      _currentCountChildObj = n;
      _allCountChild = ChildCount(g);
    }
    return;
  }
  // Child-size mode: over the children of the resized rectangle.
  GameObject* g = rt->gameObject();
  const int all = g->childCount();
  float sumH = 0, sumW = 0;
  for (int i = 0; i < all; ++i) {
    GameObject* ch = g->GetChild(i);
    if (!ch->activeSelf()) continue;
    if (RectTransform* c = ch->rectTransform()) {
      const Rect r = c->rect();
      // One child with a non-finite size is left out, as it would spoil the whole sum.
      if (std::isfinite(r.height)) sumH += r.height;
      if (std::isfinite(r.width)) sumW += r.width;
    }
  }
  // Hidden children add no height of their own but still count in `all`: two shown at 100 and one
  // hidden give 200 + 180 - 1 + 54 = 433. The start size is no lower limit in this mode.
  if (isVertical) rt->SetHeight(sumH + 60.0f * static_cast<float>(all) - 1 + 54);
  if (isHorizontal) rt->SetWidth(sumW + 30.0f * static_cast<float>(all) - 1 + 54);
}

void ContentManagerSizeSlider::DumpFields(DumpWriter& w) const {
  w.Field("_allCountChild", _allCountChild);
  w.Field("_currentCountChildObj", _currentCountChildObj);
  w.Field("_startMinSize", _startMinSize);
}

}  // namespace tailor
