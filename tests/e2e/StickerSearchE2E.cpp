// The sticker search in the real editor against a server of this test's own replies: what is
// asked (each page once, the key as one segment), what is shown (cells, the no-results notice,
// thumbnails), the suggested keys, and a result's full picture placed as a sticker.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "NetFixtures.h"
#include "Scenes/Scenes.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "Scripts/Online/StickersPanel_Manager.h"
#include "engine/core/Config.h"
#include "engine/core/Input.h"
#include "engine/io/ImageCodec.h"
#include "engine/io/Resources.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RecyclingGrid.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toast.h"
#include "support/CatalogFixture.h"
#include "support/NetworkWait.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;
using namespace uitest;
using nettest::FaultServer;

const std::string kPanel = "Canvas/EditorWindow/ContentPanels/Tool Stickers/";
const std::string kViews = kPanel + "Sticker Views/";
const std::string kScroll = kViews + "Stickers Scroll/";

std::string Png(int w, int h, Color32 c) {
  Texture t(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t.SetPixel32(x, y, c);
  const auto png = ImageCodec::EncodePng(t);
  return std::string(png.begin(), png.end());
}

// Replies by request target; every target asked is kept in order. A target missing from the
// table answers 404. "/img/slow.png" is held until `release` is set.
class FixtureServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
  };
  FixtureServer()
      : server_([this](int fd, const std::string& request, const std::atomic<bool>& stopping) {
          Answer(fd, request, stopping);
        }) {}
  void Set(const std::string& target, Reply r) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[target] = std::move(r);
  }
  std::vector<std::string> Asked(const std::string& prefix) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const auto& t : asked_)
      if (t.rfind(prefix, 0) == 0) out.push_back(t);
    return out;
  }
  std::string Url(const std::string& path = "") const { return server_.Url(path); }
  std::atomic<bool> release{false};

 private:
  void Answer(int fd, const std::string& request, const std::atomic<bool>& stopping) {
    const size_t a = request.find(' '), b = request.find(' ', a + 1);
    const std::string target = a == std::string::npos || b == std::string::npos ? "" : request.substr(a + 1, b - a - 1);
    Reply r{404, "Not Found"};
    {
      std::lock_guard<std::mutex> lock(mutex_);
      asked_.push_back(target);
      if (auto it = replies_.find(target); it != replies_.end()) r = it->second;
    }
    if (target == "/img/slow.png")
      for (int i = 0; i < 2000 && !release && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    FaultServer::Send(fd, "HTTP/1.1 " + std::to_string(r.status) + (r.status == 200 ? " OK" : " Error") +
                              "\r\nContent-Length: " + std::to_string(r.body.size()) +
                              "\r\nConnection: close\r\n\r\n" + r.body);
  }
  mutable std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::vector<std::string> asked_;
  FaultServer server_;
};

class Online final : public Reachability {
 public:
  NetworkReachability Current() override { return NetworkReachability::ReachableViaLocalAreaNetwork; }
};

class StickerSearch : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dirs_.Enter(catalogtest::ContentDirs::OutputDir("sticker-search"));
    entered_ = true;
    server_ = std::make_unique<FixtureServer>();
    Serve();
    Config::Set("server.resources", server_->Url());
    Config::Set("server.api", server_->Url());
    const fs::path sample = fs::path(TAILOR_BINARY_DIR) / "Resources";
    ASSERT_TRUE(fs::is_directory(sample)) << sample;
    Resources::SetRoot(sample.string());
    RegisterAppScenes();
    ASSERT_NE(LoadRegisteredScene("Scene_iPhone"), nullptr);
    loader_ = FindObjectOfType<Content_Loader>(true);
    manager_ = FindObjectOfType<Manager>(true);
    ASSERT_TRUE(loader_ && manager_ && manager_->tMaker);
    tm_ = manager_->tMaker.Get();
    Reachability::SetInstance(std::make_unique<Online>());
    ASSERT_TRUE(RunUntil([this] { return loader_->loaded(); }));
    FindOrFail("Canvas/MainWindow")->SetActive(false);
    FindOrFail("Canvas/EditorWindow")->SetActive(true);
    tm_->_DrawMode(DrawMode::FRONT);
    RunSeconds(0.6);
    Tap("Canvas/EditorWindow/ToolMenu/tool: Stickers");
    panel_ = manager_->stickersPanel_Manager.Get();
    ASSERT_TRUE(panel_);
    ASSERT_TRUE(RunUntil([this] { return panel_->keysContaner->childCount() == 4; }));
  }
  void TearDown() override {
    Reachability::SetInstance(nullptr);
    SceneManager::UnloadAll();
    WebRequest::CloseConnections();
    server_.reset();
    if (entered_) {
      dirs_.Leave();
      fs::remove_all(dirs_.dir);
    }
    UiTest::TearDown();
  }

  static std::string Record(const std::string& base, const std::string& thumb, const std::string& full) {
    return R"({"uuid": "u", "tags": ["t"], "thumbnail_url": ")" + base + thumb + R"(", "file_url": ")" + base + full +
           R"("})";
  }
  std::string Page(const std::vector<std::pair<std::string, std::string>>& records) const {
    std::string s = R"({"results": [)";
    for (size_t i = 0; i < records.size(); ++i)
      s += (i ? "," : "") + Record(server_->Url(), records[i].first, records[i].second);
    return s + "]}";
  }
  void Serve() {
    FixtureServer& s = *server_;
    s.Set("/resources/vestra_ios/Keys.json", {200, R"({"Keys": ["cat", "red heart", "a/b"]})"});
    s.Set("/img/ok.png", {200, Png(8, 8, {30, 160, 90, 255})});
    s.Set("/img/full.png", {200, Png(64, 48, {200, 40, 120, 255})});
    s.Set("/img/slow.png", {200, Png(32, 32, {20, 20, 220, 255})});
    s.Set("/img/broken.png", {200, "these bytes are no picture"});
    s.Set("/img/gone.png", {500, "boom"});
    // A page of twelve overflows the phone's sticker view, so the list scrolls: the first result
    // places the full picture, the second's thumbnail and picture fail, the third is slow.
    std::vector<std::pair<std::string, std::string>> twelve{
        {"/img/ok.png", "/img/full.png"}, {"/img/missing.png", "/img/gone.png"}, {"/img/ok.png", "/img/slow.png"}};
    twelve.resize(12, {"/img/ok.png", "/img/full.png"});
    const std::vector<std::pair<std::string, std::string>>& two = twelve;
    const std::vector<std::pair<std::string, std::string>>& one = twelve;
    const std::string empty = R"({"results": []})";
    for (const char* key : {"cat", "red%20heart", "a%2Fb", "flaky"}) {
      const std::string base = std::string("/api/search/") + key + "/?page=";
      s.Set(base + "1", {200, Page(two)});
      s.Set(base + "2", {200, Page(one)});
      s.Set(base + "3", {200, empty});
    }
    s.Set("/api/search/flaky/?page=3", {500, "down"});
    s.Set("/api/search/flaky/?page=4", {200, Page(one)});
    s.Set("/api/search/zzz/?page=1", {200, empty});
    s.Set("/api/search/zzz/?page=2", {200, Page(one)});
    s.Set("/api/search/oops/?page=1", {500, "down"});
    s.Set("/api/search/oops/?page=2", {200, Page(one)});
    s.Set("/api/search/oops/?page=3", {200, empty});
    s.Set("/api/search/html/?page=1", {200, "<html>Not JSON</html>"});
    s.Set("/api/search/html/?page=2", {200, R"({"items": []})"});
    s.Set("/api/search/html/?page=3", {200, Page(one)});
  }

  void Type(const std::string& text) {
    Input::PushText(text);
    RunFrames(1);
  }
  void FocusField() {
    Tap(kViews + "Sticker Search/Search Field");
    ASSERT_TRUE(panel_->inputField->isFocused());
  }
  // Until the search has started and nothing is in flight any more, then a second more of
  // game time in which nothing may be asked.
  bool Settle() {
    const bool done = RunUntil([this] {
      return !panel_->isTimerActive && WebRequest::ActiveCount() == 0 && !panel_->waitIcon->activeSelf();
    });
    RunSeconds(1);
    return done && RunUntil([] { return WebRequest::ActiveCount() == 0; });
  }
  // The key cell that searches `key`, checked to sit at its place in the row.
  GameObject* KeyCell(const std::string& key) const {
    GameObject* row = panel_->keysContaner.Get();
    for (int i = 1; i < row->childCount(); ++i) {
      GameObject* cell = row->GetChild(i);
      if (cell->GetComponent<CaseObj>()->_keyName != key) continue;
      EXPECT_EQ(cell->name, "Key Cell " + std::to_string(i - 1));
      return cell;
    }
    return nullptr;
  }
  // The list moved to its end, and what that asks settled.
  void ScrollToEnd() {
    ScrollRect* sr = panel_->vecticalScrollRect.Get();
    ASSERT_TRUE(sr);
    sr->SetVerticalNormalizedPosition(0);
    ASSERT_TRUE(Settle());
  }
  // The results found so far (each has a place in the list, a cell only while near the view).
  size_t Results() const { return panel_->results().size(); }
  RecyclingGrid* Grid() const { return panel_->ResultsGrid(); }
  // The cell that shows result `i` now; the list is scrolled to it first when it has none.
  GameObject* Cell(int i) {
    RecyclingGrid* g = Grid();
    if (!g) return nullptr;
    if (!g->CellOf(i)) {
      g->ScrollTo(i);
      RunFrames(1);
    }
    return g->CellOf(i);
  }
  // Result cells on screen or near it: none once the results are cleared.
  int ShownCells() const {
    GameObject* list = panel_->contentParents[1].Get();
    int n = 0;
    for (int i = 1; i < list->childCount(); ++i) n += list->GetChild(i)->activeSelf() ? 1 : 0;
    return n;
  }

  catalogtest::ContentDirs dirs_;
  bool entered_ = false;
  std::unique_ptr<FixtureServer> server_;
  Content_Loader* loader_ = nullptr;
  Manager* manager_ = nullptr;
  TextureMaker* tm_ = nullptr;
  StickersPanel_Manager* panel_ = nullptr;
};

TEST_F(StickerSearch, AWordTypedInTwoBurstsWithinTheDelayIsSearchedOnceForTheLongerText) {
  FocusField();
  Type("ca");
  RunSeconds(panel_->maxTimerForStartSearch * 0.5);
  EXPECT_TRUE(ActiveAt(kScroll + "Search Results")) << "typing shows the results list";
  EXPECT_FALSE(ActiveAt(kScroll + "Sticker Groups"));
  EXPECT_TRUE(ActiveAt(kViews + "Sticker Search/Search Field/button: Clear"));
  Type("t");
  ASSERT_TRUE(Settle());
  // Page 1, then page 2 at once; page 3 once the grown list is scrolled to its end. Page 3 adds
  // nothing, so the paging ends there. (The lookbook asks the same server for its own lists.)
  EXPECT_EQ(server_->Asked("/api/search/cat/"),
            (std::vector<std::string>{"/api/search/cat/?page=1", "/api/search/cat/?page=2"}));
  ScrollToEnd();
  ScrollToEnd();
  EXPECT_EQ(server_->Asked("/api/search/cat/"),
            (std::vector<std::string>{"/api/search/cat/?page=1", "/api/search/cat/?page=2", "/api/search/cat/?page=3"}));
  ASSERT_EQ(Results(), 24u);
  ASSERT_EQ(Grid()->count(), 24);
  // Every result, scrolled to, has its own cell in the results list (page 2 repeats page 1).
  for (int i = 0; i < 24; ++i) {
    SCOPED_TRACE(i);
    GameObject* c = Cell(i);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->parent(), panel_->contentParents[1].Get());
    EXPECT_EQ(c->name, "Result " + std::to_string(i));
    EXPECT_EQ(c->GetComponent<CaseObj>()->CaseType, TypeCase::SEARCH_STICKER);
    EXPECT_EQ(c->GetComponent<CaseObj>()->_urlBigImage,
              server_->Url(i % 12 == 1 ? "/img/gone.png" : i % 12 == 2 ? "/img/slow.png" : "/img/full.png"));
  }
  // A thumbnail that arrived is shown; one that failed stays hidden.
  ASSERT_TRUE(Cell(0));
  ASSERT_TRUE(RunUntil([&] { return Cell(0)->GetChild(0)->activeSelf() && Cell(2)->GetChild(0)->activeSelf(); }));
  EXPECT_EQ(Cell(0)->GetChild(0)->GetComponent<RawImage>()->texture->Width(), 8);
  EXPECT_FALSE(Cell(1)->GetChild(0)->activeSelf());
  EXPECT_FALSE(ActiveAt(kScroll + "No Results"));

  // The top shading: clear with the list at its top, 0.6 once it has moved 3 % of its range.
  const Image* shade = FindOrFail(kScroll + "Shading")->GetComponent<Image>();
  panel_->vecticalScrollRect->SetVerticalNormalizedPosition(1);
  RunFrames(1);
  EXPECT_NEAR(shade->color.a, 0.0f, 1e-4f);
  panel_->vecticalScrollRect->SetVerticalNormalizedPosition(0.97f);
  RunFrames(1);
  EXPECT_NEAR(shade->color.a, 0.6f, 1e-3f);
}

TEST_F(StickerSearch, PagesAskedAndCellsAddedFollowWhatEachPageHolds) {
  struct Case {
    const char* typed;
    std::vector<std::string> asked;
    size_t cells;
    bool nothingFound;
    const char* logged;  // an error line that names the failed page, or empty
  };
  const Case kCases[] = {
      // An empty first page: the notice, and no page 2 although the server has one.
      {"zzz", {"/api/search/zzz/?page=1"}, 0, true, ""},
      // A failed first page uses its number up: page 2 is still asked, and added.
      {"oops", {"/api/search/oops/?page=1", "/api/search/oops/?page=2", "/api/search/oops/?page=3"}, 12, false,
       "Search page 1: HTTP/1.1 500"},
      // Pages that are not JSON or lack "results" add nothing and page no further.
      {"html", {"/api/search/html/?page=1", "/api/search/html/?page=2"}, 0, false, "Search page 2: the reply has no"},
      // A failed later page ends the paging for the text: page 4 is never asked.
      {"flaky", {"/api/search/flaky/?page=1", "/api/search/flaky/?page=2", "/api/search/flaky/?page=3"}, 24, false,
       "Search page 3: HTTP/1.1 500"},
  };
  FocusField();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    Log::Clear();
    Type(c.typed);
    ASSERT_TRUE(Settle());
    ScrollToEnd();
    ScrollToEnd();
    EXPECT_EQ(server_->Asked("/api/search/" + std::string(c.typed) + "/"), c.asked);
    EXPECT_EQ(Results(), c.cells);
    EXPECT_EQ(Grid()->count(), static_cast<int>(c.cells));
    EXPECT_EQ(ActiveAt(kScroll + "No Results"), c.nothingFound);
    EXPECT_FALSE(ActiveAt(kScroll + "Search Wait"));
    if (*c.logged) {
      EXPECT_TRUE(Log::Contains(c.logged)) << c.logged;
    }
    // Cleared with the field's button: the catalogue is back and the results are gone.
    Tap(kViews + "Sticker Search/Search Field/button: Clear");
    RunFrames(2);
    EXPECT_EQ(panel_->inputField->text(), "");
    EXPECT_FALSE(ActiveAt(kScroll + "No Results"));
    EXPECT_TRUE(ActiveAt(kScroll + "Sticker Groups"));
    EXPECT_FALSE(ActiveAt(kScroll + "Search Results"));
    EXPECT_EQ(Results(), 0u);
    EXPECT_EQ(Grid()->count(), 0);
    EXPECT_EQ(ShownCells(), 0) << "no result cell is left";
    FocusField();
  }
}

TEST_F(StickerSearch, AKeyCellShowsItsHashAndATapSearchesTheKeyEncoded) {
  struct Case {
    const char* key;
    const char* asked;
  };
  const Case kCases[] = {{"red heart", "/api/search/red%20heart/?page=1"}, {"a/b", "/api/search/a%2Fb/?page=1"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    GameObject* cell = KeyCell(c.key);
    ASSERT_TRUE(cell && cell->activeInHierarchy());
    EXPECT_EQ(cell->GetChild(0)->GetComponent<Text>()->text, std::string("#") + c.key);
    Tap(cell);
    EXPECT_EQ(panel_->inputField->text(), c.key);
    ASSERT_TRUE(Settle());
    const std::vector<std::string> asked = server_->Asked(c.asked);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(Results(), 24u);
  }
  // Opening the belts and coming back empties the field and shows the catalogue again.
  Tap("Canvas/EditorWindow/ToolMenu/tool: Belts");
  RunSeconds(0.6);
  EXPECT_FALSE(ActiveAt(kViews + "Sticker Search/Search Field"));
  EXPECT_TRUE(ActiveAt(kViews + "Belts Panel"));
  Tap("Canvas/EditorWindow/ToolMenu/tool: Stickers");
  RunFrames(2);
  EXPECT_EQ(panel_->inputField->text(), "");
  EXPECT_TRUE(ActiveAt(kScroll + "Sticker Groups"));
  EXPECT_EQ(Results(), 0u);
  EXPECT_EQ(ShownCells(), 0);
}

TEST_F(StickerSearch, AResultTapPlacesItsFullPictureUnderTheWaitPanel) {
  FocusField();
  Type("cat");
  ASSERT_TRUE(Settle());
  ASSERT_EQ(Results(), 24u);
  std::vector<GameObject*> cells;
  for (int i = 0; i < 3; ++i) cells.push_back(Cell(i));
  ASSERT_TRUE(cells[0] && cells[1] && cells[2]);
  GameObject* wait = manager_->WaitPanel.Get();
  ASSERT_TRUE(wait);

  // The slow picture: the wait panel stays while it is on its way, and a tap meanwhile is not
  // heard by the cells under it.
  const size_t before = tm_->AllStickersObject.size();
  Tap(cells[2]);
  EXPECT_TRUE(wait->activeSelf());
  EXPECT_FALSE(IsTappable(cells[0]));
  ASSERT_TRUE(RunUntil([&] { return server_->Asked("/img/slow.png").size() == 1; }));
  server_->release = true;
  ASSERT_TRUE(RunUntil([&] { return !wait->activeSelf(); }));
  ASSERT_EQ(tm_->AllStickersObject.size(), before + 1);
  GameObject* sticker = tm_->AllStickersObject.back().Get();
  ASSERT_TRUE(sticker);
  const Image* pic = sticker->GetChild(0)->GetComponent<Image>();
  ASSERT_TRUE(pic && pic->sprite && pic->sprite->texture);
  EXPECT_EQ(pic->sprite->texture->Width(), 32);
  EXPECT_EQ(pic->sprite->texture->GetPixel32(5, 5).b, 220);

  // A picture that fails to come places nothing and says so; the wait panel goes all the same.
  Tap(cells[1]);
  ASSERT_TRUE(RunUntil([&] { return !wait->activeSelf(); }));
  EXPECT_EQ(tm_->AllStickersObject.size(), before + 1);
  EXPECT_EQ(manager_->toast->Message(), "This sticker did not load");

  // So does one that is no picture.
  server_->Set("/img/full.png", {200, "these bytes are no picture"});
  Tap(cells[0]);
  ASSERT_TRUE(RunUntil([&] { return !wait->activeSelf(); }));
  EXPECT_EQ(tm_->AllStickersObject.size(), before + 1);
}

TEST_F(StickerSearch, ADoubleTapOnAResultPlacesOneStickerAndALaterTapAnother) {
  FocusField();
  Type("cat");
  ASSERT_TRUE(Settle());
  ASSERT_EQ(Results(), 24u);
  std::vector<GameObject*> cells;
  for (int i = 0; i < 3; ++i) cells.push_back(Cell(i));
  ASSERT_TRUE(cells[0] && cells[1] && cells[2]);
  GameObject* wait = manager_->WaitPanel.Get();
  ASSERT_TRUE(wait);
  const size_t before = tm_->AllStickersObject.size();
  // Two taps while the (held) picture is on its way, and one the moment it has been placed.
  Tap(cells[2]);
  Tap(cells[2]);
  ASSERT_TRUE(RunUntil([&] { return server_->Asked("/img/slow.png").size() == 1; }));
  server_->release = true;
  ASSERT_TRUE(RunUntil([&] { return tm_->AllStickersObject.size() == before + 1; }));
  Tap(cells[2]);
  ASSERT_TRUE(RunUntil([&] { return WebRequest::ActiveCount() == 0 && !wait->activeSelf(); }));
  RunSeconds(0.5);
  EXPECT_EQ(tm_->AllStickersObject.size(), before + 1) << "one tap, one sticker";
  EXPECT_EQ(server_->Asked("/img/slow.png").size(), 1u) << "the picture was fetched once";
  // A deliberate tap later places the next one.
  Tap(cells[2]);
  ASSERT_TRUE(RunUntil([&] { return tm_->AllStickersObject.size() == before + 2; }));
  EXPECT_TRUE(RunUntil([&] { return !wait->activeSelf(); }));
}

TEST_F(StickerSearch, WithoutAnApiServerTheSearchSaysSoAndAsksNothing) {
  Config::Set("server.api", "");
  FocusField();
  Type("cat");
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(server_->Asked("/api/search/cat").empty());
  EXPECT_EQ(Results(), 0u);
  EXPECT_FALSE(ActiveAt(kScroll + "No Results")) << "nothing was searched, so nothing was not found";
  EXPECT_EQ(manager_->toast->Message(), "Sticker search needs the internet");
}

TEST_F(StickerSearch, LeavingTheEditorDuringADownloadTakesTheWaitPanelAway) {
  FocusField();
  Type("cat");
  ASSERT_TRUE(Settle());
  GameObject* wait = manager_->WaitPanel.Get();
  ASSERT_TRUE(Cell(2));
  Tap(Cell(2));  // the slow picture, held by the server
  ASSERT_TRUE(wait->activeSelf());
  // The device's back key still closes the editor under the panel; the cell's download ends
  // with the editor, and the panel must not stay over the catalogue.
  Input::PushKey(Input::KeyEscape);
  ASSERT_TRUE(RunUntil([] { return !ActiveAt("Canvas/EditorWindow"); }));
  EXPECT_TRUE(ActiveAt("Canvas/MainWindow"));
  EXPECT_FALSE(wait->activeSelf());
  server_->release = true;
}

}  // namespace
}  // namespace tailor
