/*
 * Gives catalogue tests a clean data folder, generated content and a hand-built scene for
 * Content_Loader to work on. A test enters its ContentDirs, writes a ContentSpec to disk with
 * WriteContent, and can turn that folder into bundle entries with BundleEntries. The scene
 * builders then create the object tree, fill in the loader's references, wire the cells and only
 * at the end activate "Main". Names, child order and the active state of the objects are part of
 * the fixture, because the loader relies on these layouts.
 */
#pragma once
// A small scene with the content loader's references in the child layouts it relies on (and,
// for the tests that tap through to them, the main screen and the editor beside it), and content
// written in the two forms the loader reads: a built-in folder and a bundle's entries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/CellWiring.h"
#include "support/UiTestKit.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Main/Manager.h"
#include "Scripts/Editor/EditSession.h"
#include "Scripts/Editor/TextureMaker.h"
#include "engine/core/AppPaths.h"
#include "engine/core/Config.h"
#include "engine/core/Settings.h"
#include "engine/io/Resources.h"
#include "engine/io/ImageCodec.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace tailor::catalogtest {

namespace fs = std::filesystem;
using namespace uitest;

// A test's own folder for the data the app writes and the content it reads, with a clean,
// offline configuration; Leave puts the folders and the configuration back.
struct ContentDirs {
  fs::path dir;
  // Whatever an earlier run left in the folder is deleted first. Settings are reloaded only after
  // the data folder has changed, and "offline" is set after the reset, which would otherwise drop
  // it.
  void Enter(const fs::path& where) {
    dir = where;
    fs::remove_all(dir);
    AppPaths::SetDataDir((dir / "data").string());
    Settings::Reload();
    Config::Reset();
    Config::Set("offline", "true");
  }
  // The files stay on disk for a look after the test; it is Enter that clears a folder.
  void Leave() {
    Resources::SetRoot("");
    AppPaths::SetDataDir("");
    Settings::Reload();
    Config::Reset();
  }
  // The process id keeps test processes running side by side from deleting each other's folder in
  // Enter.
  static fs::path OutputDir(const std::string& tag) {
    return fs::path(TAILOR_TEST_OUTPUT_DIR) / (tag + "-" + std::to_string(::getpid()));
  }
};

inline void WritePng(const fs::path& path, int w, int h, Color32 c = {200, 40, 40, 255}) {
  fs::create_directories(path.parent_path());
  auto t = Texture::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->Row(y)[x] = c;
  // A failed ASSERT returns from this helper only. The caller goes on, with the test already
  // marked as failed.
  ASSERT_TRUE(ImageCodec::WritePngFile(*t, path.string()));
}

struct ContentSpec {
  // The group lists run in parallel: entry g of textureFiles, stickerCounts and wrapperCounts
  // belongs to name g of its kind. WriteContent indexes them by the number of names without a
  // check, so a test that adds a group name must add the matching entry too.
  int shirts = 4, pants = 3;
  std::vector<std::string> textureGroups{"Denim", "Plaid", "Knit"};
  // The third group is out of order and has a two-digit number on purpose: sorted as text it gives
  // tex0, tex1, tex10, tex2, sorted by number tex0, tex1, tex2, tex10.
  std::vector<std::vector<std::string>> textureFiles{{"tex0", "tex1"}, {"tex0"}, {"tex10", "tex2", "tex0", "tex1"}};
  std::vector<std::string> stickerGroups{"Fun", "Belts"};
  std::vector<int> stickerCounts{2, 2};
  std::vector<std::string> wrapperGroups{"Neon"};
  std::vector<int> wrapperCounts{2};
  bool beltPictures = true;
  bool internetCheck = false;
};

// A built-in content folder in the form the loader reads.
inline void WriteContent(const fs::path& root, const ContentSpec& s) {
  nlohmann::json j;
  j["isInternetCheck"] = s.internetCheck;
  j["countTutorialImage"] = 0;
  j["CountMaskShirt"] = s.shirts;
  j["CountMaskPants"] = s.pants;
  // The counts come from the file lists, so the JSON and the pictures on disk agree; the default
  // spec gives 2, 1, 4.
  std::vector<int> texCounts;
  for (auto& f : s.textureFiles) texCounts.push_back(static_cast<int>(f.size()));
  j["CountTexturesInGroup"] = texCounts;
  j["CountStickersInGroup"] = s.stickerCounts;
  j["CountWrapperInGroup"] = s.wrapperCounts;
  j["GroupTextureNames"] = s.textureGroups;
  j["GroupStickerNames"] = s.stickerGroups;
  j["GroupWrapperNames"] = s.wrapperGroups;
  j["NumberAdMaskShirt"] = std::vector<int>{1};
  j["NumberAdMaskPants"] = std::vector<int>{};
  // One inner list per group, each holding the single number 1: the braces make an element, not a
  // size. Three groups give [[1],[1],[1]].
  j["AdNumberTextures"] = std::vector<std::vector<int>>(s.textureGroups.size(), std::vector<int>{1});
  j["AdNumberStickers"] = std::vector<std::vector<int>>(s.stickerGroups.size(), std::vector<int>{0});
  j["AdNumberWrappers"] = std::vector<std::vector<int>>(s.wrapperGroups.size(), std::vector<int>{1});
  // The folder must exist before the stream opens, since ofstream creates no folders and would
  // fail silently. The temporary stream closes at the end of its statement, so the JSON is
  // complete on disk from there on.
  fs::create_directories(root);
  std::ofstream(root / "Loader.json") << j.dump();
  const char* kinds[2] = {"1.Shirt", "2.Pants"};
  for (int c = 0; c < 2; ++c)
    for (int n = 0; n < (c == 0 ? s.shirts : s.pants); ++n)
      WritePng(root / "Masks" / kinds[c] / ("mask" + std::to_string(n)) / "preview_img.png", 4, 4);
  for (size_t g = 0; g < s.textureGroups.size(); ++g)
    for (auto& f : s.textureFiles[g]) WritePng(root / "Textures" / s.textureGroups[g] / (f + ".png"), 4, 4);
  for (size_t g = 0; g < s.stickerGroups.size(); ++g)
    for (int n = 0; n < s.stickerCounts[g]; ++n) {
      WritePng(root / "Stickers" / s.stickerGroups[g] / ("sticker" + std::to_string(n) + ".png"), 4, 4);
      // Only sticker 0 of "Belts" gets a second picture, temp_0.png; with the default two belts,
      // sticker 1 goes without. Clearing beltPictures leaves out both.
      if (s.stickerGroups[g] == "Belts" && s.beltPictures && n == 0)
        WritePng(root / "Stickers" / "Belts" / ("temp_" + std::to_string(n) + ".png"), 4, 4);
    }
  for (size_t g = 0; g < s.wrapperGroups.size(); ++g)
    for (int n = 0; n < s.wrapperCounts[g]; ++n)
      WritePng(root / "Wrappers" / s.wrapperGroups[g] / ("wrapper" + std::to_string(n) + ".png"), 1536, 768);
}

// Builds a cell that is hidden on return, ready to serve as a template. "Picture" is the first
// child and the hidden "Badge" the second; without a badge the second place is free for the
// caller, as the mask cells use it.
inline GameObject* Cell(const std::string& name, GameObject* parent, TypeCase type, bool badge = true) {
  GameObject* cell = MakeRect(name, parent, {100, 100});
  cell->AddComponent<Image>();
  auto* co = cell->AddComponent<CaseObj>();
  co->CaseType = type;
  MakeRect("Picture", cell, {80, 80})->AddComponent<Image>();
  if (badge) MakeRect("Badge", cell, {20, 20})->SetActive(false);
  cell->SetActive(false);
  return cell;
}

// Unlike Cell, this returns an active tab, so callers that want a template hide it themselves.
inline GameObject* Tab(const std::string& name, GameObject* parent, TypeCase type) {
  GameObject* tab = MakeRect(name, parent, {100, 60});
  tab->AddComponent<Text>()->text = "?";
  tab->AddComponent<CaseObj>()->CaseType = type;
  MakeRect("Indicator", tab, {100, 6})->AddComponent<Image>();
  return tab;
}

// The loader on the object "Main", still inactive, with its scene references in the child
// layouts it relies on and the main window it hands over to.
inline Content_Loader* BuildLoader() {
  GameObject* canvas = MakeCanvas();
  GameObject* main = GameObject::Create("Main", nullptr, false);
  Content_Loader* cl = main->AddComponent<Content_Loader>();
  GameObject* loading = MakeRect("LoadingWindow", canvas, {1080, 1920});
  GameObject* mainWindow = MakeRect("MainWindow", canvas, {1080, 1920});
  mainWindow->SetActive(false);
  cl->mainWindow = mainWindow;
  cl->loadingWindow = loading;
  Text* progress = MakeRect("ProgressText", loading, {300, 80})->AddComponent<Text>();
  progress->gameObject()->SetActive(false);
  cl->textLoadProgress = progress;
  cl->bounceLoadProgress = MakeRect("Bounce", loading, {40, 40});
  cl->sliderLoadProgress = MakeRect("Bar", loading, {40, 250})->AddComponent<Image>();
  GameObject* version = MakeRect("VersionWindow", canvas, {800, 600});
  // The card's children stand in the order icon, title, text; add new ones at the end so that
  // these keep their places.
  GameObject* card = MakeRect("Card", version, {800, 600});
  MakeRect("Icon", card, {10, 10});
  MakeRect("Title", card, {10, 10});
  MakeRect("Text", card, {10, 10})->AddComponent<Text>()->text = "A new version is available";
  version->SetActive(false);
  cl->versionCheckerWindow = version;
  cl->storiesWindow = MakeRect("StoriesWindow", canvas, {10, 10});
  cl->storiesWindow->SetActive(false);

  // Index 0 is shirts and 1 is pants, the same order in which WriteContent numbers the mask
  // folders.
  for (int c = 0; c < 2; ++c) {
    GameObject* grid = MakeRect(c == 0 ? "Shirts" : "Pants", mainWindow, {1000, 1000});
    GameObject* cell = Cell("Template", grid, TypeCase::MASK, false);
    // Mask cells carry a "Badges" group with two variants in place of the plain badge: "Normal" is
    // on and "Ad" is off at the start.
    GameObject* badges = MakeRect("Badges", cell, {20, 20});
    MakeRect("Normal", badges, {20, 20});
    MakeRect("Ad", badges, {20, 20})->SetActive(false);
    MakeRect("Native", grid, {100, 100})->SetActive(false);
    cl->parentCatalogs[c] = grid;
  }
  GameObject* editor = MakeRect("Editor", canvas, {1080, 1920});
  GameObject* tabs = MakeRect("TextureTabs", editor, {1000, 60});
  Tab("Tab", tabs, TypeCase::GROUP_TEXTURE)->SetActive(false);
  cl->parentGroupsTextures = tabs;
  GameObject* textures = MakeRect("Textures", editor, {1000, 100});
  Cell("Texture", textures, TypeCase::TEXTURE)->AddComponent<Animator>();
  MakeRect("Holder", textures, {10, 10})->SetActive(false);
  // This is a cell to be tapped and not a template, so it is switched on again after Cell has
  // hidden it.
  Cell("button: Load texture", textures, TypeCase::UPLOAD_TEXTURE)->SetActive(true);
  cl->parentTextures = textures;

  GameObject* stickerPanel = MakeRect("StickerPanel", editor, {1000, 600});
  GameObject* scroll = MakeRect("Scroll", stickerPanel, {1000, 600});
  cl->mainScrollRectInStickers = scroll->AddComponent<ScrollRect>();
  GameObject* groups = MakeRect("Groups", scroll, {1000, 600});
  // The header is the hidden pattern of one sticker group, a title above its own grid.
  GameObject* header = MakeRect("Header", groups, {1000, 200});
  MakeRect("Title", header, {1000, 40})->AddComponent<Text>();
  MakeRect("Grid", header, {1000, 160});
  header->SetActive(false);
  cl->new_ParentGroupsStickers = groups;
  // The sticker template is parked under a hidden parent of its own, outside the scrolled groups.
  GameObject* stickerTemplates = MakeRect("StickerTemplates", stickerPanel, {10, 10});
  Cell("Sticker", stickerTemplates, TypeCase::STICKER);
  stickerTemplates->SetActive(false);
  cl->new_ParentSticker = stickerTemplates;
  // No loader field is set to the belt panel or its grid here, so keep their names and places
  // under StickerPanel.
  GameObject* beltPanel = MakeRect("BeltPanel", stickerPanel, {1000, 600});
  GameObject* beltGrid = MakeRect("BeltGrid", beltPanel, {1000, 600});
  Cell("Belt", beltGrid, TypeCase::STICKER);
  // Entry 0 is the stickers tab and entry 1 the belts tab; both are real tabs and stay active.
  for (int i = 0; i < 2; ++i)
    cl->groupsStickers.emplace_back(Tab(i == 0 ? "Stickers" : "Belts", stickerPanel, TypeCase::GROUP_STICKER));

  GameObject* wrapperTabs = MakeRect("WrapperTabs", editor, {1000, 60});
  Tab("Tab", wrapperTabs, TypeCase::GROUP_WRAPPER)->SetActive(false);
  cl->ParentGroupsWrapper = wrapperTabs;
  GameObject* allTab = Tab("All", editor, TypeCase::GROUP_ALL_WRAPPERS);
  // The "All" tab is the first entry of the list before any wrapper group is loaded.
  cl->groupsWrappers.emplace_back(allTab);
  // The grid sits two levels below the ScrollRect, with the viewport between them; only the grid
  // is handed to the loader.
  GameObject* wrapperScroll = MakeRect("WrapperScroll", editor, {1000, 400});
  wrapperScroll->AddComponent<ScrollRect>();
  GameObject* viewport = MakeRect("Viewport", wrapperScroll, {1000, 400});
  GameObject* wrapperGrid = MakeRect("WrapperGrid", viewport, {1000, 400});
  Cell("Wrapper", wrapperGrid, TypeCase::WRAPPER)->AddComponent<Animator>();
  Cell("No wrapper", wrapperGrid, TypeCase::UNSELECT_ALL_WRAPPER, false);
  wrapperGrid->SetActive(false);
  cl->ParentWrapper = wrapperGrid;
  return cl;
}

// The loader's scene: the loader alone, as the loading and the generation need it; its tabs do
// what the catalogue's rows of the cell table say.
inline void BuildFixture(Scene&) {
  Content_Loader* cl = BuildLoader();
  // Wiring comes before activation, so that the components wake up with all their references in
  // place.
  test::WireCells(cl->gameObject(), {.loader = cl});
  cl->gameObject()->SetActive(true);
}

// The loader's scene with the main screen and the editor beside the loader on "Main", as the app
// has them, for the tests whose taps reach the editor (the no-wrapper cell, texture cells) or
// whose new-version window's buttons are Manager's.
inline void BuildFixtureWithEditor(Scene&) {
  Content_Loader* cl = BuildLoader();
  GameObject* main = cl->gameObject();
  // Manager, maker and session share one object with the loader and refer to each other. All links
  // are set while "Main" is still inactive, and a new component here needs its links before
  // SetActive as well.
  Manager* manager = main->AddComponent<Manager>();
  manager->mainWindow = cl->mainWindow;
  TextureMaker* maker = main->AddComponent<TextureMaker>();
  EditSession* session = main->AddComponent<EditSession>();
  manager->cLoader = cl;
  manager->tMaker = maker;
  manager->session = session;
  maker->cLoader = cl;
  maker->session = session;
  test::WireCells(main, {.manager = manager, .loader = cl, .maker = maker});
  main->SetActive(true);
}

// The built-in folder's files under the names a content bundle gives them.
inline std::vector<std::pair<std::string, std::string>> BundleEntries(const fs::path& builtIn) {
  std::vector<std::pair<std::string, std::string>> out;
  // The iterator promises no order, so tests must not count on the order of the entries.
  for (const auto& e : fs::recursive_directory_iterator(builtIn)) {
    if (!e.is_regular_file()) continue;
    std::string rel = fs::relative(e.path(), builtIn).generic_string();
    const auto slash = rel.find('/');
    // Only the first folder is put in lower case: "Masks/1.Shirt/mask0/preview_img.png" becomes
    // "assets/resources/masks/1.Shirt/mask0/preview_img.png". Loader.json has no folder and keeps
    // its name. The cast to unsigned char is needed because tolower is undefined for negative
    // values.
    if (slash != std::string::npos)
      for (size_t i = 0; i < slash; ++i) rel[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(rel[i])));
    // Binary mode keeps the PNG bytes unchanged where text mode would translate line ends.
    std::ifstream in(e.path(), std::ios::binary);
    out.emplace_back("assets/resources/" + rel, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  return out;
}

}  // namespace tailor::catalogtest
