#pragma once
namespace tailor {
class GameObject;
class Localization;
struct LayoutMetrics;
// The Learn window (hidden): "TutorialPanels" with its two panels, the tutorial menu and the
// social links below it. Returns the window.
GameObject* BuildLearnWindow(GameObject* canvas, const LayoutMetrics& m, Localization* loc);
}  // namespace tailor
