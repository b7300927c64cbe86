#pragma once
// Pieces the main screen's windows share: the bottom menu and a window's empty state.
#include "Scenes/UiArt.h"

namespace tailor {
class GameObject;
class Localization;
struct LayoutMetrics;


// A row of the three main menu entries (Home, Lookbook, Learn) with `chosen` highlighted; each
// entry is its icon with the caption as child 0, as the menu highlight expects.
GameObject* BuildBottomMenu(GameObject* parent, const LayoutMetrics& m, Localization* loc, int chosen);
// A window's empty state: an icon, a title and a line that says what comes there.
void MakeEmptyState(GameObject* win, const LayoutMetrics& m, Localization* loc, Icon icon, const char* titleEn,
                    const char* titleRu, const char* bodyEn, const char* bodyRu);
}  // namespace tailor
