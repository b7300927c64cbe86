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
  // Set while a RecyclingGrid places the cells by their item instead.
  bool placedByItems = false;

  // Where the cells of a grid of `n` shown cells go in the rectangle `r`: cell `i`'s top-left
  // corner in layout terms (x right, y down from the rectangle's top-left), its size, and the
  // lines along the grid's start axis.
  struct Geometry {
    Vector2 cell, step;       // a cell's size; from one cell to the next along x and y
    Vector2 start;            // the first cell's corner
    int perLine = 1;          // cells on a line of the start axis
    int lines = 1;            // lines the shown cells fill
    int linesX = 1, linesY = 1;  // cells across and down (what a flipped corner counts from)
    bool horizontal = true;   // lines are rows (the start axis is horizontal)
    bool flipX = false, flipY = false;
    // Cell `i`'s top-left corner.
    Vector2 Corner(int i) const;
    // The anchored position of a cell with pivot `pivot` hung from the top-left corner.
    Vector2 Place(int i, Vector2 pivot) const { const Vector2 c = Corner(i); return {c.x + cell.x * pivot.x, -c.y - cell.y * (1 - pivot.y)}; }
  };
  Geometry GeometryFor(int n, const Rect& r) const;

  GridLayoutGroup() { AddRole(ComponentRole::Layout); }
  void SetLayout();

  void ApplyLayout() override { SetLayout(); }
  void DumpFields(DumpWriter& w) const override;
};

}  // namespace tailor
