// Catalogue generation and the cell dispatch on a small scene with the child layouts the loader
// relies on, fed from a built-in content folder written by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "support/CatalogFixture.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Main/Manager.h"
#include "Scripts/Editor/TextureMaker.h"
#include "engine/core/AppPaths.h"
#include "engine/core/Config.h"
#include "engine/core/Settings.h"
#include "engine/io/ImageCodec.h"
#include "engine/io/Resources.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingGrid.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace tailor {
namespace {

using namespace catalogtest;

class CatalogGeneration : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dirs_.Enter(ContentDirs::OutputDir("catalog"));
    dir_ = dirs_.dir;
  }
  void TearDown() override {
    dirs_.Leave();
    UiTest::TearDown();
    fs::remove_all(dir_);
  }
  // Writes the content, loads the fixture (`build`) under the layout's scene name and runs until
  // the catalogue is generated.
  Content_Loader* Boot(const ContentSpec& spec, const std::string& sceneName = "Scene_iPhone",
                       void (*build)(Scene&) = BuildFixture) {
    WriteContent(dir_ / "res", spec);
    Resources::SetRoot((dir_ / "res").string());
    LoadScene(build, sceneName);
    loader_ = FindObjectOfType<Content_Loader>(true);
    for (int i = 0; i < 600 && !loader_->loaded(); ++i) RunFrames(1);
    EXPECT_TRUE(loader_->loaded());
    return loader_;
  }
  // Where the native cells stand in the list's order once an ad has filled them (shown), as
  // places among the grid's children: after its two hidden templates.
  static std::vector<int> NativePositions(Content_Loader* cl) {
    std::vector<int> at;
    GameObject* grid = cl->parentCatalogs[0].Get();
    for (int i = 2; i < grid->childCount(); ++i)
      if (grid->GetChild(i)->name == "Native") grid->GetChild(i)->SetActive(true);
    for (int i = 2; i < grid->childCount(); ++i)
      if (grid->GetChild(i)->name == "Native") at.push_back(cl->DesignGrid(0)->PlaceOfCell(grid->GetChild(i)) + 2);
    std::sort(at.begin(), at.end());
    return at;
  }
  ContentDirs dirs_;
  fs::path dir_;
  Content_Loader* loader_ = nullptr;
};

TEST_F(CatalogGeneration, NativeAdCellsGoToTheLayoutsPositions) {
  struct Case {
    const char* scene;
    int shirts;
    std::vector<int> expected;
  };
  const Case cases[] = {{"Scene_iPhone", 10, {3, 9}},
                        {"Scene_iPhone", 16, {3, 9, 15}},
                        {"Scene_iPhone", 2, {}},
                        {"Scene_IPad", 9, {8}},
                        {"Scene_IPad", 22, {8, 16}},
                        {"Scene_IPad", 24, {8, 16, 24}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " with " + std::to_string(c.shirts));
    ContentSpec spec;
    spec.shirts = c.shirts;
    Content_Loader* cl = Boot(spec, c.scene);
    EXPECT_EQ(NativePositions(cl), c.expected);
    TearDown();
    SetUp();
  }
}

TEST_F(CatalogGeneration, TemplateCellsCarryNumbersPreviewsAndAdBadges) {
  Content_Loader* cl = Boot({});
  GameObject* shirts = cl->parentCatalogs[0].Get();
  ASSERT_EQ(shirts->childCount(), 2 + 4 + 1);  // templates, four designs, one native cell at 3
  std::vector<int> numbers;
  for (int i = 2; i < shirts->childCount(); ++i) {
    GameObject* cell = shirts->GetChild(i);
    if (cell->name == "Native") continue;
    auto* co = cell->GetComponent<CaseObj>();
    numbers.push_back(co->NumberCase);
    EXPECT_EQ(co->NumberGroup, 0);
    EXPECT_TRUE(cell->activeSelf());
    EXPECT_NE(cell->GetChild(0)->GetComponent<Image>()->sprite, nullptr);
    const bool ad = co->NumberCase == 1;
    EXPECT_EQ(co->isAds, ad);
    EXPECT_EQ(cell->GetChild(1)->GetChild(0)->activeSelf(), !ad);
    EXPECT_EQ(cell->GetChild(1)->GetChild(1)->activeSelf(), ad);
  }
  EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(cl->parentCatalogs[1]->childCount(), 2 + 3 + 1);
  // The hand-over: the loading window is gone and the main window shown, with no server steps.
  EXPECT_FALSE(cl->loadingWindow->activeSelf());
  EXPECT_TRUE(cl->mainWindow->activeSelf());
  EXPECT_FALSE(Log::Contains("please, wait..."));
  EXPECT_EQ(cl->textLoadProgress->text, "");
}

TEST_F(CatalogGeneration, TextureTabsAreSizedByTheirNamesAndFollowEachOther) {
  ContentSpec spec;
  spec.textureGroups = {"Denim", "Camo", "Плед"};
  Content_Loader* cl = Boot(spec);
  ASSERT_EQ(cl->groupsTextures.size(), 3u);
  RectTransform* a = cl->groupsTextures[0]->rectTransform();
  RectTransform* b = cl->groupsTextures[1]->rectTransform();
  RectTransform* c = cl->groupsTextures[2]->rectTransform();
  EXPECT_FLOAT_EQ(a->rect().width, 100);
  EXPECT_FLOAT_EQ(c->rect().width, 80);  // four letters, whatever their encoding
  EXPECT_FLOAT_EQ(b->anchoredPosition().x, a->anchoredPosition().x + 130);
  EXPECT_FLOAT_EQ(c->anchoredPosition().x, b->anchoredPosition().x + 110);
  EXPECT_EQ(cl->firstCaseGroupTexture.Get(), cl->groupsTextures[0]->GetComponent<CaseObj>());
  EXPECT_EQ(cl->groupsTextures[2]->GetComponent<Text>()->text, "Плед");
}

TEST_F(CatalogGeneration, TextureGroupsAreListedOnceAndTheListShowsTheOpenOne) {
  Content_Loader* cl = Boot({}, "Scene_iPhone", BuildFixtureWithEditor);
  auto tab = [&](int g) { return cl->groupsTextures[g]->GetComponent<CaseObj>(); };
  EXPECT_TRUE(cl->Textures(2).empty());  // not opened yet

  tab(2)->SelectCase(false);
  RecyclingGrid* list = cl->TextureGrid();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(cl->Textures(2), (std::vector<int>{0, 1, 2, 3}));
  ASSERT_EQ(list->count(), 4);
  auto picture = [](GameObject* cell) { return cell->GetChild(0)->GetComponent<Image>()->sprite; };
  // The names carry the numbers: tex10 goes last whatever order the folder gave.
  std::vector<std::string> order;
  for (int i = 0; i < list->count(); ++i) {
    ASSERT_NE(list->CellOf(i), nullptr) << i;
    order.push_back(picture(list->CellOf(i))->name);
    EXPECT_EQ(list->CellOf(i)->name, cl->parentTextures->GetChild(0)->name + std::to_string(i));
    EXPECT_EQ(list->CellOf(i)->GetComponent<CaseObj>()->NumberGroup, 2);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"tex0", "tex1", "tex2", "tex10"}));
  // Opening the group selects its first texture as the paint.
  TextureMaker* maker = FindObjectOfType<TextureMaker>(true);
  const TexturePtr first = picture(list->CellOf(0))->texture;
  EXPECT_EQ(maker->textureSelected, first);
  EXPECT_TRUE(list->CellOf(0)->GetComponent<CaseObj>()->isSelected);
  EXPECT_EQ(cl->MarkedTexture(2), 0);
  EXPECT_TRUE(tab(2)->isSelected);
  EXPECT_TRUE(tab(2)->gameObject()->GetChild(0)->activeSelf());

  tab(0)->SelectCase(false);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(cl->Textures(0), (std::vector<int>{0, 1}));
  for (int i = 0; i < list->count(); ++i) {
    ASSERT_NE(list->CellOf(i), nullptr) << i;
    EXPECT_EQ(list->CellOf(i)->GetComponent<CaseObj>()->NumberGroup, 0);
  }
  EXPECT_FALSE(tab(2)->isSelected);
  EXPECT_FALSE(tab(2)->gameObject()->GetChild(0)->activeSelf());
  EXPECT_TRUE(ColorsMatch(tab(2)->gameObject()->GetComponent<Text>()->color, Color(0.68f, 0.68f, 0.69f, 1)));
  EXPECT_TRUE(ColorsMatch(tab(0)->gameObject()->GetComponent<Text>()->color, Color(0, 0, 0, 1)));

  const int lookups = cl->contentLookups();
  tab(2)->SelectCase(false);
  ASSERT_EQ(list->count(), 4);
  // Not listed again, its cells' pictures kept: only the chosen paint's header is read.
  EXPECT_LE(cl->contentLookups() - lookups, 1);
  EXPECT_EQ(picture(list->CellOf(0))->texture, first);
  EXPECT_EQ(list->CellOf(3)->GetComponent<CaseObj>()->NumberCase, 3);

  // A tap on the selected tab does nothing.
  maker->textureSelected = nullptr;
  tab(2)->SelectCase(false);
  EXPECT_EQ(maker->textureSelected, nullptr);
  // Ad-locked texture 1 carries its badge.
  EXPECT_TRUE(list->CellOf(1)->GetComponent<CaseObj>()->isAds);
  EXPECT_TRUE(list->CellOf(1)->GetChild(1)->activeSelf());
}

TEST_F(CatalogGeneration, StickersBeltsAndWrappersAreGeneratedWithTheirCodes) {
  Content_Loader* cl = Boot({});
  GameObject* groups = cl->new_ParentGroupsStickers.Get();
  ASSERT_EQ(groups->childCount(), 3);  // template, "Fun", the belt placeholder
  EXPECT_EQ(groups->GetChild(1)->name, "Category: Fun");
  EXPECT_EQ(groups->GetChild(2)->name, "null");
  GameObject* funGrid = groups->GetChild(1)->GetChild(1);
  ASSERT_EQ(funGrid->childCount(), 2);
  EXPECT_TRUE(funGrid->GetChild(0)->GetComponent<CaseObj>()->isAds);
  GameObject* beltGrid = cl->mainScrollRectInStickers->gameObject()->parent()->GetChild(2)->GetChild(0);
  ASSERT_EQ(beltGrid->childCount(), 3);  // template and two belts
  auto* belt0 = beltGrid->GetChild(1)->GetComponent<CaseObj>();
  auto* belt1 = beltGrid->GetChild(2)->GetComponent<CaseObj>();
  EXPECT_NE(belt0->beltSprite, nullptr);
  EXPECT_EQ(belt1->beltSprite, nullptr);  // no "temp_1": a plain sticker
  EXPECT_EQ(belt1->NumberGroup, 1);

  // Neon with two wrappers: two codes, twelve pictures, four cells.
  EXPECT_EQ(cl->wrapperCollection.size(), 12u);
  for (const char* code : {"Neon0", "Neon1", "Neon0Front", "Neon1Up Side", "Neon0L Side"})
    EXPECT_NE(cl->GetWrapperSprite(code), nullptr) << code;
  EXPECT_EQ(cl->GetWrapperSprite("Neon1Front")->Width(), 512);
  EXPECT_EQ(cl->GetWrapperSprite("Neon1Up Side")->Height(), 256);
  ASSERT_EQ(cl->AllWrapperContentParent.size(), 2u);
  GameObject* all = cl->AllWrapperContentParent[0].Get();
  GameObject* neon = cl->AllWrapperContentParent[1].Get();
  EXPECT_EQ(all->name, "content: All");
  EXPECT_EQ(neon->name, "content: Neon");
  // Each list: the no-wrapper cell (shown in the groups' lists), then the wrappers.
  const std::vector<std::pair<int, int>> both{{0, 0}, {0, 1}};
  EXPECT_EQ(cl->Wrappers(0), both);
  EXPECT_EQ(cl->Wrappers(1), both);
  EXPECT_EQ(all->GetChild(1)->activeSelf(), cl->ParentWrapper->GetChild(1)->activeSelf());
  EXPECT_TRUE(neon->GetChild(1)->activeSelf());
  ASSERT_TRUE(cl->WrapperGrid(0) && cl->WrapperGrid(1));
  EXPECT_EQ(cl->WrapperGrid(1)->places(), 3);
  EXPECT_EQ(cl->WrapperGrid(0)->places(), 2 + (all->GetChild(1)->activeSelf() ? 1 : 0));
  cl->OpenWrapperGroup(1);
  RunFrames(1);
  ASSERT_NE(cl->WrapperGrid(1)->CellOf(1), nullptr);
  const CaseObj* neon1 = cl->WrapperGrid(1)->CellOf(1)->GetComponent<CaseObj>();
  EXPECT_EQ(neon1->_codeName, "Neon1");
  EXPECT_EQ(neon1->NumberCase, 1);  // its number in the group
  EXPECT_EQ(neon1->CaseType, TypeCase::WRAPPER);
  EXPECT_TRUE(neon1->isAds);
  EXPECT_EQ(cl->groupsWrappers.size(), 2u);  // the scene's "All" tab, then Neon
  EXPECT_EQ(cl->firstCaseGroupWrapper.Get(), cl->groupsWrappers[1]->GetComponent<CaseObj>());
  EXPECT_EQ(cl->groupsWrappers[1]->GetComponent<CaseObj>()->NumberCase, 1);
}

// Face colours of a test wrapper sheet; the front has one colour per quadrant.
constexpr Color32 kLSide{200, 0, 0, 255}, kRSide{0, 200, 0, 255}, kBack{0, 0, 200, 255}, kUp{200, 200, 0, 255},
    kUnused{90, 90, 90, 255}, kFrontBL{255, 128, 0, 255}, kFrontBR{0, 255, 255, 255}, kFrontTL{128, 0, 255, 255},
    kFrontTR{255, 255, 255, 255};

void WriteFacedSheet(const fs::path& path) {
  auto t = Texture::Create(1536, 768);
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1536; ++x) {
      Color32 c = kUnused;
      if (y < 512) {
        if (x < 256) c = kLSide;
        else if (x < 768) c = y < 256 ? (x < 512 ? kFrontBL : kFrontBR) : (x < 512 ? kFrontTL : kFrontTR);
        else if (x < 1024) c = kRSide;
        else c = kBack;
      } else if (x >= 256 && x < 768) {
        c = kUp;
      }
      t->Row(y)[x] = c;
    }
  ASSERT_TRUE(ImageCodec::WritePngFile(*t, path.string()));
}

TEST_F(CatalogGeneration, WrapperCellsShowASmallFrontAndTheSheetIsReadWhenUsed) {
  WriteContent(dir_ / "res", {});
  const fs::path sheetFile = dir_ / "res" / "Wrappers" / "Neon" / "wrapper0.png";
  WriteFacedSheet(sheetFile);
  Resources::SetRoot((dir_ / "res").string());
  LoadScene(BuildFixture, "Scene_iPhone");
  Content_Loader* cl = FindObjectOfType<Content_Loader>(true);
  for (int i = 0; i < 600 && !cl->loaded(); ++i) RunFrames(1);
  ASSERT_TRUE(cl->loaded());

  // Both cells of Neon0 show its front at the fixture's 80-unit picture size, quadrants intact
  // and nothing of the neighbouring faces.
  for (size_t k : {size_t{1}, size_t{0}}) {
    cl->OpenWrapperGroup(static_cast<int>(k));
    RunFrames(1);
    ASSERT_NE(cl->WrapperGrid(k), nullptr);
    GameObject* cell = cl->WrapperGrid(k)->CellOf(0);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->GetComponent<CaseObj>()->_codeName, "Neon0");
    const TexturePtr shown = cell->GetChild(0)->GetComponent<Image>()->sprite->texture;
    ASSERT_EQ(shown->Width(), 80);
    ASSERT_EQ(shown->Height(), 80);
    int wrong = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x) {
        const Color32 want = y < 40 ? (x < 40 ? kFrontBL : kFrontBR) : (x < 40 ? kFrontTL : kFrontTR);
        wrong += shown->GetPixel32(x, y) == want ? 0 : 1;
      }
    EXPECT_EQ(wrong, 0);
  }

  // The full pictures, read on demand: the sheet as stored and the faces cut from it.
  struct Sample {
    int x, y;
    Color32 colour;
  };
  struct PictureCase {
    const char* name;
    int width, height;
    std::vector<Sample> samples;
  };
  const std::vector<PictureCase> pictures = {
      {"Neon0", 1536, 768, {{0, 0, kLSide}, {300, 10, kFrontBL}, {1100, 100, kBack}, {300, 600, kUp}, {1000, 700, kUnused}}},
      {"Neon0Front", 512, 512, {{2, 2, kFrontBL}, {509, 2, kFrontBR}, {2, 509, kFrontTL}, {509, 509, kFrontTR}}},
      {"Neon0Back", 512, 512, {{2, 2, kBack}, {509, 509, kBack}}},
      {"Neon0L Side", 256, 512, {{2, 2, kLSide}, {253, 509, kLSide}}},
      {"Neon0R Side", 256, 512, {{2, 2, kRSide}, {253, 509, kRSide}}},
      {"Neon0Up Side", 512, 256, {{2, 2, kUp}, {509, 253, kUp}}},
  };
  std::vector<TexturePtr> held;
  for (const PictureCase& c : pictures) {
    SCOPED_TRACE(c.name);
    TexturePtr t = cl->GetWrapperSprite(c.name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Width(), c.width);
    EXPECT_EQ(t->Height(), c.height);
    for (const Sample& s : c.samples) EXPECT_EQ(t->GetPixel32(s.x, s.y), s.colour) << s.x << "," << s.y;
    held.push_back(t);
  }
  // The sheet read on demand is the stored picture, every byte of it.
  const DecodeResult stored = ImageCodec::DecodeFile(sheetFile.string());
  ASSERT_TRUE(stored) << stored.error;
  ASSERT_EQ(held[0]->ByteSize(), stored.texture->ByteSize());
  EXPECT_EQ(std::memcmp(held[0]->Data(), stored.texture->Data(), held[0]->ByteSize()), 0);
  // Kept while held; once dropped the catalogue keeps nothing, so the next use reads the file.
  EXPECT_EQ(cl->GetWrapperSprite("Neon0").get(), held[0].get());
  EXPECT_EQ(cl->GetWrapperSprite("Neon0Back").get(), held[2].get());
  held.clear();
  fs::remove(sheetFile);
  EXPECT_EQ(cl->GetWrapperSprite("Neon0Front"), nullptr);
  EXPECT_TRUE(Log::Contains("Wrapper sheet \"Neon0\" cannot be read"));
  EXPECT_NE(cl->GetWrapperSprite("Neon1Front"), nullptr);
  EXPECT_EQ(cl->GetWrapperSprite("Neon2"), nullptr);
  EXPECT_TRUE(Log::Contains("No wrapper picture \"Neon2\""));
}

// A start shows the small front the content ships beside a sheet instead of decoding the sheet;
// a front it cannot use (of another size, not a picture) and content without fronts fall back
// to the sheet's own front, and a sheet the wrapper could not be used with skips the item as
// before, front or not.
TEST_F(CatalogGeneration, WrapperCellsTakeTheShippedSmallFrontOrTheSheets) {
  ContentSpec spec;
  spec.wrapperCounts = {6};
  WriteContent(dir_ / "res", spec);
  const fs::path dir = dir_ / "res" / "Wrappers" / "Neon";
  const int side = Content_Loader::kWrapperFrontSide;
  const Color32 kMarked{255, 0, 255, 255};
  auto writeFront = [&](int n, int size) {
    auto t = Texture::Create(size, size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) t->Row(y)[x] = kMarked;
    ASSERT_TRUE(ImageCodec::WritePngFile(*t, (dir / ("wrapper" + std::to_string(n) + "_front.png")).string()));
  };
  WriteFacedSheet(dir / "wrapper0.png");
  writeFront(0, side);          // used: the cells show it
  WriteFacedSheet(dir / "wrapper1.png");
  writeFront(1, 100);           // another size: the sheet's front
  WriteFacedSheet(dir / "wrapper2.png");  // no front (older content): the sheet's front
  fs::remove(dir / "wrapper3.png");
  writeFront(3, side);          // no sheet: skipped
  WritePng(dir / "wrapper4.png", 1024, 512);
  writeFront(4, side);          // a sheet too small for the faces: skipped
  WriteFacedSheet(dir / "wrapper5.png");
  std::ofstream(dir / "wrapper5_front.png") << "not a picture";  // the sheet's front
  Resources::SetRoot((dir_ / "res").string());
  LoadScene(BuildFixture, "Scene_iPhone");
  Content_Loader* cl = FindObjectOfType<Content_Loader>(true);
  for (int i = 0; i < 600 && !cl->loaded(); ++i) RunFrames(1);
  ASSERT_TRUE(cl->loaded());

  // The picture of the wrapper's cell in list `k`, shown; none when the list does not hold it.
  auto cellPicture = [&](size_t k, const std::string& code) -> TexturePtr {
    cl->OpenWrapperGroup(static_cast<int>(k));
    RunFrames(1);
    const RecyclingGrid* list = cl->WrapperGrid(k);
    for (int i = 0; list && i < list->count(); ++i)
      if (GameObject* cell = list->CellOf(i))
        if (CaseObj* co = cell->GetComponent<CaseObj>(); co && co->_codeName == code)
          return cell->GetChild(0)->GetComponent<Image>()->sprite->texture;
    return nullptr;
  };
  struct Case {
    int n;
    bool shown, fromFront;
  };
  for (const Case& c : {Case{0, true, true}, Case{1, true, false}, Case{2, true, false}, Case{3, false, false},
                        Case{4, false, false}, Case{5, true, false}}) {
    const std::string code = "Neon" + std::to_string(c.n);
    SCOPED_TRACE(code);
    for (size_t grid : {size_t{1}, size_t{0}}) {
      const TexturePtr shown = cellPicture(grid, code);
      ASSERT_EQ(shown != nullptr, c.shown);
      EXPECT_EQ(cl->wrapperCollection.Contains(code), c.shown);
      if (!shown) continue;
      ASSERT_EQ(shown->Width(), 80);
      ASSERT_EQ(shown->Height(), 80);
      int wrong = 0;
      for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
          const Color32 want = c.fromFront ? kMarked
                               : y < 40    ? (x < 40 ? kFrontBL : kFrontBR)
                                           : (x < 40 ? kFrontTL : kFrontTR);
          wrong += shown->GetPixel32(x, y) == want ? 0 : 1;
        }
      EXPECT_EQ(wrong, 0);
    }
  }
  EXPECT_TRUE(Log::Contains("Missing picture \"Wrappers/Neon/wrapper3\": item skipped"));
  EXPECT_TRUE(Log::Contains("Wrapper sheet \"Neon/wrapper4\" is smaller than 1536 x 768: skipped"));
  // The wrapper is used with its sheet, whichever picture its cells show.
  const TexturePtr face = cl->GetWrapperSprite("Neon0Front");
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->GetPixel32(2, 2), kFrontBL);
}

// Sticker lists in a panel the start does not show get their cells and pictures when the panel
// is first shown: the stored pictures, belts with their belt pictures; a missing picture still
// skips its item at start.
TEST_F(CatalogGeneration, StickerPicturesAreReadWhenTheirPanelIsShown) {
  WriteContent(dir_ / "res", {});
  const fs::path fun = dir_ / "res" / "Stickers" / "Fun";
  fs::remove(fun / "sticker0.png");
  WritePng(fun / "sticker1.png", 6, 3, {10, 20, 230, 255});
  Resources::SetRoot((dir_ / "res").string());
  LoadScene(BuildFixture, "Scene_iPhone");
  Content_Loader* cl = FindObjectOfType<Content_Loader>(true);
  GameObject* panel = cl->new_ParentGroupsStickers->parent()->parent();
  panel->SetActive(false);
  for (int i = 0; i < 600 && !cl->loaded(); ++i) RunFrames(1);
  ASSERT_TRUE(cl->loaded());
  EXPECT_TRUE(Log::Contains("Missing picture \"Stickers/Fun/sticker0\": item skipped"));

  // The lists know their stickers; no cell, and no picture read, while nobody can see them.
  RecyclingGrid* funList = cl->StickerGrid(0);
  RecyclingGrid* beltList = cl->StickerGrid(1);
  ASSERT_TRUE(funList && beltList);
  EXPECT_EQ(funList->gameObject(), cl->new_ParentGroupsStickers->GetChild(1)->GetChild(1));
  EXPECT_EQ(beltList->gameObject(), cl->mainScrollRectInStickers->gameObject()->parent()->GetChild(2)->GetChild(0));
  EXPECT_EQ(cl->Stickers(0), (std::vector<int>{1}));
  EXPECT_EQ(cl->Stickers(1), (std::vector<int>{0, 1}));
  EXPECT_EQ(funList->CellOf(0), nullptr);
  EXPECT_EQ(cl->stickerCache().pictures(), 0u);
  auto picture = [](GameObject* cell) { return cell->GetChild(0)->GetComponent<Image>()->sprite; };

  // Shown: the stored picture, pixel for pixel.
  GameObject* beltPanel = beltList->gameObject()->parent();
  beltPanel->SetActive(false);
  panel->SetActive(true);
  RunFrames(1);
  ASSERT_NE(funList->CellOf(0), nullptr);
  const SpritePtr shown = picture(funList->CellOf(0));
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->texture->Width(), 6);
  ASSERT_EQ(shown->texture->Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(shown->texture->GetPixel32(x, y), (Color32{10, 20, 230, 255}));
  EXPECT_EQ(funList->CellOf(0)->GetComponent<CaseObj>()->NumberCase, 1);
  EXPECT_EQ(beltList->CellOf(0), nullptr);  // the belts' own view is still closed
  EXPECT_EQ(cl->stickerCache().pictures(), 1u);

  beltPanel->SetActive(true);
  RunFrames(1);
  ASSERT_TRUE(beltList->CellOf(0) && beltList->CellOf(1));
  auto* belt0 = beltList->CellOf(0)->GetComponent<CaseObj>();
  auto* belt1 = beltList->CellOf(1)->GetComponent<CaseObj>();
  EXPECT_NE(picture(belt0->gameObject()), nullptr);
  EXPECT_NE(picture(belt1->gameObject()), nullptr);
  EXPECT_NE(belt0->beltSprite, nullptr);
  EXPECT_EQ(belt1->beltSprite, nullptr);  // no "temp_1": a plain sticker
  // Shown again, the cells show the pictures read before, not read again.
  panel->SetActive(false);
  panel->SetActive(true);
  RunFrames(1);
  ASSERT_NE(funList->CellOf(0), nullptr);
  ASSERT_NE(picture(funList->CellOf(0)), nullptr);
  EXPECT_EQ(picture(funList->CellOf(0))->texture, shown->texture);
}

TEST_F(CatalogGeneration, WrapperTabsSwitchGridsAndTheNoWrapperCellClearsMarks) {
  Content_Loader* cl = Boot({}, "Scene_iPhone", BuildFixtureWithEditor);
  auto* all = cl->groupsWrappers[0]->GetComponent<CaseObj>();
  auto* neon = cl->groupsWrappers[1]->GetComponent<CaseObj>();
  neon->SelectCase(false);
  EXPECT_TRUE(cl->AllWrapperContentParent[1]->activeSelf());
  EXPECT_FALSE(cl->AllWrapperContentParent[0]->activeSelf());
  auto* scroll = cl->AllWrapperContentParent[1]->parent()->GetComponentInParent<ScrollRect>();
  EXPECT_EQ(scroll->content.Get(), cl->AllWrapperContentParent[1]->rectTransform());
  all->SelectCase(false);
  EXPECT_TRUE(cl->AllWrapperContentParent[0]->activeSelf());
  EXPECT_TRUE(all->isSelected);
  EXPECT_FALSE(neon->isSelected);

  for (auto& g : cl->AllWrapperContentParent)
    for (int i = 0; i < g->childCount(); ++i) g->GetChild(i)->GetComponent<CaseObj>()->isSelected = true;
  cl->AllWrapperContentParent[1]->GetChild(1)->GetComponent<CaseObj>()->SelectCase(false);
  for (auto& g : cl->AllWrapperContentParent)
    for (int i = 0; i < g->childCount(); ++i) EXPECT_FALSE(g->GetChild(i)->GetComponent<CaseObj>()->isSelected);
}

TEST_F(CatalogGeneration, MissingPicturesAreSkippedAndLogged) {
  ContentSpec spec;
  WriteContent(dir_ / "res", spec);
  fs::remove(dir_ / "res" / "Masks" / "1.Shirt" / "mask2" / "preview_img.png");
  fs::remove(dir_ / "res" / "Stickers" / "Fun" / "sticker1.png");
  Resources::SetRoot((dir_ / "res").string());
  LoadScene(BuildFixture, "Scene_iPhone");
  Content_Loader* cl = FindObjectOfType<Content_Loader>(true);
  for (int i = 0; i < 600 && !cl->loaded(); ++i) RunFrames(1);
  ASSERT_TRUE(cl->loaded());
  EXPECT_TRUE(Log::Contains("Missing picture \"Masks/1.Shirt/mask2/preview_img\": item skipped"));
  EXPECT_EQ(cl->parentCatalogs[0]->childCount(), 2 + 3 + 1);
  EXPECT_EQ(cl->new_ParentGroupsStickers->GetChild(1)->GetChild(1)->childCount(), 1);
}

// A folder that ships its list of files is taken at its word: a design it does not list is not
// generated, though its picture lies in the folder.
TEST_F(CatalogGeneration, TheBuiltInFolderIsKnownByItsListWhenItShipsOne) {
  ContentSpec spec;
  WriteContent(dir_ / "res", spec);
  std::ofstream list(dir_ / "res" / (std::string(Content_Loader::kContentIndex) + ".txt"));
  for (const auto& e : fs::recursive_directory_iterator(dir_ / "res"))
    if (e.is_regular_file() && e.path().filename() != "ContentIndex.txt") {
      const std::string name = e.path().lexically_relative(dir_ / "res").generic_string();
      if (name != "Masks/1.Shirt/mask1/preview_img.png") list << name << "\n";
    }
  list.close();
  Resources::SetRoot((dir_ / "res").string());
  LoadScene(BuildFixture, "Scene_iPhone");
  Content_Loader* cl = FindObjectOfType<Content_Loader>(true);
  for (int i = 0; i < 600 && !cl->loaded(); ++i) RunFrames(1);
  ASSERT_TRUE(cl->loaded());
  EXPECT_EQ(cl->Designs(0), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(cl->Designs(1), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(Log::Contains("Missing picture \"Masks/1.Shirt/mask1/preview_img\": item skipped"));
}

TEST_F(CatalogGeneration, ShortPerGroupListsSkipTheGroupsTheyMiss) {
  ContentSpec spec;
  WriteContent(dir_ / "res", spec);
  // One sticker count and no ad lists for textures and wrappers: the description is short.
  std::ifstream in(dir_ / "res" / "Loader.json");
  nlohmann::json j = nlohmann::json::parse(in);
  in.close();
  j["CountStickersInGroup"] = {2};
  j["AdNumberTextures"] = nlohmann::json::array();
  j["AdNumberWrappers"] = nlohmann::json::array();
  std::ofstream(dir_ / "res" / "Loader.json") << j.dump();
  Resources::SetRoot((dir_ / "res").string());
  LoadScene(BuildFixtureWithEditor, "Scene_iPhone");
  Content_Loader* cl = FindObjectOfType<Content_Loader>(true);
  for (int i = 0; i < 600 && !cl->loaded(); ++i) RunFrames(1);
  ASSERT_TRUE(cl->loaded());
  EXPECT_TRUE(Log::Contains("Sticker group 1 has no name or count: skipped"));
  EXPECT_EQ(cl->new_ParentGroupsStickers->GetChild(1)->GetChild(1)->childCount(), 2);
  EXPECT_EQ(cl->wrapperCollection.size(), 12u);
  cl->OpenWrapperGroup(1);
  RunFrames(1);
  ASSERT_TRUE(cl->WrapperGrid(1) && cl->WrapperGrid(1)->CellOf(1));
  EXPECT_FALSE(cl->WrapperGrid(1)->CellOf(1)->GetComponent<CaseObj>()->isAds);
  cl->groupsTextures[0]->GetComponent<CaseObj>()->SelectCase(false);
  EXPECT_EQ(cl->Textures(0).size(), 2u);
}

TEST_F(CatalogGeneration, WithoutTheDescriptionTheLoadingWindowStays) {
  fs::create_directories(dir_ / "empty");
  Resources::SetRoot((dir_ / "empty").string());
  LoadScene(BuildFixture, "Scene_iPhone");
  RunFrames(120);
  Content_Loader* cl = FindObjectOfType<Content_Loader>(true);
  EXPECT_TRUE(Log::Contains("Dont find 'resources' files, plese unhide folder or select type on load 'SERVER'"));
  EXPECT_TRUE(cl->loadingWindow->activeSelf());
  EXPECT_FALSE(cl->loaded());
  // The counter is written once the two server checks have ended, even offline.
  EXPECT_EQ(Settings::GetInt("numberSession"), 1);
}

TEST_F(CatalogGeneration, StartCountersStopAtTheLargestNumber) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    int stored;
    int session, numberSession;  // after one more start
  };
  const Case cases[] = {{1, 2, 2}, {kMax - 1, kMax, kMax}, {kMax, kMax, kMax}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Settings::SetInt("session", c.stored);
    Settings::SetInt("numberSession", c.stored);
    fs::create_directories(dir_ / "empty");
    Resources::SetRoot((dir_ / "empty").string());
    // The main screen counts "session", the loader "numberSession".
    LoadScene(BuildFixtureWithEditor, "Scene_iPhone");
    RunFrames(120);  // as long as the start takes offline (the counter is written at its end)
    EXPECT_EQ(Settings::GetInt("session"), c.session);
    EXPECT_EQ(Settings::GetInt("numberSession"), c.numberSession);
    TearDown();
    SetUp();
  }
}

TEST_F(CatalogGeneration, TheFadeWaitsForTheStoriesWindow) {
  WriteContent(dir_ / "res", {});
  Resources::SetRoot((dir_ / "res").string());
  LoadScene(BuildFixture, "Scene_iPhone");
  Content_Loader* cl = FindObjectOfType<Content_Loader>(true);
  cl->storiesWindow->SetActive(true);
  RunFrames(300);
  EXPECT_FALSE(cl->loaded());
  EXPECT_TRUE(cl->loadingWindow->activeSelf());
  cl->storiesWindow->SetActive(false);
  RunFrames(5);
  EXPECT_TRUE(cl->loaded());
}

TEST(ContentLoaderText, ProgressPatternAndVersionNumbers) {
  const std::pair<float, const char*> progress[] = {{0, "00"}, {7.4f, "07"}, {7.5f, "08"}, {50, "50"}, {99.6f, "100"}, {100, "100"}};
  for (auto [p, text] : progress) EXPECT_EQ(FormatProgress(p), text) << p;
  struct V {
    const char* text;
    std::optional<double> value;
  };
  const V versions[] = {{"1,6", 1.6}, {"2", 2.0}, {" 1,5\n", 1.5}, {"1.6", std::nullopt}, {"", std::nullopt},
                        {"<html>", std::nullopt}, {"1,2,3", std::nullopt}};
  for (const V& v : versions) EXPECT_EQ(ReadVersionNumber(v.text), v.value) << v.text;
}

TEST(ContentLoaderText, DescriptionNeedsEveryKeyWithItsType) {
  const nlohmann::json good = nlohmann::json::parse(R"({
    "isInternetCheck": true, "countTutorialImage": 3, "CountMaskShirt": 2, "CountMaskPants": 1,
    "CountTexturesInGroup": [4, 5], "CountStickersInGroup": [2], "CountWrapperInGroup": [1],
    "GroupTextureNames": ["A", "B"], "GroupStickerNames": ["Belts"], "GroupWrapperNames": ["Neon"],
    "NumberAdMaskShirt": [1], "NumberAdMaskPants": [],
    "AdNumberTextures": [[1], []], "AdNumberStickers": [[0]], "AdNumberWrappers": [[]]})");
  auto parsed = JsonObj::LoadJson(good.dump());
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(parsed->isInternetCheck);
  EXPECT_EQ(parsed->CountTexturesInGroup, (std::vector<int>{4, 5}));
  EXPECT_EQ(parsed->AdNumberTextures[0], (std::vector<int>{1}));
  EXPECT_TRUE(parsed->AdNumberTextures[1].empty());
  for (const char* key : {"CountMaskShirt", "GroupWrapperNames", "AdNumberStickers", "isInternetCheck"}) {
    auto missing = good;
    missing.erase(key);
    std::string err;
    EXPECT_FALSE(JsonObj::LoadJson(missing.dump(), &err)) << key;
    EXPECT_NE(err.find(key), std::string::npos) << err;
  }
  auto wrongType = good;
  wrongType["CountTexturesInGroup"] = nlohmann::json::parse(R"(["4"])");
  EXPECT_FALSE(JsonObj::LoadJson(wrongType.dump()));
  EXPECT_FALSE(JsonObj::LoadJson("{\"isInternetCheck\": tru"));
}

}  // namespace
}  // namespace tailor
