#include "Scenes/MainScene.h"

#include "Scenes/AdsScene.h"
#include "Scenes/CatalogScene.h"
#include "Scenes/CropWindow.h"
#include "Scenes/EditorAvatar.h"
#include "Scenes/EditorPicture.h"
#include "Scenes/LayoutMetrics.h"
#include "Scenes/LearnScene.h"
#include "Scenes/LookbookScene.h"
#include "Scenes/LoadingScene.h"
#include "Scenes/MainKit.h"
#include "Scenes/SceneKit.h"
#include "Scenes/SeasonalDecor.h"
#include "Scenes/SocialLinks.h"
#include "Scenes/StoriesScene.h"
#include "Scripts/Ads/AdsCells.h"
#include "Scripts/Ads/Ads_Runner.h"
#include "Scripts/Catalog/CatalogCells.h"
#include "Scripts/Colour/ColourCells.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Common/Messages.h"
#include "Scripts/Editor/EditorCells.h"
#include "Scripts/Main/MainCells.h"
#include "Scripts/Online/OnlineCells.h"
#include "Scripts/Online/StickersPanel_Manager.h"
#include "Scripts/Online/Tutorial_Manager.h"
#include "Scripts/Online/VideoPlayer_Manager.h"
#include "Scripts/Viewer/Lookbook_Manager.h"
#include "Scripts/Viewer/ViewerCells.h"
#include "Scenes/ViewerCanvas.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Startup/Localization.h"
#include "Scripts/Main/Manager.h"
#include "Scripts/Online/Stories_Manager.h"
#include "Scripts/Main/TabRowsCollapse.h"
#include "Scripts/Colour/ColorPicker.h"
#include "Scripts/Editor/Cut_Manager.h"
#include "Scripts/Editor/EditSession.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Online/Tutorial_Manager.h"
#include "Scripts/Viewer/Viewer3d_Manager.h"
#include "engine/core/ActiveLink.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera3D.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toast.h"

namespace tailor {

namespace {
struct Kind {
  const char* en;
  const char* ru;
  Icon icon;
};
constexpr Kind kKinds[3] = {{"Shirts", "Рубашки", Icon::Shirt}, {"Pants", "Штаны", Icon::Pants},
                            {"T-shirt", "Футболка", Icon::TShirt}};

GameObject* BuildMainWindow(GameObject* canvas, const LayoutMetrics& m, Localization* loc) {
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
    // The manager colours the tab (child 0 its label) when a kind is chosen.
    Place p{{0, 0}, {0, 1}, {0, 0.5f}, {m.margin + tabW * static_cast<float>(i) + 6, 0}, {tabW - 12, -24}};
    Image* tab = MakeCard(std::string("Tab ") + kKinds[i].en, top->gameObject(), p, Look::Surface, m.topBarHeight * 0.3f);
    tab->gameObject()->AddComponent<Button>();
    const Color c = selected ? Look::Accent : Look::Grey;
    Text* label = MakeText("Label", tab->gameObject(), Place{{0, 0}, {1, 1}, {0.5f, 0.5f}, {28, 0}, {-60, 0}},
                           kKinds[i].en, kKinds[i].ru, m.tabFont, loc, c, TextAnchor::MiddleCenter);
    // The icon sits just left of the label, whatever the label's language and width.
    TextStyle style = label->Style();
    const float labelW = std::max(TextRenderer::Measure(kKinds[i].en, style, tabW).x,
                                  TextRenderer::Measure(kKinds[i].ru, style, tabW).x);
    MakeImage("Icon", tab->gameObject(), Place{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {28 - labelW / 2 - 50, 0}, {56, 56}},
              UiArt::IconSprite(kKinds[i].icon, 56), Look::Grey)
        ->raycastTarget = false;
  }

  // Second row: the same kinds as pills (the text is child 0 of child 0). The manager gives the
  // chosen pill its sprite and size, so the row is as high as the tallest pill and each pill is
  // centred on its own place.
  const float rowH = std::max(m.kindPillHeight[0], m.kindPillHeight[1]);
  GameObject* row = MakeRect("KindButtons", win, Place::Top(rowH, m.topBarHeight + m.tabRowsGap));
  const float pillW = std::max(m.kindPillWidth[0], m.kindPillWidth[1]);
  const float pillStep = std::min(pillW + 24, (w - 2 * m.margin) / 3);
  for (int i = 0; i < 3; ++i) {
    const bool selected = i == 0;
    Place p = Place::At({0.5f, 0.5f}, {pillStep * static_cast<float>(i - 1), 0},
                        {m.kindPillWidth[selected ? 1 : 0], m.kindPillHeight[selected ? 1 : 0]});
    Image* pill = MakeImage(std::string("Kind ") + kKinds[i].en, row, p, UiArt::KindPill(selected), Look::Background, true);
    pill->gameObject()->AddComponent<Button>();
    GameObject* inner = MakeRect("Content", pill->gameObject(), Place::Stretch());
    MakeText("Text", inner, Place::Stretch(), kKinds[i].en, kKinds[i].ru, m.bodyFont, loc,
             selected ? Look::Background : Look::Grey, TextAnchor::MiddleCenter);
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
  return win;
}

// The full-screen wait overlay: it takes every tap while something loads or builds.
GameObject* BuildWaitPanel(GameObject* canvas, const LayoutMetrics& m, Localization* loc) {
  GameObject* win = MakeImage("WaitPanel", canvas, Place::Stretch(), nullptr, Look::Dim)->gameObject();
  Image* card = MakeCard("Card", win, Place::Centre({0, 0}, {420, 300}), Look::Background, Look::CardRadius, true);
  Image* dot = MakeImage("Indicator", card->gameObject(), Place::Centre({0, 50}, {40, 40}), UiArt::Circle(40), Look::Accent);
  auto* bounce = dot->gameObject()->AddComponent<Animator>();
  AnimState up{"bounce", 0.9f, true, Easing::EaseInOut, {{AnimProperty::Position, {0, 30}, {0, 80}}}};
  up.pingPong = true;
  bounce->AddState(up);
  bounce->defaultState = "bounce";
  MakeText("Text", card->gameObject(), Place::Centre({0, -70}, {380, 80}), "Please wait", "Подождите", m.bodyFont, loc,
           Look::Ink);
  win->SetActive(false);
  return win;
}

// Notices over every canvas: the no-connection message and the short messages (toasts). Neither
// takes a tap.
GameObject* BuildNoticeCanvas(const LayoutMetrics& m, Localization* loc) {
  GameObject* root = GameObject::Create("NoticeCanvas");
  auto* canvas = root->AddComponent<Canvas>();
  canvas->referenceResolution = m.referenceResolution;
  canvas->sortingOrder = 1000;  // over the app's canvases, under the platform's own windows
  const float w = m.referenceResolution.x - 2 * m.margin;
  GameObject* msg = MakeRect("NoConnectionMessage", root, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -m.margin}, {w, 170}});
  Image* card = MakeCard("Card", msg, Place::Stretch(), Look::Ink, Look::CardRadius, true);
  card->raycastTarget = false;
  MakeText("Title", card->gameObject(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, -24}, {-64, m.bodyFont * 1.5f}},
           "No internet connection", "Нет подключения к интернету", m.bodyFont, loc, Look::Background,
           TextAnchor::MiddleCenter, true);
  MakeText("Body", card->gameObject(), {{0, 0}, {1, 0}, {0.5f, 0}, {0, 24}, {-64, m.captionFont * 2.6f}},
           "Online content will load once you are back online", "Онлайн-материалы загрузятся, когда сеть появится",
           m.captionFont, loc, {0.85f, 0.85f, 0.87f, 1});
  msg->SetActive(false);
  // Above the docked native panel, so it never hides behind or over an ad.
  UiKit::MakeToast("Toast", root, m.bottomMenuHeight + m.nativePanelHeight + 48, {0.1f, 0.1f, 0.12f, 0.92f}, m.bodyFont, Look::Background);
  return root;
}

GameObject* BuildRateUsWindow(GameObject* canvas, const LayoutMetrics& m, Localization* loc) {
  Image* dim = MakeImage("RateUsWindow", canvas, Place::Stretch(), nullptr, Look::Dim);
  GameObject* win = dim->gameObject();
  AddWindowAnimator(win);
  // A tap beside the card closes the window; the card itself is drawn over this area.
  MakeImage("Outside", win, Place::Stretch(), nullptr, {1, 1, 1, 0})->gameObject()->AddComponent<Button>();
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

template <typename F>
void OnTap(GameObject* go, Manager* manager, F call) {
  if (Button* b = go ? go->GetComponent<Button>() : nullptr) b->onClick.AddListener(manager, call);
}

// The manager's references and what each control calls.
void WireMainScreen(GameObject* canvas, GameObject* lookbook, GameObject* notices, Manager* manager) {
  manager->mainCanvas = canvas;
  GameObject* win = canvas->Find("MainWindow");
  for (int i = 0; i < 3; ++i) {
    GameObject* top = win ? win->Find(std::string("TopTabs/Tab ") + kKinds[i].en) : nullptr;
    GameObject* pill = win ? win->Find(std::string("KindButtons/Kind ") + kKinds[i].en) : nullptr;
    manager->topMainButtons.emplace_back(top);
    manager->mainButtons.emplace_back(pill ? pill->GetComponent<Image>() : nullptr);
    OnTap(top, manager, [i](Manager* mg) { mg->SelectSlider(i); });
    OnTap(pill, manager, [i](Manager* mg) { mg->SelectSlider(i); });
  }
  manager->mainButtonsSprites = {UiArt::KindPill(false), UiArt::KindPill(true)};
  manager->mainButtonsColor = {Look::Grey, Look::Background};
  for (const LayoutMetrics* l : {&LayoutMetrics::Phone(), &LayoutMetrics::Tablet()})
    manager->mainButtonsSizes.push_back({l->sceneName,
                                         {l->kindPillWidth[0], l->kindPillWidth[1]},
                                         {l->kindPillHeight[0], l->kindPillHeight[1]}});
  if (win)
    for (const char* list : {"Catalog Shirts", "Catalog Pants"}) manager->slidersCatalog.emplace_back(win->Find(list));

  manager->allWindowInMain = {win, lookbook, canvas->Find("ThirdWindow")};
  if (GameObject* fade = lookbook->Find("BlackPanel")) manager->BlackPanel_LookbookCanvas = fade->GetComponent<Animator>();
  for (GameObject* menu : {canvas->Find("BottomMenu"), lookbook->Find("BottomMenu")}) {
    if (!menu) continue;
    std::vector<Ref<GameObject>> icons;
    for (int i = 0; i < 3; ++i) {
      GameObject* entry = menu->GetChild(i + 1);  // after the divider
      OnTap(entry, manager, [i](Manager* mg) { mg->SelectBottomMenu(i); });
      icons.emplace_back(entry ? entry->Find("Icon") : nullptr);
    }
    // Only the main canvas's row follows the choice; the lookbook's own row always shows it.
    if (menu->parent() == canvas) {
      auto* panel = menu->AddComponent<ButtomMenuPanel>();
      panel->buttonsMenu = std::move(icons);
      manager->_ButtomMainMenuPanel = panel;
    }
  }

  // The editor: its tool panels and tool menu.
  if (GameObject* editor = canvas->Find("EditorWindow")) {
    manager->editTextureWindow = editor;
    // Its own tool menu takes the main menu's place: the window change puts the editor at a
    // fixed place among the canvas's children, below the main menu, which would catch its taps.
    auto* menuOff = editor->AddComponent<ActiveLink>();
    menuOff->target = canvas->Find("BottomMenu");
    menuOff->whileActive = false;
    OnTap(editor->Find("TopBar/button: Back"), manager, &Manager::BackButton);
    for (const char* name : {"Tool Textures", "Tool Stickers", "Tool Wrappers", "Tool Colours", "Tool Shapes"})
      manager->ContentPanels.emplace_back(editor->Find(std::string("ContentPanels/") + name));
    if (GameObject* tools = editor->Find("ToolMenu")) {
      auto* panel = tools->AddComponent<ButtomMenuPanel>();
      for (int i = 0; i < tools->childCount(); ++i) {
        GameObject* entry = tools->GetChild(i);
        if (entry->name.rfind("tool: ", 0) != 0) continue;
        const int n = static_cast<int>(panel->buttonsMenu.size());
        panel->buttonsMenu.emplace_back(entry);
        OnTap(entry, manager, [n](Manager* mg) { mg->SelectMenu(n); });
      }
      manager->_ButtomEditSkinMenuPanel = panel;
    }
  }

  // Rate us: both buttons and a tap beside the card close the window; "Rate us" opens the store
  // page first.
  if (GameObject* rate = manager->RateUsWindow.Get()) {
    OnTap(rate->Find("Card/button: Rate"), manager, &Manager::ShowRateUs_NativeWindow);
    OnTap(rate->Find("Card/button: Rate"), manager, &Manager::CloseRateUsWindow);
    OnTap(rate->Find("Card/button: Later"), manager, &Manager::CloseRateUsWindow);
    OnTap(rate->Find("Outside"), manager, &Manager::CloseRateUsWindow);
  }
  if (GameObject* version = canvas->Find("Overlays/VersionWindow")) {
    OnTap(version->Find("Card/button: Update"), manager, &Manager::UpdateAppButton);
    OnTap(version->Find("Card/button: Not now"), manager, &Manager::CloseVersionWindow);
  }

  auto* checker = notices->AddComponent<InternetReachabilityChecker>();
  checker->messagePanel = notices->Find("NoConnectionMessage");
  manager->InternetChecker = checker;
  if (GameObject* t = notices->Find("Toast")) manager->toast = t->GetComponent<Toast>();
}
// The 3D preview: its canvas and avatars dressed in the editor's avatar materials, the two
// cameras of which one is on, and Back. The viewer lives on the main object, so that the drag
// rotation also serves while the preview's canvas is hidden.
void Wire3DView(const LayoutMetrics& m, Localization* loc, GameObject* main, Manager* manager, TextureMaker* maker) {
  const AvatarMaterials materials{maker->MaterialBody, maker->MaterialHands, maker->MaterialLegs};
  ViewerCanvas view = Build3DViewCanvas(m, materials, loc, main);
  // The screen's canvases are drawn straight onto it; this camera stands for that view: its
  // size gives the world units of the editor (100 canvas units each) that the drag is read in.
  auto* camera2D = GameObject::Create("Camera 2D", nullptr, false)->AddComponent<Camera>();
  camera2D->orthographicSize = m.referenceResolution.y / 200;
  view.viewer->camera2D = camera2D;
  view.stage.camera->SetEnabled(false);  // the editor is shown first
  view.canvas->SetActive(false);
  manager->_camera2D = camera2D;
  // The crop window reads the pointer in the same world units.
  if (Cut_Manager* cut = manager->cutManager.Get()) cut->mainCam = camera2D;
  manager->_camera3D = view.stage.camera;
  manager->bgCanvas = view.canvas;
  manager->BlackPanel_3DViewCanvas = view.fade;
  manager->viewManager = view.viewer;
  OnTap(view.canvas->Find("TopBar/button: Back"), manager, &Manager::On2dView);
}

// The features' collaborators from other rooms, set once the scene is whole, so that nothing
// looks for them at run time.
void WireCollaborators(Scene& scene, GameObject* main, GameObject* lookbook, Manager* manager, Content_Loader* loader,
                       TextureMaker* maker) {
  Messages* messages = manager->messages.Get();
  if (StickersPanel_Manager* sp = manager->stickersPanel_Manager.Get()) sp->messages = messages;
  for (VideoPlayer_Manager* vm : scene.FindObjectsOfType<VideoPlayer_Manager>(true)) vm->messages = messages;
  if (Tutorial_Manager* t = main->GetComponent<Tutorial_Manager>()) t->cLoader = loader;
  // The lookbook lives on its canvas, the window's parent.
  GameObject* lookbookCanvas = lookbook ? lookbook->parent() : nullptr;
  if (Lookbook_Manager* lb = lookbookCanvas ? lookbookCanvas->GetComponent<Lookbook_Manager>() : nullptr) {
    lb->tMaker = maker;
    lb->Viewer3D = manager->viewManager;
    lb->adsRunner = manager->adsRunner;
    lb->messages = messages;
  }
}

// What the cells do: each feature fills in its kinds, and every cell and cell template of the
// scene is given the table (cells cloned later keep it).
void WireCells(Scene& scene, GameObject* main, Manager* manager, Content_Loader* loader, TextureMaker* maker) {
  auto* cells = main->AddComponent<CellActions>();
  cells->messages = manager->messages;
  cells->waitPanel = manager->WaitPanel;
  if (Ads_Runner* ads = manager->adsRunner.Get()) AdsCells::Fill(*cells, *ads);
  CatalogCells::Fill(*cells, *loader);
  ColourCells::Fill(*cells);
  EditorCells::Fill(*cells, *maker, *loader);
  OnlineCells::Fill(*cells);
  ViewerCells::Fill(*cells);
  MainCells::Fill(*cells, *manager);
  for (CaseObj* c : scene.FindObjectsOfType<CaseObj>(true)) c->actions = cells;
}
}  // namespace

void BuildMainScene(Scene& scene, const LayoutMetrics& m) {
  GameObject::Create("EventSystem", nullptr, false)->AddComponent<EventSystem>();
  auto* loc = GameObject::Create("Localization", nullptr, false)->AddComponent<Localization>();

  GameObject* canvasObj = GameObject::Create("Canvas");
  auto* canvas = canvasObj->AddComponent<Canvas>();
  canvas->referenceResolution = m.referenceResolution;
  MakeImage("Background", canvasObj, Place::Stretch(), nullptr, Look::Background)->raycastTarget = false;

  GameObject* main = GameObject::Create("Main", nullptr, false);
  auto* manager = main->AddComponent<Manager>();
  auto* loader = main->AddComponent<Content_Loader>();
  auto* maker = main->AddComponent<TextureMaker>();
  // The builders below hand it to whatever speaks; its toast and placing come last.
  auto* messages = main->AddComponent<Messages>();
  // The editor's session: the painter, the stickers, the crop window and the manager share it.
  auto* session = main->AddComponent<EditSession>();
  manager->cLoader = loader;
  manager->tMaker = maker;
  manager->session = session;
  maker->cLoader = loader;
  maker->session = session;
  maker->messages = messages;

  BuildMainWindow(canvasObj, m, loc);
  GameObject* third = BuildLearnWindow(canvasObj, m, loc);
  BuildBottomMenu(canvasObj, m, loc, 0);
  BuildLoadingWindow(canvasObj, m, loc);
  MakeFadePanel("BlackPanel", canvasObj);
  GameObject* rateUs = BuildRateUsWindow(canvasObj, m, loc);
  BuildCatalogScene(canvasObj, main, m, loc);
  BuildTutorial(canvasObj, main, m, loc);
  manager->tutorialManager = main->GetComponent<Tutorial_Manager>();
  BuildEditorAvatar(canvasObj->Find("EditorWindow"), m, manager, session, maker);
  BuildSaveWindows(canvasObj->Find("EditorWindow"), m, loc, maker);
  BuildPictureControls(canvasObj->Find("EditorWindow"), m, loc, maker);
  if (GameObject* crop = BuildCropWindow(canvasObj->Find("EditorWindow"), m, loc, maker))
    manager->cutManager = crop->GetComponent<Cut_Manager>();
  if (GameObject* picker = canvasObj->Find("EditorWindow/ColorPicker"))
    manager->colorPicker = picker->GetComponent<ColorPicker>();
  maker->stickersPanel = canvasObj->Find("EditorWindow/ContentPanels/Tool Stickers");

  manager->RateUsWindow = rateUs;
  if (GameObject* tut = third->Find("TutorialPanels"))
    manager->TutorialPanels = {tut->GetChild(0), tut->GetChild(1)};
  manager->WaitPanel = BuildWaitPanel(canvasObj, m, loc);
  // Over the editor, under the windows over everything.
  if (GameObject* overlays = canvasObj->Find("Overlays")) manager->WaitPanel->SetSiblingIndex(overlays->GetSiblingIndex());
  maker->screenWaitPanel = manager->WaitPanel;
  BuildAds(canvasObj, main, m, loc);
  maker->adsRunner = manager->adsRunner;
  GameObject* lookbook = BuildLookbookCanvas(m, loc, maker);
  GameObject* notices = BuildNoticeCanvas(m, loc);
  WireMainScreen(canvasObj, lookbook, notices, manager);
  messages->toast = manager->toast;
  messages->editorWindow = manager->editTextureWindow;
  messages->liftMain = m.bottomMenuHeight + m.nativePanelHeight + 48;
  messages->liftEditor = m.toolMenuHeight + m.panelHeight + m.tabRowHeight + 48;
  manager->messages = messages;
  Wire3DView(m, loc, main, manager, maker);
  // Stories, the social links and the seasonal decoration.
  manager->storiesPanel_Manager = BuildStories(canvasObj, m);
  BuildSocialLinks(third, m, loc);
  BuildSeasonalDecor(canvasObj, m, loc, manager);
  WireCollaborators(scene, main, lookbook, manager, loader, maker);
  WireCells(scene, main, manager, loader, maker);
}

}  // namespace tailor
