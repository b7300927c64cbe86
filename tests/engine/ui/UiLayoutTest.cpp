// Canvas scaling to the screen and the grid layout of shown children.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/graphics/RenderTarget.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

// Checks layout results as world rectangles after a frame has run. The canvas tests set a screen
// size, load a scene and compare the root's scale and extent, or the list of canvases that reach
// the screen. The grid tests share a builder that returns an unconfigured grid; each test sets the
// layout's fields afterwards and runs a frame before measuring, since the cells are placed during
// the frame.
struct CanvasCase {
  const char* name;
  int screenW, screenH;
  Vector2 reference;
  float match;
  float expectedScale;
};

class UiCanvasScale : public UiTest, public ::testing::WithParamInterface<CanvasCase> {};

TEST_P(UiCanvasScale, RootCoversTheScreenInPixels) {
  const CanvasCase& c = GetParam();
  DeviceInfo::SetScreen(c.screenW, c.screenH, 300);
  GameObject* canvas = nullptr;
  GameObject* corner = nullptr;
  LoadScene([&](Scene&) {
    canvas = MakeCanvas("Canvas", c.reference);
    canvas->GetComponent<Canvas>()->matchWidthOrHeight = c.match;
    // 100 x 100 canvas units in the top-right corner.
    corner = GameObject::Create("Corner", canvas);
    // Anchors and pivot all sit at the parent's top-right, so this rect's outer edges coincide
    // with the root's. That checks that children follow the scale too: at scale 0.5 the 100 units
    // become 50 pixels.
    corner->rectTransform()->SetAnchors({1, 1}, {1, 1});
    corner->rectTransform()->SetPivot({1, 1});
    corner->rectTransform()->SetSizeDelta({100, 100});
  });
  RunFrames(1);
  EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), c.expectedScale, 1e-4);
  const Rect world = canvas->rectTransform()->WorldRect();
  EXPECT_NEAR(world.x, 0, 1e-3);
  EXPECT_NEAR(world.y, 0, 1e-3);
  EXPECT_NEAR(world.width, c.screenW, 1e-2);
  EXPECT_NEAR(world.height, c.screenH, 1e-2);
  const Rect cr = corner->rectTransform()->WorldRect();
  EXPECT_NEAR(cr.xMax(), c.screenW, 1e-2);
  EXPECT_NEAR(cr.yMax(), c.screenH, 1e-2);
  EXPECT_NEAR(cr.width, 100 * c.expectedScale, 1e-2);
}

// With a 2160 x 1920 screen and a 1080 x 1920 reference the width ratio is 2 and the height ratio
// 1. Match 0 takes the first, match 1 the second, and 0.5 their geometric mean, the square root of
// 2, not the average 1.5. A reference without positive sides gives scale 1. The names become test
// names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Screens, UiCanvasScale,
    ::testing::Values(CanvasCase{"PhoneNative", 1080, 1920, {1080, 1920}, 0.5f, 1.0f},
                      CanvasCase{"PhoneHalfWindow", 540, 960, {1080, 1920}, 0.5f, 0.5f},
                      CanvasCase{"TabletNative", 1536, 2048, {1536, 2048}, 0.5f, 1.0f},
                      CanvasCase{"WideMatchWidth", 2160, 1920, {1080, 1920}, 0.0f, 2.0f},
                      CanvasCase{"WideMatchHeight", 2160, 1920, {1080, 1920}, 1.0f, 1.0f},
                      CanvasCase{"WideBlend", 2160, 1920, {1080, 1920}, 0.5f, std::sqrt(2.0f)},
                      CanvasCase{"BrokenReference", 800, 600, {0, -5}, 0.5f, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, CanvasFollowsAScreenResize) {
  GameObject* canvas = nullptr;
  LoadScene([&](Scene&) { canvas = MakeCanvas(); });
  RunFrames(1);
  DeviceInfo::SetScreen(540, 960, 200);
  RunFrames(1);
  EXPECT_NEAR(canvas->rectTransform()->WorldRect().width, 540, 1e-2);
  // A zero screen keeps the last layout instead of dividing by zero.
  DeviceInfo::SetScreen(0, -3, 0);
  // The frame has to run with the bad size in force; the width then still reads 540 from the
  // resize before it.
  RunFrames(1);
  EXPECT_NEAR(canvas->rectTransform()->WorldRect().width, 540, 1e-2);
}

// The screen's canvases are the first canvas down each path from a root, shown, in tree order
// (then by sorting order), whatever order they were made in; a canvas under another, one off,
// one in an inactive tree, one that draws into a texture and a canvas of another scene are not.
TEST_F(UiTest, ScreenCanvasesAreTheShownRootCanvasesInTreeOrder) {
  struct Made {
    Canvas *second, *first, *nested, *off, *hidden, *deep, *textured;
  } m{};
  Scene* other = nullptr;
  LoadScene([&](Scene& s) {
    other = &s;
    GameObject* holder = GameObject::Create("Holder");
    m.second = MakeCanvas("Second")->GetComponent<Canvas>();
    m.first = MakeCanvas("First")->GetComponent<Canvas>();
    // First is made after Second but moves under Holder, which then becomes the first root. Tree
    // order and creation order now disagree, so the expected lists can tell them apart.
    m.first->gameObject()->SetParent(holder);
    holder->SetSiblingIndex(0);
    m.nested = MakeCanvas("Nested")->GetComponent<Canvas>();
    m.nested->gameObject()->SetParent(m.second->gameObject());
    m.off = MakeCanvas("Off")->GetComponent<Canvas>();
    m.off->SetEnabled(false);
    GameObject* under = GameObject::Create("Under Off", m.off->gameObject());
    // No pointer is kept to this canvas; it would show up as an extra entry in the lists below if
    // a switched-off canvas let the search go on beneath it.
    GameObject::Create("Canvas Under Off", under)->AddComponent<Canvas>();
    m.hidden = MakeCanvas("Hidden")->GetComponent<Canvas>();
    m.hidden->gameObject()->SetActive(false);
    GameObject* plain = GameObject::Create("Plain");
    m.deep = GameObject::Create("Deep", GameObject::Create("Mid", plain), true)->AddComponent<Canvas>();
    m.textured = MakeCanvas("Textured")->GetComponent<Canvas>();
    auto* cam = m.textured->gameObject()->AddComponent<Camera>();
    cam->targetTexture = std::make_shared<RenderTarget>(4, 4);
  });
  RunFrames(1);
  Scene* s = SceneManager::GetActiveScene();
  ASSERT_EQ(s, other);
  EXPECT_EQ(Canvas::ScreenCanvases(*s), (std::vector<Canvas*>{m.first, m.second, m.deep}));
  // RootCanvases still includes the canvas whose camera has a target texture; only ScreenCanvases
  // drops it.
  EXPECT_EQ(Canvas::RootCanvases(*s), (std::vector<Canvas*>{m.first, m.second, m.deep, m.textured}));
  // No frame runs after this change, so the order has to be worked out from the current value at
  // the call. Deep moves ahead of the other two, which keep their tree order.
  m.deep->sortingOrder = -1;
  EXPECT_EQ(Canvas::ScreenCanvases(*s), (std::vector<Canvas*>{m.deep, m.first, m.second}));
  Scene elsewhere("Elsewhere");
  EXPECT_TRUE(Canvas::ScreenCanvases(elsewhere).empty());
}

// --- grid -------------------------------------------------------------------------------------

struct GridScene {
  GameObject* grid = nullptr;
  GridLayoutGroup* layout = nullptr;
  std::vector<GameObject*> cells;
};

// The grid hangs from the canvas's top-left corner by its own top-left, so gridSize is its exact
// size and no anchor stretch adds to it. Layout fields are left at their defaults.
GridScene BuildGrid(int cells, Vector2 gridSize) {
  GridScene s;
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    s.grid = GameObject::Create("Grid", canvas);
    s.grid->rectTransform()->SetAnchors({0, 1}, {0, 1});
    s.grid->rectTransform()->SetPivot({0, 1});
    s.grid->rectTransform()->SetSizeDelta(gridSize);
    s.layout = s.grid->AddComponent<GridLayoutGroup>();
    for (int i = 0; i < cells; ++i) s.cells.push_back(GameObject::Create("Cell" + std::to_string(i), s.grid));
  });
  return s;
}

// Top-left of a cell relative to the grid's top-left, y growing downwards.
Vector2 CellOffset(const GridScene& s, int i) {
  // World y grows upwards, so the top edges are subtracted grid minus cell. The canvas scale is
  // not divided out: the result equals layout units only while that scale is 1.
  const Rect g = s.grid->rectTransform()->WorldRect();
  const Rect c = s.cells[static_cast<size_t>(i)]->rectTransform()->WorldRect();
  return {c.x - g.x, g.yMax() - c.yMax()};
}

TEST_F(UiTest, GridFixedColumnsPlacesShownChildrenRowByRow) {
  GridScene s = BuildGrid(8, {1000, 1000});
  s.layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  s.layout->constraintCount = 3;
  s.layout->cellSize = {200, 150};
  s.layout->spacing = {20, 10};
  s.layout->padding = {10, 0, 30, 0};
  s.cells[1]->SetActive(false);  // hidden cells take no place
  RunFrames(1);
  const int shown[] = {0, 2, 3, 4, 5, 6, 7};
  for (int k = 0; k < 7; ++k) {
    // k is the place among shown cells, shown[k] the child's index. For k = 4 that is cell 5, in
    // column 1 of row 1: x = 10 + 220 = 230, y = 30 + 160 = 190. The steps are cell size plus
    // spacing, the offsets the left and top padding.
    const Vector2 o = CellOffset(s, shown[k]);
    EXPECT_NEAR(o.x, 10 + (k % 3) * 220, 1e-3) << "cell " << shown[k];
    EXPECT_NEAR(o.y, 30 + (k / 3) * 160, 1e-3) << "cell " << shown[k];
    EXPECT_NEAR(s.cells[static_cast<size_t>(shown[k])]->rectTransform()->rect().width, 200, 1e-3);
  }
}

TEST_F(UiTest, GridFixedRowsFillsColumnsLeftToRight) {
  GridScene s = BuildGrid(5, {1000, 1000});
  s.layout->constraint = GridLayoutGroup::Constraint::FixedRowCount;
  s.layout->constraintCount = 2;
  s.layout->cellSize = {100, 100};
  RunFrames(1);
  // Two rows, three columns, rows first: 0 1 2 on top, 3 4 below.
  EXPECT_NEAR(CellOffset(s, 2).x, 200, 1e-3);
  // Five cells in two rows need three columns, 5 / 2 rounded up. Filling column by column would
  // instead put cell 2 at x = 100 and cell 3 on the lower row beside it.
  EXPECT_NEAR(CellOffset(s, 2).y, 0, 1e-3);
  EXPECT_NEAR(CellOffset(s, 3).x, 0, 1e-3);
  EXPECT_NEAR(CellOffset(s, 3).y, 100, 1e-3);
}

// The constraint is not set here, so this also relies on Flexible being the default.
TEST_F(UiTest, GridFlexibleFitsAsManyAsTheWidthHolds) {
  GridScene s = BuildGrid(5, {450, 1000});
  s.layout->cellSize = {100, 100};
  s.layout->spacing = {10, 10};
  RunFrames(1);
  // 4 x 100 + 3 x 10 = 430 fits in 450, a fifth cell does not.
  EXPECT_NEAR(CellOffset(s, 3).x, 330, 1e-3);
  EXPECT_NEAR(CellOffset(s, 4).x, 0, 1e-3);
  EXPECT_NEAR(CellOffset(s, 4).y, 110, 1e-3);
}

TEST_F(UiTest, GridSurvivesBrokenSizes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    Vector2 cell, spacing;
    int count;
  } cases[] = {{{0, 0}, {0, 0}, 0}, {{-50, -50}, {-10, 5}, -3}, {{nan, 100}, {nan, nan}, 2}, {{1e30f, 1e30f}, {0, 0}, 1}};
  // Each case starts from a grid with zero width and negative height, on top of its own bad cell
  // size, spacing or count.
  for (auto& c : cases) {
    GridScene s = BuildGrid(4, {0, -10});
    s.layout->cellSize = c.cell;
    s.layout->spacing = c.spacing;
    s.layout->constraintCount = c.count;
    for (auto constraint : {GridLayoutGroup::Constraint::Flexible, GridLayoutGroup::Constraint::FixedColumnCount,
                            GridLayoutGroup::Constraint::FixedRowCount}) {
      // The same cells go through all three constraints in turn, so each frame starts from what
      // the previous one left. The rects are read after the last.
      s.layout->constraint = constraint;
      RunFrames(1);
    }
    for (GameObject* cell : s.cells) {
      const Rect r = cell->rectTransform()->rect();
      // A NaN width fails this comparison as well; the next check makes that cause plain.
      EXPECT_GE(r.width, 0);
      EXPECT_FALSE(std::isnan(r.width));
    }
  }
}

}  // namespace
}  // namespace tailor
