// The real main scene in both layouts: the containers and templates the content loader clones
// into, with the child layouts it relies on; then a small built-in catalogue generated into it
// and driven by taps, to see that the generated cells land where a user can see and tap them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "Scenes/Scenes.h"
#include "Scripts/Ads/Ads_Runner.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "engine/core/AppPaths.h"
#include "engine/core/Config.h"
#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "engine/io/Resources.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RecyclingGrid.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "support/AppLayouts.h"
#include "support/CatalogFixture.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;
using namespace uitest;

using apptest::kPhone;
using apptest::kTablet;
using apptest::Layout;

const char* kEditor = "Canvas/EditorWindow/ContentPanels/";

// A few pictures of each kind, in the built-in folder layout the loader reads.
void WriteCatalogue(const fs::path& root) {
  catalogtest::ContentSpec spec;
  spec.shirts = 5;
  spec.pants = 2;
  spec.textureGroups = {"Denim", "Knit"};
  spec.textureFiles = {{"tex0", "tex1", "tex2"}, {"tex0", "tex1"}};
  spec.stickerGroups = {"Fun", "Belts", "Stars"};
  spec.stickerCounts = {7, 2, 3};
  spec.wrapperGroups = {"Neon", "Lines"};
  spec.wrapperCounts = {2, 1};
  catalogtest::WriteContent(root, spec);
}

class CatalogScene : public UiTest, public ::testing::WithParamInterface<Layout> {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dirs_.Enter(catalogtest::ContentDirs::OutputDir("catalog-scene"));
    dir_ = dirs_.dir;
    const Layout& l = GetParam();
    DeviceInfo::SetScreen(l.width, l.height, static_cast<float>(l.dpi));
    RegisterAppScenes();
  }
  void TearDown() override {
    dirs_.Leave();
    UiTest::TearDown();
    fs::remove_all(dir_);
  }
  // The scene built and woken, before any frame.
  void Load() {
    ASSERT_NE(LoadRegisteredScene(GetParam().scene), nullptr);
    loader_ = FindObjectOfType<Content_Loader>(true);
    manager_ = FindObjectOfType<Manager>(true);
    ASSERT_TRUE(loader_ && manager_);
  }
  // With a catalogue in the built-in folder, until it is generated and the main window shown.
  void Boot() {
    WriteCatalogue(dir_ / "res");
    Resources::SetRoot((dir_ / "res").string());
    ASSERT_NO_FATAL_FAILURE(Load());
    for (int i = 0; i < 900 && !loader_->loaded(); ++i) RunFrames(1);
    ASSERT_TRUE(loader_->loaded());
    RunFrames(20);  // the fade into the main window
  }
  void OpenPanel(const std::string& name) {
    FindOrFail("Canvas/EditorWindow")->SetActive(true);
    GameObject* panels = FindOrFail("Canvas/EditorWindow/ContentPanels");
    for (int i = 0; i < panels->childCount(); ++i)
      if (panels->GetChild(i)->name.rfind("Tool ", 0) == 0) panels->GetChild(i)->SetActive(panels->GetChild(i)->name == name);
    RunFrames(2);
  }
  catalogtest::ContentDirs dirs_;
  fs::path dir_;
  Content_Loader* loader_ = nullptr;
  Manager* manager_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Layouts, CatalogScene, ::testing::Values(kPhone, kTablet),
                         [](const auto& info) { return std::string(info.param.scene); });

Rect World(const GameObject* g) { return g->rectTransform()->WorldRect(); }

TEST_P(CatalogScene, EveryLoaderReferenceIsAssigned) {
  ASSERT_NO_FATAL_FAILURE(Load());
  const Content_Loader& c = *loader_;
  const struct {
    const char* field;
    bool assigned;
  } refs[] = {
      {"loadingWindow", bool(c.loadingWindow)},
      {"versionCheckerWindow", bool(c.versionCheckerWindow)},
      {"textLoadProgress", bool(c.textLoadProgress)},
      {"bounceLoadProgress", bool(c.bounceLoadProgress)},
      {"sliderLoadProgress", bool(c.sliderLoadProgress)},
      {"storiesWindow", bool(c.storiesWindow)},
      {"mainAdsImage", bool(c.mainAdsImage)},
      {"parentCatalogs[0]", bool(c.parentCatalogs[0])},
      {"parentCatalogs[1]", bool(c.parentCatalogs[1])},
      {"parentGroupsTextures", bool(c.parentGroupsTextures)},
      {"parentTextures", bool(c.parentTextures)},
      {"new_ParentGroupsStickers", bool(c.new_ParentGroupsStickers)},
      {"new_ParentSticker", bool(c.new_ParentSticker)},
      {"ParentGroupsWrapper", bool(c.ParentGroupsWrapper)},
      {"ParentWrapper", bool(c.ParentWrapper)},
      {"mainScrollRectInStickers", bool(c.mainScrollRectInStickers)},
      {"TutorialWindow", bool(c.TutorialWindow)},
      {"firstCaseGroupSticker", bool(c.firstCaseGroupSticker)},
      {"firstCaseColor", bool(c.firstCaseColor)},
      {"BlackPanel_MainCanvas", bool(c.BlackPanel_MainCanvas)},
      {"mainWindow", bool(c.mainWindow)},
      {"adsRunner", bool(c.adsRunner)},
      {"Manager.BlackPanel_MainCanvas", bool(manager_->BlackPanel_MainCanvas)},
      {"Manager.mainWindow", bool(manager_->mainWindow)},
  };
  for (const auto& r : refs) EXPECT_TRUE(r.assigned) << r.field;
  // Lists the scene provides; the generated ones start empty.
  ASSERT_EQ(c.groupsStickers.size(), 2u);
  EXPECT_EQ(c.groupsStickers[0]->GetComponent<CaseObj>(), c.firstCaseGroupSticker.Get());
  ASSERT_EQ(c.groupsWrappers.size(), 1u);
  EXPECT_EQ(c.groupsWrappers[0]->GetComponent<CaseObj>()->CaseType, TypeCase::GROUP_ALL_WRAPPERS);
  EXPECT_TRUE(c.groupsTextures.empty());
  // Windows that must start hidden, and the loading window that must not.
  for (GameObject* hidden : {c.versionCheckerWindow.Get(), c.storiesWindow.Get(), c.TutorialWindow.Get(),
                             FindOrFail("Canvas/EditorWindow")})
    EXPECT_FALSE(hidden->activeSelf()) << hidden->Path();
  EXPECT_TRUE(c.loadingWindow->activeSelf());
  // The editor is over the main window and its menu, under the loading window and the fade.
  GameObject* canvas = FindOrFail("Canvas");
  const int editor = FindOrFail("Canvas/EditorWindow")->GetSiblingIndex();
  EXPECT_GT(editor, FindOrFail("Canvas/BottomMenu")->GetSiblingIndex());
  EXPECT_LT(editor, c.loadingWindow->GetSiblingIndex());
  EXPECT_LT(c.loadingWindow->GetSiblingIndex(), c.versionCheckerWindow->parent()->GetSiblingIndex());
  EXPECT_EQ(c.versionCheckerWindow->parent()->GetSiblingIndex(), canvas->childCount() - 1);
  EXPECT_EQ(manager_->BlackPanel_MainCanvas->gameObject(), canvas->Find("BlackPanel"));
  // The loader hands over to the same main window through the same fade, and the ads it calls are
  // the scene's.
  EXPECT_EQ(c.BlackPanel_MainCanvas.Get(), manager_->BlackPanel_MainCanvas.Get());
  EXPECT_EQ(c.mainWindow.Get(), manager_->mainWindow.Get());
  EXPECT_EQ(c.adsRunner.Get(), manager_->adsRunner.Get());
}

TEST_P(CatalogScene, TutorialWindowOpensOverEverything) {
  ASSERT_NO_FATAL_FAILURE(Load());
  RunFrames(2);
  GameObject* tutorial = loader_->TutorialWindow.Get();
  // Even with the other windows of its layer shown, the opened tutorial is on top.
  loader_->storiesWindow->SetActive(true);
  loader_->versionCheckerWindow->SetActive(true);
  loader_->TutorialButtons();
  RunFrames(1);
  EXPECT_EQ(tutorial->GetSiblingIndex(), tutorial->parent()->childCount() - 1);
  Scene* s = SceneManager::GetActiveScene();
  GameObject* hit = EventSystem::RaycastTopmost(*s, WorldCenter(tutorial));
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit->IsChildOf(tutorial)) << hit->Path();
}

// What a child must be: its name, whether it starts shown, what it draws, its cell kind.
enum class Kind { Any, Image, RawImage, Text };
struct ChildRow {
  std::function<GameObject*(const Content_Loader&)> parent;
  std::string path;  // below the parent; each step "#n" is child n
  bool active;
  Kind kind;
  int caseType;  // -1: no CaseObj required
  bool tappable = false;  // a Button bound to a listener
  bool animated = false;  // an Animator driven by "isSelected"
};

GameObject* Walk(GameObject* g, const std::string& path) {
  size_t i = 0;
  while (g && i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    const std::string step = path.substr(i, j - i);
    g = step[0] == '#' ? (std::stoi(step.substr(1)) < g->childCount() ? g->GetChild(std::stoi(step.substr(1))) : nullptr)
                       : g->Find(step);
    i = j + 1;
  }
  return g;
}

TEST_P(CatalogScene, TemplatesHaveTheChildLayoutsTheLoaderUses) {
  ASSERT_NO_FATAL_FAILURE(Load());
  using L = const Content_Loader&;
  auto shirts = [](L c) { return c.parentCatalogs[0].Get(); };
  auto pants = [](L c) { return c.parentCatalogs[1].Get(); };
  auto texTabs = [](L c) { return c.parentGroupsTextures.Get(); };
  auto textures = [](L c) { return c.parentTextures.Get(); };
  auto groups = [](L c) { return c.new_ParentGroupsStickers.Get(); };
  auto stickerT = [](L c) { return c.new_ParentSticker.Get(); };
  auto beltPanel = [](L c) { return c.mainScrollRectInStickers->gameObject()->parent()->GetChild(2); };
  auto wrapTabs = [](L c) { return c.ParentGroupsWrapper.Get(); };
  auto wrappers = [](L c) { return c.ParentWrapper.Get(); };
  auto colour = [](L c) { return c.firstCaseColor->gameObject(); };
  auto stickerTab = [](L c) { return c.groupsStickers[1].Get(); };
  auto allTab = [](L c) { return c.groupsWrappers[0].Get(); };
  const int MASK = 0, GROUP_TEXTURE = 1, GROUP_STICKER = 2, GROUP_WRAPPER = 3, GROUP_ALL = 4, TEXTURE = 5,
            STICKER = 6, WRAPPER = 7, UNSELECT = 8, COLOR = 9, UPLOAD = 17;
  const ChildRow rows[] = {
      // Template grids: the design cell, its picture and its two badges; the native-ad cell.
      {shirts, "#0", false, Kind::Image, MASK, true},
      {shirts, "#0/#0", true, Kind::Image, -1},
      {shirts, "#0/#1/#0", true, Kind::Any, -1},
      {shirts, "#0/#1/#1", false, Kind::Any, -1},
      {shirts, "#1", false, Kind::Image, -1},
      {shirts, "#1/#0", true, Kind::RawImage, -1},
      {shirts, "#1/#0/#0", true, Kind::RawImage, -1},
      {shirts, "#1/#1", true, Kind::Text, -1},
      {pants, "#0", false, Kind::Image, MASK, true},
      {pants, "#1/#1", true, Kind::Text, -1},
      // Texture tabs and cells: the tab's text on itself, its indicator child 0.
      {texTabs, "#0", false, Kind::Text, GROUP_TEXTURE, true},
      {texTabs, "#0/#0", false, Kind::Image, -1},
      {textures, "#0", false, Kind::Image, TEXTURE, true, true},
      {textures, "#0/#0", true, Kind::Image, -1},
      {textures, "#0/#1", false, Kind::Any, -1},
      {textures, "#1", false, Kind::Any, -1},
      {textures, "button: Load texture", true, Kind::Image, UPLOAD, true},
      // Sticker list: the header's title and grid; the sticker and belt cells.
      {groups, "#0", false, Kind::Any, -1},
      {groups, "#0/#0", true, Kind::Text, -1},
      {groups, "#0/#1", true, Kind::Any, -1},
      {stickerT, "#0", false, Kind::Image, STICKER, true},
      {stickerT, "#0/#0", true, Kind::Image, -1},
      {stickerT, "#0/#1", false, Kind::Any, -1},
      {beltPanel, "#0/#0", false, Kind::Image, STICKER, true},
      {beltPanel, "#0/#0/#0", true, Kind::Image, -1},
      {beltPanel, "#0/#0/#1", false, Kind::Any, -1},
      {stickerTab, "", true, Kind::Text, GROUP_STICKER, true},
      {stickerTab, "#0", true, Kind::Image, -1},
      // Wrappers: the tab row holds only its template; the grid template's two cells.
      {wrapTabs, "#0", false, Kind::Text, GROUP_WRAPPER, true},
      {wrapTabs, "#0/#0", false, Kind::Image, -1},
      {allTab, "", true, Kind::Text, GROUP_ALL, true},
      {allTab, "#0", false, Kind::Image, -1},
      {wrappers, "", false, Kind::Any, -1},
      {wrappers, "#0", false, Kind::Image, WRAPPER, true, true},
      {wrappers, "#0/#0", true, Kind::Image, -1},
      {wrappers, "#0/#1", false, Kind::Any, -1},
      {wrappers, "#1", true, Kind::Image, UNSELECT, true, true},
      // A colour swatch: child 0 the frame (hidden), child 1 the colour.
      {colour, "", true, Kind::Image, COLOR, true},
      {colour, "#0", false, Kind::Image, -1},
      {colour, "#1", true, Kind::Image, -1},
  };
  for (const ChildRow& r : rows) {
    GameObject* parent = r.parent(*loader_);
    ASSERT_NE(parent, nullptr);
    SCOPED_TRACE(parent->Path() + " " + r.path);
    GameObject* g = Walk(parent, r.path);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->activeSelf(), r.active);
    switch (r.kind) {
      case Kind::Image: EXPECT_NE(g->GetComponent<Image>(), nullptr); break;
      case Kind::RawImage: EXPECT_NE(g->GetComponent<RawImage>(), nullptr); break;
      case Kind::Text: EXPECT_NE(g->GetComponent<Text>(), nullptr); break;
      case Kind::Any: break;
    }
    auto* cell = g->GetComponent<CaseObj>();
    if (r.caseType >= 0) {
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(static_cast<int>(cell->CaseType), r.caseType);
    }
    if (r.tappable) {
      auto* b = g->GetComponent<Button>();
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->onClick.ListenerCount(), 1u);
    }
    if (r.animated) {
      auto* a = g->GetComponent<Animator>();
      ASSERT_NE(a, nullptr);
      bool driven = false;
      for (const auto& t : a->transitions) driven |= t.parameter == "isSelected";
      EXPECT_TRUE(driven);
    }
  }
  // Counted children: the loader takes "child count - 1" as the number of groups.
  EXPECT_EQ(loader_->ParentGroupsWrapper->childCount(), 1);
  EXPECT_EQ(loader_->new_ParentGroupsStickers->childCount(), 1);
  EXPECT_EQ(loader_->mainScrollRectInStickers->content.Get(), loader_->new_ParentGroupsStickers->rectTransform());
  // The tool panels, in the order the tool menu opens them, and nothing else.
  GameObject* panels = FindOrFail("Canvas/EditorWindow/ContentPanels");
  const char* names[] = {"Tool Textures", "Tool Stickers", "Tool Wrappers", "Tool Colours", "Tool Shapes"};
  ASSERT_EQ(panels->childCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(panels->GetChild(i)->name, names[i]);
  // The new-version text the server's number is appended to: child 2 of child 0.
  EXPECT_NE(Walk(loader_->versionCheckerWindow.Get(), "#0/#2")->GetComponent<Text>(), nullptr);
}

TEST_P(CatalogScene, ProgressBarGrowsUpFromTheBottomOfItsTrack) {
  ASSERT_NO_FATAL_FAILURE(Load());
  RunFrames(1);
  GameObject* track = loader_->sliderLoadProgress->gameObject()->parent();
  const bool phone = std::string(GetParam().scene) == "Scene_iPhone";
  const Rect t = World(track);
  // Progress -> the bar's height on the phone and on the tablet layout.
  struct Case {
    float progress, phoneHeight, tabletHeight;
  };
  const Case cases[] = {{0, 250, 180}, {7.4f, 264.8f, 187.4f}, {50, 350, 230}, {100, 450, 280}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    loader_->SetProgress(c.progress);
    const Rect b = World(loader_->sliderLoadProgress->gameObject());
    EXPECT_NEAR(b.height, phone ? c.phoneHeight : c.tabletHeight, 0.5f);
    EXPECT_NEAR(b.y, t.y, 0.5f);                       // anchored at the bottom
    EXPECT_LE(b.y + b.height, t.y + t.height + 0.5f);  // and inside the track
  }
  EXPECT_NEAR(t.height, phone ? 450 : 280, 0.5f);  // the track is the bar at 100 %
}

TEST_P(CatalogScene, GeneratedCellsTakeTheFirstGridSlotsUnderTheHouseAdsReservedPlace) {
  // Servers configured (here none answers): a house ad may come, so its place is kept.
  Config::Set("offline", "false");
  ASSERT_NO_FATAL_FAILURE(Boot());
  // The first design fills the first slot of the grid.
  GameObject* shirts = loader_->parentCatalogs[0].Get();
  auto* grid = shirts->GetComponent<GridLayoutGroup>();
  const Rect g = World(shirts), first = World(loader_->DesignGrid(0)->CellOf(0));
  const float scale = shirts->rectTransform()->lossyScale().x;
  EXPECT_NEAR(first.x, g.x + grid->padding.left * scale, 1);
  EXPECT_NEAR(first.y + first.height, g.y + g.height - grid->padding.top * scale, 1);
  EXPECT_TRUE(IsTappable(loader_->DesignGrid(0)->CellOf(0)));
  // The grid is as long as its lines, so its scroll view reaches the last one.
  float lowest = g.y + g.height;
  for (int i = 0; i < shirts->childCount(); ++i)
    if (shirts->GetChild(i)->activeSelf()) lowest = std::min(lowest, World(shirts->GetChild(i)).y);
  EXPECT_LT(lowest, g.y + g.height - first.height);  // more than one line
  EXPECT_GE(lowest, g.y - 1);

  // The house ad's place heads the list before its picture arrives; the picture (the server's
  // proportions for the layout) fills it, and no cell moves when it appears.
  const bool phone = std::string(GetParam().scene) == "Scene_iPhone";
  GameObject* view = FindOrFail("Canvas/MainWindow/Catalog Shirts/Viewport");
  GameObject* slot = FindOrFail("Canvas/MainWindow/Catalog Shirts/HouseAd Slot");
  GameObject* banner = loader_->mainAdsImage->gameObject();
  const Rect list = World(FindOrFail("Canvas/MainWindow/Catalog Shirts"));
  EXPECT_FALSE(banner->activeInHierarchy());
  EXPECT_NEAR(World(view).y + World(view).height, list.y + list.height, 1);
  EXPECT_NEAR(World(view).y, list.y, 1);
  const float slotH = phone ? 302 : 309;
  EXPECT_NEAR(World(slot).height, slotH * scale, 1);
  // Under the tab rows' band, which the list runs beneath.
  const Rect header = World(FindOrFail("Canvas/MainWindow/TabsBackdrop"));
  EXPECT_NEAR(header.y + header.height, list.y + list.height, 1);
  EXPECT_NEAR(World(slot).y + World(slot).height, header.y - 12 * scale, 1);
  EXPECT_NEAR(first.y + first.height, World(slot).y - 24 * scale, 1);  // the first line under it
  std::vector<Rect> before;
  for (int i = 0; i < shirts->childCount(); ++i) before.push_back(World(shirts->GetChild(i)));

  loader_->customAds->adsTexture = phone ? Texture::Create(10, 3) : Texture::Create(14, 3);
  loader_->InitCustomAds();
  RunFrames(1);
  ASSERT_TRUE(banner->activeInHierarchy());
  EXPECT_NEAR(World(banner).y + World(banner).height, World(slot).y + World(slot).height, 1);
  EXPECT_NEAR(World(banner).height, (phone ? 302.4f : 308.6f) * scale, 1);
  for (int i = 0; i < shirts->childCount(); ++i) {
    EXPECT_NEAR(World(shirts->GetChild(i)).x, before[static_cast<size_t>(i)].x, 0.01) << "cell " << i;
    EXPECT_NEAR(World(shirts->GetChild(i)).y, before[static_cast<size_t>(i)].y, 0.01) << "cell " << i;
  }
  EXPECT_TRUE(IsTappable(banner));

  // Scrolled, the banner goes up with the list, keeping its place above the first line.
  const float bannerToFirst = World(banner).y - (first.y + first.height);
  DragObject(FindOrFail("Canvas/MainWindow/Catalog Shirts"), {0, 150}, 10);
  RunFrames(1);
  const Rect firstNow = World(loader_->DesignGrid(0)->CellOf(0));
  EXPECT_GT(firstNow.y, first.y + 50);
  EXPECT_NEAR(World(banner).y - (firstNow.y + firstNow.height), bannerToFirst, 0.5);
}

// A catalogue at the list cap: scrolled from top to bottom and back, every design whose place
// is on screen has a cell there showing its own picture, the cells alive stay a few screens'
// worth, the decoded previews stay within the cache's budget, and the list is exactly as long
// as its designs (and native cells) need.
TEST_P(CatalogScene, AListAtTheCapShowsTheRightPictureEverywhereWithFewCells) {
  constexpr int kDesigns = JsonObj::kMaxItemsInList;
  catalogtest::ContentSpec spec;
  spec.shirts = kDesigns;
  spec.pants = 2;
  catalogtest::WriteContent(dir_ / "res", spec);
  // Each preview a colour of its own, so that a cell showing another design's picture is seen.
  auto colourOf = [](int n) { return Color32{static_cast<uint8_t>(n & 255), static_cast<uint8_t>(n >> 8), 77, 255}; };
  for (int n = 0; n < kDesigns; ++n)
    catalogtest::WritePng(dir_ / "res/Masks/1.Shirt" / ("mask" + std::to_string(n)) / "preview_img.png", 4, 4, colourOf(n));
  Resources::SetRoot((dir_ / "res").string());
  ASSERT_NO_FATAL_FAILURE(Load());
  for (int i = 0; i < 900 && !loader_->loaded(); ++i) RunFrames(1);
  ASSERT_TRUE(loader_->loaded());
  RunFrames(20);

  RecyclingGrid* list = loader_->DesignGrid(0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), kDesigns);
  ScrollRect* sr = list->scroll.Get();
  ASSERT_NE(sr, nullptr);
  GameObject* grid = loader_->parentCatalogs[0].Get();
  auto* layout = grid->GetComponent<GridLayoutGroup>();
  const Rect view = World(sr->viewport->gameObject());
  const float scale = grid->rectTransform()->lossyScale().y;
  const int columns = layout->constraintCount;

  // The extent: every line of the places, with the grid's padding and spacing.
  const int lines = (list->places() + columns - 1) / columns;
  const float expected = lines * (layout->cellSize.y + layout->spacing.y) + layout->padding.vertical();
  EXPECT_NEAR(grid->rectTransform()->rect().height, expected, 1);

  const float stepY = (layout->cellSize.y + layout->spacing.y) * scale;
  const int mostLive = columns * (static_cast<int>(std::ceil(view.height * (1 + 2 * list->margin) / stepY)) + 2);
  auto check = [&](const char* where) {
    SCOPED_TRACE(where);
    const Rect g = World(grid);
    const auto geo = layout->GeometryFor(list->places(), grid->rectTransform()->rect());
    int onScreen = 0;
    for (int item = 0; item < kDesigns; ++item) {
      const Vector2 corner = geo.Corner(list->PlaceOf(item));
      const float top = g.y + g.height - corner.y * scale, left = g.x + corner.x * scale;
      const float bottom = top - layout->cellSize.y * scale;
      if (bottom >= view.y + view.height || top <= view.y) continue;
      ++onScreen;
      GameObject* cell = list->CellOf(item);
      ASSERT_NE(cell, nullptr) << "design " << item << " is on screen without a cell";
      ASSERT_TRUE(cell->activeInHierarchy());
      const Rect r = World(cell);
      EXPECT_NEAR(r.x, left, 1) << item;
      EXPECT_NEAR(r.y + r.height, top, 1) << item;
      const int n = loader_->Designs(0)[static_cast<size_t>(item)];
      EXPECT_EQ(cell->GetComponent<CaseObj>()->NumberCase, n);
      const Image* picture = cell->GetChild(0)->GetComponent<Image>();
      ASSERT_TRUE(picture->sprite && picture->sprite->texture) << "design " << n << " shows no picture";
      const Color32 shown = picture->sprite->texture->Row(0)[0];
      ASSERT_EQ(shown.r + 256 * shown.g, n) << "design " << n << "'s cell shows another picture";
    }
    EXPECT_GT(onScreen, 0);
    EXPECT_LE(list->liveCells(), mostLive);
    EXPECT_LT(list->liveCells(), 100);  // a few screens, never the list
    EXPECT_LE(list->liveCells() + list->waitingCells(), mostLive + columns);
    EXPECT_LE(loader_->previewCache().bytes(), loader_->previewCache().budget());
  };
  // A screen and a half a step, down to the end and back up.
  const float content = grid->rectTransform()->rect().height * scale;
  const int steps = static_cast<int>(std::ceil((content - view.height) / (view.height * 1.5f)));
  for (int k = 0; k <= steps && !HasFatalFailure(); ++k) {
    sr->SetVerticalNormalizedPosition(1 - static_cast<float>(k) / static_cast<float>(steps));
    RunFrames(1);
    check("down");
  }
  // At the end the last design is in the list's reach.
  GameObject* last = list->CellOf(kDesigns - 1);
  ASSERT_NE(last, nullptr);
  EXPECT_GE(World(last).y, view.y - 1);
  for (int k = steps; k >= 0 && !HasFatalFailure(); --k) {
    sr->SetVerticalNormalizedPosition(1 - static_cast<float>(k) / static_cast<float>(steps));
    RunFrames(1);
    check("up");
  }
}

// The sticker panel with a group at the list cap between two small ones, its headers and grids
// in one vertical scroll: scrolled from top to bottom and back, every sticker whose place is on
// screen has a cell there showing its own picture, the cells alive stay a few screens' worth,
// the decoded pictures stay within the cache's budget, and each grid is exactly as long as its
// stickers need.
TEST_P(CatalogScene, AStickerGroupAtTheCapShowsTheRightPictureEverywhereWithFewCells) {
  constexpr int kBig = JsonObj::kMaxItemsInList;
  catalogtest::ContentSpec spec;
  spec.shirts = 2;
  spec.pants = 2;
  spec.stickerGroups = {"Stars", "Fun", "Belts", "Dots"};
  spec.stickerCounts = {5, kBig, 2, 9};
  catalogtest::WriteContent(dir_ / "res", spec);
  // Each sticker a colour of its own (its group in blue), so that a cell showing another
  // sticker's picture is seen.
  auto colourOf = [](int g, int n) {
    return Color32{static_cast<uint8_t>(n & 255), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(60 + g), 255};
  };
  // The first group's pictures larger than their cells: the cells show them reduced.
  constexpr int kLarge = 300;
  for (size_t g = 0; g < spec.stickerGroups.size(); ++g)
    for (int n = 0; n < spec.stickerCounts[g]; ++n) {
      const int side = g == 0 ? kLarge : 4;
      catalogtest::WritePng(dir_ / "res/Stickers" / spec.stickerGroups[g] / ("sticker" + std::to_string(n) + ".png"),
                            side, side, colourOf(static_cast<int>(g), n));
    }
  Resources::SetRoot((dir_ / "res").string());
  ASSERT_NO_FATAL_FAILURE(Load());
  for (int i = 0; i < 900 && !loader_->loaded(); ++i) RunFrames(1);
  ASSERT_TRUE(loader_->loaded());
  RunFrames(20);
  OpenPanel("Tool Stickers");

  ScrollRect* sr = loader_->mainScrollRectInStickers.Get();
  ASSERT_NE(sr, nullptr);
  ASSERT_TRUE(sr->gameObject()->activeInHierarchy());
  const std::vector<int> groups{0, 1, 3};
  for (int g : groups) {
    ASSERT_NE(loader_->StickerGrid(g), nullptr) << "group " << g;
    EXPECT_EQ(loader_->StickerGrid(g)->count(), spec.stickerCounts[static_cast<size_t>(g)]) << "group " << g;
  }
  // What the list shows: its viewport, else the scroll view itself.
  const Rect view = World(sr->viewport ? sr->viewport->gameObject() : sr->gameObject());
  GameObject* bigGrid = loader_->StickerGrid(1)->gameObject();
  auto* bigLayout = bigGrid->GetComponent<GridLayoutGroup>();
  const float scale = bigGrid->rectTransform()->lossyScale().y;
  const int columns = bigLayout->constraintCount;
  const float stepY = (bigLayout->cellSize.y + bigLayout->spacing.y) * scale;
  // The view and its margins over the whole list, however many grids share it.
  const int mostLive =
      columns * (static_cast<int>(std::ceil(view.height * (1 + 2 * loader_->StickerGrid(1)->margin) / stepY)) + 2 * 3);

  // The extent: every line of each grid's places, with the grid's padding and spacing.
  RunFrames(2);
  for (int g : groups) {
    const RecyclingGrid* list = loader_->StickerGrid(g);
    const auto* layout = list->gameObject()->GetComponent<GridLayoutGroup>();
    const int lines = (list->places() + columns - 1) / columns;
    const float expected = lines * (layout->cellSize.y + layout->spacing.y) + layout->padding.vertical();
    EXPECT_NEAR(list->gameObject()->rectTransform()->rect().height, expected, layout->spacing.y + 1) << "group " << g;
  }

  // A tap places the sticker at its own size, not the cell's.
  TextureMaker* maker = manager_->tMaker.Get();
  ASSERT_NE(maker, nullptr);
  GameObject* large = loader_->StickerGrid(0)->CellOf(1);
  ASSERT_TRUE(large && IsTappable(large));
  EXPECT_LT(large->GetChild(0)->GetComponent<Image>()->sprite->texture->Width(), kLarge);
  const size_t placed = maker->AllStickersObject.size();
  Tap(large);
  ASSERT_EQ(maker->AllStickersObject.size(), placed + 1);
  const Image* placedPicture = maker->AllStickersObject.back()->GetChild(0)->GetComponent<Image>();
  ASSERT_TRUE(placedPicture->sprite && placedPicture->sprite->texture);
  EXPECT_EQ(placedPicture->sprite->texture->Width(), kLarge);
  EXPECT_EQ(placedPicture->sprite->texture->Row(0)[0], colourOf(0, 1));

  // A rewarded unlock of Fun's locked sticker survives its cell's recycling; the other groups'
  // locked stickers keep their badges.
  loader_->StickerGrid(1)->ScrollTo(0);
  RunFrames(1);
  GameObject* locked = loader_->StickerGrid(1)->CellOf(0);
  ASSERT_NE(locked, nullptr);
  ASSERT_TRUE(locked->GetComponent<CaseObj>()->isAds);
  locked->GetComponent<CaseObj>()->DisableAdsMode();
  RunFrames(1);

  auto check = [&](const char* where) {
    SCOPED_TRACE(where);
    int onScreen = 0, live = 0, kept = 0;
    for (int g : groups) {
      const RecyclingGrid* list = loader_->StickerGrid(g);
      GameObject* grid = list->gameObject();
      const auto* layout = grid->GetComponent<GridLayoutGroup>();
      const Rect gr = World(grid);
      const auto geo = layout->GeometryFor(list->places(), grid->rectTransform()->rect());
      live += list->liveCells();
      kept += list->liveCells() + list->waitingCells();
      for (int item = 0; item < list->count(); ++item) {
        const Vector2 corner = geo.Corner(list->PlaceOf(item));
        const float top = gr.y + gr.height - corner.y * scale, left = gr.x + corner.x * scale;
        const float bottom = top - layout->cellSize.y * scale;
        if (bottom >= view.y + view.height || top <= view.y) continue;
        ++onScreen;
        GameObject* cell = list->CellOf(item);
        ASSERT_NE(cell, nullptr) << "sticker " << item << " of group " << g << " is on screen without a cell";
        ASSERT_TRUE(cell->activeInHierarchy());
        const Rect r = World(cell);
        EXPECT_NEAR(r.x, left, 1) << item;
        EXPECT_NEAR(r.y + r.height, top, 1) << item;
        const int n = loader_->Stickers(g)[static_cast<size_t>(item)];
        EXPECT_EQ(cell->GetComponent<CaseObj>()->NumberCase, n);
        EXPECT_EQ(cell->GetComponent<CaseObj>()->NumberGroup, g);
        const bool adLocked = n == 0 && g != 1;
        EXPECT_EQ(cell->GetComponent<CaseObj>()->isAds, adLocked) << "sticker " << n << " of group " << g;
        EXPECT_EQ(cell->GetChild(1)->activeSelf(), adLocked) << "sticker " << n << " of group " << g << "'s badge";
        const Image* picture = cell->GetChild(0)->GetComponent<Image>();
        ASSERT_TRUE(picture->sprite && picture->sprite->texture) << "sticker " << n << " of group " << g << " shows no picture";
        const Color32 shown = picture->sprite->texture->Row(0)[0];
        ASSERT_EQ(shown.r + 256 * shown.g, n) << "sticker " << n << "'s cell shows another picture";
        ASSERT_EQ(shown.b, 60 + g) << "sticker " << n << "'s cell shows another group's picture";
      }
    }
    EXPECT_GT(onScreen, 0);
    EXPECT_LE(live, mostLive);
    EXPECT_LT(live, 100);  // a few screens, never the list
    EXPECT_LE(kept, mostLive + 3 * columns);
    EXPECT_LE(loader_->stickerCache().bytes(), loader_->stickerCache().budget());
  };
  // A screen and a half a step, down to the end and back up.
  const float content = sr->content->rect().height * scale;
  const int steps = static_cast<int>(std::ceil((content - view.height) / (view.height * 1.5f)));
  ASSERT_GT(steps, 10);
  for (int k = 0; k <= steps && !HasFatalFailure(); ++k) {
    sr->SetVerticalNormalizedPosition(1 - static_cast<float>(k) / static_cast<float>(steps));
    RunFrames(1);
    check("down");
  }
  // At the end the last group's last sticker is in reach.
  GameObject* last = loader_->StickerGrid(3)->CellOf(spec.stickerCounts[3] - 1);
  ASSERT_NE(last, nullptr);
  EXPECT_GE(World(last).y, view.y - 1);
  for (int k = steps; k >= 0 && !HasFatalFailure(); --k) {
    sr->SetVerticalNormalizedPosition(1 - static_cast<float>(k) / static_cast<float>(steps));
    RunFrames(1);
    check("up");
  }
}

// A texture group at the list cap, its row after the load button: scrolled from start to end
// and back, every texture whose place is on screen has a cell there showing its own picture, the
// chosen texture keeps its mark and an unlocked one its unlock when their cells come back, the
// cells alive stay a few screens' worth, the pictures within the cache's budget, and the row is
// exactly as long as its places need.
TEST_P(CatalogScene, ATextureGroupAtTheCapShowsTheRightPictureEverywhereWithFewCells) {
  constexpr int kBig = JsonObj::kMaxItemsInList;
  catalogtest::ContentSpec spec;
  spec.shirts = 2;
  spec.pants = 2;
  spec.textureGroups = {"Big", "Small"};
  spec.textureFiles = {{}, {"tex0"}};
  for (int n = 0; n < kBig; ++n) spec.textureFiles[0].push_back("tex" + std::to_string(n));
  catalogtest::WriteContent(dir_ / "res", spec);
  auto colourOf = [](int n) { return Color32{static_cast<uint8_t>(n & 255), static_cast<uint8_t>(n >> 8), 91, 255}; };
  // Texture 5 larger than its cell: the cell shows it reduced, the paint is the whole.
  constexpr int kLarge = 300, kChosen = 5, kLocked = 1;
  for (int n = 0; n < kBig; ++n)
    catalogtest::WritePng(dir_ / "res/Textures/Big" / ("tex" + std::to_string(n) + ".png"), n == kChosen ? kLarge : 4,
                          n == kChosen ? kLarge : 4, colourOf(n));
  Resources::SetRoot((dir_ / "res").string());
  ASSERT_NO_FATAL_FAILURE(Load());
  for (int i = 0; i < 900 && !loader_->loaded(); ++i) RunFrames(1);
  ASSERT_TRUE(loader_->loaded());
  RunFrames(20);
  OpenPanel("Tool Textures");
  loader_->OpenFirtsTextureGroup();
  RunFrames(2);

  RecyclingGrid* list = loader_->TextureGrid();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), kBig);
  ScrollRect* sr = list->scroll.Get();
  ASSERT_NE(sr, nullptr);
  GameObject* grid = loader_->parentTextures.Get();
  auto* layout = grid->GetComponent<GridLayoutGroup>();
  const Rect view = World(sr->viewport ? sr->viewport->gameObject() : sr->gameObject());
  const float scale = grid->rectTransform()->lossyScale().x;
  const int rows = std::max(1, layout->constraintCount);
  EXPECT_EQ(list->places(), kBig + 1);  // the load button first

  // The extent: every column of the places, with the grid's padding and spacing.
  const int columns = (list->places() + rows - 1) / rows;
  const float expected = columns * (layout->cellSize.x + layout->spacing.x) + layout->padding.horizontal();
  EXPECT_NEAR(grid->rectTransform()->rect().width, expected, layout->spacing.x + 1);

  // The chosen texture: its cell marked, the paint the whole picture.
  TextureMaker* maker = manager_->tMaker.Get();
  ASSERT_NE(maker, nullptr);
  GameObject* chosen = list->CellOf(kChosen);
  ASSERT_TRUE(chosen && IsTappable(chosen));
  EXPECT_LT(chosen->GetChild(0)->GetComponent<Image>()->sprite->texture->Width(), kLarge);
  Tap(chosen);
  ASSERT_TRUE(maker->textureSelected);
  EXPECT_EQ(maker->textureSelected->Width(), kLarge);
  EXPECT_EQ(maker->textureSelected->Row(0)[0], colourOf(kChosen));
  EXPECT_EQ(loader_->MarkedTexture(0), kChosen);
  // An ad-locked texture unlocked by its reward.
  GameObject* locked = list->CellOf(kLocked);
  ASSERT_TRUE(locked && locked->GetComponent<CaseObj>()->isAds);
  locked->GetComponent<CaseObj>()->DisableAdsMode();
  // The unlock's tap chose it; the chosen one again.
  Tap(chosen);
  ASSERT_EQ(loader_->MarkedTexture(0), kChosen);

  const float stepX = (layout->cellSize.x + layout->spacing.x) * scale;
  const int mostLive = rows * (static_cast<int>(std::ceil(view.width * (1 + 2 * list->margin) / stepX)) + 2);
  auto check = [&](const char* where) {
    SCOPED_TRACE(where);
    const Rect g = World(grid);
    const auto geo = layout->GeometryFor(list->places(), grid->rectTransform()->rect());
    int onScreen = 0;
    for (int item = 0; item < kBig; ++item) {
      const Vector2 corner = geo.Corner(list->PlaceOf(item));
      const float left = g.x + corner.x * scale, top = g.y + g.height - corner.y * scale;
      const float right = left + layout->cellSize.x * scale;
      if (right <= view.x || left >= view.x + view.width) continue;
      ++onScreen;
      GameObject* cell = list->CellOf(item);
      ASSERT_NE(cell, nullptr) << "texture " << item << " is on screen without a cell";
      ASSERT_TRUE(cell->activeInHierarchy());
      // Centres: a chosen or tapped cell grows about its centre as it is marked.
      const Rect r = World(cell);
      EXPECT_NEAR(r.x + r.width / 2, left + layout->cellSize.x * scale / 2, 1) << item;
      EXPECT_NEAR(r.y + r.height / 2, top - layout->cellSize.y * scale / 2, 1) << item;
      const int n = loader_->Textures(0)[static_cast<size_t>(item)];
      const CaseObj* co = cell->GetComponent<CaseObj>();
      EXPECT_EQ(co->NumberCase, n);
      EXPECT_EQ(cell->name, loader_->parentTextures->GetChild(0)->name + std::to_string(n));
      EXPECT_EQ(co->isSelected, n == kChosen) << "texture " << n << "'s mark";
      EXPECT_FALSE(co->isAds) << "texture " << n;  // the one locked texture was unlocked
      EXPECT_FALSE(cell->GetChild(1)->activeSelf()) << "texture " << n << "'s badge";
      const Image* picture = cell->GetChild(0)->GetComponent<Image>();
      ASSERT_TRUE(picture->sprite && picture->sprite->texture) << "texture " << n << " shows no picture";
      const Color32 shown = picture->sprite->texture->Row(0)[0];
      ASSERT_EQ(shown.r + 256 * shown.g, n) << "texture " << n << "'s cell shows another picture";
    }
    EXPECT_GT(onScreen, 0);
    EXPECT_LE(list->liveCells(), mostLive);
    EXPECT_LT(list->liveCells(), 100);  // a few screens, never the list
    EXPECT_LE(list->liveCells() + list->waitingCells(), mostLive + rows);
    EXPECT_LE(loader_->textureCache().bytes(), loader_->textureCache().budget());
  };
  // A screen and a half a step, to the end and back.
  const float content = grid->rectTransform()->rect().width * scale;
  const int steps = static_cast<int>(std::ceil((content - view.width) / (view.width * 1.5f)));
  ASSERT_GT(steps, 10);
  for (int k = 0; k <= steps && !HasFatalFailure(); ++k) {
    sr->SetHorizontalNormalizedPosition(static_cast<float>(k) / static_cast<float>(steps));
    RunFrames(1);
    check("forth");
  }
  GameObject* last = list->CellOf(kBig - 1);
  ASSERT_NE(last, nullptr);
  EXPECT_LE(World(last).x, view.x + view.width + 1);
  for (int k = steps; k >= 0 && !HasFatalFailure(); --k) {
    sr->SetHorizontalNormalizedPosition(static_cast<float>(k) / static_cast<float>(steps));
    RunFrames(1);
    check("back");
  }
}

// A long wrapper group, its row after the no-wrapper cell: scrolled from start to end and back,
// every wrapper whose place is on screen has a cell there showing its own front, the chosen
// wrapper keeps its mark and an unlocked one its unlock when their cells come back, the cells
// alive stay a few screens' worth and the fronts within the cache's budget.
TEST_P(CatalogScene, ALongWrapperGroupShowsTheRightFrontEverywhereWithFewCells) {
  constexpr int kWrappers = 300, kChosen = 3, kLocked = 1;
  catalogtest::ContentSpec spec;
  spec.shirts = 2;
  spec.pants = 2;
  spec.wrapperGroups = {"Neon"};
  spec.wrapperCounts = {1};
  catalogtest::WriteContent(dir_ / "res", spec);
  // One sheet for all (linked), and a small front of its own colour beside each.
  auto colourOf = [](int n) { return Color32{static_cast<uint8_t>(n & 255), static_cast<uint8_t>(n >> 8), 33, 255}; };
  const fs::path neon = dir_ / "res/Wrappers/Neon";
  const int side = Content_Loader::kWrapperFrontSide;
  for (int n = 0; n < kWrappers; ++n) {
    if (n > 0) fs::create_hard_link(neon / "wrapper0.png", neon / ("wrapper" + std::to_string(n) + ".png"));
    catalogtest::WritePng(neon / ("wrapper" + std::to_string(n) + "_front.png"), side, side, colourOf(n));
  }
  {
    std::ifstream in(dir_ / "res/Loader.json");
    nlohmann::json j = nlohmann::json::parse(in);
    j["CountWrapperInGroup"] = {kWrappers};
    std::ofstream(dir_ / "res/Loader.json") << j.dump();
  }
  Resources::SetRoot((dir_ / "res").string());
  ASSERT_NO_FATAL_FAILURE(Load());
  for (int i = 0; i < 900 && !loader_->loaded(); ++i) RunFrames(1);
  ASSERT_TRUE(loader_->loaded());
  RunFrames(20);
  OpenPanel("Tool Wrappers");
  ASSERT_EQ(loader_->groupsWrappers.size(), 2u);
  Tap(loader_->groupsWrappers[1].Get());
  RunFrames(2);

  RecyclingGrid* list = loader_->WrapperGrid(1);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), kWrappers);
  ScrollRect* sr = list->scroll.Get();
  ASSERT_NE(sr, nullptr);
  GameObject* grid = list->gameObject();
  ASSERT_TRUE(grid->activeInHierarchy());
  auto* layout = grid->GetComponent<GridLayoutGroup>();
  const Rect view = World(sr->viewport ? sr->viewport->gameObject() : sr->gameObject());
  const float scale = grid->rectTransform()->lossyScale().x;
  const int rows = std::max(1, layout->constraintCount);
  EXPECT_EQ(list->places(), kWrappers + 1);  // the no-wrapper cell first
  const int columns = (list->places() + rows - 1) / rows;
  EXPECT_NEAR(grid->rectTransform()->rect().width,
              columns * (layout->cellSize.x + layout->spacing.x) + layout->padding.horizontal(), layout->spacing.x + 1);

  // An ad-locked wrapper unlocked by its reward (which chooses it), then another chosen.
  GameObject* locked = list->CellOf(kLocked);
  ASSERT_TRUE(locked && locked->GetComponent<CaseObj>()->isAds);
  locked->GetComponent<CaseObj>()->DisableAdsMode();
  GameObject* chosen = list->CellOf(kChosen);
  ASSERT_TRUE(chosen && IsTappable(chosen));
  Tap(chosen);
  ASSERT_TRUE(chosen->GetComponent<CaseObj>()->isSelected);
  ASSERT_FALSE(locked->GetComponent<CaseObj>()->isSelected);

  const float stepX = (layout->cellSize.x + layout->spacing.x) * scale;
  const int mostLive = rows * (static_cast<int>(std::ceil(view.width * (1 + 2 * list->margin) / stepX)) + 2);
  auto check = [&](const char* where) {
    SCOPED_TRACE(where);
    const Rect g = World(grid);
    const auto geo = layout->GeometryFor(list->places(), grid->rectTransform()->rect());
    int onScreen = 0;
    for (int item = 0; item < kWrappers; ++item) {
      const Vector2 corner = geo.Corner(list->PlaceOf(item));
      const float left = g.x + corner.x * scale, right = left + layout->cellSize.x * scale;
      if (right <= view.x || left >= view.x + view.width) continue;
      ++onScreen;
      GameObject* cell = list->CellOf(item);
      ASSERT_NE(cell, nullptr) << "wrapper " << item << " is on screen without a cell";
      ASSERT_TRUE(cell->activeInHierarchy());
      const Rect r = World(cell);
      EXPECT_NEAR(r.x + r.width / 2, left + layout->cellSize.x * scale / 2, 1) << item;
      const auto [group, n] = loader_->Wrappers(1)[static_cast<size_t>(item)];
      const CaseObj* co = cell->GetComponent<CaseObj>();
      EXPECT_EQ(group, 0);
      EXPECT_EQ(co->NumberCase, n);
      EXPECT_EQ(co->_codeName, "Neon" + std::to_string(n));
      EXPECT_EQ(co->isSelected, n == kChosen) << "wrapper " << n << "'s mark";
      EXPECT_FALSE(co->isAds) << "wrapper " << n;  // the one locked wrapper was unlocked
      EXPECT_FALSE(cell->GetChild(1)->activeSelf()) << "wrapper " << n << "'s badge";
      const Image* picture = cell->GetChild(0)->GetComponent<Image>();
      ASSERT_TRUE(picture->sprite && picture->sprite->texture) << "wrapper " << n << " shows no front";
      const Color32 shown = picture->sprite->texture->Row(0)[0];
      ASSERT_EQ(shown.r + 256 * shown.g, n) << "wrapper " << n << "'s cell shows another front";
    }
    EXPECT_GT(onScreen, 0);
    EXPECT_LE(list->liveCells(), mostLive);
    EXPECT_LE(list->liveCells() + list->waitingCells(), mostLive + rows);
    EXPECT_LE(loader_->wrapperCache().bytes(), loader_->wrapperCache().budget());
  };
  const float content = grid->rectTransform()->rect().width * scale;
  const int steps = static_cast<int>(std::ceil((content - view.width) / (view.width * 1.5f)));
  ASSERT_GT(steps, 5);
  for (int k = 0; k <= steps && !HasFatalFailure(); ++k) {
    sr->SetHorizontalNormalizedPosition(static_cast<float>(k) / static_cast<float>(steps));
    RunFrames(1);
    check("forth");
  }
  ASSERT_NE(list->CellOf(kWrappers - 1), nullptr);
  for (int k = steps; k >= 0 && !HasFatalFailure(); --k) {
    sr->SetHorizontalNormalizedPosition(static_cast<float>(k) / static_cast<float>(steps));
    RunFrames(1);
    check("back");
  }
  // The no-wrapper cell clears the mark, shown or not.
  GameObject* none = grid->GetChild(1);
  ASSERT_TRUE(none && IsTappable(none));
  Tap(none);
  sr->SetHorizontalNormalizedPosition(1);
  RunFrames(1);
  sr->SetHorizontalNormalizedPosition(0);
  RunFrames(1);
  ASSERT_NE(list->CellOf(kChosen), nullptr);
  EXPECT_FALSE(list->CellOf(kChosen)->GetComponent<CaseObj>()->isSelected);
}

TEST_P(CatalogScene, WithNoServerAtAllNoPlaceIsKeptForTheHouseAd) {
  ASSERT_NO_FATAL_FAILURE(Boot());  // offline
  Scene* scene = SceneManager::GetActiveScene();
  EXPECT_EQ(scene->Find("Canvas/MainWindow/Catalog Shirts/HouseAd Slot"), nullptr);
  const Rect header = World(FindOrFail("Canvas/MainWindow/TabsBackdrop"));
  const Rect first = World(loader_->DesignGrid(0)->CellOf(0));
  const float scale = loader_->parentCatalogs[0]->rectTransform()->lossyScale().y;
  EXPECT_NEAR(first.y + first.height, header.y - 12 * scale, 1);
}

TEST_P(CatalogScene, IconRowScrollsAwayWithTheListAndThePillRowStays) {
  ASSERT_NO_FATAL_FAILURE(Boot());
  const bool phone = std::string(GetParam().scene) == "Scene_iPhone";
  GameObject* content = loader_->parentCatalogs[0].Get();
  GameObject* icons = FindOrFail("Canvas/MainWindow/TopTabs");
  GameObject* pills = FindOrFail("Canvas/MainWindow/KindButtons");
  GameObject* band = FindOrFail("Canvas/MainWindow/TabsBackdrop");
  const Rect win = World(FindOrFail("Canvas/MainWindow"));
  const float scale = content->rectTransform()->lossyScale().y;
  const float top = win.y + win.height;
  // The small test catalogue is shorter than the screen: let the list hold any offset.
  auto* list = FindOrFail("Canvas/MainWindow/Catalog Shirts")->GetComponent<ScrollRect>();
  list->movementType = ScrollRect::MovementType::Unrestricted;
  list->inertia = false;
  // Scrolled by -> how far the icon row has gone up (its height is 150 on the phone, 130 on the
  // tablet; the pill row sits 12 under it).
  const struct {
    float scrolled, phoneGone, tabletGone;
  } cases[] = {{0, 0, 0}, {60, 60, 60}, {140, 140, 130}, {400, 150, 130}, {60, 60, 60}, {0, 0, 0}};
  const float rowHeight = phone ? 150 : 130;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scrolled);
    content->rectTransform()->SetAnchoredPosition({0, c.scrolled * 1.0f});
    RunFrames(1);
    const float gone = phone ? c.phoneGone : c.tabletGone;
    EXPECT_NEAR(top - (World(icons).y + World(icons).height), -gone * scale, 0.5);
    EXPECT_NEAR(top - (World(pills).y + World(pills).height), (rowHeight + 12 - gone) * scale, 0.5);
    EXPECT_NEAR(World(band).y, World(pills).y - 24 * scale, 0.5);  // the band ends under the pills
    EXPECT_TRUE(IsTappable(pills->GetChild(1)));
    const float alpha = icons->GetComponent<CanvasGroup>()->alpha;
    EXPECT_NEAR(alpha, 1 - gone / rowHeight, 1e-4);
  }
}

TEST_P(CatalogScene, TexturePanelShowsATappedGroupAfterTheLoadButton) {
  ASSERT_NO_FATAL_FAILURE(Boot());
  OpenPanel("Tool Textures");
  ASSERT_EQ(loader_->groupsTextures.size(), 2u);
  GameObject* denim = loader_->groupsTextures[0].Get();
  GameObject* knit = loader_->groupsTextures[1].Get();
  // Tabs sit side by side inside the row, 20 units per character, 30 apart.
  EXPECT_NEAR(knit->rectTransform()->anchoredPosition().x - denim->rectTransform()->anchoredPosition().x, 5 * 20 + 30,
              1e-3);
  EXPECT_LE(World(knit).x + World(knit).width, World(loader_->parentGroupsTextures.Get()).x +
                                                   World(loader_->parentGroupsTextures.Get()).width);
  for (GameObject* tab : {knit, denim}) {
    ASSERT_TRUE(IsTappable(tab));
    Tap(tab);
    RunFrames(2);
    EXPECT_TRUE(tab->GetChild(0)->activeSelf());
  }
  // Denim shown: the load button, then its three cells, in slot order, all visible and tappable.
  GameObject* row = loader_->parentTextures.Get();
  std::vector<GameObject*> shown;
  for (int i = 0; i < row->childCount(); ++i)
    if (row->GetChild(i)->activeSelf()) shown.push_back(row->GetChild(i));
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0]->name, "button: Load texture");
  const Rect view = World(row->parent());
  for (size_t i = 0; i < shown.size(); ++i) {
    const Rect r = World(shown[i]);
    EXPECT_GE(r.y, view.y - 1) << i;
    EXPECT_LE(r.y + r.height, view.y + view.height + 1) << i;
    EXPECT_TRUE(IsTappable(shown[i])) << i;
  }
  // Two rows: the second cell under the first, the third beside the first. Centres are
  // compared: the selected first texture is drawn a little larger about its centre.
  EXPECT_NEAR(World(shown[1]).x + World(shown[1]).width / 2, World(shown[0]).x + World(shown[0]).width / 2, 1);
  EXPECT_LT(World(shown[1]).y, World(shown[0]).y);
  EXPECT_GT(World(shown[2]).x, World(shown[0]).x);
  // The list holds Denim's three textures, after the load button; no cell shows Knit's.
  ASSERT_NE(loader_->TextureGrid(), nullptr);
  EXPECT_EQ(loader_->TextureGrid()->count(), 3);
  EXPECT_EQ(loader_->TextureGrid()->PlaceOfCell(shown[0]), 0);
  for (size_t i = 1; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i]->GetComponent<CaseObj>()->NumberGroup, 0) << i;
    EXPECT_GE(loader_->TextureGrid()->ItemOf(shown[i]), 0) << i;
  }
}

TEST_P(CatalogScene, StickerHeadersStackAndGrowWithTheirCells) {
  ASSERT_NO_FATAL_FAILURE(Boot());
  OpenPanel("Tool Stickers");
  GameObject* list = loader_->new_ParentGroupsStickers.Get();
  // Header template, "Fun", the belts' placeholder, "Stars".
  ASSERT_EQ(list->childCount(), 4);
  GameObject* fun = list->GetChild(1);
  GameObject* stars = list->GetChild(3);
  // Each group's list is its header's grid (the belts' the belt view's), holding its stickers.
  ASSERT_NE(loader_->StickerGrid(0), nullptr);
  ASSERT_NE(loader_->StickerGrid(2), nullptr);
  EXPECT_EQ(loader_->StickerGrid(0)->gameObject(), fun->GetChild(1));
  EXPECT_EQ(loader_->StickerGrid(2)->gameObject(), stars->GetChild(1));
  EXPECT_EQ(loader_->StickerGrid(0)->count(), 7);
  EXPECT_EQ(loader_->StickerGrid(2)->count(), 3);
  ASSERT_NE(loader_->StickerGrid(1), nullptr);
  EXPECT_EQ(loader_->StickerGrid(1)->gameObject(),
            loader_->mainScrollRectInStickers->gameObject()->parent()->GetChild(2)->GetChild(0));
  EXPECT_EQ(loader_->StickerGrid(1)->count(), 2);
  for (int g : {0, 2}) {
    GameObject* header = g == 0 ? fun : stars;
    SCOPED_TRACE(header->name);
    const Rect h = World(header);
    RecyclingGrid* grid = loader_->StickerGrid(g);
    // Scrolled to, every cell there (the few fit the screen), inside its header, under the title.
    grid->ScrollTo(0);
    RunFrames(1);
    for (int i = 0; i < grid->count(); ++i) {
      GameObject* cell = grid->CellOf(i);
      ASSERT_NE(cell, nullptr) << i;
      EXPECT_EQ(cell->parent(), header->GetChild(1));
      const Rect c = World(cell);
      EXPECT_GE(c.y, h.y - 1);
      EXPECT_LE(c.y + c.height, World(header->GetChild(0)).y + 1);
    }
  }
  EXPECT_LT(World(stars).y + World(stars).height, World(fun).y);  // one under the other
  // The list holds them all, so the scroll view reaches the last header.
  const Rect l = World(list);
  EXPECT_LE(l.y, World(stars).y);
  // The first sticker is on screen and can be tapped.
  loader_->mainScrollRectInStickers->SetVerticalNormalizedPosition(1);
  RunFrames(1);
  ASSERT_TRUE(IsTappable(loader_->StickerGrid(0)->CellOf(0)));
}

TEST_P(CatalogScene, WrapperTabShowsItsGridInTheScrollView) {
  ASSERT_NO_FATAL_FAILURE(Boot());
  OpenPanel("Tool Wrappers");
  ASSERT_EQ(loader_->groupsWrappers.size(), 3u);  // "All", Neon, Lines
  GameObject* neon = loader_->groupsWrappers[1].Get();
  GameObject* all = loader_->groupsWrappers[0].Get();
  EXPECT_GT(World(neon).x, World(all).x + World(all).width);
  ASSERT_TRUE(IsTappable(neon));
  Tap(neon);
  RunFrames(2);
  auto* scroll = loader_->ParentWrapper->parent()->GetComponent<ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  GameObject* grid = scroll->content->gameObject();
  EXPECT_EQ(grid->name, "content: Neon");
  ASSERT_TRUE(grid->activeInHierarchy());
  // The no-wrapper cell and the two Neon wrappers are on screen and can be tapped.
  int tappable = 0;
  for (int i = 0; i < grid->childCount(); ++i)
    if (grid->GetChild(i)->activeSelf()) tappable += IsTappable(grid->GetChild(i));
  EXPECT_EQ(tappable, 3);
  Tap(all);
  RunFrames(2);
  EXPECT_EQ(scroll->content->gameObject()->name, "content: All");
  EXPECT_TRUE(all->GetChild(0)->activeSelf());
  EXPECT_FALSE(neon->GetChild(0)->activeSelf());
}

TEST_P(CatalogScene, ColourSwatchTapMovesTheFrame) {
  ASSERT_NO_FATAL_FAILURE(Boot());
  OpenPanel("Tool Colours");
  GameObject* row = loader_->firstCaseColor->gameObject()->parent();
  GameObject* red = row->GetChild(2);
  ASSERT_TRUE(IsTappable(red));
  Tap(red);
  RunFrames(1);
  for (int i = 0; i < row->childCount(); ++i) {
    GameObject* s = row->GetChild(i);
    if (s->GetComponent<CaseObj>()->CaseType == TypeCase::COLOR) {
      EXPECT_EQ(s->GetChild(0)->activeSelf(), s == red) << s->name;
    }
  }
  // Every entry of the row is on screen.
  const Rect panel = World(FindOrFail(std::string(kEditor) + "Tool Colours"));
  for (int i = 0; i < row->childCount(); ++i) {
    const Rect r = World(row->GetChild(i));
    EXPECT_GE(r.y, panel.y) << i;
    EXPECT_LE(r.x + r.width, panel.x + panel.width) << i;
  }
}


// What the render phase saw of the sticker list in each frame drawn.
struct StickerListDrawn {
  float listHeight;
  float lastHeaderTop;   // world y of the last header's top edge
  float lastCellBottom;  // world y of the bottom edge of the last header's last cell
};
std::vector<StickerListDrawn> g_stickerFrames;
Ref<GameObject> g_stickerList;

void CaptureStickerList() {
  GameObject* list = g_stickerList.Get();
  if (!list || !list->activeInHierarchy()) return;
  GameObject* last = list->GetChild(list->childCount() - 1);
  GameObject* grid = last->GetChild(1);
  g_stickerFrames.push_back({list->rectTransform()->rect().height, World(last).yMax(),
                             World(grid->GetChild(grid->childCount() - 1)).yMin()});
}

TEST_P(CatalogScene, TheStickerPanelIsDrawnFirstWithItsFinalLayout) {
  ASSERT_NO_FATAL_FAILURE(Boot());
  g_stickerFrames.clear();
  g_stickerList = loader_->new_ParentGroupsStickers.Get();
  const Engine::PhaseDriver render = Engine::Driver(FramePhase::Render);
  Engine::SetDriver(FramePhase::Render, &CaptureStickerList);
  OpenPanel("Tool Stickers");
  RunFrames(10);
  Engine::SetDriver(FramePhase::Render, render);
  ASSERT_EQ(g_stickerFrames.size(), 12u);
  // The headers "Fun" (7 stickers) and "Stars" (3) in the list, and its settled length; the
  // list starts under the search field and its suggested keys. Every frame drawn, the first one
  // included, shows them.
  const StickerListDrawn settled = GetParam().scene == std::string("Scene_iPhone")
                                       ? StickerListDrawn{1074.6f, -128.88f, -389.68f}
                                       : StickerListDrawn{801.4f, 79.48f, -146.72f};
  for (size_t i = 0; i < g_stickerFrames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const StickerListDrawn& d = g_stickerFrames[i];
    EXPECT_NEAR(d.listHeight, settled.listHeight, 0.01);
    EXPECT_NEAR(d.lastHeaderTop, settled.lastHeaderTop, 0.01);
    EXPECT_NEAR(d.lastCellBottom, settled.lastCellBottom, 0.01);
  }
}

}  // namespace
}  // namespace tailor
