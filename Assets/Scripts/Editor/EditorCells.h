#pragma once
// What the editor's cells do: paint a part (texture, colour, own picture), lay a wrapper, place
// a sticker or a shape; and the sticker placing every other feature's cells use.
namespace tailor {

class CellActions;
class Content_Loader;
class TextureMaker;

namespace EditorCells {
void Fill(CellActions& actions, TextureMaker& maker, Content_Loader& loader);
}  // namespace EditorCells

}  // namespace tailor
