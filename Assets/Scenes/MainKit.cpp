/*
 * Builds two shared pieces of interface and keeps no state of its own. The menu's buttons come
 * without listeners: the caller finds them by their position in the row and decides what a tap
 * does, while the empty state is for display only.
 */
#include "Scenes/MainKit.h"

#include "Scenes/LayoutMetrics.h"
#include "Scenes/SceneKit.h"
#include "Scripts/Startup/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tailor {

GameObject* BuildBottomMenu(GameObject* parent, const LayoutMetrics& m, Localization* loc, int chosen) {
  GameObject* menu = MakeImage("BottomMenu", parent, Place::Bottom(m.bottomMenuHeight), nullptr, Look::Background)
                         ->gameObject();
  // The divider must stay child 0: the main screen's setup reads the entries as children 1 to 3.
  MakeImage("Divider", menu, Place::Top(2), nullptr, {0.9f, 0.9f, 0.91f, 1});
  struct Entry {
    const char* en;
    const char* ru;
    Icon icon;
  };
  const Entry entries[3] = {{"Home", "Главная", Icon::Home}, {"Lookbook", "Образы", Icon::Lookbook},
                            {"Learn", "Обучение", Icon::Learn}};
  for (int i = 0; i < 3; ++i) {
    // A value of chosen outside 0 to 2 highlights no entry.
    const Color c = i == chosen ? Look::Accent : Look::Grey;
    // The anchors alone give each entry a third of the row, so the tap areas meet without gaps at
    // any width.
    Place p{{i / 3.0f, 0}, {(i + 1) / 3.0f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
    Image* button = MakeImage(std::string("Menu ") + entries[i].en, menu, p, nullptr, {1, 1, 1, 0});
    button->gameObject()->AddComponent<Button>();
    Image* icon = MakeImage("Icon", button->gameObject(), Place{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -22}, {72, 72}},
                            UiArt::IconSprite(entries[i].icon, 72), c);
    icon->raycastTarget = false;
    // Hung under the icon, not the button, so the caption moves with the icon.
    MakeText("Label", icon->gameObject(), Place{{0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, -8}, {m.referenceResolution.x / 3, m.captionFont * 1.6f}},
             entries[i].en, entries[i].ru, m.captionFont, loc, c);  // the highlight is colour only
  }
  return menu;
}

void MakeEmptyState(GameObject* win, const LayoutMetrics& m, Localization* loc, Icon icon, const char* titleEn,
                    const char* titleRu, const char* bodyEn, const char* bodyRu) {
  // Sits 60 above the window's middle; the icon and both texts are placed from the box's centre,
  // so they move together.
  GameObject* box = MakeRect("EmptyState", win, Place::Centre({0, 60}, {m.referenceResolution.x - 4 * m.margin, 560}));
  MakeImage("Icon", box, Place::Centre({0, 170}, {160, 160}), UiArt::IconSprite(icon, 160), Look::Accent)
      ->raycastTarget = false;
  MakeText("Title", box, Place::Centre({0, 30}, {m.referenceResolution.x - 4 * m.margin, 90}), titleEn, titleRu,
           m.titleFont, loc, Look::Ink, TextAnchor::MiddleCenter, true);
  MakeText("Body", box, Place::Centre({0, -110}, {m.referenceResolution.x - 6 * m.margin, 180}), bodyEn, bodyRu,
           m.bodyFont, loc, Look::Grey);
}

}  // namespace tailor
