/*
 * Lays the shown children out in equal cells by writing their anchors, size and position.
 * SetLayout counts them, works out the cells per line and the lines in use, aligns that block
 * inside the padding, then walks the children again to place them. Non-finite sizes and spacing
 * are replaced by 0 before the arithmetic.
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
  // n cells need n - 1 spaces, so one space is added before dividing: 320 units with cells of 100
  // and a space of 10 give 330.001 / 110, so 3. The 0.001 keeps rounding from losing a cell on an
  // exact fit.
  const float step = cell + space;
  if (!(step > 0)) return 1;
  const float n = std::floor((available + space + 0.001f) / step);
  if (!std::isfinite(n) || n < 1) return 1;
  return n > 100000 ? 100000 : static_cast<int>(n);
}
}  // namespace

void GridLayoutGroup::SetLayout() {
  RectTransform* self = rectTransform();
  GameObject* go = gameObject();
  if (!self || !go) return;
  // Counted, then walked again below: the layout step allocates nothing.
  auto shown = [](GameObject* ch) { return ch->activeSelf() ? ch->rectTransform() : nullptr; };
  int n = 0;
  for (int i = 0; i < go->childCount(); ++i)
    if (shown(go->GetChild(i))) ++n;
  if (n == 0) return;

  const Vector2 cell{SafeSize(cellSize.x), SafeSize(cellSize.y)};
  const Vector2 space{SafeNum(spacing.x), SafeNum(spacing.y)};
  const Rect r = self->rect();
  const float width = SafeSize(r.width), height = SafeSize(r.height);
  const int count = std::clamp(constraintCount, 1, 1 << 20);  // keeps the line arithmetic in range

  int cellsX = 1, cellsY = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cellsX = count;
    // Division rounded up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
    cellsY = (n + cellsX - 1) / cellsX;
  } else if (constraint == Constraint::FixedRowCount) {
    cellsY = count;
    cellsX = (n + cellsY - 1) / cellsY;
  } else {
    cellsX = CellsThatFit(width - padding.horizontal(), cell.x, space.x);
    cellsY = CellsThatFit(height - padding.vertical(), cell.y, space.y);
  }

  // Relies on the order of Corner: the remainder is 1 for right-hand corners, the quotient 1 for
  // lower ones.
  const int cornerX = static_cast<int>(startCorner) % 2;
  const int cornerY = static_cast<int>(startCorner) / 2;
  int perLine, actualX, actualY;
  if (startAxis == StartAxis::Horizontal) {
    perLine = cellsX;
    // Only cells in use are aligned: 2 children on a line with room for 5 form a block of 2.
    actualX = std::clamp(cellsX, 1, n);
    actualY = std::clamp(cellsY, 1, (n + perLine - 1) / perLine);
  } else {
    perLine = cellsY;
    actualY = std::clamp(cellsY, 1, n);
    actualX = std::clamp(cellsX, 1, (n + perLine - 1) / perLine);
  }
  const Vector2 required{actualX * cell.x + (actualX - 1) * space.x, actualY * cell.y + (actualY - 1) * space.y};
  const int align = static_cast<int>(childAlignment);
  // Relies on the order of Alignment. MiddleRight is 5: 5 % 3 = 2 puts all the free width before
  // the block, 5 / 3 = 1 puts half the free height above it.
  const float startX = padding.left + (width - (required.x + padding.horizontal())) * (align % 3) * 0.5f;
  const float startY = padding.top + (height - (required.y + padding.vertical())) * (align / 3) * 0.5f;

  for (int c = 0, i = 0; c < go->childCount(); ++c) {
    RectTransform* k = shown(go->GetChild(c));
    if (!k) continue;
    int px, py;
    if (startAxis == StartAxis::Horizontal) {
      px = i % perLine;
      py = i / perLine;
    } else {
      px = i / perLine;
      py = i % perLine;
    }
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    // Cells hang from the parent's top-left corner; y grows downwards in layout terms.
    const float x = startX + (cell.x + space.x) * px;
    const float y = startY + (cell.y + space.y) * py;
    const Vector2 pv = k->pivot();
    // The position is that of the pivot, with y upwards: the first 100 x 100 cell with a centred
    // pivot and no padding lands at (50, -50).
    const Vector2 pos{x + cell.x * pv.x, -y - cell.y * (1 - pv.y)};
    if (k->anchorMin() != Vector2(0, 1) || k->anchorMax() != Vector2(0, 1)) k->SetAnchors({0, 1}, {0, 1});
    if (k->sizeDelta() != cell) k->SetSizeDelta(cell);
    if (k->anchoredPosition() != pos) k->SetAnchoredPosition(pos);
    ++i;
  }
}

void GridLayoutGroup::DumpFields(DumpWriter& w) const {
  w.Field("cellSize", cellSize);
  w.Field("spacing", spacing);
  w.Field("constraintCount", constraintCount);
}

}  // namespace tailor
