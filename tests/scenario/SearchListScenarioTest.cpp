// The sticker search's results at their cap, in the real editor against a search service of the
// test's own: scrolled to the end (paging on as a user scrolls) and back, every result whose place
// is on screen has a cell there showing its own thumbnail, a thumbnail still on its way when its
// cell was recycled goes to its own result only, the cells alive stay a few screens' worth, the
// decoded thumbnails stay within their budget and the list is exactly as long as its results.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "Scenes/Scenes.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "Scripts/Online/StickersPanel_Manager.h"
#include "engine/core/Config.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/host/Presenter.h"
#include "engine/io/ImageCodec.h"
#include "engine/io/Resources.h"
#include "engine/io/WebRequest.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RecyclingGrid.h"
#include "engine/ui/ScrollRect.h"
#include "support/AppLayouts.h"
#include "support/CatalogFixture.h"
#include "support/NetworkWait.h"
#include "support/SearchFixtureServer.h"
#include "support/TestPlatforms.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;
using namespace uitest;

constexpr int kPageSize = 10;  // as the content server pages
constexpr int kSide = 128;     // a sticker thumbnail's size
const std::string kViews = "Canvas/EditorWindow/ContentPanels/Tool Stickers/Sticker Views/";

// Each result's thumbnail a colour of its own, so that a cell showing another's is seen.
Color32 ColourOf(int n) { return {static_cast<uint8_t>(n & 255), static_cast<uint8_t>(n >> 8), 77, 255}; }
int NumberOf(Color32 c) { return c.b == 77 ? c.r + 256 * c.g : -1; }

std::string Png(Color32 c) {
  auto t = Texture::Create(kSide, kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) t->Row(y)[x] = c;
  const std::vector<uint8_t> bytes = ImageCodec::EncodePng(*t);
  return {bytes.begin(), bytes.end()};
}

Rect World(const GameObject* g) { return g->rectTransform()->WorldRect(); }

class SearchList : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dirs_.Enter(catalogtest::ContentDirs::OutputDir("search-list"));
  }
  void TearDown() override {
    SceneManager::UnloadAll();
    Presenter::Shutdown();
    WebRequest::CloseConnections();
    apptest::RemoveTestPlatforms();
    dirs_.Leave();
    fs::remove_all(dirs_.dir);
    UiTest::TearDown();
  }

  // `pages` full pages for "cap", and one more past the cap that must never be asked.
  void Serve(int pages) {
    for (int p = 1; p <= pages + 1; ++p) {
      std::string body = R"({"results": [)";
      for (int i = 0; i < kPageSize; ++i) {
        const std::string n = std::to_string((p - 1) * kPageSize + i);
        body += std::string(i ? "," : "") + R"({"thumbnail_url": ")" + server_.Base() + "/img/t" + n +
                R"(.png", "uuid": "u)" + n + R"(", "file_url": ")" + server_.Base() + "/img/s" + n +
                R"(.png", "tags": ["cap"]})";
      }
      server_.SetPage("cap", p, {200, body + "]}"});
    }
    for (int n = 0; n < (pages + 1) * kPageSize; ++n) server_.SetFile("t" + std::to_string(n) + ".png", Png(ColourOf(n)));
  }

  void Boot() {
    apptest::InstallTestPlatforms();
    Config::Set("server.api", server_.Base());
    const apptest::Layout& l = apptest::kPhone;
    DeviceInfo::SetScreen(l.width, l.height, static_cast<float>(l.dpi));
    Presenter::Init(l.width, l.height);
    RegisterAppScenes();
    catalogtest::WriteContent(dirs_.dir / "res", catalogtest::ContentSpec{});
    Resources::SetRoot((dirs_.dir / "res").string());
    ASSERT_NE(LoadRegisteredScene(l.scene), nullptr);
    auto* loader = FindObjectOfType<Content_Loader>(true);
    auto* manager = FindObjectOfType<Manager>(true);
    ASSERT_TRUE(loader && manager && manager->tMaker);
    ASSERT_TRUE(RunUntil([&] { return loader->loaded(); }));
    FindOrFail("Canvas/MainWindow")->SetActive(false);
    FindOrFail("Canvas/EditorWindow")->SetActive(true);
    manager->tMaker->_DrawMode(DrawMode::FRONT);
    RunSeconds(0.6);
    Tap("Canvas/EditorWindow/ToolMenu/tool: Stickers");
    panel_ = manager->stickersPanel_Manager.Get();
    ASSERT_TRUE(panel_);
    RunSeconds(0.6);
  }

  // Types `text` into the search field and waits until its first two pages have come.
  void Search(const std::string& text, size_t firstPages) {
    Tap(kViews + "Sticker Search/Search Field");
    ASSERT_TRUE(panel_->inputField->isFocused());
    Input::PushText(text);
    RunFrames(1);
    ASSERT_TRUE(RunUntil([&] {
      return !panel_->isTimerActive && panel_->results().size() == firstPages && !panel_->waitIcon->activeSelf();
    }));
  }

  catalogtest::ContentDirs dirs_;
  test::SearchFixtureServer server_;
  StickersPanel_Manager* panel_ = nullptr;
};

TEST_F(SearchList, AListAtTheCapShowsTheRightPictureEverywhereWithFewCells) {
  constexpr int kPages = StickersPanel_Manager::kMaxPages;
  constexpr int kResults = kPages * kPageSize;
  Serve(kPages);
  // The first line's thumbnails are held until their cells have long gone to other results:
  // longer than a held reply may stall on a busy machine, so the stall and deadline limits are
  // raised for this case (and put back after it).
  struct Limits {
    WebRequestOptions saved = WebRequest::Options();
    Limits() {
      WebRequestOptions o = saved;
      o.stallTimeoutSeconds = o.textureDeadlineSeconds = 3600;
      WebRequest::SetOptions(o);
    }
    ~Limits() { WebRequest::SetOptions(saved); }
  } limits;
  constexpr int kHeld = 5;
  for (int n = 0; n < kHeld; ++n) server_.Hold("t" + std::to_string(n) + ".png");
  ASSERT_NO_FATAL_FAILURE(Boot());
  ASSERT_NO_FATAL_FAILURE(Search("cap", 2 * kPageSize));
  ASSERT_TRUE(RunUntil([&] {
    for (int n = 0; n < kHeld; ++n)
      if (server_.Count("/img/t" + std::to_string(n) + ".png") != 1) return false;
    return true;
  }));
  bool held = true;

  RecyclingGrid* list = panel_->ResultsGrid();
  ASSERT_NE(list, nullptr);
  ScrollRect* sr = list->scroll.Get();
  ASSERT_TRUE(sr);
  GameObject* grid = list->gameObject();
  auto* layout = grid->GetComponent<GridLayoutGroup>();
  const int columns = layout->constraintCount;
  const Rect view = World(sr->viewport ? sr->viewport->gameObject() : sr->gameObject());

  // Paged as a user pages: the list pulled up past its end, as often as it grows, until the
  // pages stop.
  for (int k = 0; k < 2 * kPages && static_cast<int>(panel_->results().size()) < kResults; ++k) {
    const size_t before = panel_->results().size();
    sr->SetVerticalNormalizedPosition(0);
    RunFrames(1);
    DragObject(sr->gameObject(), {0, 300}, 4);
    ASSERT_TRUE(RunUntil([&] { return panel_->results().size() > before; })) << "no page after " << before;
    ASSERT_TRUE(RunUntil([&] { return !panel_->waitIcon->activeSelf(); }));
  }
  sr->SetVerticalNormalizedPosition(0);
  RunSeconds(0.5);
  ASSERT_EQ(static_cast<int>(panel_->results().size()), kResults);
  ASSERT_EQ(list->count(), kResults);
  EXPECT_EQ(server_.Count("/api/search/cap/?page=" + std::to_string(kPages + 1)), 0) << "a page past the cap was asked";

  // The extent: every line of the results, with the grid's padding and spacing.
  const int lines = (list->places() + columns - 1) / columns;
  const float expected = lines * (layout->cellSize.y + layout->spacing.y) + layout->padding.vertical();
  EXPECT_NEAR(grid->rectTransform()->rect().height, expected, 1);

  const float scale = grid->rectTransform()->lossyScale().y;
  const float stepY = (layout->cellSize.y + layout->spacing.y) * scale;
  const int mostLive = columns * (static_cast<int>(std::ceil(view.height * (1 + 2 * list->margin) / stepY)) + 2);
  // The results whose places are on screen now.
  auto onScreen = [&] {
    std::vector<int> out;
    const Rect g = World(grid);
    const auto geo = layout->GeometryFor(list->places(), grid->rectTransform()->rect());
    for (int item = 0; item < kResults; ++item) {
      const float top = g.y + g.height - geo.Corner(list->PlaceOf(item)).y * scale;
      if (top - layout->cellSize.y * scale >= view.y + view.height || top <= view.y) continue;
      out.push_back(item);
    }
    return out;
  };
  auto shown = [&](int item) -> TexturePtr {
    GameObject* cell = list->CellOf(item);
    GameObject* holder = cell ? cell->GetChild(0) : nullptr;
    return holder && holder->activeSelf() ? holder->GetComponent<RawImage>()->texture : nullptr;
  };
  auto check = [&](const char* where) {
    SCOPED_TRACE(where);
    const std::vector<int> items = onScreen();
    ASSERT_FALSE(items.empty());
    // Each thumbnail arrives in its time (the held one excepted).
    ASSERT_TRUE(RunUntil([&] {
      for (int item : items)
        if ((!held || item >= kHeld) && !shown(item)) return false;
      return true;
    })) << "a result on screen shows no thumbnail";
    // No cell, on screen or kept near it, shows another result's picture.
    for (int item = 0; item < kResults; ++item)
      if (const TexturePtr t = shown(item)) {
        ASSERT_EQ(NumberOf(t->Row(0)[0]), item) << "result " << item << "'s cell shows another picture";
      }
    const Rect g = World(grid);
    const auto geo = layout->GeometryFor(list->places(), grid->rectTransform()->rect());
    for (int item : items) {
      GameObject* cell = list->CellOf(item);
      ASSERT_NE(cell, nullptr) << "result " << item << " is on screen without a cell";
      ASSERT_TRUE(cell->activeInHierarchy());
      const Vector2 corner = geo.Corner(list->PlaceOf(item));
      const Rect r = World(cell);
      EXPECT_NEAR(r.x, g.x + corner.x * scale, 1) << item;
      EXPECT_NEAR(r.y + r.height, g.y + g.height - corner.y * scale, 1) << item;
      EXPECT_EQ(cell->name, "Result " + std::to_string(item));
      EXPECT_EQ(cell->GetComponent<CaseObj>()->_urlBigImage, server_.Base() + "/img/s" + std::to_string(item) + ".png");
      if (const TexturePtr t = shown(item)) {
        ASSERT_EQ(NumberOf(t->Row(0)[0]), item) << "result " << item << "'s cell shows another picture";
      }
    }
    EXPECT_LE(list->liveCells(), mostLive);
    EXPECT_LT(list->liveCells(), 100);  // a few screens, never the list
    EXPECT_LE(list->liveCells() + list->waitingCells(), mostLive + columns);
    EXPECT_LE(panel_->thumbnails().cache().bytes(), panel_->thumbnails().cache().budget());
  };

  // The held thumbnails arrive now, long after their cells went to other results.
  check("at the end");
  EXPECT_EQ(list->CellOf(0), nullptr);
  for (int n = 0; n < kHeld; ++n) server_.Release("t" + std::to_string(n) + ".png");
  ASSERT_TRUE(RunUntil([&] {
    for (int n = 0; n < kHeld; ++n)
      if (!panel_->thumbnails().cache().Holds(server_.Base() + "/img/t" + std::to_string(n) + ".png")) return false;
    return true;
  }));
  held = false;
  RunFrames(2);
  check("the held thumbnails arrived");

  // A screen and a half a step, up to the top and back down.
  const float content = grid->rectTransform()->rect().height * scale;
  const int steps = static_cast<int>(std::ceil((content - view.height) / (view.height * 1.5f)));
  for (int k = steps; k >= 0 && !HasFatalFailure(); --k) {
    sr->SetVerticalNormalizedPosition(1 - static_cast<float>(k) / static_cast<float>(steps));
    RunFrames(1);
    check("up");
  }
  for (int n = 0; n < kHeld; ++n) {
    ASSERT_TRUE(shown(n)) << "result " << n << " shows its own thumbnail once back at the top";
  }
  for (int k = 0; k <= steps && !HasFatalFailure(); ++k) {
    sr->SetVerticalNormalizedPosition(1 - static_cast<float>(k) / static_cast<float>(steps));
    RunFrames(1);
    check("down");
  }
  // The whole list's pictures do not fit the decoded budget; what left it came back from the
  // kept files, each downloaded once.
  EXPECT_LT(panel_->thumbnails().cache().pictures(), static_cast<size_t>(kResults));
  EXPECT_LE(panel_->thumbnails().fileBytes(), panel_->thumbnails().fileBudget());
  EXPECT_EQ(panel_->thumbnails().downloads(), kResults);
  for (int n = 0; n < kResults; n += 37) EXPECT_EQ(server_.Count("/img/t" + std::to_string(n) + ".png"), 1) << n;
  EXPECT_EQ(server_.Count("/api/search/cap/?page=" + std::to_string(kPages + 1)), 0);
}

// A page that arrives while a tapped result's full picture is on its way takes neither the cell
// nor its download from it: the tap places that result's sticker.
TEST_F(SearchList, ATapOnAResultWhileTheNextPageArrivesPlacesItsSticker) {
  Serve(5);
  server_.SetFile("s3.png", Png(ColourOf(3)));
  server_.Hold("s3.png");
  ASSERT_NO_FATAL_FAILURE(Boot());
  ASSERT_NO_FATAL_FAILURE(Search("cap", 2 * kPageSize));
  TextureMaker* maker = FindObjectOfType<TextureMaker>(true);
  ASSERT_NE(maker, nullptr);
  const size_t before = maker->AllStickersObject.size();
  RecyclingGrid* list = panel_->ResultsGrid();
  GameObject* cell = list->CellOf(3);
  ASSERT_TRUE(cell && IsTappable(cell));
  Tap(cell);
  ASSERT_TRUE(RunUntil([&] { return server_.Count("/img/s3.png") == 1; }));
  // The next page, as the list's end would ask for it, comes while the picture is held.
  panel_->StartCoroutine(panel_->GetSearchContentCoroutine(false));
  ASSERT_TRUE(RunUntil([&] { return panel_->results().size() == 3 * kPageSize; }));
  RunFrames(2);
  EXPECT_EQ(list->CellOf(3), cell);
  server_.Release("s3.png");
  ASSERT_TRUE(RunUntil([&] { return maker->AllStickersObject.size() == before + 1; })) << "the tap placed no sticker";
  EXPECT_EQ(server_.Count("/img/s3.png"), 1);
}

// A thumbnail that cannot be had is named in the log once and not asked for again as its result
// scrolls out of view and back.
TEST_F(SearchList, AFailedThumbnailIsNamedOnceAndNotAskedAgain) {
  Serve(5);
  server_.SetFile("t1.png", "these bytes are no picture");
  ASSERT_NO_FATAL_FAILURE(Boot());
  Log::Clear();
  ASSERT_NO_FATAL_FAILURE(Search("cap", 2 * kPageSize));
  RecyclingGrid* list = panel_->ResultsGrid();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(RunUntil([&] { return list->CellOf(0) && list->CellOf(0)->GetChild(0)->activeSelf(); }));
  ASSERT_TRUE(RunUntil([&] { return panel_->thumbnails().Failed(server_.Base() + "/img/t1.png"); }));
  ScrollRect* sr = list->scroll.Get();
  for (int round = 0; round < 3; ++round) {
    sr->SetVerticalNormalizedPosition(0);
    ASSERT_TRUE(RunUntil([&] { return list->CellOf(1) == nullptr; }));
    sr->SetVerticalNormalizedPosition(1);
    ASSERT_TRUE(RunUntil([&] { return list->CellOf(1) != nullptr && WebRequest::ActiveCount() == 0; }));
    RunFrames(5);
    EXPECT_FALSE(list->CellOf(1)->GetChild(0)->activeSelf()) << "a failed thumbnail stays hidden";
    EXPECT_TRUE(list->CellOf(1)->activeInHierarchy()) << "its result stays in the list";
  }
  EXPECT_EQ(server_.Count("/img/t1.png"), 1);
  EXPECT_EQ(Log::Count("/img/t1.png\" did not load"), 1u);
}

}  // namespace
}  // namespace tailor
