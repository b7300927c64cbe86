// The lookbook in the real app, by taps, against a search service of the test's own: lists filled
// page by page, a tapped design worn by the lookbook's avatar and taken off by a second tap, taps
// during a download, failed pages, thumbnails and designs, and the save into the gallery.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "Scenes/Scenes.h"
#include "Scripts/Ads/Ads_Runner.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "Scripts/Viewer/Lookbook_Manager.h"
#include "Scripts/Viewer/Viewer3d_Manager.h"
#include "engine/core/Config.h"
#include "engine/core/Random.h"
#include "engine/graphics/Material.h"
#include "engine/host/Presenter.h"
#include "engine/io/ImageCodec.h"
#include "engine/io/Resources.h"
#include "engine/io/WebRequest.h"
#include "engine/desktop/DesktopGallery.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Gallery.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RecyclingGrid.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toast.h"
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

const std::string kWin = "LookbookCanvas/LookbookWindow/";
const char* const kListNames[3] = {"List Shirts", "List Pants", "List T-shirts"};
const char* const kTabNames[3] = {"Tab Shirts", "Tab Pants", "Tab T-shirts"};
constexpr Color32 kOpaque{200, 30, 30, 255};

std::string Png(int w, int h, Color32 c, Color32 corner) {
  auto t = Texture::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->Row(y)[x] = x < 8 && y < 8 ? corner : c;
  const std::vector<uint8_t> bytes = ImageCodec::EncodePng(*t);
  return {bytes.begin(), bytes.end()};
}

class LookbookScenario : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dirs_.Enter(catalogtest::ContentDirs::OutputDir("lookbook"));
    Random::InitState(11);
  }
  void TearDown() override {
    Presenter::Shutdown();
    WebRequest::CloseConnections();
    Gallery::SetInstance(nullptr);
    apptest::RemoveTestPlatforms();
    dirs_.Leave();
    fs::remove_all(dirs_.dir);
    UiTest::TearDown();
  }

  // `count` records of list `list` on `page`, numbered from `first`: thumbnails "t{n}.png" and
  // designs "d{n}.png" (served only when the test sets them).
  void SetPage(int list, int page, int first, int count) {
    std::string body = R"({"count": 99, "results": [)";
    for (int i = 0; i < count; ++i) {
      const std::string n = std::to_string(first + i);
      body += std::string(i ? "," : "") + R"({"thumbnail_url": ")" + server_.Base() + "/img/t" + n + R"(.png", "uuid": "u)" +
              n + R"(", "file_url": ")" + server_.Base() + "/img/d" + n + R"(.png", "tags": ["look"]})";
    }
    server_.SetPage(Lookbook_Manager::kKeys[list], page, {200, body + "]}"});
    for (int i = 0; i < count; ++i) server_.SetFile("t" + std::to_string(first + i) + ".png", Png(16, 16, kOpaque, kOpaque));
  }
  // A design of its list's size, opaque but for a translucent corner.
  void SetDesign(int n, int list, Color32 c = kOpaque) {
    const int w = list == 2 ? 128 : 585, h = list == 2 ? 128 : 559;
    server_.SetFile("d" + std::to_string(n) + ".png", Png(w, h, c, {c.r, c.g, c.b, 90}));
  }

  void Boot(const apptest::Layout& l = apptest::kPhone) {
    layout_ = l;
    apptest::InstallTestPlatforms();
    Config::Set("server.api", server_.Base());
    DeviceInfo::SetScreen(l.width, l.height, static_cast<float>(l.dpi));
    Presenter::Init(l.width, l.height);
    RegisterAppScenes();
    catalogtest::WriteContent(dirs_.dir / "res", catalogtest::ContentSpec{});
    Resources::SetRoot((dirs_.dir / "res").string());
    ASSERT_NE(LoadRegisteredScene(l.scene), nullptr);
    auto* loader = FindObjectOfType<Content_Loader>(true);
    lb_ = FindObjectOfType<Lookbook_Manager>(true);
    maker_ = FindObjectOfType<TextureMaker>(true);
    ASSERT_TRUE(loader && lb_ && maker_);
    ASSERT_TRUE(RunUntil([&] { return loader->loaded(); }));
    RunSeconds(1);
    if (ActiveAt("Canvas/Overlays/VersionWindow")) Tap("Canvas/Overlays/VersionWindow/Card/button: Not now");
    Tap("Canvas/BottomMenu/Menu Lookbook");
    ASSERT_TRUE(RunUntil([] { return ActiveAt("LookbookCanvas/LookbookWindow"); }));
    RunSeconds(0.5);
  }

  // The cell that shows design `n` of `list` now (the list scrolled to it when it has none),
  // found by its name where the scripts find it.
  GameObject* CellAt(int list, int n) {
    RecyclingGrid* g = lb_->Grid(list);
    if (!g) return nullptr;
    if (!g->CellOf(n)) {
      g->ScrollTo(n);
      RunFrames(1);
    }
    GameObject* c = g->CellOf(n);
    Scene* s = SceneManager::GetActiveScene();
    if (c) {
      EXPECT_EQ(s->Find(kWin + "Results/" + kListNames[list] + "/obj" + std::to_string(n)), c);
    }
    return c;
  }
  size_t Cells(int list) const { return lb_->designs(list).size(); }
  bool Marked(int list, int n) {
    GameObject* c = CellAt(list, n);
    return c && c->GetChild(2)->activeSelf() && c->GetComponent<CaseObj>()->isSelected;
  }
  bool Waiting() const { return ActiveAt(kWin + "WaitPanel"); }
  // Taps a cell (scrolled into view first) and waits until no design downloads.
  void TapCell(int list, int n) {
    GameObject* c = CellAt(list, n);
    ASSERT_NE(c, nullptr) << "no obj" << n;
    ASSERT_TRUE(IsTappable(c)) << "obj" << n << " is covered";
    Tap(c);
  }
  void Choose(int list, int n) {
    ASSERT_NO_FATAL_FAILURE(TapCell(list, n));
    ASSERT_TRUE(RunUntil([&] { return !Waiting(); }));
    RunFrames(2);
  }
  std::string Search(int list, int page) const {
    return std::string("/api/search/") + Lookbook_Manager::kKeys[list] + "/?page=" + std::to_string(page);
  }
  // Drags the list up until its bottom end shows.
  void ScrollToBottom() {
    GameObject* results = FindOrFail(kWin + "Results");
    for (int i = 0; i < 6 && lb_->sliderPositionValueY() > 0; ++i) {
      DragObject(results, {0, 900}, 6);
      RunSeconds(0.3);
    }
  }
  float SaveAlpha() const { return lb_->saveButton->color.a; }
  Color32 BodyPixel(const MaterialPtr& m, int x, int y) const {
    TexturePtr t = m->GetTexture("_MainTex");
    return t ? t->GetPixel32(x, y) : Color32{};
  }
  void Shot(const std::string& name) {
    const fs::path dir = fs::path(TAILOR_TEST_OUTPUT_DIR) / "lookbook";
    fs::create_directories(dir);
    Presenter::RenderFrame();
    std::string err;
    EXPECT_TRUE(Presenter::WriteScreenshot((dir / (std::string(layout_.scene) + "-" + name + ".png")).string(), &err)) << err;
  }

  catalogtest::ContentDirs dirs_;
  test::SearchFixtureServer server_;
  apptest::Layout layout_{};
  Lookbook_Manager* lb_ = nullptr;
  TextureMaker* maker_ = nullptr;
};

bool Same(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST_F(LookbookScenario, ListsFillPageByPageAndTheNumberingContinues) {
  SetPage(0, 1, 0, 10);
  SetPage(0, 2, 10, 3);
  ASSERT_NO_FATAL_FAILURE(Boot());
  ASSERT_TRUE(RunUntil([&] { return Cells(0) == 10; })) << Cells(0) << " cells, " << server_.Targets().size() << " requests";
  RunSeconds(0.5);
  EXPECT_EQ(server_.Count(Search(0, 1)), 1) << "the shirts are asked for at start";
  EXPECT_EQ(server_.Count(Search(0, 2)), 0) << "a full first page asks for no second one";
  EXPECT_FALSE(ActiveAt(kWin + "WaitForList"));
  for (int i = 0; i < 10; ++i) {
    GameObject* c = CellAt(0, i);
    ASSERT_NE(c, nullptr) << i;
    const CaseObj* co = c->GetComponent<CaseObj>();
    EXPECT_EQ(co->CaseType, TypeCase::LOOKBOOK);
    EXPECT_EQ(co->NumberCase, i);
    EXPECT_EQ(co->NumberGroup, 0);
    EXPECT_EQ(co->Info.file_url, server_.Base() + "/img/d" + std::to_string(i) + ".png");
    EXPECT_FALSE(c->GetChild(1)->activeSelf()) << "the wait mark goes when the thumbnail is asked for";
  }
  ASSERT_TRUE(RunUntil([&] { return CellAt(0, 9)->GetChild(0)->activeSelf(); }));
  EXPECT_NE(CellAt(0, 9)->GetChild(0)->GetComponent<RawImage>()->texture, nullptr);

  // The bottom end asks for page 2, whose cells go on from obj10.
  ASSERT_NO_FATAL_FAILURE(ScrollToBottom());
  ASSERT_TRUE(RunUntil([&] { return Cells(0) == 13; }));
  EXPECT_EQ(server_.Count(Search(0, 2)), 1);
  for (int i = 10; i < 13; ++i) {
    GameObject* c = CellAt(0, i);
    ASSERT_NE(c, nullptr) << i;
    EXPECT_EQ(c->GetComponent<CaseObj>()->NumberCase, i);
    EXPECT_EQ(lb_->Grid(0)->ItemOf(c), i);
  }

  // The chosen tab again asks nothing; another tab asks for its own first page, and an empty one
  // says so.
  Tap(kWin + "Tabs/Tab Shirts/Label");
  RunSeconds(0.3);
  EXPECT_EQ(server_.Count(Search(0, 1)), 1);
  Tap(kWin + "Tabs/Tab Pants/Label");
  ASSERT_TRUE(RunUntil([&] { return server_.Count(Search(1, 1)) == 1 && !ActiveAt(kWin + "WaitForList"); }));
  // An empty list stays at its bottom end: it asks for one more page, then nothing more.
  ASSERT_TRUE(RunUntil([&] { return ActiveAt(kWin + "NoLooks"); }));
  RunSeconds(1);
  EXPECT_EQ(server_.Count(Search(1, 2)), 1);
  EXPECT_EQ(server_.Count(Search(1, 3)), 0);
  EXPECT_EQ(Cells(1), 0u);
  EXPECT_TRUE(ActiveAt(kWin + "Results/List Pants"));
  EXPECT_FALSE(ActiveAt(kWin + "Results/List Shirts"));
  EXPECT_EQ(lb_->sliderComponent->content.Get(), lb_->sliderObjects[1].Get());
}

// A long list keeps cells only near its view: paged to its end and back, every design on screen
// has its own cell showing its own thumbnail, the worn design's mark comes back with its cell and
// no other cell carries it.
TEST_F(LookbookScenario, ALongListShowsEachDesignsOwnThumbnailAndMarkWithFewCells) {
  constexpr int kPages = 8, kPerPage = 10, kDesigns = kPages * kPerPage;
  auto colourOf = [](int n) { return Color32{static_cast<uint8_t>(n), 40, 77, 255}; };
  for (int p = 1; p <= kPages; ++p) SetPage(0, p, (p - 1) * kPerPage, kPerPage);
  for (int n = 0; n < kDesigns; ++n) server_.SetFile("t" + std::to_string(n) + ".png", Png(16, 16, colourOf(n), colourOf(n)));
  SetDesign(0, 0);
  ASSERT_NO_FATAL_FAILURE(Boot());
  ASSERT_TRUE(RunUntil([&] { return Cells(0) == static_cast<size_t>(kPerPage); }));
  ASSERT_NO_FATAL_FAILURE(Choose(0, 0));
  ASSERT_TRUE(Marked(0, 0));
  for (int k = 0; k < 3 * kPages && Cells(0) < static_cast<size_t>(kDesigns); ++k) {
    const size_t before = Cells(0);
    ASSERT_NO_FATAL_FAILURE(ScrollToBottom());
    ASSERT_TRUE(RunUntil([&] { return Cells(0) > before || server_.Count(Search(0, kPages + 1)) > 0; }));
  }
  ASSERT_EQ(Cells(0), static_cast<size_t>(kDesigns));
  RecyclingGrid* list = lb_->Grid(0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), kDesigns);
  ScrollRect* sr = lb_->sliderComponent.Get();
  const Rect view = sr->rectTransform()->WorldRect();
  auto check = [&](const char* where) {
    SCOPED_TRACE(where);
    int onScreen = 0;
    for (int n = 0; n < kDesigns; ++n) {
      GameObject* c = list->CellOf(n);
      if (!c) continue;
      const Rect r = c->rectTransform()->WorldRect();
      EXPECT_EQ(c->GetComponent<CaseObj>()->NumberCase, n);
      EXPECT_EQ(c->GetComponent<CaseObj>()->Info.file_url, server_.Base() + "/img/d" + std::to_string(n) + ".png");
      EXPECT_EQ(Marked(0, n), n == 0) << n;
      if (r.y >= view.y + view.height || r.y + r.height <= view.y) continue;
      ++onScreen;
      RawImage* img = c->GetChild(0)->GetComponent<RawImage>();
      ASSERT_TRUE(RunUntil([&] { return c->GetChild(0)->activeSelf() && img->texture; })) << n << " shows nothing";
      const Color32 shown = img->texture->GetPixel32(0, 0);
      EXPECT_EQ(shown.r, n) << "design " << n << "'s cell shows another thumbnail";
    }
    EXPECT_GT(onScreen, 0);
    EXPECT_LT(list->liveCells(), 30) << "a few screens' worth, not the list";
    EXPECT_LE(lb_->thumbnails().cache().bytes(), lb_->thumbnails().cache().budget());
  };
  check("at the end");
  EXPECT_EQ(list->CellOf(0), nullptr) << "the first design's cell went to others";
  for (float v = 0.75f; v >= -0.01f; v -= 0.25f) {
    sr->SetVerticalNormalizedPosition(1 - v);
    RunFrames(2);
    check("going up");
  }
  ASSERT_TRUE(Marked(0, 0)) << "the worn design is marked when its cell comes back";
  // A second tap on it still takes it off.
  ASSERT_NO_FATAL_FAILURE(TapCell(0, 0));
  RunFrames(2);
  EXPECT_FALSE(Marked(0, 0));
  EXPECT_EQ(lb_->targetTexture, nullptr);
}

// Each kind dresses its own parts; a second tap on the worn design takes it off and dims Save.
TEST_F(LookbookScenario, ADesignDressesItsPartsAndASecondTapTakesItOff) {
  for (int list = 0; list < 3; ++list) {
    SetPage(list, 1, list * 10, 2);
    SetDesign(list * 10, list);
  }
  ASSERT_NO_FATAL_FAILURE(Boot());
  const TexturePtr clear = maker_->clearTexture;
  ASSERT_NE(clear, nullptr);
  const Color32 white{255, 255, 255, 255};
  const struct {
    int list;
    bool hands, legs;
    int x, y;  // an opaque pixel of the worn picture that shows the design
  } kCases[] = {{0, true, false, 300, 300}, {1, false, true, 300, 300}, {2, false, false, 231 + 64, 357 + 64}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(kTabNames[c.list]);
    Tap(kWin + "Tabs/" + kTabNames[c.list] + "/Label");
    ASSERT_TRUE(RunUntil([&] { return Cells(c.list) == 2; }));
    RunFrames(2);
    EXPECT_FLOAT_EQ(SaveAlpha(), 0.5f);
    ASSERT_NO_FATAL_FAILURE(Choose(c.list, 0));
    ASSERT_TRUE(Marked(c.list, 0));
    EXPECT_FALSE(Marked(c.list, 1));
    EXPECT_NE(lb_->targetTexture, nullptr);
    EXPECT_FLOAT_EQ(SaveAlpha(), 1.0f);
    EXPECT_TRUE(Same(BodyPixel(lb_->MaterialBody, c.x, c.y), kOpaque));
    // Translucent pixels are worn white: the T-shirt's, and the corner of the others.
    EXPECT_TRUE(Same(BodyPixel(lb_->MaterialBody, 2, 2), white));
    EXPECT_EQ(lb_->MaterialHands->GetTexture("_MainTex") == clear, !c.hands);
    EXPECT_EQ(lb_->MaterialLegs->GetTexture("_MainTex") == clear, !c.legs);
    if (c.hands) {
      EXPECT_TRUE(Same(BodyPixel(lb_->MaterialHands, c.x, c.y), kOpaque));
    }
    if (c.legs) {
      EXPECT_TRUE(Same(BodyPixel(lb_->MaterialLegs, c.x, c.y), kOpaque));
    }
    Shot(std::string("dressed-") + kListNames[c.list]);

    ASSERT_NO_FATAL_FAILURE(TapCell(c.list, 0));
    RunFrames(2);
    EXPECT_FALSE(Waiting()) << "taking a design off downloads nothing";
    EXPECT_FALSE(Marked(c.list, 0));
    EXPECT_EQ(lb_->targetTexture, nullptr);
    EXPECT_FLOAT_EQ(SaveAlpha(), 0.5f);
    for (const MaterialPtr& m : {lb_->MaterialBody, lb_->MaterialHands, lb_->MaterialLegs})
      EXPECT_EQ(m->GetTexture("_MainTex"), clear);
  }
  EXPECT_EQ(server_.Count("/img/d0.png"), 1) << "the second tap asked for nothing";
}

// While a design downloads, other taps are ignored; a design that cannot be worn closes the wait
// and leaves the last one on.
TEST_F(LookbookScenario, TapsDuringADownloadAreIgnoredAndAFailedDesignKeepsTheLastOne) {
  SetPage(0, 1, 0, 2);
  SetDesign(0, 0);
  ASSERT_NO_FATAL_FAILURE(Boot());
  ASSERT_TRUE(RunUntil([&] { return Cells(0) == 2; }));
  ASSERT_NO_FATAL_FAILURE(Choose(0, 0));
  ASSERT_TRUE(Marked(0, 0));
  const TexturePtr worn = lb_->MaterialBody->GetTexture("_MainTex");
  const TexturePtr target = lb_->targetTexture;

  // d1 is missing (404) and held back: meanwhile the panel takes taps, and a start from a cell
  // does nothing.
  server_.Hold("d1.png");
  ASSERT_NO_FATAL_FAILURE(TapCell(0, 1));
  ASSERT_TRUE(RunUntil([&] { return server_.Count("/img/d1.png") == 1; }));
  EXPECT_TRUE(Waiting());
  EXPECT_FALSE(IsTappable(CellAt(0, 0)));
  lb_->StartCoroutine(lb_->SelectItem(server_.Base() + "/img/d0.png", true, 0));
  lb_->StartCoroutine(lb_->SelectItem(server_.Base() + "/img/d9.png", false, 1));
  RunFrames(3);
  EXPECT_TRUE(Marked(0, 0)) << "no second-tap clearing while a download runs";
  server_.Release("d1.png");

  const struct {
    const char* what;
    std::string bytes;  // served as d1 for the next tap; empty: missing
  } kFailures[] = {{"missing", ""}, {"not a picture", "these bytes are not a picture"},
                   {"wrong size", Png(100, 100, kOpaque, kOpaque)}};
  for (const auto& f : kFailures) {
    SCOPED_TRACE(f.what);
    if (!f.bytes.empty()) {
      server_.SetFile("d1.png", f.bytes);
      ASSERT_NO_FATAL_FAILURE(TapCell(0, 1));
    }
    ASSERT_TRUE(RunUntil([&] { return !Waiting(); }));
    RunFrames(2);
    EXPECT_TRUE(Marked(0, 0));
    EXPECT_FALSE(Marked(0, 1));
    EXPECT_EQ(lb_->MaterialBody->GetTexture("_MainTex"), worn);
    EXPECT_EQ(lb_->targetTexture, target);
  }
  EXPECT_EQ(server_.Count("/img/d9.png"), 0);
  EXPECT_EQ(server_.Count("/img/d0.png"), 1);

  // Still answering: a good design is worn.
  SetDesign(1, 0);
  ASSERT_NO_FATAL_FAILURE(Choose(0, 1));
  EXPECT_TRUE(Marked(0, 1));
  EXPECT_FALSE(Marked(0, 0));
  EXPECT_NE(lb_->MaterialBody->GetTexture("_MainTex"), worn);
}

// A page that cannot be read adds nothing and uses its number up; a thumbnail that fails leaves
// only its own cell without a picture.
TEST_F(LookbookScenario, BadPagesAddNothingAndAFailedThumbnailStaysHidden) {
  const struct {
    const char* what;
    test::SearchFixtureServer::Reply reply;
  } kBad[] = {
      {"not JSON", {200, "<html>busy</html>", "text/html"}},
      {"no results", {200, R"({"count": 3, "items": []})"}},
      {"server error", {500, "oops", "text/plain"}},
  };
  for (int list = 0; list < 3; ++list) {
    server_.SetPage(Lookbook_Manager::kKeys[list], 1, kBad[list].reply);
    SetPage(list, 2, list * 10, 2);
  }
  server_.SetFile("t1.png", "not a picture");
  ASSERT_NO_FATAL_FAILURE(Boot());
  for (int list = 0; list < 3; ++list) {
    SCOPED_TRACE(kBad[list].what);
    Tap(kWin + "Tabs/" + kTabNames[list] + "/Label");
    // The empty list is at its bottom end: the next page is asked for, never page 1 again.
    ASSERT_TRUE(RunUntil([&] { return Cells(list) == 2; }));
    RunSeconds(0.3);
    EXPECT_EQ(server_.Count(Search(list, 1)), 1);
    EXPECT_EQ(server_.Count(Search(list, 2)), 1);
    EXPECT_FALSE(ActiveAt(kWin + "WaitForList"));
    EXPECT_EQ(CellAt(list, 0)->GetComponent<CaseObj>()->NumberCase, 0) << "the failed page made no cells";
  }
  GameObject* good = CellAt(0, 0);
  GameObject* bad = CellAt(0, 1);
  ASSERT_TRUE(RunUntil([&] { return good->GetChild(0)->activeSelf() && server_.Count("/img/t1.png") == 1; }));
  RunSeconds(0.3);
  EXPECT_FALSE(bad->GetChild(0)->activeSelf());
  EXPECT_FALSE(bad->GetChild(1)->activeSelf());
  EXPECT_TRUE(bad->activeSelf()) << "the cell stays and can be tapped";
}

// A refusing gallery, as a phone that was denied access.
class RefusingGallery : public Gallery {
 public:
  GalleryPermission SaveImageToGallery(std::span<const uint8_t>, const std::string&, const std::string&) override {
    ++asked;
    return GalleryPermission::Denied;
  }
  bool CanOpenSettings() override { return false; }
  void OpenSettings() override {}
  int asked = 0;
};

TEST_F(LookbookScenario, SaveStoresTheDesignUnchangedOrShowsTheNoPermissionPanel) {
  SetPage(0, 1, 0, 2);
  SetDesign(0, 0, {20, 140, 220, 255});
  const fs::path gallery = dirs_.dir / "gallery";
  Gallery::SetInstance(std::make_unique<DesktopGallery>(
      [gallery] { return DesktopGallery::Folder{gallery.string(), true}; }, [](const std::string&) { return false; }));
  ASSERT_NO_FATAL_FAILURE(Boot());
  ASSERT_TRUE(RunUntil([&] { return Cells(0) == 2; }));
  const fs::path album = gallery / "My Download Textures";

  // Nothing chosen: nothing is saved, and the tap is answered.
  Tap(kWin + "ModelView/button: Save");
  RunFrames(2);
  EXPECT_FALSE(fs::exists(album));
  Manager* manager = FindObjectOfType<Manager>(true);
  ASSERT_TRUE(manager && manager->toast);
  EXPECT_EQ(manager->toast->Message(), "Tap a look first, then save it");
  EXPECT_FALSE(ActiveAt(kWin + "ModelView/SavedMessage"));

  ASSERT_NO_FATAL_FAILURE(Choose(0, 0));
  Ads_Runner* ads = FindObjectOfType<Ads_Runner>(true);
  ASSERT_NE(ads, nullptr);
  ASSERT_TRUE(RunUntil([&] { return ads->interstitial && ads->interstitial->CanShowAd(); }));
  const size_t adsBefore = Log::Count("Showing interstitial ad");
  Tap(kWin + "ModelView/button: Save");
  RunFrames(1);
  EXPECT_TRUE(ActiveAt(kWin + "ModelView/SavedMessage"));
  EXPECT_EQ(Log::Count("Showing interstitial ad"), adsBefore + 1) << "a saved design is followed by an interstitial";
  ASSERT_TRUE(fs::is_directory(album));
  std::vector<fs::path> files(fs::directory_iterator(album), {});
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(std::regex_match(files[0].filename().string(), std::regex(R"(texture([0-9]|[1-9][0-9])\.png)")))
      << files[0].filename();
  // The file is the downloaded design itself, translucent corner included.
  TexturePtr saved = ImageCodec::DecodeFile(files[0].string()).texture;
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(saved->Width(), 585);
  ASSERT_EQ(saved->Height(), 559);
  EXPECT_TRUE(Same(saved->GetPixel32(2, 2), Color32{20, 140, 220, 90}));
  EXPECT_TRUE(Same(saved->GetPixel32(300, 300), Color32{20, 140, 220, 255}));
  if (ActiveAt("AdOverlay")) Tap("AdOverlay/button: Close Ad");
  RunSeconds(2.1);
  EXPECT_FALSE(ActiveAt(kWin + "ModelView/SavedMessage")) << "the note goes by itself";

  // Refused: the panel says so, and closes.
  auto refusing = std::make_unique<RefusingGallery>();
  RefusingGallery* g = refusing.get();
  Gallery::SetInstance(std::move(refusing));
  Tap(kWin + "ModelView/button: Save");
  RunFrames(1);
  EXPECT_EQ(g->asked, 1);
  EXPECT_TRUE(ActiveAt(kWin + "NoPermissionPanel"));
  EXPECT_FALSE(ActiveAt(kWin + "ModelView/SavedMessage"));
  EXPECT_EQ(Log::Count("Showing interstitial ad"), adsBefore + 1) << "no ad after a refused save";
  Shot("no-permission");
  Tap(kWin + "NoPermissionPanel/Card/button: Close");
  RunFrames(1);
  EXPECT_FALSE(ActiveAt(kWin + "NoPermissionPanel"));
  EXPECT_EQ(std::distance(fs::directory_iterator(album), {}), 1);
}

// The model buttons pick the lookbook's avatar; a drag on the view turns it, and the 3D viewer
// gets its own model back once the drag ends.
TEST_F(LookbookScenario, TheModelButtonsAndTheDragTurnTheLookbookAvatar) {
  SetPage(0, 1, 0, 2);
  ASSERT_NO_FATAL_FAILURE(Boot());
  auto* viewer = FindObjectOfType<Viewer3d_Manager>(true);
  ASSERT_NE(viewer, nullptr);
  GameObject* own = viewer->TargetModel.Get();
  Tap(kWin + "ModelView/button: Model 2");
  RunFrames(1);
  GameObject* second = lb_->models[1].Get();
  EXPECT_TRUE(second->activeSelf());
  EXPECT_FALSE(lb_->models[0]->activeSelf());
  EXPECT_TRUE(lb_->buttonsModel[1]->GetChild(0)->activeSelf());
  EXPECT_FALSE(lb_->buttonsModel[0]->GetChild(0)->activeSelf());

  GameObject* view = FindOrFail(kWin + "ModelView/Avatar View");
  const Vector2 from = WorldCenter(view) + Vector2{0, 120};
  Drag(from, from + Vector2{150, 0});
  float yaw = std::fmod(second->transform()->localEulerAngles().y + 360.0f, 360.0f);
  EXPECT_GT(yaw, 20.0f) << "a drag to the right turns the avatar";
  EXPECT_FALSE(viewer->ModelRotateIsReady);
  EXPECT_EQ(viewer->TargetModel.Get(), own) << "the editor's preview turns its own model again";

  // A drag over the list turns nothing.
  const float before = second->transform()->localEulerAngles().y;
  DragObject(FindOrFail(kWin + "Results"), {150, 0});
  EXPECT_EQ(second->transform()->localEulerAngles().y, before);

  // A model picked but never dragged is not left to the editor's preview either.
  Tap(kWin + "ModelView/button: Model 3");
  RunFrames(1);
  EXPECT_EQ(viewer->TargetModel.Get(), lb_->models[2].Get());
  Tap("LookbookCanvas/LookbookWindow/BottomMenu/Menu Home");
  ASSERT_TRUE(RunUntil([] { return ActiveAt("Canvas/MainWindow") && !ActiveAt("LookbookCanvas/LookbookWindow"); }));
  RunFrames(2);
  EXPECT_EQ(viewer->TargetModel.Get(), own);
}

TEST_F(LookbookScenario, TheTabletShowsMoreDesignsPerLine) {
  SetPage(0, 1, 0, 7);
  SetDesign(0, 0);
  ASSERT_NO_FATAL_FAILURE(Boot(apptest::kTablet));
  ASSERT_TRUE(RunUntil([&] { return Cells(0) == 7; }));
  ASSERT_NO_FATAL_FAILURE(Choose(0, 0));
  RunFrames(2);
  // Cells 0..2 share a line, cell 3 starts the next.
  const float y0 = WorldCenter(CellAt(0, 0)).y;
  EXPECT_FLOAT_EQ(WorldCenter(CellAt(0, 2)).y, y0);
  EXPECT_LT(WorldCenter(CellAt(0, 3)).y, y0);
  EXPECT_TRUE(IsTappable(CellAt(0, 3)));
  Shot("dressed");
}

}  // namespace
}  // namespace tailor
