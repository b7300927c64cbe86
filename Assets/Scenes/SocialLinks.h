#pragma once
namespace tailor {
class GameObject;
class Localization;
class Social_Manager;
struct LayoutMetrics;
// The social link cells in the Learn window: a heading and the hidden cell template inside the
// window's "Social Links" container (wherever it sits in `learnWindow`), stacked top down, and
// the manager that fills them at start. Null when there is no such container.
Social_Manager* BuildSocialLinks(GameObject* learnWindow, const LayoutMetrics& m, Localization* loc);
// The cell's height in the layout: what a "Social Links" container needs per cell.
float SocialCellHeight(const LayoutMetrics& m);
}  // namespace tailor
