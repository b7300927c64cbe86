#include "Scenes/LookbookScene.h"

#include "Scenes/LayoutMetrics.h"
#include "Scenes/MainKit.h"
#include "Scenes/SceneKit.h"
#include "Scripts/Startup/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tailor {

// The lookbook on its own canvas: the window (with its fade panel inside, so that hiding the
// window also clears the fade) and its own copy of the main menu.
GameObject* BuildLookbookCanvas(const LayoutMetrics& m, Localization* loc) {
  GameObject* root = GameObject::Create("LookbookCanvas");
  root->AddComponent<Canvas>()->referenceResolution = m.referenceResolution;
  GameObject* win = MakeImage("LookbookWindow", root, Place::Stretch(), nullptr, Look::Background)->gameObject();
  MakeText("Title", win, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -m.margin}, {-2 * m.margin, m.topBarHeight * 0.7f}}, "Lookbook",
           "Образы", m.titleFont, loc, Look::Ink, TextAnchor::MiddleLeft, true);
  MakeEmptyState(win, m, loc, Icon::Lookbook, "Looks are on their way",
                 "Образы уже в пути",
                 "Here you will find ready-made designs to try on the 3D avatar and save to your gallery.",
                 "Здесь появятся готовые образы: примерьте их на 3D-аватаре и сохраните в галерею.");
  BuildBottomMenu(win, m, loc, 1);
  MakeFadePanel("BlackPanel", win);
  win->SetActive(false);
  return win;
}

}  // namespace tailor
