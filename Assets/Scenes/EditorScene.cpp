#include "Scenes/EditorScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Scenes/CellKit.h"
#include "Scenes/LayoutMetrics.h"
#include "Scenes/SceneKit.h"
#include "Scripts/Catalog/CaseObj.h"
#include "Scripts/Catalog/ContentManagerSizeSlider.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Main/Manager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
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
  MakeImage("Divider", menu, Place::Top(2), nullptr, {0.9f, 0.9f, 0.91f, 1})->raycastTarget = false;
  const float step = m.referenceResolution.x / 6;
  const float icon = m.toolMenuHeight * 0.4f;
  for (int i = 0; i < 6; ++i) {
    // The entry is its icon image with the caption as child 0, as the menu highlight expects.
    Place p{{0, 1}, {0, 1}, {0.5f, 1}, {step * (static_cast<float>(i) + 0.5f), -m.toolMenuHeight * 0.14f}, {icon, icon}};
    Image* entry = MakeImage(std::string("tool: ") + kTools[i].en, menu, p, UiArt::IconSprite(kTools[i].icon, 96),
                             Look::Grey);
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
  loader->parentTextures = grid;
}

void BuildStickerPanel(GameObject* panel, Content_Loader* loader, const LayoutMetrics& m,
                       Localization* loc) {
  GameObject* tabs = MakeRect("Sticker Tabs", panel, Place::Top(m.tabRowHeight, 8));
  const struct {
    const char* en;
    const char* ru;
  } kTabs[2] = {{"Stickers", "Стикеры"}, {"Belts", "Ремни"}};
  float x = m.margin;
  for (const auto& t : kTabs) {
    const float w = TabWidth(t.en, t.ru);
    GameObject* tab = MakeTab(std::string("Tab ") + t.en, tabs, x, w, m.tabRowHeight - 12, t.en, t.ru, m.panelTabFont,
                              loc, Look::Grey, true, TypeCase::GROUP_STICKER);
    loader->groupsStickers.emplace_back(tab);
    x += w + 30;
  }
  loader->firstCaseGroupSticker = loader->groupsStickers[0]->GetComponent<CaseObj>();

  // The content views under the tabs: 0 the sticker scroll view (its child 0 the catalogue list,
  // shown while the search text is empty; search results go beside it as child 1), 1 the search
  // bar's place, 2 the belts.
  GameObject* views = MakeRect("Sticker Views", panel, BelowTop(m.tabRowHeight + 8));
  ScrollRect* scroll = MakeScrollView("Stickers Scroll", views, Place::Stretch(), false);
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
  auto* sizer = header->AddComponent<ContentManagerSizeSlider>();
  sizer->CustomProperties = true;
  sizer->ScrollRect_Component = scroll;
  sizer->gridLayout = grid->GetComponent<GridLayoutGroup>();
  sizer->rTransform = header->rectTransform();
  sizer->transformChilds = grid->transform();
  sizer->correctLength = titleH;

  MakeRect("Sticker Search", views, Place::Stretch(), false);  // the search bar and keys come here

  ScrollRect* beltScroll = MakeScrollView("Belts Panel", views, Place::Stretch(), false);
  GameObject* belts = MakeColumnGrid("Belt Grid", beltScroll->gameObject(), m, m.stickerCell, m.stickerColumns);
  belts->AddComponent<ContentManagerSizeSlider>();
  beltScroll->content = belts->rectTransform();
  MakeItemCell("Belt Cell", belts, m.stickerCell, TypeCase::STICKER, false, true);
  beltScroll->gameObject()->SetActive(false);

  GameObject* templates = MakeRect("Sticker Templates", panel, Place::Stretch(), false);
  MakeItemCell("Sticker Cell", templates, m.stickerCell, TypeCase::STICKER, false, true);
  loader->new_ParentSticker = templates;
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
  AddCase(picker, TypeCase::COLOR_SELECTOR);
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
  BuildStickerPanel(panel[1], loader, m, loc);
  BuildWrapperPanel(panel[2], loader, m, loc);
  BuildColourPanel(panel[3], loader, m, loc);
  // panel[4]: the colour shapes fill it.

  BuildToolMenu(win, m, loc);
  win->SetActive(false);
  return win;
}

}  // namespace tailor
