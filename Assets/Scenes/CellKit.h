#pragma once
// Builders the catalogue, loading and editor scenes share: catalogue cells (a card with its
// picture, ad badge and CaseObj), tabs, scroll views and the grids the content loader fills.
#include <string>

#include "Scenes/SceneKit.h"
#include "engine/ui/Button.h"

namespace tailor {

class CaseObj;
class ScrollRect;
class Text;
enum class TypeCase;
struct LayoutMetrics;

constexpr float kSpacing = 20;          // between cells of the editor's grids
constexpr int kShadow = 10;             // the shadow margin baked into cell cards
constexpr float kInset = 12 + kShadow;  // a cell's picture inside its card
constexpr Color kAccentLight{0.937f, 0.929f, 0.996f, 1};
constexpr Color kTransparent{1, 1, 1, 0};

int Utf8Length(const std::string& s);
// The wider of a label's two translations, in the text's style, on one line.
float LabelWidth(const Text* t, const std::string& en, const std::string& ru);
// Stretched over the parent, edges moved in by the given amounts.
Place Inset(float l, float r, float top, float bottom);
// A band under the top edge, `top` units down, full width.
Place BelowTop(float top);
// A transparent rectangle that catches taps and drags (scroll views, icon buttons).
Image* CatchArea(GameObject* go);

template <typename T>
void BindTap(GameObject* go, T* target, void (T::*member)()) {
  go->AddComponent<Button>()->onClick.AddListener(target, member);
}

CaseObj* AddCase(GameObject* go, TypeCase type);
// "isSelected" grows the cell a little and back; the cell is drawn at rest otherwise.
void AddSelectionAnimator(GameObject* go);
// The "AD" pill in a card's top-right corner.
GameObject* MakeAdBadge(GameObject* parent, float scale, bool shown);
// The same pill on native ads, saying "Ad" in the device's language.
GameObject* MakeAdMark(const std::string& name, GameObject* parent, Vector2 corner, float inset, float height,
                       Localization* loc);
Image* MakeCellCard(const std::string& name, GameObject* parent, const Place& p, Color color = Look::Background);
// A picture cell of the editor (texture, sticker, belt, wrapper): child 0 the picture, child 1
// the ad badge (hidden).
GameObject* MakeItemCell(const std::string& name, GameObject* parent, float size, TypeCase type, bool animated,
                         bool keepAspect);
// A tab whose label is on the tab itself and whose indicator is child 0.
GameObject* MakeTab(const std::string& name, GameObject* parent, float x, float width, float height,
                    const std::string& en, const std::string& ru, float font, Localization* loc, Color indicator,
                    bool indicatorShown, TypeCase type);
// A scroll view with its own rectangle as the view; `content` is placed by the caller.
ScrollRect* MakeScrollView(const std::string& name, GameObject* parent, const Place& p, bool horizontal);
// A row of tabs that scrolls sideways when the tabs are wider than the screen.
GameObject* MakeTabRow(const std::string& name, GameObject* parent, const Place& p);
// A grid of two rows that grows to the right, sized by its own ContentManagerSizeSlider.
GameObject* MakeRowGrid(const std::string& name, GameObject* parent, const LayoutMetrics& m, float cell, bool active);
// A vertical grid hung from the top of its parent, sized by a ContentManagerSizeSlider.
GameObject* MakeColumnGrid(const std::string& name, GameObject* parent, const LayoutMetrics& m, float cell,
                           int columns);

}  // namespace tailor
