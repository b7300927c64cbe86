#pragma once
// What a design cell does: open its edit session.
namespace tailor {

class CellActions;
class Manager;

namespace MainCells {
void Fill(CellActions& actions, Manager& manager);
}  // namespace MainCells

}  // namespace tailor
