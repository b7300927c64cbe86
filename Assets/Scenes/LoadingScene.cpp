#include "Scenes/LoadingScene.h"

#include <algorithm>
#include <string>

#include "Scenes/CellKit.h"
#include "Scenes/LayoutMetrics.h"
#include "Scenes/SceneKit.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "engine/core/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tailor {

void BuildLoadingWindow(GameObject* canvas, const LayoutMetrics& m, Localization* loc) {
  // Opaque, and above the main window and its menu until the catalogue is ready.
  GameObject* win = MakeImage("LoadingWindow", canvas, Place::Stretch(), nullptr, Look::Background)->gameObject();
  MakeImage("Mark", win, Place::Centre({0, 300}, {220, 220}), UiArt::IconSprite(Icon::Mark, 220), Look::Accent);
  MakeText("Title", win, Place::Centre({0, 120}, {900, 100}), "Tailor", m.titleFont * 1.3f, Look::Ink,
           TextAnchor::MiddleCenter, true);
  MakeText("Subtitle", win, Place::Centre({0, 40}, {900, 60}), "Clothes for your avatar", "Одежда для твоего аватара",
           m.bodyFont, loc, Look::Grey);

  // Shown until the download reports progress; then the percentage replaces it.
  Image* dot = MakeImage("BounceIndicator", win, Place::Centre({0, -120}, {40, 40}), UiArt::Circle(40), Look::Accent);
  auto* bounce = dot->gameObject()->AddComponent<Animator>();
  AnimState up{"bounce", 0.9f, true, Easing::EaseInOut, {{AnimProperty::Position, {0, -120}, {0, -60}}}};
  up.pingPong = true;
  bounce->AddState(up);
  bounce->defaultState = "bounce";
  Text* progress = MakeText("ProgressText", win, Place::Centre({0, -120}, {400, 80}), "00%", m.titleFont, Look::Accent,
                            TextAnchor::MiddleCenter, true);
  progress->gameObject()->SetActive(false);

  Place track{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, m.margin * 3}, {28, m.progressFull}};
  Image* trackImg = MakeCard("ProgressTrack", win, track, Look::Surface, 14);
  Place bar{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {28, m.progressEmpty}};
  MakeCard("ProgressBar", trackImg->gameObject(), bar, Look::Accent, 14);
}

void BuildLoadingWindows(GameObject* canvas, Content_Loader* loader, const LayoutMetrics& m, Localization* loc) {
  if (GameObject* win = canvas->Find("LoadingWindow")) {
    loader->loadingWindow = win;
    if (GameObject* t = win->Find("ProgressText")) loader->textLoadProgress = t->GetComponent<Text>();
    loader->bounceLoadProgress = win->Find("BounceIndicator");
    // The bar hangs from the bottom of its track, so the height the loader sets grows it upwards.
    if (GameObject* bar = win->Find("ProgressTrack/ProgressBar")) loader->sliderLoadProgress = bar->GetComponent<Image>();
  }

  // The windows over everything, in one layer: the new-version window, stories, the tutorial.
  // The tutorial window is opened by moving it to child position 2 of its parent, which in this
  // layer is the top.
  GameObject* overlays = MakeRect("Overlays", canvas, Place::Stretch());

  // The new-version window over the loading window: child 2 of its card is the text that gets
  // the server's version number appended.
  GameObject* version = MakeImage("VersionWindow", overlays, Place::Stretch(), nullptr, Look::Dim)->gameObject();
  AddWindowAnimator(version);
  const float cw = std::min(860.0f, m.referenceResolution.x - 2 * m.margin);
  GameObject* card = MakeImage("Card", version, Place::Centre({0, 0}, {cw, 640}),
                               UiArt::ShadowedCard(Look::CardRadius, 20), Look::Background, true)
                         ->gameObject();
  MakeImage("Icon", card, Place::Centre({0, 190}, {130, 130}), UiArt::IconSprite(Icon::Mark, 130), Look::Accent)
      ->raycastTarget = false;
  MakeText("Title", card, Place::Centre({0, 70}, {cw - 100, 80}), "Update available", "Доступно обновление",
           m.titleFont, loc, Look::Ink, TextAnchor::MiddleCenter, true);
  MakeText("Text", card, Place::Centre({0, -30}, {cw - 120, 100}), "A new version is available",
           "Доступна новая версия", m.bodyFont, loc, Look::Grey);
  Image* update = MakeCard("button: Update", card, Place::Centre({0, -170}, {cw - 200, 110}), Look::Accent, 55);
  update->gameObject()->AddComponent<Button>();  // opens the store page
  MakeText("Text", update->gameObject(), Place::Stretch(), "Update", "Обновить", m.bodyFont, loc, Look::Background,
           TextAnchor::MiddleCenter, true);
  // The way out: go on with this version.
  Image* later = MakeImage("button: Not now", card, Place::Centre({0, -268}, {cw - 200, 76}), nullptr, {1, 1, 1, 0});
  later->gameObject()->AddComponent<Button>();
  MakeText("Text", later->gameObject(), Place::Stretch(), "Not now", "Не сейчас", m.bodyFont, loc, Look::Grey);
  version->SetActive(false);
  loader->versionCheckerWindow = version;

  // Stories and the tutorial arrive later; the loader already waits on the stories window and
  // opens the tutorial window, so both exist from the start.
  GameObject* stories = MakeImage("StoriesWindow", overlays, Place::Stretch(), nullptr, {0, 0, 0, 1})->gameObject();
  stories->SetActive(false);
  loader->storiesWindow = stories;
  GameObject* tutorial = MakeImage("TutorialWindow", overlays, Place::Stretch(), nullptr, Look::Background)->gameObject();
  AddWindowAnimator(tutorial);
  tutorial->SetActive(false);
  loader->TutorialWindow = tutorial;
}

}  // namespace tailor
