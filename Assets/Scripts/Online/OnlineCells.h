#pragma once
// What the cells of the online features do: a sticker search result is placed, a search key
// fills the search field, a social link opens.
namespace tailor {

class CellActions;

namespace OnlineCells {
void Fill(CellActions& actions);
}  // namespace OnlineCells

}  // namespace tailor
