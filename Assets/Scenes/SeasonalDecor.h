#pragma once
namespace tailor {
class GameObject;
class Localization;
class Manager;
struct LayoutMetrics;
// The winter-holiday decoration of the main screen, hidden until the seasonal check or the
// toggle shows it: snow falling behind the screen's content, a garland under the tab rows and
// holiday hats on the clothing-kind icons; and the toggle in the Learn window's title row.
// Everything is handed to the manager's XMasManager; nothing of it takes a tap but the toggle.
void BuildSeasonalDecor(GameObject* canvas, const LayoutMetrics& m, Localization* loc, Manager* manager);
}  // namespace tailor
