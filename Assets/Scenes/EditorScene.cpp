#include "Scenes/EditorScene.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "Scenes/CellKit.h"
#include "Scenes/ColourScenes.h"
#include "Scenes/LayoutMetrics.h"
#include "Scenes/SceneKit.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Catalog/ContentManagerSizeSlider.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Colour/ColorPicker.h"
#include "Scripts/Main/Manager.h"
#include "Scripts/Online/StickersPanel_Manager.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RecyclingGrid.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RecyclingGrid.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace tailor {

namespace {

struct Tool {
  const char* en;
  const char* ru;
  Icon icon;
};
constexpr Tool kTools[6] = {{"Textures", "Текстуры", Icon::Brush},
                            {"Stickers", "Стикеры", Icon::Sticker},
                            {"Wrappers", "Обёртки", Icon::Layers},
                            {"Colours", "Цвета", Icon::Palette},
                            {"Belts", "Ремни", Icon::Belt},
                            {"Shapes", "Фигуры", Icon::Shapes}};

void BuildTopBar(GameObject* win, const LayoutMetrics& m, Localization* loc) {
  GameObject* bar = MakeImage("TopBar", win, Place::Top(m.topBarHeight), nullptr, Look::Background)->gameObject();
  MakeImage("Divider", bar, Place::Bottom(2), nullptr, {0.9f, 0.9f, 0.91f, 1})->raycastTarget = false;
  const float icon = m.topBarHeight * 0.42f;
  auto iconButton = [&](const std::string& name, Icon ic, float x, float anchorX) {
    Place p{{anchorX, 0.5f}, {anchorX, 0.5f}, {0.5f, 0.5f}, {x, 0}, {icon * 1.8f, icon * 1.8f}};
    GameObject* b = MakeRect(name, bar, p);
    CatchArea(b);
    b->AddComponent<Button>();  // bound by the editor
    MakeImage("Icon", b, Place::Stretch(icon * 0.4f), UiArt::IconSprite(ic, 96), Look::Ink)->raycastTarget = false;
  };
  iconButton("button: Back", Icon::Back, m.margin + icon * 0.9f, 0);
  const float titleX = m.margin + icon * 1.8f + 20;
  MakeText("Title", bar, {{0, 0}, {0, 1}, {0, 0.5f}, {titleX, 0}, {m.referenceResolution.x * 0.3f, 0}}, "Editor",
           "Редактор", m.tabFont, loc, Look::Ink, TextAnchor::MiddleLeft, true);
  // The pill fits the longer of its two labels; the view buttons sit left of it.
  Image* save = MakeCard("button: Save", bar,
                         {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-m.margin, 0}, {0, m.topBarHeight * 0.56f}},
                         Look::Accent, m.topBarHeight * 0.28f);
  save->gameObject()->AddComponent<Button>();
  Text* saveText = MakeText("Text", save->gameObject(), Place::Stretch(), "Save", "Сохранить", m.bodyFont * 0.9f, loc,
                            Look::Background, TextAnchor::MiddleCenter, true);
  saveText->wrap = false;
  const float saveW = std::max(m.tabFont * 5.2f, LabelWidth(saveText, "Save", "Сохранить") + m.topBarHeight * 0.4f);
  save->rectTransform()->SetWidth(saveW);
  iconButton("button: 3D", Icon::Cube, -(m.margin + saveW + 16 + icon * 0.9f), 1);
  iconButton("button: Shading", Icon::Shade, -(m.margin + saveW + 24 + icon * 2.7f), 1);
}

// Where the avatar of the current view goes; the avatar's own builder fills it.
void BuildAvatarArea(GameObject* win, const LayoutMetrics& m) {
  const float top = m.topBarHeight, bottom = m.toolMenuHeight + m.panelHeight;
  MakeRect("AvatarArea", win, Inset(0, 0, top, bottom));
}

void BuildToolMenu(GameObject* win, const LayoutMetrics& m, Localization* loc) {
  GameObject* menu = MakeImage("ToolMenu", win, Place::Bottom(m.toolMenuHeight), nullptr, Look::Background)
                         ->gameObject();
  Place divider{{0, 0}, {1, 0}, {0.5f, 1}, {0, m.toolMenuHeight}, {0, 2}};
  MakeImage("Tool Divider", win, divider, nullptr, {0.9f, 0.9f, 0.91f, 1})->raycastTarget = false;
  const float step = m.referenceResolution.x / 6;
  const float icon = m.toolMenuHeight * 0.4f;
  // One row, centred: a tool hidden for a kind (the T-shirt has no wrappers) leaves no hole.
  auto* row = menu->AddComponent<GridLayoutGroup>();
  row->cellSize = {icon, icon};
  row->spacing = {step - icon, 0};
  row->padding.top = static_cast<int>(m.toolMenuHeight * 0.14f);
  row->constraint = GridLayoutGroup::Constraint::FixedRowCount;
  row->constraintCount = 1;
  row->childAlignment = GridLayoutGroup::Alignment::UpperCenter;
  for (int i = 0; i < 6; ++i) {
    // The entry is its icon image with the caption as child 0, as the menu highlight expects.
    Image* entry = MakeImage(std::string("tool: ") + kTools[i].en, menu, Place::Centre({0, 0}, {icon, icon}),
                             UiArt::IconSprite(kTools[i].icon, 96), Look::Grey);
    Text* caption = MakeText("Label", entry->gameObject(),
                             {{0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, -10}, {step, m.captionFont * 1.5f}}, kTools[i].en,
                             kTools[i].ru, m.captionFont * 0.9f, loc, Look::Grey);
    caption->raycastTarget = true;  // the caption is part of the tap area
    entry->gameObject()->AddComponent<Button>();  // bound by the editor
  }
}

float TabWidth(const std::string& en, const std::string& ru) {
  return 20.0f * static_cast<float>(std::max(Utf8Length(en), Utf8Length(ru)));
}

void BuildTexturePanel(GameObject* panel, Content_Loader* loader, const LayoutMetrics& m) {
  GameObject* tabs = MakeTabRow("Texture Groups", panel, Place::Top(m.tabRowHeight, 8));
  MakeTab("Tab", tabs, m.margin, 100, m.tabRowHeight - 12, "", "", m.panelTabFont, nullptr, {0, 0, 0, 1}, false,
          TypeCase::GROUP_TEXTURE)
      ->SetActive(false);
  loader->parentGroupsTextures = tabs;

  ScrollRect* scroll = MakeScrollView("Texture Scroll", panel, BelowTop(m.tabRowHeight + 8), true);
  GameObject* grid = MakeRowGrid("Textures", scroll->gameObject(), m, m.cell, true);
  scroll->content = grid->rectTransform();
  MakeItemCell("Texture Cell", grid, m.cell, TypeCase::TEXTURE, true, false);
  MakeRect("Holder", grid, Place::Centre({0, 0}, {m.cell, m.cell}), false);
  // The load button: always first in the row, before the uploaded picture and the group.
  GameObject* load = MakeCellCard("button: Load texture", grid, Place::Centre({0, 0}, {m.cell, m.cell}), kAccentLight)
                         ->gameObject();
  MakeImage("Icon", load, Place::Stretch(m.cell * 0.3f), UiArt::IconSprite(Icon::Plus, 96), Look::Accent)
      ->raycastTarget = false;
  AddCase(load, TypeCase::UPLOAD_TEXTURE);
  // The open group's textures keep cells only near the view (the loader fills them).
  grid->AddComponent<RecyclingGrid>()->scroll = scroll;
  loader->parentTextures = grid;
}

// A tab of the sticker panel's views: child 0 its icon, child 1 its underline (shown while the
// tab is selected), the label on the tab itself. Its tap opens the view through the tool menu,
// so the menu's highlight and the panel's view always agree.
CaseObj* MakeViewTab(const std::string& name, GameObject* row, float x, const char* en, const char* ru, Icon icon,
                     const LayoutMetrics& m, Localization* loc, float& width) {
  const float h = m.tabRowHeight - 12, iconSize = m.panelTabFont * 1.3f, gap = m.panelTabFont * 0.4f;
  Text* label = MakeText(name, row, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {x, 0}, {100, h}}, en, ru, m.panelTabFont, loc,
                         Look::Grey, TextAnchor::MiddleRight, true);
  label->wrap = false;
  label->raycastTarget = true;  // the label is the tab's tap area
  // Sized for the label it shows: the language is the device's and stays for the run.
  const bool russian = loc && DeviceInfo::IsRussian();
  width = iconSize + gap + LabelWidth(label, russian ? ru : en, russian ? ru : en) + 8;
  label->rectTransform()->SetWidth(width);
  GameObject* tab = label->gameObject();
  MakeImage("Icon", tab, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {iconSize, iconSize}},
            UiArt::IconSprite(icon, static_cast<int>(iconSize)), Look::Grey)
      ->raycastTarget = false;
  Image* line = MakeCard("Underline", tab, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 6}}, Look::StickerTab, 3);
  line->raycastTarget = false;
  line->gameObject()->SetActive(false);
  return AddCase(tab, TypeCase::GROUP_STICKER);
}

void BuildStickerTools(GameObject* panel, const LayoutMetrics& m, Localization* loc);

// The sticker search's rows over the sticker list: the field (a search icon, the typed text or
// its placeholder, the clear button) and under it a sideways row of suggested "#key" cells,
// cloned from the row's hidden template when the key list arrives.
struct SearchRows {
  float height;  // both rows with their gaps
};

SearchRows BuildSearchRows(GameObject* root, StickersPanel_Manager* views, const LayoutMetrics& m,
                           Localization* loc) {
  const float fieldH = m.tabRowHeight * 0.82f, keyH = m.tabRowHeight * 0.66f, gap = 12;
  Image* field = MakeCard("Search Field", root, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -4}, {-2 * m.margin, fieldH}},
                          Look::Surface, fieldH / 2);
  GameObject* f = field->gameObject();
  const float icon = fieldH * 0.5f;
  MakeImage("Icon", f, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {fieldH * 0.3f, 0}, {icon, icon}},
            UiArt::IconSprite(Icon::Search, static_cast<int>(icon)), Look::Grey)
      ->raycastTarget = false;
  const float textX = fieldH * 0.3f + icon + 16;
  const Place textPlace{{0, 0}, {1, 1}, {0, 0.5f}, {textX, 0}, {-textX - fieldH, 0}};
  Text* text = MakeText("Text", f, textPlace, "", m.bodyFont, Look::Ink, TextAnchor::MiddleLeft);
  text->wrap = false;
  text->raycastTarget = false;
  Text* hint = MakeText("Placeholder", f, textPlace, "Search stickers", "Поиск стикеров", m.bodyFont, loc, Look::Grey,
                        TextAnchor::MiddleLeft);
  hint->wrap = false;
  hint->raycastTarget = false;
  auto* input = f->AddComponent<InputField>();
  input->textComponent = text;
  input->placeholder = hint;
  input->caretColor = Look::Accent;
  GameObject* clear = MakeRect("button: Clear", f, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {fieldH, fieldH}}, false);
  CatchArea(clear);
  MakeImage("Icon", clear, Place::Stretch(fieldH * 0.3f), UiArt::IconSprite(Icon::Cross, 64), Look::Grey)
      ->raycastTarget = false;
  BindTap(clear, views, &StickersPanel_Manager::ClearInputText);
  views->inputField = input;
  views->buttonClearText = clear;

  ScrollRect* keyScroll = MakeScrollView("Search Keys Scroll", root,
                                         {{0, 1}, {1, 1}, {0.5f, 1}, {0, -(4 + fieldH + gap)}, {0, keyH}}, true);
  GameObject* keys = MakeRect("Search Keys", keyScroll->gameObject(), {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0}});
  keyScroll->content = keys->rectTransform();
  const float keyW = m.panelTabFont * 7.5f;
  auto* row = keys->AddComponent<GridLayoutGroup>();
  row->cellSize = {keyW, keyH};
  row->spacing = {16, 0};
  row->padding = {static_cast<int>(m.margin), static_cast<int>(m.margin), 0, 0};
  row->startAxis = GridLayoutGroup::StartAxis::Vertical;
  row->constraint = GridLayoutGroup::Constraint::FixedRowCount;
  row->constraintCount = 1;
  keys->AddComponent<ContentManagerSizeSlider>();
  // A key cell: the pill with its label as child 0; the panel gives it its key.
  Image* pill = MakeCard("Key Cell", keys, Place::Centre({0, 0}, {keyW, keyH}), kAccentLight, keyH / 2);
  Text* label = MakeText("Text", pill->gameObject(), Place::Stretch(8), "#", m.panelTabFont * 0.95f, Look::Accent,
                         TextAnchor::MiddleCenter, true);
  label->wrap = false;
  label->raycastTarget = false;
  AddCase(pill->gameObject(), TypeCase::KEY);
  pill->gameObject()->SetActive(false);
  views->keysContaner = keys;
  views->keysRow = keyScroll->gameObject();
  return {4 + fieldH + gap + keyH + gap};
}

// The results list, the second child of the sticker scroll view: a grid of result cells cloned
// from its hidden template (child 0 the thumbnail, shown once it has arrived).
GameObject* BuildSearchResults(GameObject* scroll, const LayoutMetrics& m) {
  GameObject* results = MakeColumnGrid("Search Results", scroll, m, m.stickerCell, m.stickerColumns);
  // Told its own grid and rectangle: the scroll view shows the catalogue list when this wakes.
  auto* sizer = results->AddComponent<ContentManagerSizeSlider>();
  sizer->ScrollRect_Component = scroll->GetComponent<ScrollRect>();
  sizer->gridLayout = results->GetComponent<GridLayoutGroup>();
  sizer->rTransform = results->rectTransform();
  // Cells only for the results near the view, however many pages have come.
  results->AddComponent<RecyclingGrid>()->scroll = scroll->GetComponent<ScrollRect>();
  results->SetActive(false);
  GameObject* cell = MakeCellCard("Search Cell", results, Place::Centre({0, 0}, {m.stickerCell, m.stickerCell}))
                         ->gameObject();
  RawImage* thumb = MakeRect("Picture", cell, Place::Stretch(kInset))->AddComponent<RawImage>();
  thumb->raycastTarget = false;
  thumb->gameObject()->SetActive(false);
  AddCase(cell, TypeCase::SEARCH_STICKER);
  cell->SetActive(false);
  return results;
}

// Over the results: the notice that nothing was found, and the small pill shown while a page is
// on its way.
void BuildSearchMessages(GameObject* root, StickersPanel_Manager* views, const LayoutMetrics& m, Localization* loc) {
  GameObject* none = MakeRect("No Results", root, Place::Stretch(), false);
  const float titleH = m.bodyFont * 1.6f, iconSize = m.stickerCell * 0.4f;
  MakeImage("Icon", none, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -24}, {iconSize, iconSize}},
            UiArt::IconSprite(Icon::Search, static_cast<int>(iconSize)), Look::Grey)
      ->raycastTarget = false;
  MakeText("Title", none, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -(24 + iconSize + 12)}, {-4 * m.margin, titleH}},
           "Nothing found", "Ничего не найдено", m.bodyFont, loc, Look::Ink, TextAnchor::MiddleCenter, true)
      ->raycastTarget = false;
  MakeText("Body", none, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -(24 + iconSize + 12 + titleH)}, {-4 * m.margin, titleH}},
           "Try another word or one of the tags above.", "Попробуйте другое слово или один из тегов выше.",
           m.captionFont, loc, Look::Grey, TextAnchor::MiddleCenter)
      ->raycastTarget = false;
  views->noFindedMessageObj = none;

  const float waitH = m.captionFont * 2.2f, waitW = m.captionFont * 9;
  Image* wait = MakeCard("Search Wait", root, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 24}, {waitW, waitH}}, Look::Ink,
                         waitH / 2);
  wait->raycastTarget = false;
  MakeText("Text", wait->gameObject(), Place::Stretch(), "Searching…", "Ищем…", m.captionFont, loc,
           Look::Background, TextAnchor::MiddleCenter, true)
      ->raycastTarget = false;
  wait->gameObject()->SetActive(false);
  views->waitIcon = wait->gameObject();
}

void BuildStickerPanel(GameObject* panel, Content_Loader* loader, Manager* manager, const LayoutMetrics& m,
                       Localization* loc) {
  GameObject* tabs = MakeRect("Sticker Tabs", panel, Place::Top(m.tabRowHeight, 8));
  const struct {
    const char* en;
    const char* ru;
    Icon icon;
    int tool;  // the tool menu entry that opens the tab's view
  } kTabs[2] = {{"Stickers", "Стикеры", Icon::Sticker, 1}, {"Belts", "Ремни", Icon::Belt, 4}};
  auto* views = panel->AddComponent<StickersPanel_Manager>();
  float x = m.margin;
  for (const auto& t : kTabs) {
    float w = 0;
    CaseObj* tab = MakeViewTab(std::string("Tab ") + t.en, tabs, x, t.en, t.ru, t.icon, m, loc, w);
    loader->groupsStickers.emplace_back(tab->gameObject());
    views->viewTabs.emplace_back(tab);
    if (Button* b = tab->GetComponent<Button>(); b && manager) {
      b->onClick.RemoveAllListeners();
      const int tool = t.tool;
      b->onClick.AddListener(manager, [tool](Manager* mg) { mg->SelectMenu(tool); });
    }
    x += w + 2 * m.margin;
  }
  loader->firstCaseGroupSticker = loader->groupsStickers[0]->GetComponent<CaseObj>();
  if (manager) manager->stickersPanel_Manager = views;

  // The content views under the tabs: the search field and its suggested keys over the sticker
  // scroll view (its child 0 the catalogue list, shown while the search text is empty, child 1
  // the search results), and the belts in the second view.
  GameObject* viewsRoot = MakeRect("Sticker Views", panel, BelowTop(m.tabRowHeight + 8));
  ScrollRect* scroll = MakeScrollView("Stickers Scroll", viewsRoot, Place::Stretch(), false);
  loader->mainScrollRectInStickers = scroll;
  GameObject* list = MakeRect("Sticker Groups", scroll->gameObject(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
  scroll->content = list->rectTransform();
  auto* stack = list->AddComponent<VerticalLayoutGroup>();
  stack->spacing = 60;  // the gap the list's own sizing counts per entry
  stack->padding = {0, 0, 12, 30};
  list->AddComponent<ContentManagerSizeSlider>()->_TypeSizeGenerate = TypeSizeGenerate::WITH_CHILD_SIZE;
  loader->new_ParentGroupsStickers = list;

  // Group header: child 0 the title, child 1 the group's grid; it grows with its grid.
  const float titleH = m.bodyFont * 1.8f;
  GameObject* header = MakeRect("Group Header", list, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, titleH}}, false);
  MakeText("Title", header, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-2 * m.margin, titleH}}, "", m.bodyFont, Look::Ink,
           TextAnchor::MiddleLeft, true);
  GameObject* grid = MakeColumnGrid("Grid", header, m, m.stickerCell, m.stickerColumns);
  grid->rectTransform()->SetAnchors({0, 0}, {1, 1});
  grid->rectTransform()->SetAnchoredPosition({0, -titleH});
  grid->rectTransform()->SetSizeDelta({0, -titleH});
  // The groups' grids keep cells only near the view (the loader fills them).
  grid->AddComponent<RecyclingGrid>()->scroll = scroll;
  auto* sizer = header->AddComponent<ContentManagerSizeSlider>();
  sizer->CustomProperties = true;
  sizer->ScrollRect_Component = scroll;
  sizer->gridLayout = grid->GetComponent<GridLayoutGroup>();
  sizer->rTransform = header->rectTransform();
  sizer->transformChilds = grid->transform();
  sizer->correctLength = titleH;

  GameObject* results = BuildSearchResults(scroll->gameObject(), m);
  GameObject* searchRows = MakeRect("Sticker Search", viewsRoot, Place::Stretch());
  const SearchRows rows = BuildSearchRows(searchRows, views, m, loc);
  searchRows->rectTransform()->SetAnchors({0, 1}, {1, 1});
  searchRows->rectTransform()->SetPivot({0.5f, 1});
  searchRows->rectTransform()->SetSizeDelta({0, rows.height});
  searchRows->rectTransform()->SetAnchoredPosition({0, 0});
  // The sticker list starts under the search rows.
  scroll->rectTransform()->SetSizeDelta({0, -rows.height});
  scroll->rectTransform()->SetAnchoredPosition({0, -rows.height / 2});
  // Over the lists, inside the scroll view so they go with its view: the top shading, the
  // no-results notice and the waiting pill.
  Image* shade = MakeImage("Shading", scroll->gameObject(), Place::Top(m.stickerCell * 0.3f), UiArt::TopShade(64),
                           {1, 1, 1, 0});
  shade->raycastTarget = false;
  BuildSearchMessages(scroll->gameObject(), views, m, loc);

  ScrollRect* beltScroll = MakeScrollView("Belts Panel", viewsRoot, Place::Stretch(), false);
  GameObject* belts = MakeColumnGrid("Belt Grid", beltScroll->gameObject(), m, m.stickerCell, m.stickerColumns);
  belts->AddComponent<ContentManagerSizeSlider>();
  belts->AddComponent<RecyclingGrid>()->scroll = beltScroll;
  beltScroll->content = belts->rectTransform();
  MakeItemCell("Belt Cell", belts, m.stickerCell, TypeCase::STICKER, false, true);
  Image* beltShade = MakeImage("Shading", beltScroll->gameObject(), Place::Top(m.stickerCell * 0.3f),
                               UiArt::TopShade(64), {1, 1, 1, 0});
  beltShade->raycastTarget = false;
  beltScroll->gameObject()->SetActive(false);
  views->contentParents = {scroll->gameObject(), results, beltScroll->gameObject()};
  views->shadingImages = {shade, beltShade};
  views->vecticalScrollRect = scroll;
  views->shadingImageStickers = shade;

  GameObject* templates = MakeRect("Sticker Templates", panel, Place::Stretch(), false);
  MakeItemCell("Sticker Cell", templates, m.stickerCell, TypeCase::STICKER, false, true);
  loader->new_ParentSticker = templates;
  BuildStickerTools(panel, m, loc);
}

// The selected sticker's tools, in a strip over the top edge of the sticker panel, so they are
// there while the sticker tools are open: flip and copy (an outline and a label, child 0, that
// take the tools' colour together), then the opacity slider (0 track, 1 fill area with its bar,
// 2 handle area, 3 label). The editor binds them.
void BuildStickerTools(GameObject* panel, const LayoutMetrics& m, Localization* loc) {
  const float h = m.tabRowHeight;
  GameObject* strip = MakeImage("Sticker Tools", panel, {{0, 1}, {1, 1}, {0.5f, 0}, {0, 0}, {0, h}}, nullptr,
                                Look::Background)
                          ->gameObject();
  const float bw = m.panelTabFont * 4.2f, bh = h * 0.72f;
  float x = m.margin;
  for (const auto& [name, en, ru] : {std::tuple{"button: Flip", "Flip", "Отразить"},
                                     std::tuple{"button: Copy", "Copy", "Копия"}}) {
    Image* b = MakeImage(name, strip, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {x, 0}, {bw, bh}}, UiArt::Frame(bh * 0.5f, 4),
                         Look::Grey, true);
    b->gameObject()->AddComponent<Button>();
    Text* t = MakeText("Text", b->gameObject(), Place::Stretch(), en, ru, m.panelTabFont * 0.85f, loc, Look::Grey,
                       TextAnchor::MiddleCenter, true);
    t->raycastTarget = false;
    x += bw + m.margin * 0.6f;
  }
  const float labelW = m.panelTabFont * 4.4f;
  GameObject* slider = MakeRect("Opacity", strip, {{0, 0}, {1, 1}, {0, 0.5f}, {x, 0}, {-x - m.margin, 0}});
  CatchArea(slider);
  const Place track{{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {labelW / 2, 0}, {-labelW - 40, 10}};
  MakeImage("Track", slider, track, UiArt::RoundedRect(5), {0.9f, 0.9f, 0.91f, 1}, true)->raycastTarget = false;
  GameObject* fillArea = MakeRect("Fill Area", slider, track);
  Image* fill = MakeImage("Fill", fillArea, Place::Stretch(), UiArt::RoundedRect(5), Look::Grey, true);
  fill->raycastTarget = false;
  GameObject* handleArea = MakeRect("Handle Area", slider, track);
  Image* handle = MakeImage("Handle", handleArea, Place::Centre({0, 0}, {44, 44}), UiArt::Circle(44), Look::Accent);
  handle->raycastTarget = false;
  Text* label = MakeText("Label", slider, {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {labelW, 0}}, "Opacity", "Прозрачность",
                         m.panelTabFont * 0.8f, loc, Look::Grey, TextAnchor::MiddleLeft, true);
  label->raycastTarget = false;
  auto* s = slider->AddComponent<Slider>();
  s->fillRect = fill->rectTransform();
  s->handleRect = handle->rectTransform();
  s->SetValueWithoutNotify(1);
}

void BuildWrapperPanel(GameObject* panel, Content_Loader* loader, const LayoutMetrics& m,
                       Localization* loc) {
  GameObject* tabs = MakeRect("Wrapper Tabs", panel, Place::Top(m.tabRowHeight, 8));
  const float allW = std::max(TabWidth("All", "Все"), 80.0f);
  GameObject* all = MakeTab("Tab All", tabs, m.margin, allW, m.tabRowHeight - 12, "All", "Все", m.panelTabFont, loc,
                            {0, 0, 0, 1}, false, TypeCase::GROUP_ALL_WRAPPERS);
  loader->groupsWrappers.emplace_back(all);
  // Named tabs are cloned into this row from its template, placed left to right by the loader.
  const float rowX = m.margin + allW + 30;
  GameObject* row = MakeTabRow("Wrapper Groups", tabs, {{0, 0}, {1, 1}, {0, 0.5f}, {rowX, 0}, {-rowX, 0}});
  MakeTab("Tab", row, 0, 100, m.tabRowHeight - 12, "", "", m.panelTabFont, nullptr, {0, 0, 0, 1}, false,
          TypeCase::GROUP_WRAPPER)
      ->SetActive(false);
  loader->ParentGroupsWrapper = row;

  // The grid template, cloned per group into this scroll view; the clone shown is its content.
  ScrollRect* scroll = MakeScrollView("Wrapper Scroll", panel, BelowTop(m.tabRowHeight + 8), true);
  GameObject* grid = MakeRowGrid("Wrapper Grid", scroll->gameObject(), m, m.cell, false);
  scroll->content = grid->rectTransform();
  MakeItemCell("Wrapper Cell", grid, m.cell, TypeCase::WRAPPER, true, false);
  GameObject* none = MakeCellCard("No Wrapper", grid, Place::Centre({0, 0}, {m.cell, m.cell}))->gameObject();
  MakeImage("Icon", none, Place::Stretch(m.cell * 0.28f), UiArt::IconSprite(Icon::None, 96), Look::Grey)
      ->raycastTarget = false;
  AddCase(none, TypeCase::UNSELECT_ALL_WRAPPER);
  AddSelectionAnimator(none);
  loader->ParentWrapper = grid;
}

void BuildColourPanel(GameObject* panel, Content_Loader* loader, const LayoutMetrics& m,
                      Localization* loc) {
  MakeText("Title", panel, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -8}, {-2 * m.margin, m.tabRowHeight}}, "Colours", "Цвета",
           m.bodyFont, loc, Look::Ink, TextAnchor::MiddleLeft, true);
  GameObject* row = MakeRect("Colour Row", panel, BelowTop(m.tabRowHeight + 8));
  auto* grid = row->AddComponent<GridLayoutGroup>();
  grid->cellSize = {m.swatch, m.swatch};
  grid->spacing = {m.swatchSpacing, 28};
  grid->padding = {static_cast<int>(m.margin), static_cast<int>(m.margin), 16, 16};
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 7;
  grid->childAlignment = GridLayoutGroup::Alignment::UpperCenter;

  const Color kColours[12] = {{1, 1, 1, 1},
                              {0x1A / 255.0f, 0x1A / 255.0f, 0x1A / 255.0f, 1},
                              {0xE5 / 255.0f, 0x48 / 255.0f, 0x4D / 255.0f, 1},
                              {0xF7 / 255.0f, 0x6B / 255.0f, 0x15 / 255.0f, 1},
                              {0xFF / 255.0f, 0xC5 / 255.0f, 0x3D / 255.0f, 1},
                              {0x30 / 255.0f, 0xA4 / 255.0f, 0x6C / 255.0f, 1},
                              {0x12 / 255.0f, 0xA5 / 255.0f, 0x94 / 255.0f, 1},
                              {0x00 / 255.0f, 0x90 / 255.0f, 0xFF / 255.0f, 1},
                              Look::Accent,
                              {0x8E / 255.0f, 0x4E / 255.0f, 0xC6 / 255.0f, 1},
                              {0xE9 / 255.0f, 0x3D / 255.0f, 0x82 / 255.0f, 1},
                              {0xA1 / 255.0f, 0x80 / 255.0f, 0x72 / 255.0f, 1}};
  const int d = static_cast<int>(m.swatch);
  // A swatch: child 0 the selection frame (hidden), child 1 the colour, then a faint edge so
  // that white reads on white.
  auto swatch = [&](const std::string& name, Color colour) {
    GameObject* s = MakeRect(name, row, Place::Centre({0, 0}, {m.swatch, m.swatch}));
    CatchArea(s);
    Image* frame = MakeImage("Frame", s, Place::Stretch(), UiArt::Ring(d, 6), Look::Accent);
    frame->raycastTarget = false;
    frame->gameObject()->SetActive(false);
    MakeImage("Colour", s, Place::Stretch(14), UiArt::Circle(d), colour)->raycastTarget = false;
    MakeImage("Edge", s, Place::Stretch(14), UiArt::Ring(d, 3), {0, 0, 0, 0.12f})->raycastTarget = false;
    return AddCase(s, TypeCase::COLOR);
  };
  for (int i = 0; i < 12; ++i) {
    CaseObj* c = swatch("Colour " + std::to_string(i), kColours[i]);
    c->NumberCase = i;
    if (i == 0) loader->firstCaseColor = c;
  }
  // The colour the picker chose, and the entry that opens the picker.
  swatch("Picked Colour", Look::Grey)->NumberCase = 12;
  GameObject* picker = MakeRect("button: Colour picker", row, Place::Centre({0, 0}, {m.swatch, m.swatch}));
  CatchArea(picker);
  MakeImage("Hues", picker, Place::Stretch(14), UiArt::HueDisc(d), {1, 1, 1, 1})->raycastTarget = false;
  MakeImage("Centre", picker, Place::Stretch(m.swatch * 0.3f), UiArt::Circle(d), Look::Background)->raycastTarget =
      false;
  MakeImage("Plus", picker, Place::Stretch(m.swatch * 0.34f), UiArt::IconSprite(Icon::Plus, 96), Look::Ink)
      ->raycastTarget = false;
  AddCase(picker, TypeCase::COLOR_SELECTOR);  // the editor binds it to the picker window
}

// The colour picker over the editor, opened by the colour row's picker entry; it shows its
// colour in the row's "Picked Colour" swatch.
void BuildColourPicker(GameObject* win, const LayoutMetrics& m, Localization* loc) {
  GameObject* row = win->Find("ContentPanels/Tool Colours/Colour Row");
  GameObject* colour = row ? row->Find("Picked Colour/Colour") : nullptr;
  ColorPicker* picker = BuildColorPickerWindow(win, colour ? colour->GetComponent<Image>() : nullptr, m, loc);
  GameObject* entry = row ? row->Find("button: Colour picker") : nullptr;
  if (Button* b = entry ? entry->GetComponent<Button>() : nullptr)
    b->onClick.AddListener(picker, [](ColorPicker* p) { p->Open(); });
}

}  // namespace

GameObject* BuildEditorWindow(GameObject* canvas, Content_Loader* loader, const LayoutMetrics& m, Localization* loc) {
  GameObject* win = MakeImage("EditorWindow", canvas, Place::Stretch(), nullptr, Look::Background)->gameObject();
  AddWindowAnimator(win);
  BuildAvatarArea(win, m);
  BuildTopBar(win, m, loc);

  Place panelsPlace{{0, 0}, {1, 0}, {0.5f, 0}, {0, m.toolMenuHeight}, {0, m.panelHeight}};
  GameObject* panels = MakeImage("ContentPanels", win, panelsPlace, nullptr, Look::Background)->gameObject();
  // ContentPanels holds only the panels: 0 textures, 1 stickers (its second view holds the
  // belts), 2 wrappers, 3 colours, 4 shapes.
  Place divider{{0, 0}, {1, 0}, {0.5f, 0}, {0, m.toolMenuHeight + m.panelHeight}, {0, 2}};
  MakeImage("Panel Divider", win, divider, nullptr, {0.9f, 0.9f, 0.91f, 1})->raycastTarget = false;
  const char* names[5] = {"Tool Textures", "Tool Stickers", "Tool Wrappers", "Tool Colours", "Tool Shapes"};
  GameObject* panel[5];
  for (int i = 0; i < 5; ++i) panel[i] = MakeRect(names[i], panels, Place::Stretch(), i == 0);
  BuildTexturePanel(panel[0], loader, m);
  BuildStickerPanel(panel[1], loader, loader->GetComponent<Manager>(), m, loc);
  BuildWrapperPanel(panel[2], loader, m, loc);
  BuildColourPanel(panel[3], loader, m, loc);
  BuildShapesPanel(panel[4], m);

  BuildToolMenu(win, m, loc);
  BuildColourPicker(win, m, loc);
  win->SetActive(false);
  return win;
}

}  // namespace tailor
