#pragma once
// What the colour shapes' cells do.
namespace tailor {

class CaseObj;
class CellActions;
class ColorShape_Manager;

namespace ColourCells {
// COLOR_SHAPE recolours the shapes; COLOR_SELECTOR (the picker's entry in the swatch row) does
// nothing itself, as its own button opens the picker.
void Fill(CellActions& actions);
// The colour shapes a shape or shape-colour cell belongs to (on the cell's grandparent); none,
// logged, when it has none.
ColorShape_Manager* ShapesOf(const CaseObj& cell);
}  // namespace ColourCells

}  // namespace tailor
