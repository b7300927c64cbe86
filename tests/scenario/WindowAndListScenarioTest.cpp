// Window changes and self-sizing, nested scroll lists, driven by taps and drags through the
// event system the way a user would.
#include <gtest/gtest.h>

#include "Scripts/Catalog/ContentManagerSizeSlider.h"
#include "Scripts/Catalog/Custom_ScrollRect.h"
#include "Scripts/Common/Extensions.h"
#include "Scripts/Catalog/MainSlider_Manager.h"
#include "Scripts/Catalog/MultiSizeSlider_Manager.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

// What a scene binds a button to: a public member that changes windows.
class WindowSwitcher : public Component {
  TAILOR_COMPONENT(WindowSwitcher)
 public:
  Ref<GameObject> catalogWindow, editorWindow;
  float delay = 0;
  int opened = 0;
  void OpenEditor() {
    // The count goes up before the coroutine starts, so a test can tell that a click arrived
    // however far the window change has got.
    ++opened;
    StartCoroutine(Extensions::OpenNewWindow(catalogWindow.Get(), editorWindow.Get(), delay));
  }
};

// Raw pointers into the scene that BuildWindows loads. They hold only while those objects live, so
// a test must not use one after destroying its object.
struct Windows {
  GameObject* canvas = nullptr;
  GameObject* catalog = nullptr;
  GameObject* editor = nullptr;
  GameObject* openButton = nullptr;
  WindowSwitcher* switcher = nullptr;
};

// Builds the scene with Catalog shown and Editor inactive, as before a first tap. The `delay` is
// handed on to OpenNewWindow when the button is clicked.
Windows BuildWindows(float delay) {
  Windows w;
  LoadScene([&](Scene&) {
    w.canvas = MakeCanvas("Main Canvas");
    // The order matters: it gives Background, Catalog, Overlay and Editor the sibling indices 0 to
    // 3, and a test checks the index that Editor has after opening.
    for (const char* name : {"Background", "Catalog", "Overlay", "Editor"}) {
      GameObject* g = GameObject::Create(name, w.canvas);
      g->rectTransform()->Stretch();
      g->AddComponent<Animator>()->AddWindowStates();
    }
    w.catalog = w.canvas->Find("Catalog");
    w.editor = w.canvas->Find("Editor");
    w.editor->SetActive(false);
    w.openButton = MakeRect("button: Open editor", w.catalog, {300, 120});
    w.openButton->AddComponent<Image>();
    // The switcher sits on the canvas and not on a window, so hiding the catalogue does not
    // deactivate the object that runs the coroutine.
    w.switcher = w.canvas->AddComponent<WindowSwitcher>();
    w.switcher->catalogWindow = w.catalog;
    w.switcher->editorWindow = w.editor;
    w.switcher->delay = delay;
    w.openButton->AddComponent<Button>()->onClick.AddListener(w.switcher, &WindowSwitcher::OpenEditor);
  });
  RunFrames(2);
  return w;
}

TEST_F(UiTest, TapOpensTheEditorAndHidesTheCatalogOneFrameLater) {
  Windows w = BuildWindows(0);
  EXPECT_TRUE(IsTappable(w.openButton));
  Tap("Main Canvas/Catalog/button: Open editor");
  // This stops the test if the tap did not arrive, since the later checks all depend on the click.
  ASSERT_EQ(w.switcher->opened, 1);
  EXPECT_EQ(w.catalog->GetComponent<Animator>()->currentState(), "close");
  EXPECT_FALSE(w.editor->activeSelf());
  // The close started in the frame of the release; the new window opens 0.1 s (6 frames) later.
  int frames = 0;
  // The limit of 60 frames keeps a window that does not open from hanging the loop; the check on
  // `frames` then fails instead.
  while (!w.editor->activeSelf() && frames < 60) {
    RunFrames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 6);
  EXPECT_EQ(w.editor->GetComponent<Animator>()->currentState(), "open");
  // Editor was created last, at index 3. Ending at 2 puts it after Catalog and leaves Overlay as
  // the last sibling.
  EXPECT_EQ(w.editor->GetSiblingIndex(), 2);
  // The old window outlives the opening by one frame: with a delay of 0 it is still active here
  // and goes off in the next frame.
  EXPECT_TRUE(w.catalog->activeSelf());
  RunFrames(1);
  EXPECT_FALSE(w.catalog->activeSelf());
  // A second tap on the hidden catalogue's button cannot happen: nothing is hit there.
  EXPECT_FALSE(IsTappable(w.openButton));
  // Taps the spot where the button was shown. A count that stays at 1 proves that no click got
  // through.
  TapAt(WorldCenter(w.openButton));
  EXPECT_EQ(w.switcher->opened, 1);
}

TEST_F(UiTest, OpenNewWindowWithADelayAndWindowsGoneMeanwhile) {
  // The delay is the time from the new window opening to the old one being hidden. It does not
  // postpone the opening, which still comes after 6 frames.
  Windows w = BuildWindows(0.5f);
  Tap(w.openButton);
  RunFrames(6);
  EXPECT_TRUE(w.editor->activeSelf());
  // At 6 frames per 0.1 s, 0.5 s is 30 frames. Running 29 and then 1 pins the exact frame, so
  // hiding too early fails as well as hiding too late.
  RunFrames(29);
  EXPECT_TRUE(w.catalog->activeSelf());
  RunFrames(1);
  EXPECT_FALSE(w.catalog->activeSelf());
  // Started with windows that are destroyed while it waits: it just ends.
  GameObject* a = GameObject::Create("A", w.canvas);
  GameObject* b = GameObject::Create("B", w.canvas);
  // The coroutine must start before the two Destroy calls, so that it already holds the windows
  // when they go away during its wait.
  w.switcher->StartCoroutine(Extensions::OpenNewWindow(a, b, 0));
  Object::Destroy(a);
  Object::Destroy(b);
  RunFrames(10);
  w.switcher->StartCoroutine(Extensions::OpenNewWindow(nullptr, nullptr, 0));
  RunFrames(10);
  // Checks that no coroutine is left waiting, neither the one whose windows were destroyed nor the
  // one started with null windows.
  EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(UiTest, BlackPanelChangesWindowsBehindTheFadeAndSetActiveDelayWaits) {
  Windows w = BuildWindows(0);
  GameObject* panel = GameObject::Create("BlackPanel", w.canvas);
  Animator* fade = panel->AddComponent<Animator>();
  fade->AddWindowStates();
  w.switcher->StartCoroutine(Extensions::BlackPanelTrasition(fade, w.catalog, w.editor));
  // No frame has run since StartCoroutine, so the routine's first part, which closes the fade,
  // must run inside that call. The windows swap only in the next frame.
  EXPECT_EQ(fade->currentState(), "close");
  EXPECT_TRUE(w.catalog->activeSelf());
  RunFrames(1);
  EXPECT_FALSE(w.catalog->activeSelf());
  EXPECT_TRUE(w.editor->activeSelf());
  EXPECT_EQ(fade->currentState(), "open");
  // Missing objects are skipped.
  w.switcher->StartCoroutine(Extensions::BlackPanelTrasition(fade, nullptr, w.catalog));
  RunFrames(1);
  // Only the window to hide was null. The catalogue had been hidden by the first transition, so
  // seeing it active proves that the other half still ran.
  EXPECT_TRUE(w.catalog->activeSelf());

  w.switcher->StartCoroutine(Extensions::SetActiveDelay(w.editor, false, 0.5f));
  // 0.5 s is 30 frames: after 29 the editor must still be shown, and one more hides it.
  RunFrames(29);
  EXPECT_TRUE(w.editor->activeSelf());
  RunFrames(1);
  EXPECT_FALSE(w.editor->activeSelf());
}

// --- nested scroll lists ------------------------------------------------------------------------

struct Nested {
  RectTransform* outerContent = nullptr;
  RectTransform* innerContent = nullptr;
  GameObject* row = nullptr;
  Custom_ScrollRect* inner = nullptr;
};

// Builds a vertical page with a horizontal row inside. Both contents are larger than their views
// (5000 high in 1400, 4000 wide in 900), so either list has room to move and a still one was not
// merely at its end.
Nested BuildNested() {
  Nested n;
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    GameObject* outer = MakeRect("Page", canvas, {900, 1400});
    outer->AddComponent<Image>();
    outer->AddComponent<RectMask>();
    auto* osr = outer->AddComponent<Custom_ScrollRect>();
    // The page scrolls only vertically and the row only horizontally, so the direction of a drag
    // decides which list should take it.
    osr->horizontal = false;
    GameObject* oc = GameObject::Create("Content", outer);
    n.outerContent = oc->rectTransform();
    n.outerContent->SetAnchors({0, 1}, {1, 1});
    // With anchors and pivot at the top edge, the content starts at y 0 and its y grows as it is
    // dragged up.
    n.outerContent->SetPivot({0.5f, 1});
    n.outerContent->SetSizeDelta({0, 5000});
    osr->content = n.outerContent;

    n.row = GameObject::Create("Row", oc);
    n.row->rectTransform()->SetAnchors({0, 1}, {1, 1});
    n.row->rectTransform()->SetPivot({0.5f, 1});
    n.row->rectTransform()->SetSizeDelta({0, 400});
    n.row->rectTransform()->SetAnchoredPosition({0, -200});
    n.row->AddComponent<Image>();
    n.row->AddComponent<RectMask>();
    n.inner = n.row->AddComponent<Custom_ScrollRect>();
    n.inner->vertical = false;
    GameObject* ic = GameObject::Create("Content", n.row);
    n.innerContent = ic->rectTransform();
    n.innerContent->SetAnchors({0, 0}, {0, 1});
    // With the pivot on the left edge, the content starts at x 0 and its x turns negative as it is
    // dragged left.
    n.innerContent->SetPivot({0, 0.5f});
    n.innerContent->SetSizeDelta({4000, 0});
    n.inner->content = n.innerContent;
    // Cells of the row, as a catalogue row would have.
    for (int i = 0; i < 10; ++i) {
      GameObject* cell = GameObject::Create("Cell", ic);
      cell->rectTransform()->SetAnchors({0, 0.5f}, {0, 0.5f});
      cell->rectTransform()->SetSizeDelta({350, 350});
      // Cell centres are 400 apart, starting at 200. Cell 1 is centred at 600 and spans 425 to
      // 775, fully inside the 900 wide row, so a drag can start on it.
      cell->rectTransform()->SetAnchoredPosition({200.0f + 400.0f * i, 0});
      cell->AddComponent<Image>();
    }
  });
  RunFrames(2);
  return n;
}

// Each case drags the same cell and expects one list to move and the other to stay exactly where
// it was. In the diagonal case the vertical part wins by only 20 (220 against 200).
TEST_F(UiTest, DragOnARowInsideAPageGoesToTheListOfItsDirection) {
  const struct {
    const char* name;
    Vector2 move;
    bool outerMoves;
  } cases[] = {{"mostly vertical", {40, 350}, true},
               {"mostly horizontal", {-350, 40}, false},
               {"diagonal up-left, more up", {-200, 220}, true}};
  for (auto& c : cases) {
    // A fresh scene for each case keeps the scroll position of one drag out of the next.
    Nested n = BuildNested();
    // BuildNested does not set parentScrollRect, so the row must have found the page's scroll rect
    // by itself.
    ASSERT_EQ(n.inner->parentScrollRect.Get(), n.outerContent->gameObject()->parent()->GetComponent<ScrollRect>());
    const Vector2 outer0 = n.outerContent->anchoredPosition();
    const Vector2 inner0 = n.innerContent->anchoredPosition();
    // The row's child 0 is its content, and child 1 of that is the second cell. The drag thus
    // starts on a plain image, below both scroll rects.
    DragObject(n.row->GetChild(0)->GetChild(1), c.move, 8);
    const Vector2 outer1 = n.outerContent->anchoredPosition();
    const Vector2 inner1 = n.innerContent->anchoredPosition();
    if (c.outerMoves) {
      // The list need not follow the full drag: for a move of 350 the page must travel more than
      // 245.
      EXPECT_GT(outer1.y - outer0.y, c.move.y * 0.7f) << c.name;
      EXPECT_EQ(inner1.x, inner0.x) << c.name;
    } else {
      // The move is negative here, so the comparison turns round: for -350 the content must end
      // more than 245 further left.
      EXPECT_LT(inner1.x - inner0.x, c.move.x * 0.7f) << c.name;
      EXPECT_EQ(outer1.y, outer0.y) << c.name;
    }
    // The routing flag must be down again after the drag, or one drag's choice would carry over to
    // the next.
    EXPECT_FALSE(n.inner->routeToParent) << c.name;
  }
}

// --- self-sizing lists --------------------------------------------------------------------------

struct Catalog {
  GameObject* view = nullptr;
  GameObject* content = nullptr;
  ContentManagerSizeSlider* sizer = nullptr;
  std::vector<GameObject*> cells;
};

// A vertical scroll view whose content carries the grid and the sizer (no custom properties).
Catalog BuildCatalog(int cells, float startHeight, int hidden) {
  Catalog c;
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    c.view = MakeRect("Catalog Shirts", canvas, {1000, 1200});
    c.view->AddComponent<Image>();
    auto* sr = c.view->AddComponent<ScrollRect>();
    sr->horizontal = false;
    c.content = GameObject::Create("Content", c.view);
    RectTransform* rt = c.content->rectTransform();
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({0, startHeight});
    sr->content = rt;
    auto* grid = c.content->AddComponent<GridLayoutGroup>();
    // Three fixed columns make the number of lines the shown cells divided by 3, rounded up.
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    grid->cellSize = {300, 200};
    grid->spacing = {20, 20};
    grid->padding = {0, 0, 10, 30};
    for (int i = 0; i < cells; ++i) {
      GameObject* cell = GameObject::Create("Cell", c.content);
      cell->AddComponent<Image>();
      // The hidden cells are the first ones in the list, so with `hidden` above 0 cells[0] is
      // inactive.
      if (i < hidden) cell->SetActive(false);
      c.cells.push_back(cell);
    }
    c.sizer = c.content->AddComponent<ContentManagerSizeSlider>();
  });
  RunFrames(2);
  return c;
}

TEST_F(UiTest, GridSizingFollowsTheShownCells) {
  // Expected height is the larger of the start height and lines x (200 + 20) + 40. Each line
  // brings a gap, the last one too. With nothing shown the sum is only 40, so the start height of
  // 50 wins.
  const struct {
    int cells, hidden;
    float startHeight, expected;
  } cases[] = {
      {7, 0, 100, 700},   // 3 lines: 3 x 20 + 3 x 200 + 10 + 30
      {7, 0, 900, 900},   // the start height is the minimum
      {9, 3, 100, 480},   // 6 shown: 2 lines
      {1, 0, 0, 260},     // one cell still makes a line
      {0, 0, 50, 50},     // nothing shown: the minimum
  };
  for (auto& c : cases) {
    Catalog cat = BuildCatalog(c.cells, c.startHeight, c.hidden);
    EXPECT_NEAR(cat.content->rectTransform()->rect().height, c.expected, 1e-3)
        << c.cells << " cells, " << c.hidden << " hidden";
  }
}

TEST_F(UiTest, GridSizingRedoesOnlyWhenTheChildrenChange) {
  Catalog cat = BuildCatalog(7, 100, 0);
  ASSERT_NEAR(cat.content->rectTransform()->rect().height, 700, 1e-3);
  // A height set from outside stays while the children are the same...
  cat.content->rectTransform()->SetHeight(333);
  RunFrames(3);
  EXPECT_NEAR(cat.content->rectTransform()->rect().height, 333, 1e-3);
  // ...and is redone when a cell is shown, hidden or added.
  cat.cells[0]->SetActive(false);
  // Hiding one of 7 cells leaves 6, which is 2 lines: 2 x 220 + 40 = 480.
  RunFrames(1);
  EXPECT_NEAR(cat.content->rectTransform()->rect().height, 480, 1e-3);
  // The copied cell is a shown one, so 7 are shown again and the height returns to 3 lines, 700.
  Instantiate(cat.cells[1], cat.content);
  RunFrames(1);
  EXPECT_NEAR(cat.content->rectTransform()->rect().height, 700, 1e-3);
  // This count includes the hidden cell, while _currentCountChildObj counts only the shown ones.
  EXPECT_EQ(cat.sizer->_allCountChild, 8);
  EXPECT_EQ(cat.sizer->_currentCountChildObj, 7);
  // A broken cells-per-line value does not divide by zero.
  cat.sizer->_step = 0;
  // Called directly, so the size changes without a frame. A step of 0 acts like one cell per line:
  // 7 lines, 1580 high.
  cat.sizer->SetSliderSize();
  EXPECT_NEAR(cat.content->rectTransform()->rect().height, 7 * 220 + 40, 1e-3);
}

TEST_F(UiTest, ChildSizeModeAddsTheShownChildrenAndTheGaps) {
  const struct {
    bool vertical;
    float expected;
  } cases[] = {{true, 250 + 180 - 1 + 54}, {false, 250 + 90 - 1 + 54}};
  // The shown children add up to 100 + 150 = 250 on either axis, giving 483 for the vertical list
  // and 393 for the horizontal one.
  for (auto& c : cases) {
    GameObject* content = nullptr;
    LoadScene([&](Scene&) {
      GameObject* canvas = MakeCanvas();
      GameObject* view = MakeRect("List", canvas, {800, 800});
      auto* sr = view->AddComponent<ScrollRect>();
      sr->vertical = c.vertical;
      sr->horizontal = !c.vertical;
      content = GameObject::Create("Content", view);
      content->rectTransform()->SetSizeDelta({10, 10});
      sr->content = content->rectTransform();
      const float sizes[] = {100, 150, 999};
      for (float s : sizes) {
        GameObject* ch = GameObject::Create("Item", content);
        ch->rectTransform()->SetSizeDelta({s, s});
      }
      // The hidden child is by far the largest, so counting it by mistake would miss the expected
      // size by a wide margin.
      content->GetChild(2)->SetActive(false);
      content->AddComponent<ContentManagerSizeSlider>()->_TypeSizeGenerate = TypeSizeGenerate::WITH_CHILD_SIZE;
    });
    RunFrames(2);
    const Vector2 size = content->rectTransform()->size();
    EXPECT_NEAR(c.vertical ? size.y : size.x, c.expected, 1e-3);
    // Sized every frame: a child growing is followed at once.
    content->GetChild(0)->rectTransform()->SetSizeDelta({200, 200});
    // The first child grows from 100 to 200, so the content grows by 100. The number of children
    // is unchanged, which in grid mode would have left the size alone.
    RunFrames(1);
    EXPECT_NEAR(c.vertical ? content->rectTransform()->size().y : content->rectTransform()->size().x,
                c.expected + 100, 1e-3);
  }
}

TEST_F(UiTest, MainSliderFollowsTheSelectedCatalogAndTheButtonsRow) {
  GameObject* slider = nullptr;
  GameObject* catalog = nullptr;
  GameObject* buttons = nullptr;
  ContentManagerSizeSlider* sizer = nullptr;
  MainSlider_Manager* ms = nullptr;
  Animator* anim = nullptr;
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    GameObject* page = MakeRect("Main Slider Holder", canvas, {1000, 1600});
    // The animator is on the slider's parent and is not assigned to the manager, which is expected
    // to find it there.
    anim = page->AddComponent<Animator>();
    slider = MakeRect("Main Slider", page, {1000, 1500});
    ms = slider->AddComponent<MainSlider_Manager>();
    buttons = MakeRect("Buttons", canvas, {1000, 100}, {0, 700});
    ms->buttonsTransform = buttons->rectTransform();
    GameObject* view = MakeRect("Catalog Shirts", slider, {1000, 1000}, {0, -250});
    auto* sr = view->AddComponent<ScrollRect>();
    sr->horizontal = false;
    catalog = GameObject::Create("Content", view);
    catalog->rectTransform()->SetSizeDelta({1000, 100});
    sr->content = catalog->rectTransform();
    auto* grid = catalog->AddComponent<GridLayoutGroup>();
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    grid->cellSize = {300, 200};
    grid->spacing = {20, 20};
    for (int i = 0; i < 5; ++i) GameObject::Create("Cell", catalog);
    GameObject* holder = GameObject::Create("Sizer", canvas);
    sizer = holder->AddComponent<ContentManagerSizeSlider>();
    // The sizer sits on an object of its own, away from the list, so its scroll rect, grid,
    // content and manager are all set by hand.
    sizer->CustomProperties = true;
    sizer->ScrollRect_Component = sr;
    sizer->gridLayout = grid;
    sizer->rTransform = catalog->rectTransform();
    sizer->transformChilds = catalog->transform();
    sizer->ms_Manager = ms;
    sizer->correctLength = 15;
    sizer->CorrectTopPos = 5;
    // Selects the list whose height the slider follows.
    ms->ChildContainerSelected = catalog->rectTransform();
  });
  RunFrames(2);
  EXPECT_EQ(ms->anim.Get(), anim);
  // The start height is recorded but is not a minimum here: the slider shrinks from 1500 to 710.
  EXPECT_EQ(ms->startSizeY, 1500);
  // 5 cells: 2 lines = 2 x 20 + 2 x 200 + 0 + 15 + 5 = 460; the slider is 460 + |-250|.
  EXPECT_NEAR(catalog->rectTransform()->rect().height, 460, 1e-3);
  EXPECT_NEAR(slider->rectTransform()->rect().height, 710, 1e-3);
  EXPECT_NEAR(anim->GetFloat("pos slider"), buttons->rectTransform()->position().y, 1e-3);
  buttons->rectTransform()->SetAnchoredPosition({0, 100});
  RunFrames(1);
  // An anchored y of 0 lies at world y 960, so moving the row to 100 must give 1060, down from
  // 1660, within one frame.
  EXPECT_NEAR(anim->GetFloat("pos slider"), 960 + 100, 1e-3);
}

TEST_F(UiTest, MultiSizeSliderGrowsWithItsGrid) {
  MultiSizeSlider_Manager* m = nullptr;
  GameObject* grid = nullptr;
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    GameObject* list = MakeRect("Stickers", canvas, {1000, 400});
    m = list->AddComponent<MultiSizeSlider_Manager>();
    m->padding.Bottom = 50;
    grid = MakeRect("Grid", list, {1000, 100}, {0, -100});
    auto* g = grid->AddComponent<GridLayoutGroup>();
    // No column count is set; a 900 wide cell fits only once in the 1000 wide grid, so every shown
    // cell takes a line.
    g->cellSize = {900, 200};
    g->padding = {0, 0, 10, 20};
    for (int i = 0; i < 4; ++i) GameObject::Create("Cell", grid);
    grid->GetChild(1)->SetActive(false);
    m->childTransform = grid->rectTransform();
  });
  RunFrames(2);
  EXPECT_EQ(m->countChildObjects(), 3);
  EXPECT_EQ(m->inActiveObjectsCount, 1);
  // The list holds only the shown cells; the hidden one appears just in inActiveObjectsCount.
  EXPECT_EQ(m->childObjects.size(), 3u);
  // Grid: 3 x 200 + 30 = 630; own: 630 + 50 + |-100| = 780.
  EXPECT_NEAR(grid->rectTransform()->rect().height, 630, 1e-3);
  EXPECT_NEAR(m->rectTransform()->rect().height, 780, 1e-3);
  // Writing the count resizes at once; the start height is the floor.
  m->countChildObjects(1);
  EXPECT_NEAR(grid->rectTransform()->rect().height, 230, 1e-3);
  // The sum would be 230 + 50 + 100 = 380, below the list's start height of 400, so 400 stays.
  EXPECT_NEAR(m->rectTransform()->rect().height, 400, 1e-3);
  // A cell added later is picked up by the next rescan.
  GameObject::Create("Cell", grid);
  RunFrames(1);
  // The rescan counts the real children, 3 shown before plus the new one, and so replaces the 1
  // written by hand.
  EXPECT_EQ(m->countChildObjects(), 4);
  EXPECT_NEAR(m->rectTransform()->rect().height, 4 * 200 + 30 + 50 + 100, 1e-3);
}

}  // namespace
}  // namespace tailor
