#include "Scenes/MainScene.h"

#include "Scenes/AdsScene.h"
#include "Scenes/CatalogScene.h"
#include "Scenes/LayoutMetrics.h"
#include "Scenes/LoadingScene.h"
#include "Scenes/SceneKit.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Startup/Localization.h"
#include "Scripts/Main/Manager.h"
#include "Scripts/Main/TabRowsCollapse.h"
#include "Scripts/Editor/TextureMaker.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace tailor {

namespace {
struct Kind {
  const char* en;
  const char* ru;
  Icon icon;
};
constexpr Kind kKinds[3] = {{"Shirts", "Рубашки", Icon::Shirt}, {"Pants", "Штаны", Icon::Pants},
                            {"T-shirt", "Футболка", Icon::TShirt}};

GameObject* BuildMainWindow(GameObject* canvas, const LayoutMetrics& m, Localization* loc, Manager* manager) {
  GameObject* win = MakeRect("MainWindow", canvas, Place::Stretch(), false);
  AddWindowAnimator(win);
  const float w = m.referenceResolution.x;

  // The header: the icon row (the clothing kinds with their icons) over the pill row. The icon
  // row scrolls away with the list until only the pill row is left, which stays at the top.
  Image* top = MakeImage("TopTabs", win, Place::Top(m.topBarHeight), nullptr, Look::Background);
  auto* topFade = top->gameObject()->AddComponent<CanvasGroup>();
  const float tabW = (w - 2 * m.margin) / 3;
  for (int i = 0; i < 3; ++i) {
    const bool selected = i == 0;
    Place p{{0, 0}, {0, 1}, {0, 0.5f}, {m.margin + tabW * static_cast<float>(i), 0}, {tabW, 0}};
    Image* tab = MakeImage(std::string("Tab ") + kKinds[i].en, top->gameObject(), p, nullptr, {1, 1, 1, 0});
    tab->gameObject()->AddComponent<Button>();
    const Color c = selected ? Look::Accent : Look::Grey;
    Text* label = MakeText("Label", tab->gameObject(), Place{{0, 0}, {1, 1}, {0.5f, 0.5f}, {28, 0}, {-60, 0}},
                           kKinds[i].en, kKinds[i].ru, m.tabFont, loc, c, TextAnchor::MiddleCenter, selected);
    // The icon sits just left of the label, whatever the label's language and width.
    TextStyle style = label->Style();
    const float labelW = std::max(TextRenderer::Measure(kKinds[i].en, style, tabW).x,
                                  TextRenderer::Measure(kKinds[i].ru, style, tabW).x);
    MakeImage("Icon", tab->gameObject(), Place{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {28 - labelW / 2 - 50, 0}, {56, 56}},
              UiArt::IconSprite(kKinds[i].icon, 56), c);
    MakeCard("Underline", tab->gameObject(), Place{{0.2f, 0}, {0.8f, 0}, {0.5f, 0}, {0, 10}, {0, 8}}, Look::Accent, 4)
        ->gameObject()
        ->SetActive(selected);
  }

  // Second row: the same kinds as pills (the text is child 0 of child 0).
  const float rowH = m.topBarHeight * 0.62f;
  GameObject* row = MakeRect("KindButtons", win, Place::Top(rowH, m.topBarHeight + 12));
  const float pillW = (w - 2 * m.margin - 2 * 24) / 3;
  for (int i = 0; i < 3; ++i) {
    const bool selected = i == 0;
    Place p{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {m.margin + (pillW + 24) * static_cast<float>(i), 0}, {pillW, rowH * 0.9f}};
    Image* pill = MakeCard(std::string("Kind ") + kKinds[i].en, row, p, selected ? Look::Accent : Look::Surface, rowH * 0.45f);
    pill->gameObject()->AddComponent<Button>();
    GameObject* inner = MakeRect("Content", pill->gameObject(), Place::Stretch());
    MakeText("Text", inner, Place::Stretch(), kKinds[i].en, kKinds[i].ru, m.bodyFont, loc,
             selected ? Look::Background : Look::Grey, TextAnchor::MiddleCenter, selected);
  }

  // The catalogue list of each kind, filled when the catalogue is generated. It runs under the
  // header and keeps the header's height free above its first line.
  const float listTop = m.topBarHeight + m.tabRowsGap + rowH + m.headerGap;
  const float gap = m.catalogSpacing;
  Place listPlace{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, m.bottomMenuHeight / 2}, {0, -m.bottomMenuHeight}};
  auto* collapse = win->AddComponent<TabRowsCollapse>();
  for (int i = 0; i < 2; ++i) {
    GameObject* list = MakeRect(std::string("Catalog ") + kKinds[i].en, win, listPlace, i == 0);
    auto* scroll = list->AddComponent<ScrollRect>();
    list->AddComponent<Image>()->color = {1, 1, 1, 0};  // catches drags between cells
    GameObject* viewport = MakeRect("Viewport", list, Place::Stretch());
    viewport->AddComponent<RectMask>();
    GameObject* content = MakeRect("Content", viewport, Place{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
    auto* grid = content->AddComponent<GridLayoutGroup>();
    const float cell = (w - 2 * m.margin - static_cast<float>(m.catalogColumns - 1) * gap) / m.catalogColumns;
    grid->cellSize = {cell, cell};
    grid->spacing = {gap, gap};
    grid->padding = {static_cast<int>(m.margin), static_cast<int>(m.margin), static_cast<int>(listTop + m.tabRowsGap),
                     40};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = m.catalogColumns;
    scroll->content = content->rectTransform();
    scroll->viewport = viewport->rectTransform();
    scroll->horizontal = false;
    collapse->lists.push_back(scroll);
  }
  // Over the lists: the band behind the rows (it also keeps taps off the cells scrolled under
  // it), then the rows.
  Image* backdrop = MakeImage("TabsBackdrop", win, Place::Top(listTop), nullptr, Look::Background);
  top->gameObject()->SetSiblingIndex(win->childCount() - 1);
  row->SetSiblingIndex(win->childCount() - 1);
  collapse->iconRow = top->rectTransform();
  collapse->iconFade = topFade;
  collapse->pillRow = row->rectTransform();
  collapse->backdrop = backdrop->rectTransform();
  collapse->pillTop = m.topBarHeight + m.tabRowsGap;
  collapse->openHeight = listTop;
  collapse->collapseDistance = m.topBarHeight;
  (void)manager;
  return win;
}

void BuildBottomMenu(GameObject* canvas, const LayoutMetrics& m, Localization* loc) {
  GameObject* menu = MakeImage("BottomMenu", canvas, Place::Bottom(m.bottomMenuHeight), nullptr, Look::Background)
                         ->gameObject();
  MakeImage("Divider", menu, Place::Top(2), nullptr, {0.9f, 0.9f, 0.91f, 1});
  struct Entry {
    const char* en;
    const char* ru;
    Icon icon;
  };
  const Entry entries[3] = {{"Home", "Главная", Icon::Home}, {"Lookbook", "Образы", Icon::Lookbook},
                            {"Learn", "Обучение", Icon::Learn}};
  for (int i = 0; i < 3; ++i) {
    const Color c = i == 0 ? Look::Accent : Look::Grey;
    Place p{{i / 3.0f, 0}, {(i + 1) / 3.0f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
    Image* button = MakeImage(std::string("Menu ") + entries[i].en, menu, p, nullptr, {1, 1, 1, 0});
    button->gameObject()->AddComponent<Button>();
    MakeText("Label", button->gameObject(), Place{{0, 0}, {1, 0}, {0.5f, 0}, {0, 14}, {0, m.captionFont * 1.6f}},
             entries[i].en, entries[i].ru, m.captionFont, loc, c, TextAnchor::MiddleCenter, i == 0);
    MakeImage("Icon", button->gameObject(), Place{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -22}, {72, 72}},
              UiArt::IconSprite(entries[i].icon, 72), c);
  }
}

GameObject* BuildRateUsWindow(GameObject* canvas, const LayoutMetrics& m, Localization* loc) {
  Image* dim = MakeImage("RateUsWindow", canvas, Place::Stretch(), nullptr, Look::Dim);
  GameObject* win = dim->gameObject();
  AddWindowAnimator(win);
  const float cw = std::min(860.0f, m.referenceResolution.x - 2 * m.margin);
  Image* card = MakeCard("Card", win, Place::Centre({0, 0}, {cw, 620}), Look::Background, Look::CardRadius, true);
  GameObject* c = card->gameObject();
  MakeImage("Star", c, Place::Centre({0, 200}, {120, 120}), UiArt::IconSprite(Icon::Star, 120), {1.0f, 0.76f, 0.2f, 1});
  MakeText("Title", c, Place::Centre({0, 90}, {cw - 80, 80}), "Enjoying Tailor?", "Нравится Tailor?", m.titleFont, loc,
           Look::Ink, TextAnchor::MiddleCenter, true);
  MakeText("Body", c, Place::Centre({0, -5}, {cw - 120, 110}), "Rate us in the store: it helps a lot!",
           "Оцените нас в магазине: это очень помогает!", m.bodyFont, loc, Look::Grey);
  Image* rate = MakeCard("button: Rate", c, Place::Centre({0, -125}, {cw - 160, 110}), Look::Accent, 55);
  rate->gameObject()->AddComponent<Button>();
  MakeText("Text", rate->gameObject(), Place::Stretch(), "Rate us", "Оценить", m.bodyFont, loc, Look::Background,
           TextAnchor::MiddleCenter, true);
  Image* later = MakeImage("button: Later", c, Place::Centre({0, -240}, {cw - 160, 90}), nullptr, {1, 1, 1, 0});
  later->gameObject()->AddComponent<Button>();
  MakeText("Text", later->gameObject(), Place::Stretch(), "Later", "Позже", m.bodyFont, loc, Look::Grey);
  win->SetActive(false);
  return win;
}
}  // namespace

void BuildMainScene(Scene&, const LayoutMetrics& m) {
  GameObject::Create("EventSystem", nullptr, false)->AddComponent<EventSystem>();
  auto* loc = GameObject::Create("Localization", nullptr, false)->AddComponent<Localization>();

  GameObject* canvasObj = GameObject::Create("Canvas");
  auto* canvas = canvasObj->AddComponent<Canvas>();
  canvas->referenceResolution = m.referenceResolution;
  MakeImage("Background", canvasObj, Place::Stretch(), nullptr, Look::Background)->raycastTarget = false;

  GameObject* main = GameObject::Create("Main", nullptr, false);
  auto* manager = main->AddComponent<Manager>();
  main->AddComponent<Content_Loader>();
  main->AddComponent<TextureMaker>();

  BuildMainWindow(canvasObj, m, loc, manager);
  GameObject* third = MakeRect("ThirdWindow", canvasObj, Place::Stretch(), false);
  GameObject* tutorial = MakeRect("TutorialPanels", third, Place::Stretch());
  GameObject* tut0 = MakeRect("TutorialPanel0", tutorial, Place::Stretch());
  GameObject* tut1 = MakeRect("TutorialPanel1", tutorial, Place::Stretch(), false);
  BuildBottomMenu(canvasObj, m, loc);
  BuildLoadingWindow(canvasObj, m, loc);
  MakeFadePanel("BlackPanel", canvasObj);
  GameObject* rateUs = BuildRateUsWindow(canvasObj, m, loc);
  BuildCatalogScene(canvasObj, main, m, loc);

  manager->RateUsWindow = rateUs;
  manager->TutorialPanels = {tut0, tut1};
  BuildAds(canvasObj, main, m, loc);
}

}  // namespace tailor
