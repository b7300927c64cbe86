// A row whose shown children share the width: equal widths, the spacing between them, full
// height, hidden children skipped, and a gap too large for the row shrinking to fit.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/EvenRowLayout.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

// Runs a table of row widths, gaps and shown flags through a built scene and compares where the
// children land with edges worked out by hand. Each case makes one row, runs a frame so the layout
// can act, then reads world corners and divides the canvas scale back out, which keeps the
// expected numbers in the row's own units.
struct RowCase {
  const char* what;
  float width, spacing;
  std::vector<bool> shown;
  std::vector<std::pair<float, float>> expected;  // left edge and width of each shown child
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of RowCase;
// failures then show the case name instead of raw bytes.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.what; }

class UiEvenRow : public UiTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(UiEvenRow, ShownChildrenShareTheWidth) {
  const RowCase& c = GetParam();
  GameObject* row = nullptr;
  std::vector<GameObject*> kids;
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    row = MakeRect("Row", canvas, {c.width, 10});
    row->AddComponent<EvenRowLayout>()->spacing = c.spacing;
    for (size_t i = 0; i < c.shown.size(); ++i) {
      // The starting width of 33 matches no expected width, so a layout that leaves the children
      // alone fails.
      GameObject* k = MakeRect("Line", row, {33, 3}, {17.0f * static_cast<float>(i), 4});
      k->SetActive(c.shown[i]);
      kids.push_back(k);
    }
  });
  RunFrames(1);
  Vector3 rowCorners[4];
  row->rectTransform()->GetWorldCorners(rowCorners);
  const float scale = (rowCorners[2].x - rowCorners[0].x) / c.width;
  size_t k = 0;
  for (GameObject* kid : kids) {
    if (!kid->activeSelf()) continue;
    // k counts shown children only, so it indexes expected, not kids; the assert stops a read past
    // its end.
    ASSERT_LT(k, c.expected.size());
    Vector3 w[4];
    kid->rectTransform()->GetWorldCorners(w);
    EXPECT_NEAR((w[0].x - rowCorners[0].x) / scale, c.expected[k].first, 0.01) << c.what << " child " << k;
    EXPECT_NEAR((w[2].x - w[0].x) / scale, c.expected[k].second, 0.01) << c.what << " child " << k;
    EXPECT_NEAR(w[2].y - w[0].y, rowCorners[2].y - rowCorners[0].y, 0.01) << c.what << " full height";
    ++k;
  }
  EXPECT_EQ(k, c.expected.size());
}

// Three: (300 - 2 x 12) / 3 = 92, and the left edges step by 92 + 12 = 104. In GapTooWide the gap
// comes down from 80 to 50, and the other 50 splits into two widths of 25.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiEvenRow,
    ::testing::Values(RowCase{"Three", 300, 12, {true, true, true}, {{0, 92}, {104, 92}, {208, 92}}},
                      RowCase{"OneTakesAll", 300, 12, {true}, {{0, 300}}},
                      RowCase{"HiddenSkipped", 200, 10, {false, true, false, true}, {{0, 95}, {105, 95}}},
                      RowCase{"GapTooWide", 100, 80, {true, true}, {{0, 25}, {75, 25}}}));

}  // namespace
}  // namespace tailor
