/*
 * Builds the Learn window as a small tree under the canvas, with each text given in English and
 * Russian and the sizes taken from the layout metrics.
 */
#include "Scenes/LearnScene.h"

#include "Scenes/LayoutMetrics.h"
#include "Scenes/MainKit.h"
#include "Scenes/SceneKit.h"
#include "Scenes/SocialLinks.h"
#include "Scripts/Startup/Localization.h"
#include "engine/ui/Text.h"

namespace tailor {

GameObject* BuildLearnWindow(GameObject* canvas, const LayoutMetrics& m, Localization* loc) {
  // Starts inactive, so the window stays hidden until something activates it.
  GameObject* third = MakeRect("ThirdWindow", canvas, Place::Stretch(), false);
  GameObject* tutorial = MakeRect("TutorialPanels", third, Place::Stretch());
  MakeRect("TutorialPanel0", tutorial, Place::Stretch());
  MakeRect("TutorialPanel1", tutorial, Place::Stretch(), false);
  // Width is relative to the stretched anchors: on a 1080 wide phone canvas, -2 * 36 leaves 1008.
  MakeText("Title", third, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -m.margin}, {-2 * m.margin, m.topBarHeight * 0.7f}}, "Learn",
           "Обучение", m.titleFont, loc, Look::Ink, TextAnchor::MiddleLeft, true);
  MakeEmptyState(third, m, loc, Icon::Learn, "Lessons are on their way", "Уроки уже в пути",
                 "Here you will find short video lessons on designing clothes, and links to our communities.",
                 "Здесь появятся короткие видеоуроки о создании одежды и ссылки на наши сообщества.");
  // Below the tutorial menu: the social link cells (SocialLinks.cpp fills this container).
  const float socialHeight = m.bodyFont * 1.6f + 3 * (SocialCellHeight(m) + 20);
  // Sits 170 + 36 = 206 units above the bottom on the phone, clear of the bottom menu. The height
  // allows three cells, each with 20 units of spacing, plus 1.6 times the body font.
  MakeRect("Social Links", third,
           {{0, 0}, {1, 0}, {0.5f, 0}, {0, m.bottomMenuHeight + m.margin}, {-2 * m.margin, socialHeight}});
  return third;
}

}  // namespace tailor
