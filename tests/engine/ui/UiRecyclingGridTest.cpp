// A long grid that keeps cells only near its view: the cells it keeps stand where a plain grid
// of every item would put them, are bound to their own items, stay few, and cells of their own
// take their places only while shown.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RecyclingGrid.h"
#include "engine/ui/ScrollRect.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

constexpr int kItems = 200;

void Configure(GridLayoutGroup* g) {
  g->cellSize = {200, 150};
  g->spacing = {10, 20};
  g->padding = {30, 30, 40, 50};
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 3;
}

// An 800 x 800 vertical list whose content is a recycling grid of kItems, and beside it a plain
// grid of the same settings with every item as a child: where a cell must stand.
struct Lists {
  ScrollRect* sr = nullptr;
  RecyclingGrid* list = nullptr;
  GameObject* reference = nullptr;
  std::map<const GameObject*, int> boundTo;  // what bind last said each cell shows
  int binds = 0, unbinds = 0;
};

// With `fixedAt` >= 0 the grid also holds a hidden cell of its own, "Own", at that place.
void Build(Lists& l, int fixedAt = -1) {
  const bool fixed = fixedAt >= 0;
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    GameObject* view = MakeRect("List", canvas, {800, 800});
    view->AddComponent<Image>();
    view->AddComponent<RectMask>();
    l.sr = view->AddComponent<ScrollRect>();
    l.sr->horizontal = false;
    GameObject* content = GameObject::Create("Content", view);
    RectTransform* rt = content->rectTransform();
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    const int lines = (kItems + (fixed ? 1 : 0) + 2) / 3;
    rt->SetSizeDelta({0, lines * 170.0f - 20 + 90});
    l.sr->content = rt;
    Configure(content->AddComponent<GridLayoutGroup>());
    GameObject* templ = MakeRect("Template", content, {10, 10});
    templ->SetActive(false);
    l.list = content->AddComponent<RecyclingGrid>();
    l.list->scroll = l.sr;
    l.list->cellTemplate = templ;
    l.list->bind = [&l](GameObject* cell, int item) {
      ++l.binds;
      l.boundTo[cell] = item;
      cell->name = "Item " + std::to_string(item);
    };
    l.list->unbind = [&l](GameObject* cell, int item) {
      ++l.unbinds;
      EXPECT_EQ(l.boundTo[cell], item) << "a cell handed back for another item";
      l.boundTo[cell] = -1;
    };
    if (fixed) {
      GameObject* own = MakeRect("Own", content, {10, 10});
      own->SetActive(false);
      l.list->PlaceFixed(fixedAt, own);
    }
    l.list->SetCount(kItems);

    l.reference = MakeRect("Reference", canvas, {800, 10});
    l.reference->rectTransform()->SetSizeDelta({800, rt->sizeDelta().y});
    l.reference->SetActive(false);
    Configure(l.reference->AddComponent<GridLayoutGroup>());
    for (int i = 0; i < kItems + (fixed ? 1 : 0); ++i) MakeRect("R" + std::to_string(i), l.reference, {1, 1});
  });
  l.reference->SetActive(true);
  l.reference->GetComponent<GridLayoutGroup>()->SetLayout();
  l.reference->SetActive(false);
  RunFrames(1);
}

// Every item whose place is within the view has a live cell, bound to it, where the plain grid
// puts that place; no more cells live than the view and its margins hold.
void ExpectShownRight(const Lists& l, int fixedAt = -1) {
  const RectTransform* content = l.sr->content.Get();
  const float top = content->anchoredPosition().y;  // content moved up by this much
  int near = 0;
  for (int item = 0; item < kItems; ++item) {
    const int place = l.list->PlaceOf(item);
    ASSERT_EQ(place, fixedAt >= 0 && item >= fixedAt ? item + 1 : item);
    const RectTransform* ref = l.reference->GetChild(place)->rectTransform();
    const float cellTop = -(ref->anchoredPosition().y + 75);  // down from the content's top
    if (cellTop + 150 <= top || cellTop >= top + 800) continue;
    ++near;
    GameObject* cell = l.list->CellOf(item);
    ASSERT_NE(cell, nullptr) << "item " << item << " is in view without a cell";
    EXPECT_TRUE(cell->activeSelf());
    EXPECT_EQ(cell->name, "Item " + std::to_string(item));
    EXPECT_EQ(l.boundTo.at(cell), item);
    EXPECT_EQ(cell->rectTransform()->anchoredPosition(), ref->anchoredPosition()) << "item " << item;
    EXPECT_EQ(cell->rectTransform()->sizeDelta(), Vector2(200, 150));
  }
  EXPECT_GT(near, 0);
  // The view is 800 high (about five lines); half a view more on each side: about ten lines.
  EXPECT_LE(l.list->liveCells(), 3 * 12);
  EXPECT_EQ(l.binds - l.unbinds, l.list->liveCells());
}

TEST_F(UiTest, ARecyclingGridKeepsTheCellsOfTheViewWhereAPlainGridPutsThemAllTheWayDownAndBack) {
  Lists l;
  Build(l);
  ASSERT_NO_FATAL_FAILURE(ExpectShownRight(l));
  const int steps = 60;
  for (int k = 0; k <= steps && !HasFatalFailure(); ++k) {
    l.sr->SetVerticalNormalizedPosition(1 - static_cast<float>(k) / steps);
    RunFrames(1);
    ExpectShownRight(l);
  }
  for (int k = steps; k >= 0 && !HasFatalFailure(); --k) {
    l.sr->SetVerticalNormalizedPosition(1 - static_cast<float>(k) / steps);
    RunFrames(1);
    ExpectShownRight(l);
  }
  // Cells were reused, not made anew for each screen.
  EXPECT_LE(l.list->liveCells() + l.list->waitingCells(), 3 * 13);
  EXPECT_GT(l.binds, 10 * l.list->liveCells());
}

TEST_F(UiTest, ARecyclingGridScrollsToAnItemAndGivesItACellAtOnce) {
  Lists l;
  Build(l);
  for (int item : {150, 3, kItems - 1, 77}) {
    SCOPED_TRACE(item);
    l.list->ScrollTo(item);
    ASSERT_NE(l.list->CellOf(item), nullptr);
    RunFrames(1);
    ASSERT_NO_FATAL_FAILURE(ExpectShownRight(l));
    // Its line starts the view, unless the content's end is nearer.
    const float lineTop = -(l.reference->GetChild(item)->rectTransform()->anchoredPosition().y + 75);
    const float top = l.sr->content->anchoredPosition().y;
    const float most = l.sr->content->rect().height - 800;
    EXPECT_NEAR(top, std::min(lineTop, most), 1);
  }
}

TEST_F(UiTest, ARecyclingGridsOwnCellTakesItsPlaceOnlyWhileShown) {
  Lists l;
  Build(l, 4);
  GameObject* own = l.sr->content->gameObject()->Find("Own");
  ASSERT_NE(own, nullptr);
  // Hidden, it takes no place: the items close up as in a grid of items alone.
  for (int item = 0; item < 10; ++item) EXPECT_EQ(l.list->PlaceOf(item), item);
  EXPECT_EQ(l.list->places(), kItems);
  own->SetActive(true);
  RunFrames(1);
  EXPECT_EQ(l.list->places(), kItems + 1);
  EXPECT_EQ(l.list->PlaceOfCell(own), 4);
  EXPECT_EQ(own->rectTransform()->anchoredPosition(), l.reference->GetChild(4)->rectTransform()->anchoredPosition());
  ASSERT_NO_FATAL_FAILURE(ExpectShownRight(l, 4));
  // A shorter list hands every cell back before it takes the new count.
  const int live = l.list->liveCells();
  l.list->SetCount(2);
  EXPECT_EQ(l.unbinds, l.binds);
  EXPECT_GT(live, 2);
  RunFrames(1);
  EXPECT_EQ(l.list->liveCells(), 2);
  EXPECT_EQ(l.list->PlaceOfCell(own), 2);  // past the items' end it comes after them
}

}  // namespace
}  // namespace tailor

namespace tailor {
namespace {

// A list that pages on: items added after the last keep the cells of the items already shown
// (nothing handed back, nothing bound again), and the new items get theirs as they come near.
TEST_F(UiTest, ARecyclingGridExtendedKeepsTheCellsItHasAndPlacesTheNewItems) {
  Lists l;
  Build(l);
  l.list->SetCount(20);
  RunFrames(1);
  GameObject* first = l.list->CellOf(0);
  ASSERT_NE(first, nullptr);
  const int binds = l.binds, unbinds = l.unbinds, live = l.list->liveCells();
  l.list->Extend(kItems);
  RunFrames(1);
  EXPECT_EQ(l.list->count(), kItems);
  EXPECT_EQ(l.list->CellOf(0), first) << "a shown item's cell was taken from it";
  EXPECT_EQ(l.unbinds, unbinds);
  EXPECT_EQ(l.binds - binds, l.list->liveCells() - live) << "only the new items near the view were bound";
  ASSERT_NO_FATAL_FAILURE(ExpectShownRight(l));
  l.sr->SetVerticalNormalizedPosition(0);
  RunFrames(1);
  ASSERT_NO_FATAL_FAILURE(ExpectShownRight(l));
  // Fewer items is a new count: every cell is handed back.
  l.list->Extend(5);
  EXPECT_EQ(l.list->count(), 5);
  EXPECT_EQ(l.list->liveCells(), 0);
}

}  // namespace
}  // namespace tailor
