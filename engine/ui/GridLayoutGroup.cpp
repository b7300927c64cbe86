/*
 * Arranges the active children in rows or columns of equal cells. SetLayout counts them, has
 * GeometryFor derive one plan from that count and the rectangle, then walks the children again and
 * places each by its running index. Unusable sizes are turned into zeros up front, so the later
 * arithmetic works on finite cell sizes and spacing.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace tailor {

namespace {
float SafeSize(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }
float SafeNum(float v) { return std::isfinite(v) ? v : 0.0f; }

// Fits on a line of `available` units: at least one cell.
int CellsThatFit(float available, float cell, float space) {
  // n cells need n * cell + (n - 1) * space, hence the one extra space added before dividing. For
  // 320 units, cells of 100 and gaps of 10, 330 / 110 gives 3; the small addition keeps rounding
  // from turning such an exact fit into 2.
  const float step = cell + space;
  // Negative spacing can cancel the cell size, which would make the division meaningless.
  if (!(step > 0)) return 1;
  const float n = std::floor((available + space + 0.001f) / step);
  if (!std::isfinite(n) || n < 1) return 1;
  return n > 100000 ? 100000 : static_cast<int>(n);
}
}  // namespace

GridLayoutGroup::Geometry GridLayoutGroup::GeometryFor(int n, const Rect& r) const {
  Geometry g;
  n = std::max(n, 1);
  const Vector2 cell{SafeSize(cellSize.x), SafeSize(cellSize.y)};
  const Vector2 space{SafeNum(spacing.x), SafeNum(spacing.y)};
  const float width = SafeSize(r.width), height = SafeSize(r.height);
  const int count = std::clamp(constraintCount, 1, 1 << 20);  // keeps the line arithmetic in range

  int cellsX = 1, cellsY = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cellsX = count;
    // Division rounding up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
    cellsY = (n + cellsX - 1) / cellsX;
  } else if (constraint == Constraint::FixedRowCount) {
    cellsY = count;
    cellsX = (n + cellsY - 1) / cellsY;
  } else {
    cellsX = CellsThatFit(width - padding.horizontal(), cell.x, space.x);
    cellsY = CellsThatFit(height - padding.vertical(), cell.y, space.y);
  }

  int actualX, actualY;
  g.horizontal = startAxis == StartAxis::Horizontal;
  if (g.horizontal) {
    g.perLine = cellsX;
    // Counts only the columns in use, so 2 children with room for 5 are aligned as a block 2 wide.
    actualX = std::clamp(cellsX, 1, n);
    actualY = std::clamp(cellsY, 1, (n + g.perLine - 1) / g.perLine);
  } else {
    g.perLine = cellsY;
    actualY = std::clamp(cellsY, 1, n);
    actualX = std::clamp(cellsX, 1, (n + g.perLine - 1) / g.perLine);
  }
  g.lines = (n + g.perLine - 1) / g.perLine;
  g.linesX = actualX;
  g.linesY = actualY;
  const Vector2 required{actualX * cell.x + (actualX - 1) * space.x, actualY * cell.y + (actualY - 1) * space.y};
  const int align = static_cast<int>(childAlignment);
  // The remainder and quotient by 3 pick none, half or all of the free space. With width 400, side
  // paddings of 10 and 320 required, 60 is free, so the middle column starts at 10 + 30 = 40.
  g.start = {padding.left + (width - (required.x + padding.horizontal())) * (align % 3) * 0.5f,
             padding.top + (height - (required.y + padding.vertical())) * (align / 3) * 0.5f};
  g.cell = cell;
  g.step = cell + space;
  g.flipX = static_cast<int>(startCorner) % 2 == 1;
  g.flipY = static_cast<int>(startCorner) / 2 == 1;
  return g;
}

Vector2 GridLayoutGroup::Geometry::Corner(int i) const {
  int px, py;
  if (horizontal) {
    px = i % perLine;
    py = i / perLine;
  } else {
    px = i / perLine;
    py = i % perLine;
  }
  // Mirrors within the lines in use, not the whole rectangle, so the block keeps its alignment:
  // with 3 columns, column 0 becomes 2.
  if (flipX) px = linesX - 1 - px;
  if (flipY) py = linesY - 1 - py;
  return {start.x + step.x * px, start.y + step.y * py};
}

void GridLayoutGroup::SetLayout() {
  RectTransform* self = rectTransform();
  GameObject* go = gameObject();
  if (!self || !go || placedByItems) return;
  // Counted, then walked again below: the layout step allocates nothing.
  auto shown = [](GameObject* ch) { return ch->activeSelf() ? ch->rectTransform() : nullptr; };
  int n = 0;
  for (int i = 0; i < go->childCount(); ++i)
    if (shown(go->GetChild(i))) ++n;
  if (n == 0) return;
  const Geometry g = GeometryFor(n, self->rect());
  for (int c = 0, i = 0; c < go->childCount(); ++c) {
    RectTransform* k = shown(go->GetChild(c));
    if (!k) continue;
    const Vector2 pos = g.Place(i, k->pivot());
    // Both anchors sit on the parent's top left corner, so sizeDelta is the cell's actual size.
    // Values are written only when they differ.
    if (k->anchorMin() != Vector2(0, 1) || k->anchorMax() != Vector2(0, 1)) k->SetAnchors({0, 1}, {0, 1});
    if (k->sizeDelta() != g.cell) k->SetSizeDelta(g.cell);
    if (k->anchoredPosition() != pos) k->SetAnchoredPosition(pos);
    // Advances only for placed children, so hidden ones leave no gap.
    ++i;
  }
}

void GridLayoutGroup::DumpFields(DumpWriter& w) const {
  w.Field("cellSize", cellSize);
  w.Field("spacing", spacing);
  w.Field("constraintCount", constraintCount);
}

}  // namespace tailor
