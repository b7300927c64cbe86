/*
 * Builds the lookbook screen once, on its own canvas: tabs, a turning avatar with its buttons,
 * three result lists and the panels that cover them. The canvas root carries the Lookbook_Manager;
 * each control is either stored in one of its fields or bound to one of its methods, so taps run
 * into the manager and it works on the objects it was handed here. Positions are worked out from
 * the top down, each block starting where the one above ends, and later siblings draw over earlier
 * ones, so the order of the calls matters. The window is returned hidden, and callers reach the
 * manager through its parent.
 */
#include "Scenes/LookbookScene.h"

#include <algorithm>
#include <string>

#include <cairo.h>

#include "Scenes/CellKit.h"
#include "Scenes/LayoutMetrics.h"
#include "Scenes/MainKit.h"
#include "Scenes/SceneKit.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Catalog/ContentManagerSizeSlider.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Startup/Localization.h"
#include "Scripts/Viewer/AvatarStage.h"
#include "Scripts/Viewer/Lookbook_Manager.h"
#include "engine/core/ActiveLink.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera3D.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RecyclingGrid.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace tailor {

namespace {

// An English and Russian pair for one text. The pointers are not owned; each pair in this code is
// made of string literals, which last for the whole run.
struct Label {
  const char* en;
  const char* ru;
};
// The index is the list number shared by the tabs, the lists and the manager's arrays. The English
// text also becomes part of object names, such as "Tab Shirts". If kLists grew without a new entry
// here, the extra labels would be null and building a std::string from them would be undefined.
constexpr Label kTabs[Lookbook_Manager::kLists] = {{"Shirts", "Рубашки"}, {"Pants", "Штаны"}, {"T-shirts", "Футболки"}};

// A shadow that fades downwards, drawn under the tabs once the list has moved.
SpritePtr ShadeSprite() {
  // The colour changes only downwards, so four pixels of width are enough for an image stretched
  // across the window. The gradient's end point, 48, has to equal the texture's height for the
  // fade to reach zero exactly at the last row.
  TexturePtr t = UiKit::Paint(4, 48, [](cairo_t* cr) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 48);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.14);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    // cairo_set_source took its own reference, so this one must be released or each call would
    // leak a pattern.
    cairo_pattern_destroy(g);
  });
  return Sprite::Create(t);
}

// The bouncing dot of the wait cards.
void AddIndicator(GameObject* parent, Vector2 pos, float size) {
  Image* dot = MakeImage("Indicator", parent, Place::Centre(pos, {size, size}), UiArt::Circle(64), Look::Accent);
  dot->raycastTarget = false;
  auto* bounce = dot->gameObject()->AddComponent<Animator>();
  // The keys are positions in the parent, not offsets, so both must include pos: with pos {0, 40}
  // and size 40 the dot moves between y 40 and y 80. Ping-pong brings it back down the same way
  // instead of jumping.
  AnimState up{"bounce", 0.9f, true, Easing::EaseInOut, {{AnimProperty::Position, pos, pos + Vector2{0, size}}}};
  up.pingPong = true;
  bounce->AddState(up);
  bounce->defaultState = "bounce";
}

// The cell every result is cloned from: child 0 the thumbnail (shown once it has loaded),
// child 1 the wait mark (hidden when the thumbnail starts loading), child 2 the selection frame.
GameObject* MakeLookCell(GameObject* list, float cell, Lookbook_Manager* lookbook) {
  GameObject* go = MakeCellCard("Look Cell", list, Place::Centre({0, 0}, {cell, cell}), Look::Surface)->gameObject();
  auto* thumb = MakeRect("Thumbnail", go, Place::Stretch(kInset), false)->AddComponent<RawImage>();
  // The thumbnail covers the cell, so it must let taps through to the cell underneath; the
  // selection frame does the same.
  thumb->raycastTarget = false;
  GameObject* wait = MakeRect("Wait", go, Place::Stretch(kInset));
  // The dot scales with the cell: a cell of 490 gets a dot of about 39.
  AddIndicator(wait, {0, 0}, cell * 0.08f);
  GameObject* frame = MakeImage("Selected", go, Place::Stretch(kShadow - 2), UiArt::Frame(Look::CardRadius + 4, 10),
                                Look::Accent, true)
                          ->gameObject();
  frame->GetComponent<Image>()->raycastTarget = false;
  frame->SetActive(false);
  // Set on the template so that it is in place before any result is cloned. The cell's action
  // table comes later, from WireCells, which also searches hidden objects and so finds this
  // template.
  AddCase(go, TypeCase::LOOKBOOK)->lookbook = lookbook;
  go->SetActive(false);
  return go;
}

// A card over the window with a title, a line and up to two buttons; returns the panel.
GameObject* MakeNotice(const std::string& name, GameObject* win, const LayoutMetrics& m, Localization* loc,
                       const Label& title, const Label& body, const Label& primary, const Label& secondary) {
  GameObject* panel = MakeImage(name, win, Place::Stretch(), nullptr, Look::Dim)->gameObject();
  // At most 880 wide, less on a narrow canvas: a width of 900 with margins of 40 gives 820. The
  // texts and buttons below are sized from this value.
  const float cw = std::min(880.0f, m.referenceResolution.x - 2 * m.margin);
  Image* card = MakeCard("Card", panel, Place::Centre({0, 0}, {cw, 640}), Look::Background, Look::CardRadius, true);
  GameObject* c = card->gameObject();
  MakeText("Title", c, Place::Centre({0, 210}, {cw - 80, 90}), title.en, title.ru, m.titleFont, loc, Look::Ink,
           TextAnchor::MiddleCenter, true);
  MakeText("Body", c, Place::Centre({0, 60}, {cw - 120, 180}), body.en, body.ru, m.bodyFont, loc, Look::Grey);
  // The object's name is built from the English label, and the caller finds the button by that
  // name. The corner radius 55 is half the height of 110, which makes the ends fully round.
  Image* first = MakeCard("button: " + std::string(primary.en), c, Place::Centre({0, -120}, {cw - 160, 110}), Look::Accent, 55);
  first->gameObject()->AddComponent<Button>();
  MakeText("Text", first->gameObject(), Place::Stretch(), primary.en, primary.ru, m.bodyFont, loc, Look::Background,
           TextAnchor::MiddleCenter, true);
  Image* second = MakeImage("button: " + std::string(secondary.en), c, Place::Centre({0, -240}, {cw - 160, 90}), nullptr,
                            kTransparent);
  second->gameObject()->AddComponent<Button>();
  MakeText("Text", second->gameObject(), Place::Stretch(), secondary.en, secondary.ru, m.bodyFont, loc, Look::Grey);
  panel->SetActive(false);
  return panel;
}

}  // namespace

// `maker` may be null; the avatar and the manager then get null materials. Its material pointers
// are read here, once, so they must be set before this call. WireMainScreen later finds
// "BottomMenu" and "BlackPanel" in the returned window by name.
GameObject* BuildLookbookCanvas(const LayoutMetrics& m, Localization* loc, TextureMaker* maker) {
  GameObject* root = GameObject::Create("LookbookCanvas");
  root->AddComponent<Canvas>()->referenceResolution = m.referenceResolution;
  // The lookbook lives on the canvas, which stays up: its downloads go on while another window
  // is shown, and its first list is asked for once, when the app starts.
  auto* lb = root->AddComponent<Lookbook_Manager>();
  GameObject* win = MakeImage("LookbookWindow", root, Place::Stretch(), nullptr, Look::Background)->gameObject();
  const float w = m.referenceResolution.x, h = m.referenceResolution.y;
  // A width of exactly 1200 still counts as a phone. This one flag picks the view's height, the
  // button sizes and the number of columns.
  const bool tablet = w > 1200;

  // The tabs: a pill drawn behind the chosen one; the label (child 0) is the tap area.
  const float tabH = m.topBarHeight * 0.7f, tabTop = m.margin * 0.75f;
  GameObject* tabs = MakeRect("Tabs", win, Place::Top(tabH, tabTop));
  // Equal shares of the width between the margins. Each tab starts 8 into its share and is 16
  // narrower, which leaves 16 between neighbours: for a width of 1080 and margins of 40 the share
  // is 333.3, and tab 1 starts at 381.3 and is 317.3 wide.
  const float tabW = (w - 2 * m.margin) / Lookbook_Manager::kLists;
  for (int i = 0; i < Lookbook_Manager::kLists; ++i) {
    Place p{{0, 0}, {0, 1}, {0, 0.5f}, {m.margin + tabW * static_cast<float>(i) + 8, 0}, {tabW - 16, 0}};
    Image* tab = MakeCard(std::string("Tab ") + kTabs[i].en, tabs, p, Look::Accent, tabH / 2);
    tab->gameObject()->AddComponent<Button>()->onClick.AddListener(lb, [i](Lookbook_Manager* l) { l->SelectSlider(i); });
    MakeText("Label", tab->gameObject(), Place::Stretch(), kTabs[i].en, kTabs[i].ru, m.tabFont, loc, Look::Ink,
             TextAnchor::MiddleCenter, true)
        ->raycastTarget = true;
    lb->buttons[static_cast<size_t>(i)] = tab->gameObject();
  }

  // The model view: the turning avatar on a soft card, the model buttons and Save over it.
  const float viewTop = tabTop + tabH + m.margin * 0.6f;
  const float viewW = w - 2 * m.margin;
  const float viewH = tablet ? 820.0f : 700.0f;
  AvatarStage stage = AvatarStage::Build({maker ? maker->MaterialBody : nullptr, maker ? maker->MaterialHands : nullptr,
                                          maker ? maker->MaterialLegs : nullptr},
                                         static_cast<int>(viewW), static_cast<int>(viewH));
  stage.root->name = "Lookbook Stage";
  stage.SetPitch(8);
  // Off from the start, like the window; the link below then makes it follow the window.
  stage.root->SetActive(false);
  win->AddComponent<ActiveLink>()->target = stage.root;  // drawn only while the lookbook shows
  // The same materials the stage was built with, so what the manager changes on them shows on this
  // avatar and in the editor's preview.
  lb->MaterialBody = maker ? maker->MaterialBody : nullptr;
  lb->MaterialHands = maker ? maker->MaterialHands : nullptr;
  lb->MaterialLegs = maker ? maker->MaterialLegs : nullptr;
  // Kept in the stage's order, because the model buttons below pass their index to the manager.
  for (GameObject* model : stage.models) lb->models.emplace_back(model);

  // The card takes the camera's background colour, so the rendered picture blends into it without
  // a visible edge.
  Image* card = MakeCard("ModelView", win, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -viewTop}, {viewW, viewH}},
                         stage.camera->backgroundColor, Look::CardRadius);
  auto* view = MakeRect("Avatar View", card->gameObject(), Place::Stretch())->AddComponent<RawImage>();
  view->renderTexture = stage.target;
  // Held, the view turns the avatar by the drag.
  auto* hold = view->gameObject()->AddComponent<EventTrigger>();
  // Press and release must stay paired: the release is what ends the turning. The buttons made
  // later are siblings above this view, so a press on them does not start a turn.
  hold->Get(EventTriggerType::PointerDown).AddListener(lb, [](Lookbook_Manager* l, PointerEventData&) { l->RotateModel(true); });
  hold->Get(EventTriggerType::PointerUp).AddListener(lb, [](Lookbook_Manager* l, PointerEventData&) { l->RotateModel(false); });

  const float disc = tablet ? 104.0f : 112.0f;
  // With a margin of 40 and discs of 112, the first centre is at (88, -88) and each next one is
  // 136 lower. The fifth disc ends 688 below the card's top, inside a phone's view of 700; a sixth
  // would not fit.
  for (int i = 0; i < static_cast<int>(stage.models.size()); ++i) {
    // A column down the left edge, clear of the avatar's feet.
    const Vector2 at{m.margin * 0.8f + disc / 2, -(m.margin * 0.8f + disc / 2 + static_cast<float>(i) * (disc + 24))};
    Image* b = MakeImage("button: Model " + std::to_string(i + 1), card->gameObject(),
                         {{0, 1}, {0, 1}, {0.5f, 0.5f}, at, {disc, disc}}, UiArt::Circle(160), {1, 1, 1, 0.92f});
    // Must be made before the number: the next line reaches it as child 0. Only the first model's
    // ring starts visible.
    MakeImage("Selected", b->gameObject(), Place::Stretch(-6), UiArt::Ring(256, 12), Look::Accent)->raycastTarget = false;
    b->gameObject()->GetChild(0)->SetActive(i == 0);
    MakeText("Number", b->gameObject(), Place::Stretch(), std::to_string(i + 1), disc * 0.4f, Look::Ink,
             TextAnchor::MiddleCenter, true)
        ->raycastTarget = false;
    b->gameObject()->AddComponent<Button>()->onClick.AddListener(lb, [i](Lookbook_Manager* l) { l->ButtonSwither(i); });
    lb->buttonsModel.emplace_back(b->gameObject());
  }
  const Vector2 saveSize{tablet ? 260.0f : 280.0f, disc};
  Image* save = MakeImage("button: Save", card->gameObject(),
                          {{1, 0}, {1, 0}, {1, 0}, {-m.margin * 0.8f, m.margin * 0.8f}, saveSize},
                          UiArt::KindPill(true), {1, 1, 1, 0.5f}, true);
  save->gameObject()->AddComponent<Button>()->onClick.AddListener(lb, &Lookbook_Manager::SaveTexture);
  MakeText("Text", save->gameObject(), Place::Stretch(), "Save", "Сохранить", m.bodyFont, loc, Look::Background,
           TextAnchor::MiddleCenter, true)
      ->raycastTarget = false;
  lb->saveButton = save;

  // Saved: a short note beside the Save button, clear of the model buttons and the avatar's head.
  const float pad = m.margin * 0.8f;
  // Taking three pads off the width leaves one at the left, one before Save and one at the right.
  // For a view of 1000, a pad of 32 and a Save of 280, the note is 624 wide and ends at 656, and
  // Save starts at 688.
  Image* saved = MakeCard("SavedMessage", card->gameObject(),
                          {{0, 0}, {0, 0}, {0, 0}, {pad, pad}, {viewW - saveSize.x - 3 * pad, saveSize.y}},
                          {0.1f, 0.1f, 0.12f, 0.92f}, saveSize.y / 2);
  saved->raycastTarget = false;
  MakeText("Text", saved->gameObject(), Place::Stretch(20), "Saved to \"My Download Textures\"",
           "Сохранено в «My Download Textures»", m.captionFont, loc, Look::Background)
      ->raycastTarget = false;
  saved->gameObject()->SetActive(false);
  lb->messageObj = saved->gameObject();

  // The results: one scroll view whose content is the chosen kind's list.
  const float listTop = viewTop + viewH + m.margin * 0.5f;
  // Anchored to the whole window with the pivot at the bottom, so the negative height cuts off
  // both the menu and everything above the lists. In a window of 1920 with listTop 900 and a menu
  // of 160, it is 860 high and runs from 160 to 1020 above the bottom.
  ScrollRect* scroll = MakeScrollView("Results", win, {{0, 0}, {1, 1}, {0.5f, 0}, {0, m.bottomMenuHeight},
                                                       {0, -(listTop + m.bottomMenuHeight)}},
                                      false);
  lb->sliderComponent = scroll;
  const int columns = tablet ? 3 : 2;
  const float gap = m.catalogSpacing;
  // The columns share what the margins and the gaps between them leave: a width of 1080, margins
  // of 40, a gap of 20 and two columns give 490.
  const float cell = (w - 2 * m.margin - static_cast<float>(columns - 1) * gap) / static_cast<float>(columns);
  for (int i = 0; i < Lookbook_Manager::kLists; ++i) {
    GameObject* list = MakeRect(std::string("List ") + kTabs[i].en, scroll->gameObject(),
                                {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}}, i == 0);
    auto* grid = list->AddComponent<GridLayoutGroup>();
    grid->cellSize = {cell, cell};
    grid->spacing = {gap, gap};
    grid->padding = {static_cast<int>(m.margin), static_cast<int>(m.margin), static_cast<int>(m.margin * 0.5f), 40};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = columns;
    // Each list gets its own template, made before any result, so it is the list's first child.
    MakeLookCell(list, cell, lb);
    auto* size = list->AddComponent<ContentManagerSizeSlider>();
    size->ScrollRect_Component = scroll;
    size->gridLayout = grid;
    size->rTransform = list->rectTransform();
    // Cells only for the designs near the view, however many pages have come.
    list->AddComponent<RecyclingGrid>()->scroll = scroll;
    lb->sliderObjects[static_cast<size_t>(i)] = list->rectTransform();
  }
  // List 0 is the only one created active, so the scroll view has to start on it.
  scroll->content = lb->sliderObjects[0];
  const float listH = h - listTop - m.bottomMenuHeight;
  // Made after the lists so that it draws over them, and fully transparent until the manager,
  // which gets the image below, changes it.
  Image* shade = MakeImage("Shade", win, Place::Top(36, listTop), ShadeSprite(), {1, 1, 1, 0});
  shade->raycastTarget = false;
  lb->shadingImage = shade;

  // While a first page loads, and when a list has nothing to show.
  GameObject* loading = MakeRect("WaitForList", win, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f},
                                                      {0, m.bottomMenuHeight + listH / 2}, {w - 2 * m.margin, 300}});
  AddIndicator(loading, {0, 40}, 40);
  MakeText("Text", loading, Place::Centre({0, -60}, {w - 2 * m.margin, 70}), "Loading looks...", "Загружаем образы...",
           m.bodyFont, loc, Look::Grey);
  loading->SetActive(false);
  lb->waitPanelForCase = loading;
  // A little above the middle, clear of the messages that show over the bottom menu.
  GameObject* empty = MakeRect("NoLooks", win, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f},
                                                {0, m.bottomMenuHeight + listH * 0.62f}, {w - 4 * m.margin, 300}});
  MakeImage("Icon", empty, Place::Centre({0, 80}, {110, 110}), UiArt::IconSprite(Icon::Lookbook, 110), Look::Grey)
      ->raycastTarget = false;
  MakeText("Title", empty, Place::Centre({0, -30}, {w - 4 * m.margin, 70}), "No looks here yet", "Здесь пока нет образов",
           m.bodyFont, loc, Look::Ink, TextAnchor::MiddleCenter, true);
  MakeText("Body", empty, Place::Centre({0, -100}, {w - 4 * m.margin, 70}), "New looks come with the internet",
           "Новые образы появятся, когда будет интернет", m.captionFont, loc, Look::Grey);
  empty->SetActive(false);
  lb->emptyNote = empty;

  // 1 highlights the Lookbook entry. Its taps are bound later, in WireMainScreen.
  BuildBottomMenu(win, m, loc, 1);

  // While a design downloads: over everything but the bottom menu, so the lists stay as they are.
  GameObject* wait = MakeImage("WaitPanel", win, {{0, 0}, {1, 1}, {0.5f, 0}, {0, m.bottomMenuHeight}, {0, -m.bottomMenuHeight}},
                               nullptr, {1, 1, 1, 0.55f})
                         ->gameObject();
  // Centred on the model view: the panel's top edge is the window's top, so the same viewTop
  // applies here.
  Image* waitCard = MakeCard("Card", wait, {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -(viewTop + viewH / 2)}, {420, 300}},
                             Look::Background, Look::CardRadius, true);
  AddIndicator(waitCard->gameObject(), {0, 50}, 40);
  MakeText("Text", waitCard->gameObject(), Place::Centre({0, -70}, {380, 80}), "Please wait", "Подождите", m.bodyFont, loc,
           Look::Ink);
  wait->SetActive(false);
  lb->waitPanel = wait;

  GameObject* denied = MakeNotice("NoPermissionPanel", win, m, loc, {"No access to photos", "Нет доступа к фото"},
                                  {"Allow Tailor to save pictures in the settings, then save again.",
                                   "Разрешите Tailor сохранять картинки в настройках и сохраните снова."},
                                  {"Open settings", "Открыть настройки"}, {"Close", "Закрыть"});
  // These paths repeat the English button labels given above. The result of Find is used without a
  // check, so a label and its path must be changed together.
  denied->Find("Card/button: Open settings")->GetComponent<Button>()->onClick.AddListener(lb, &Lookbook_Manager::OpenSettings);
  denied->Find("Card/button: Close")->GetComponent<Button>()->onClick.AddListener(lb, &Lookbook_Manager::CloseNoPermissionPanel);
  lb->noPrimissionPanel = denied;

  // Made last so that the fade covers everything else in the window, the notices included.
  MakeFadePanel("BlackPanel", win);
  win->SetActive(false);
  return win;
}

}  // namespace tailor
