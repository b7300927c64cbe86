#pragma once
namespace tailor {
class GameObject;
class Localization;
struct LayoutMetrics;
// The lookbook on its own canvas; returns its window.
GameObject* BuildLookbookCanvas(const LayoutMetrics& m, Localization* loc);
}  // namespace tailor
