// Vertical stacking: entries of their own heights from the top, hidden ones skipped, and one
// entry that takes the height the others leave.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

// Checks a vertical stack against tops and heights worked out by hand, one table row per case. The
// test builds a 600 x 1000 stack from the row, runs one frame so that the layout is applied, then
// compares world rectangles child by child. heights and shown run in parallel, one entry per
// child, while expected has entries for the shown children alone. fill is an index among all the
// children, hidden ones included.
struct StackCase {
  const char* what;
  std::vector<float> heights;
  std::vector<bool> shown;
  int fill;  // -1: none
  float spacing;
  RectOffset padding;
  // Expected top (downwards from the stack's top) and height of every shown child, in order.
  std::vector<std::pair<float, float>> expected;
};

class UiVerticalLayout : public UiTest, public ::testing::WithParamInterface<StackCase> {};

TEST_P(UiVerticalLayout, StacksShownChildrenFromTheTop) {
  const StackCase& c = GetParam();
  GameObject* stackObj = nullptr;
  std::vector<GameObject*> kids;
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    stackObj = MakeRect("Stack", canvas, {600, 1000});
    auto* stack = stackObj->AddComponent<VerticalLayoutGroup>();
    stack->spacing = c.spacing;
    stack->padding = c.padding;
    for (size_t i = 0; i < c.heights.size(); ++i) {
      // Children start anywhere, with any anchors: the stack places them.
      GameObject* k = MakeRect("Entry", stackObj, {100 + 10.0f * static_cast<float>(i), c.heights[i]},
                               {37.0f * static_cast<float>(i), -55});
      k->AddComponent<Image>();
      k->SetActive(c.shown[i]);
      kids.push_back(k);
    }
    // Set after the loop because fill picks one of the objects the loop has just made.
    if (c.fill >= 0) stack->fillChild = kids[static_cast<size_t>(c.fill)]->rectTransform();
  });
  RunFrames(1);
  const Rect s = stackObj->rectTransform()->WorldRect();
  // e counts shown children and i counts all of them: with the middle entry hidden, i = 2 is
  // compared with expected[1].
  size_t e = 0;
  for (size_t i = 0; i < kids.size(); ++i) {
    if (!c.shown[i]) continue;
    ASSERT_LT(e, c.expected.size());
    const Rect r = kids[i]->rectTransform()->WorldRect();
    // World y grows upwards, so the distance down from the stack's top is the difference of the
    // two upper edges.
    EXPECT_NEAR(s.yMax() - r.yMax(), c.expected[e].first, 1e-3) << "entry " << i;
    EXPECT_NEAR(r.height, c.expected[e].second, 1e-3) << "entry " << i;
    EXPECT_NEAR(r.x - s.x, static_cast<float>(c.padding.left), 1e-3) << "entry " << i;
    EXPECT_NEAR(r.width, 600.0f - static_cast<float>(c.padding.horizontal()), 1e-3) << "entry " << i;
    ++e;
  }
  EXPECT_EQ(e, c.expected.size());
}

// A fill child gets 1000 less padding, gaps and the other shown heights: in the fifth row 1000 -
// 100 - 40 - 300 = 560. In the last row the others need 1300, so it gets 0 and the third entry
// runs past the bottom.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiVerticalLayout,
    ::testing::Values(
        StackCase{"own heights with spacing and padding", {100, 250, 50}, {true, true, true}, -1, 60, {10, 20, 12, 30},
                  {{12, 100}, {172, 250}, {482, 50}}},
        StackCase{"a hidden entry takes no place", {100, 250, 50}, {true, false, true}, -1, 60, {0, 0, 0, 0},
                  {{0, 100}, {160, 50}}},
        StackCase{"fill takes what the others leave", {220, 10, 0}, {true, true, false}, 1, 0, {0, 0, 0, 0},
                  {{0, 220}, {220, 780}}},
        StackCase{"fill grows back when the header is hidden", {220, 10}, {false, true}, 1, 0, {0, 0, 0, 0},
                  {{0, 1000}}},
        StackCase{"fill with spacing and padding", {200, 10, 100}, {true, true, true}, 1, 20, {0, 0, 50, 50},
                  {{50, 200}, {270, 560}, {850, 100}}},
        StackCase{"fill never goes below zero", {700, 10, 600}, {true, true, true}, 1, 0, {0, 0, 0, 0},
                  {{0, 700}, {700, 0}, {700, 600}}}),
    [](const auto& info) {
      std::string n = info.param.what;
      // GoogleTest takes only letters, digits and underscores in a parameter's name, so spaces
      // become underscores.
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

}  // namespace
}  // namespace tailor
