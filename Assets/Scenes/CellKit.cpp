#include "Scenes/CellKit.h"

#include <algorithm>

#include "Scenes/LayoutMetrics.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Startup/Localization.h"
#include "engine/platform/DeviceInfo.h"
#include "Scripts/Catalog/ContentManagerSizeSlider.h"
#include "engine/core/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace tailor {

int Utf8Length(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The wider of a label's two translations, in the text's style, on one line.
float LabelWidth(const Text* t, const std::string& en, const std::string& ru) {
  const TextStyle style = t->Style();
  return std::max(TextRenderer::Measure(en, style, 1e6f).x, TextRenderer::Measure(ru, style, 1e6f).x);
}

Place Inset(float l, float r, float top, float bottom) {
  // Stretched over the parent, edges moved in by the given amounts.
  return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {(l - r) / 2, (bottom - top) / 2}, {-(l + r), -(top + bottom)}};
}

// A band under the top edge, `top` units down, full width.
Place BelowTop(float top) { return {{0, 0}, {1, 1}, {0.5f, 1}, {0, -top}, {0, -top}}; }

// A transparent rectangle that catches taps and drags (scroll views, icon buttons).
Image* CatchArea(GameObject* go) {
  auto* img = go->AddComponent<Image>();
  img->color = kTransparent;
  return img;
}


CaseObj* AddCase(GameObject* go, TypeCase type) {
  auto* c = go->AddComponent<CaseObj>();
  c->CaseType = type;
  BindTap(go, c, &CaseObj::OnTap);
  return c;
}

// "isSelected" grows the cell a little and back; the cell is drawn at rest otherwise.
void AddSelectionAnimator(GameObject* go) {
  auto* anim = go->AddComponent<Animator>();
  anim->AddState({"normal", 0, false, Easing::Linear, {{AnimProperty::Scale, {1, 1}, {1, 1}}}});
  anim->AddState({"selected", 0.15f, false, Easing::EaseOut, {{AnimProperty::Scale, {1, 1}, {1.1f, 1.1f}}}});
  anim->AddState({"unselected", 0.15f, false, Easing::EaseOut, {{AnimProperty::Scale, {1.1f, 1.1f}, {1, 1}}}});
  anim->defaultState = "normal";
  anim->transitions.push_back({"", "selected", "isSelected", AnimTransition::Condition::IfTrue, 0});
  anim->transitions.push_back({"selected", "unselected", "isSelected", AnimTransition::Condition::IfFalse, 0});
}

// The "AD" pill in a card's top-right corner: accent letters on white, an accent edge so that it
// reads on light pictures too.
GameObject* MakeAdBadge(GameObject* parent, float scale, bool shown) {
  GameObject* badge =
      UiKit::MakeAdBadge("AD", parent, {1, 1}, kShadow + 8, 42 * scale, {"AD"}, Look::Accent)->gameObject();
  badge->SetActive(shown);
  return badge;
}

GameObject* MakeAdMark(const std::string& name, GameObject* parent, Vector2 corner, float inset, float height,
                       Localization* loc) {
  // Sized for the word it shows: the language is the device's and stays for the run.
  const char* word = loc && DeviceInfo::IsRussian() ? "Реклама" : "Ad";
  Image* mark = UiKit::MakeAdBadge(name, parent, corner, inset, height, {word}, Look::Accent);
  Text* text = mark->gameObject()->Find("Text")->GetComponent<Text>();
  if (loc) loc->Translations.push_back({text, "Ad", "Реклама"});
  return mark->gameObject();
}

Image* MakeCellCard(const std::string& name, GameObject* parent, const Place& p, Color color) {
  return MakeImage(name, parent, p, UiArt::ShadowedCard(Look::CardRadius, kShadow), color, true);
}

// A picture cell of the editor (texture, sticker, belt, wrapper): child 0 the picture, child 1
// the ad badge (hidden).
GameObject* MakeItemCell(const std::string& name, GameObject* parent, float size, TypeCase type, bool animated,
                         bool keepAspect) {
  GameObject* cell = MakeCellCard(name, parent, Place::Centre({0, 0}, {size, size}))->gameObject();
  Image* pic = MakeImage("Picture", cell, Place::Stretch(kInset), nullptr, Look::Surface);
  pic->preserveAspect = keepAspect;
  pic->raycastTarget = false;
  MakeAdBadge(cell, size / 260, false);
  AddCase(cell, type);
  if (animated) AddSelectionAnimator(cell);
  cell->SetActive(false);
  return cell;
}

// A tab whose label is on the tab itself and whose indicator is child 0.
GameObject* MakeTab(const std::string& name, GameObject* parent, float x, float width, float height,
                    const std::string& en, const std::string& ru, float font, Localization* loc, Color indicator,
                    bool indicatorShown, TypeCase type) {
  Place p{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {x, 0}, {width, height}};
  Text* label = en.empty() ? MakeText(name, parent, p, "", font, Look::Grey, TextAnchor::MiddleCenter, true)
                           : MakeText(name, parent, p, en, ru, font, loc, Look::Grey, TextAnchor::MiddleCenter, true);
  label->wrap = false;
  label->raycastTarget = true;  // the label is the tab's tap area
  GameObject* tab = label->gameObject();
  Image* line = MakeCard("Indicator", tab, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 6}}, indicator, 3);
  line->raycastTarget = false;
  line->gameObject()->SetActive(indicatorShown);
  AddCase(tab, type);
  return tab;
}

// A scroll view with its own rectangle as the view; `content` is placed by the caller.
ScrollRect* MakeScrollView(const std::string& name, GameObject* parent, const Place& p, bool horizontal) {
  GameObject* go = MakeRect(name, parent, p);
  CatchArea(go);
  go->AddComponent<RectMask>();
  auto* sr = go->AddComponent<ScrollRect>();
  sr->horizontal = horizontal;
  sr->vertical = !horizontal;
  return sr;
}

// A row of tabs that scrolls sideways when the tabs are wider than the screen. The loader places
// the tabs 30 apart; the row's own sizing counts those gaps, so it ends after the last tab.
GameObject* MakeTabRow(const std::string& name, GameObject* parent, const Place& p) {
  ScrollRect* scroll = MakeScrollView(name + " Scroll", parent, p, true);
  GameObject* row = MakeRect(name, scroll->gameObject(), {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0}});
  scroll->content = row->rectTransform();
  row->AddComponent<ContentManagerSizeSlider>()->_TypeSizeGenerate = TypeSizeGenerate::WITH_CHILD_SIZE;
  return row;
}

// A grid of two rows that grows to the right, sized by its own ContentManagerSizeSlider.
GameObject* MakeRowGrid(const std::string& name, GameObject* parent, const LayoutMetrics& m, float cell,
                        bool active) {
  GameObject* go = MakeRect(name, parent, {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {cell, 0}}, active);
  auto* grid = go->AddComponent<GridLayoutGroup>();
  grid->cellSize = {cell, cell};
  grid->spacing = {kSpacing, kSpacing};
  grid->padding = {static_cast<int>(m.margin), static_cast<int>(m.margin), 12, 12};
  grid->startAxis = GridLayoutGroup::StartAxis::Vertical;
  grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
  grid->constraintCount = 2;
  go->AddComponent<ContentManagerSizeSlider>();
  return go;
}

// A vertical grid hung from the top of its parent, sized by a ContentManagerSizeSlider.
GameObject* MakeColumnGrid(const std::string& name, GameObject* parent, const LayoutMetrics& m, float cell,
                           int columns) {
  GameObject* go = MakeRect(name, parent, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
  auto* grid = go->AddComponent<GridLayoutGroup>();
  grid->cellSize = {cell, cell};
  grid->spacing = {kSpacing, kSpacing};
  grid->padding = {static_cast<int>(m.margin), static_cast<int>(m.margin), 12, 8};
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = columns;
  return go;
}

}  // namespace tailor
