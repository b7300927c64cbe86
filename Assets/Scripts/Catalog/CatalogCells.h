#pragma once
// What the catalogue's own cells do: its tabs open their groups.
namespace tailor {

class CellActions;
class Content_Loader;

namespace CatalogCells {
// GROUP_TEXTURE, GROUP_STICKER, GROUP_WRAPPER and GROUP_ALL_WRAPPERS, over `loader`'s grids.
void Fill(CellActions& actions, Content_Loader& loader);
}  // namespace CatalogCells

}  // namespace tailor
