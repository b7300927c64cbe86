#pragma once
namespace tailor {
class GameObject;
class Localization;
class TextureMaker;
struct LayoutMetrics;
// The lookbook on its own canvas (its Lookbook_Manager on the canvas); returns its window. Its
// avatar wears the editor's avatar materials, as the editor's preview does.
GameObject* BuildLookbookCanvas(const LayoutMetrics& m, Localization* loc, TextureMaker* maker);
}  // namespace tailor
