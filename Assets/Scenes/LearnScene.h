#pragma once
namespace tailor {
class GameObject;
class Localization;
struct LayoutMetrics;
// The Learn window (hidden): "TutorialPanels" with its two panels, the tutorial menu and the
// social links below it. Returns the window.
// Its scroll list ends with an empty "Social Links" stack for the social link cells.
GameObject* BuildLearnWindow(GameObject* canvas, const LayoutMetrics& m, Localization* loc);
// The tutorial on `main` (Tutorial_Manager), bound to the Learn window's menu and to the lesson
// window template in "Lesson Windows" (under "Overlays"); after the windows over everything are built.
void BuildTutorial(GameObject* canvas, GameObject* main, const LayoutMetrics& m, Localization* loc);
}  // namespace tailor
