#include "Scenes/CatalogScene.h"

#include <string>
#include <vector>

#include "Scenes/CellKit.h"
#include "Scenes/EditorScene.h"
#include "Scenes/LayoutMetrics.h"
#include "Scenes/LoadingScene.h"
#include "Scenes/SceneKit.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Catalog/ContentManagerSizeSlider.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Main/Manager.h"
#include "engine/core/Config.h"
#include "engine/core/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RecyclingGrid.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/ScrollFollower.h"

namespace tailor {

namespace {

GameObject* MakeTemplateCell(GameObject* grid, float size) {
  GameObject* cell = MakeCellCard("Template Cell", grid, Place::Centre({0, 0}, {size, size}))->gameObject();
  Image* pic = MakeImage("Preview", cell, Place::Stretch(kInset), nullptr, Look::Background);
  pic->preserveAspect = true;
  pic->raycastTarget = false;
  GameObject* badges = MakeRect("Badges", cell, Place::Stretch());
  // The normal badge: a quiet "edit me" pencil.
  const float d = size * 0.16f;
  Image* dot = MakeImage("Badge", badges, {{1, 1}, {1, 1}, {1, 1}, {-(kShadow + 10), -(kShadow + 10)}, {d, d}},
                         UiArt::Circle(96), Look::Surface);
  dot->raycastTarget = false;
  MakeImage("Icon", dot->gameObject(), Place::Stretch(d * 0.2f), UiArt::IconSprite(Icon::Pencil, 64), Look::Grey)
      ->raycastTarget = false;
  MakeAdBadge(badges, size / 260, false);
  AddCase(cell, TypeCase::MASK);
  cell->SetActive(false);
  return cell;
}

// The small native-ad layout: child 0 the icon (opaque white) holding the AdChoices logo,
// child 1 the call to action; a small "Ad" mark says what it is.
GameObject* MakeNativeCell(GameObject* grid, float size, Localization* loc) {
  GameObject* cell = MakeCellCard("Native Ad Cell", grid, Place::Centre({0, 0}, {size, size}))->gameObject();
  const float cta = size * 0.22f;
  GameObject* icon = MakeRect("Icon", cell, Inset(kInset, kInset, kInset, kInset + cta));
  auto* raw = icon->AddComponent<RawImage>();
  raw->color = {1, 1, 1, 1};
  GameObject* choices = MakeRect("AdChoices", icon, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {size * 0.12f, size * 0.12f}});
  choices->AddComponent<RawImage>()->color = {1, 1, 1, 1};
  MakeText("CallToAction", cell, {{0, 0}, {1, 0}, {0.5f, 0}, {0, kShadow + 4}, {-2 * kInset, cta}}, "Open", "Открыть",
           size * 0.09f, loc, Look::Accent, TextAnchor::MiddleCenter, true);
  MakeAdMark("Ad Mark", cell, {0, 1}, kShadow + 8, size * 0.13f, loc);
  cell->SetActive(false);
  return cell;
}

// The house ad is the shirt list's first item and scrolls with it. Its place is reserved from
// the start (a quiet card shows there until the picture arrives), so the grid below never moves
// when the loader shows it.
void BuildHouseAd(GameObject* mainWindow, Content_Loader* loader, const LayoutMetrics& m) {
  GameObject* shirts = mainWindow->Find("Catalog Shirts");
  GameObject* view = shirts ? shirts->Find("Viewport") : nullptr;
  GameObject* content = view ? view->Find("Content") : nullptr;
  if (!content) return;
  auto* grid = content->GetComponent<GridLayoutGroup>();
  const float top = static_cast<float>(grid->padding.top);
  const Place slot{{0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {-2 * m.margin, m.bannerHeight}};
  // Beside the list's view, which fills the list; the list clips them as it scrolls.
  if (!shirts->GetComponent<RectMask>()) shirts->AddComponent<RectMask>();
  GameObject* banner = MakeRect("HouseAd", shirts, slot, false);
  auto* raw = banner->AddComponent<RawImage>();
  BindTap(banner, loader, &Content_Loader::OpenAdsUrl);
  loader->mainAdsImage = raw;
  std::vector<GameObject*> followers{banner};
  // With no server at all no picture can come: no place is kept for it.
  if (!Config::GetBool("offline")) {
    Image* placeholder = MakeCard("HouseAd Slot", shirts, slot, Look::Surface);
    placeholder->raycastTarget = false;
    placeholder->gameObject()->SetSiblingIndex(banner->GetSiblingIndex());
    followers.push_back(placeholder->gameObject());
    grid->padding.top = static_cast<int>(top + m.bannerHeight + grid->spacing.y);
  }
  for (GameObject* g : followers) {
    auto* follow = g->AddComponent<ScrollFollower>();
    follow->content = content->rectTransform();
    follow->offset = {0, -top};
  }
}

}  // namespace

void BuildCatalogGrids(GameObject* mainWindow, Content_Loader* loader, const LayoutMetrics& m, Localization* loc) {
  BuildHouseAd(mainWindow, loader, m);
  const char* lists[2] = {"Catalog Shirts", "Catalog Pants"};
  for (int c = 0; c < 2; ++c) {
    GameObject* list = mainWindow->Find(lists[c]);
    GameObject* grid = list ? list->Find("Viewport/Content") : nullptr;
    if (!grid) continue;
    const float cell = grid->GetComponent<GridLayoutGroup>()->cellSize.x;
    MakeTemplateCell(grid, cell);
    MakeNativeCell(grid, cell, loc);
    // Room below the last line for the big native panel that docks over the list's bottom.
    grid->GetComponent<GridLayoutGroup>()->padding.bottom = static_cast<int>(m.catalogBottomRoom);
    // The grid grows with its cells, so its scroll view reaches the last line; only the cells
    // near the view exist.
    grid->AddComponent<ContentManagerSizeSlider>();
    grid->AddComponent<RecyclingGrid>()->scroll = list->GetComponent<ScrollRect>();
    loader->parentCatalogs[static_cast<size_t>(c)] = grid;
  }
}

void BuildCatalogScene(GameObject* canvas, GameObject* mainObj, const LayoutMetrics& m, Localization* loc) {
  auto* loader = mainObj->GetComponent<Content_Loader>();
  auto* manager = mainObj->GetComponent<Manager>();
  if (!loader || !manager) return;
  GameObject* mainWindow = canvas->Find("MainWindow");
  if (mainWindow) BuildCatalogGrids(mainWindow, loader, m, loc);
  manager->mainWindow = mainWindow;
  loader->mainWindow = mainWindow;
  if (GameObject* fade = canvas->Find("BlackPanel")) {
    manager->BlackPanel_MainCanvas = fade->GetComponent<Animator>();
    loader->BlackPanel_MainCanvas = manager->BlackPanel_MainCanvas;
  }

  GameObject* editor = BuildEditorWindow(canvas, loader, m, loc);
  // Over the main window and its bottom menu, under the loading window and the fade panel.
  if (GameObject* loading = canvas->Find("LoadingWindow")) editor->SetSiblingIndex(loading->GetSiblingIndex());
  BuildLoadingWindows(canvas, loader, m, loc);
}

}  // namespace tailor
