#pragma once
// What a lookbook cell does: show its design on the avatar.
namespace tailor {

class CellActions;

namespace ViewerCells {
void Fill(CellActions& actions);
}  // namespace ViewerCells

}  // namespace tailor
