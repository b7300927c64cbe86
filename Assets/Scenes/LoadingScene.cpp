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
  const float mark = m.loadingMark;
  MakeImage("Mark", win, Place::Centre({0, m.loadingMarkY}, {mark, mark}), UiArt::IconSprite(Icon::Mark, 220),
            Look::Accent);
  MakeText("Title", win, Place::Centre({0, m.loadingTitleY}, {900, m.titleFont * 1.8f}), "Tailor", m.titleFont * 1.3f,
           Look::Ink, TextAnchor::MiddleCenter, true);
  MakeText("Subtitle", win, Place::Centre({0, m.loadingSubtitleY}, {900, m.bodyFont * 1.6f}), "Clothes for your avatar",
           "Одежда для твоего аватара", m.bodyFont, loc, Look::Grey);
  const float dotY = m.loadingIndicatorY;

  // Shown until the download reports progress; then the percentage replaces it.
  Image* dot = MakeImage("BounceIndicator", win, Place::Centre({0, dotY}, {40, 40}), UiArt::Circle(40), Look::Accent);
  auto* bounce = dot->gameObject()->AddComponent<Animator>();
  AnimState up{"bounce", 0.9f, true, Easing::EaseInOut, {{AnimProperty::Position, {0, dotY}, {0, dotY + 60}}}};
  up.pingPong = true;
  bounce->AddState(up);
  bounce->defaultState = "bounce";
  Text* progress = MakeText("ProgressText", win, Place::Centre({0, dotY}, {400, 80}), "00%", m.titleFont, Look::Accent,
                            TextAnchor::MiddleCenter, true);
  progress->gameObject()->SetActive(false);

  // After a few failed tries: what went wrong, that the app keeps trying, and a way to try now.
  // One of the messages is shown; the notice covers the indicator's place.
  const Vector2 size = m.loadingNoticeSize;
  // The card's shadow is its sibling: both sit in one holder that is shown and hidden.
  GameObject* notice = MakeRect("LoadingNotice", win, Place::Centre({0, m.loadingNoticeY}, size));
  GameObject* card = MakeCard("Card", notice, Place::Stretch(), Look::Background, Look::CardRadius, true)->gameObject();
  const float titleY = size.y / 2 - 34 - m.bodyFont;
  const float lineY = titleY - m.bodyFont - m.captionFont / 2 - 14;
  struct Message {
    const char* name;
    const char *titleEn, *titleRu, *lineEn, *lineRu;
  };
  const Message messages[] = {
      {"NoConnection", "No connection", "Нет соединения", "Check the internet. We keep trying.",
       "Проверьте интернет. Мы пробуем снова."},
      {"Unavailable", "Content unavailable", "Каталог недоступен", "The server is not answering. We keep trying.",
       "Сервер не отвечает. Мы пробуем снова."},
      // The tries have stopped (a download too large, or too many bytes spent): only Retry goes on.
      {"Stopped", "Content unavailable", "Каталог недоступен", "The download failed. Tap Retry to try again.",
       "Загрузка не удалась. Нажмите «Повторить»."}};
  for (const Message& msg : messages) {
    GameObject* group = MakeRect(msg.name, card, Place::Stretch());
    MakeText("Title", group, Place::Centre({0, titleY}, {size.x - 80, m.bodyFont * 1.6f}), msg.titleEn, msg.titleRu,
             m.bodyFont, loc, Look::Ink, TextAnchor::MiddleCenter, true);
    MakeText("Text", group, Place::Centre({0, lineY}, {size.x - 80, m.captionFont * 1.6f}), msg.lineEn, msg.lineRu,
             m.captionFont, loc, Look::Grey);
    group->SetActive(false);
  }
  const Vector2 b = m.loadingNoticeButton;
  Button* retry = UiKit::MakeButton("button: Retry", card, Place::Centre({0, -size.y / 2 + 30 + b.y / 2}, b), Look::Accent,
                                    "", m.bodyFont, Look::Background);
  MakeText("Text", retry->gameObject(), Place::Stretch(), "Retry", "Повторить", m.bodyFont, loc, Look::Background,
           TextAnchor::MiddleCenter, true);
  notice->SetActive(false);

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
    if (GameObject* notice = win->Find("LoadingNotice")) {
      loader->loadingNotice = notice;
      loader->noticeNoConnection = notice->Find("Card/NoConnection");
      loader->noticeUnavailable = notice->Find("Card/Unavailable");
      loader->noticeStopped = notice->Find("Card/Stopped");
      if (GameObject* retry = notice->Find("Card/button: Retry"))
        if (Button* button = retry->GetComponent<Button>()) button->onClick.AddListener(loader, &Content_Loader::RetryNow);
    }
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
