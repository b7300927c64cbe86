#pragma once
// Places the shown children (active self) in a grid of equal cells: from the top-left, rows
// first by default, with padding around and spacing between cells. The number of cells per line
// is fixed (columns or rows) or as many as fit. Runs in the frame's layout step and whenever
// SetLayout is called.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tailor {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

class GridLayoutGroup : public Component {
  TAILOR_COMPONENT(GridLayoutGroup)
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class StartAxis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  enum class Alignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                         LowerLeft, LowerCenter, LowerRight };

  RectOffset padding;
  Vector2 cellSize{100, 100};
  Vector2 spacing;
  Corner startCorner = Corner::UpperLeft;
  StartAxis startAxis = StartAxis::Horizontal;
  Alignment childAlignment = Alignment::UpperLeft;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  GridLayoutGroup() { AddRole(ComponentRole::Layout); }
  void SetLayout();

  void ApplyLayout() override { SetLayout(); }
  void DumpFields(DumpWriter& w) const override;
};

}  // namespace tailor
