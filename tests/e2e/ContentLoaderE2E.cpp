// The content loader against a real content server: version lookup, app version check, the
// versioned bundle cache, the retries, the house ad and the start-up interstitial wait.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <thread>

#include "NetFixtures.h"
#include "content_server/ContentServer.h"
#include "engine/core/AppPaths.h"
#include "engine/core/Config.h"
#include "engine/core/Settings.h"
#include "engine/io/BundleCache.h"
#include "engine/io/Resources.h"
#include "engine/io/WebRequest.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RecyclingGrid.h"
#include "support/NetworkWait.h"
#include "support/CatalogFixture.h"
#include "support/ZipFixtures.h"
#include "Scripts/Common/Extensions.h"

namespace tailor {
namespace {

using namespace catalogtest;
using namespace nettest;

class ContentLoaderServer : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dirs_.Enter(MakeTempDir("loader"));
    dir_ = dirs_.dir;
    Extensions::VersionAssetBudle = 99999;
    ContentSpec spec;
    WriteContent(dir_ / "built-in", spec);
    std::vector<ziptest::Entry> entries;
    for (auto& [name, bytes] : BundleEntries(dir_ / "built-in")) entries.push_back({name, bytes});
    const auto zip = ziptest::MakeZip(entries);
    WriteFile(dir_ / "tree/bundles/catalog.zip", std::string(zip.begin(), zip.end()));
    SetAnnouncedVersion(7);
    WriteFile(dir_ / "tree/resources/vestra_android/versionApp.txt", "1,0");
    WriteFile(dir_ / "tree/resources/vestra_android/ads/url.txt", "https://example.com/house");
    WritePng(dir_ / "tree/resources/vestra_android/ads/adsimage_new.png", 40, 12);
    // The built-in folder must not be what the server mode reads.
    fs::create_directories(dir_ / "no-resources");
    Resources::SetRoot((dir_ / "no-resources").string());
    ASSERT_NE(server_.Start((dir_ / "tree").string()), 0);
    Configure(server_.BaseUrl());
  }
  void TearDown() override {
    server_.Stop();
    dirs_.Leave();
    UiTest::TearDown();
    fs::remove_all(dir_);
  }
  void Configure(const std::string& base) {
    Config::Reset();
    Config::Set("app.version", "1.0");
    Config::Set("content.source", "server");
    for (const char* k : {"server.resources", "server.api", "server.tutorial"}) Config::Set(k, base);
  }
  void SetAnnouncedVersion(int v) {
    WriteFile(dir_ / "tree/api/current_asset_bundle.json",
              R"({"version_android": )" + std::to_string(v) + R"(, "asset_bundle_android": "{base}/bundles/catalog.zip"})");
  }
  // One app start: the scene (`build_`) loads and frames run until the catalogue is shown (or
  // `until` holds, when given).
  Content_Loader* Start(std::function<bool()> until = nullptr) {
    SceneManager::UnloadAll();
    Log::Clear();
    LoadScene(build_, "Scene_iPhone");
    Content_Loader* cl = FindObjectOfType<Content_Loader>(true);
    RunUntil(until ? until : [cl] { return cl->loaded(); });
    return cl;
  }
  static std::function<bool()> Logged(const std::string& line) {
    return [line] { return Log::Contains(line); };
  }
  ContentDirs dirs_;
  fs::path dir_;
  ContentServer server_;
  void (*build_)(Scene&) = BuildFixture;
};

TEST_F(ContentLoaderServer, FirstStartClearsTheCacheStoresTheVersionAndLoadsTheBundle) {
  Content_Loader* cl = Start();
  ASSERT_TRUE(cl->loaded());
  EXPECT_EQ(cl->loadedVersionAssetBundle, 7u);
  EXPECT_TRUE(Log::Contains("Cache clear!"));
  EXPECT_EQ(Settings::GetString("VersionAssetBudle"), "7");
  EXPECT_TRUE(BundleCache::Has(cl->urlAssetBundle, 7));
  EXPECT_EQ(cl->parentCatalogs[0]->childCount(), 2 + 4 + 1);
  EXPECT_EQ(cl->wrapperCollection.size(), 12u);
  // Wrapper cells show a small front; the sheet comes out of the bundle when it is asked for.
  cl->OpenWrapperGroup(0);
  RunFrames(1);
  ASSERT_TRUE(cl->WrapperGrid(0) && cl->WrapperGrid(0)->CellOf(0));
  GameObject* firstCell = cl->WrapperGrid(0)->CellOf(0);
  const TexturePtr front = firstCell->GetChild(0)->GetComponent<Image>()->sprite->texture;
  EXPECT_EQ(front->Width(), 80);
  const TexturePtr sheet = cl->GetWrapperSprite("Neon1");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->Width(), 1536);
  EXPECT_EQ(sheet->Height(), 768);
  // The first start shows no interstitial wait.
  EXPECT_FALSE(Log::Contains("please, wait..."));
  EXPECT_EQ(cl->textLoadProgress->text, "100%");
  EXPECT_EQ(Settings::GetInt("numberSession"), 1);
}

TEST_F(ContentLoaderServer, AnUnchangedVersionComesFromTheCacheAndLaterStartsWait) {
  ASSERT_TRUE(Start()->loaded());
  Content_Loader* cl = Start([] {
    auto* loader = FindObjectOfType<Content_Loader>(true);
    return loader && loader->textLoadProgress->text == "please, wait...";
  });
  ASSERT_EQ(cl->textLoadProgress->text, "please, wait...");
  const float waitStart = Time::time;
  EXPECT_FALSE(Log::Contains("Cache clear!"));
  EXPECT_FALSE(Log::Contains("GET /bundles/catalog.zip"));  // the cache answered
  ASSERT_TRUE(RunUntil([cl] { return cl->loaded(); }));
  EXPECT_GE(Time::time - waitStart, 5.0f);
  EXPECT_EQ(cl->textLoadProgress->text, "100%");
  EXPECT_EQ(cl->parentCatalogs[1]->childCount(), 2 + 3 + 1);
  EXPECT_EQ(Settings::GetInt("numberSession"), 2);
}

TEST_F(ContentLoaderServer, ANewVersionClearsTheOldBundle) {
  Content_Loader* first = Start();
  ASSERT_TRUE(first->loaded());
  const std::string url = first->urlAssetBundle;
  SetAnnouncedVersion(8);
  ASSERT_TRUE(Start()->loaded());
  EXPECT_TRUE(Log::Contains("Cache clear!"));
  EXPECT_FALSE(BundleCache::Has(url, 7));
  EXPECT_TRUE(BundleCache::Has(url, 8));
  EXPECT_EQ(Settings::GetString("VersionAssetBudle"), "8");
}

TEST_F(ContentLoaderServer, ANewerAppVersionStopsTheCatalogueInServerModeOnly) {
  build_ = BuildFixtureWithEditor;  // the window's way out is the main screen's
  WriteFile(dir_ / "tree/resources/vestra_android/versionApp.txt", "1,6");
  Config::Set("app.version", "1.5");
  Content_Loader* cl = Start(Logged("1.6"));
  RunFrames(60);
  EXPECT_FALSE(cl->IsCurrentVersionApp);
  EXPECT_TRUE(cl->versionCheckerWindow->activeSelf());
  EXPECT_EQ(cl->versionCheckerWindow->GetChild(0)->GetChild(2)->GetComponent<Text>()->text,
            "A new version is available 1.6");
  EXPECT_FALSE(cl->loaded());
  EXPECT_EQ(cl->parentCatalogs[0]->childCount(), 2);

  // Closing the window is going on with this version: the downloaded catalogue loads after all.
  FindObjectOfType<Manager>(true)->CloseVersionWindow();
  ASSERT_TRUE(RunUntil([cl] { return cl->loaded(); }));
  // The window plays "close" and goes half a second later, which a quick catalogue can beat.
  RunSeconds(0.6);
  EXPECT_FALSE(cl->versionCheckerWindow->activeSelf());
  EXPECT_EQ(cl->parentCatalogs[0]->childCount(), 2 + 4 + 1);

  // The built-in source shows the window and loads anyway.
  Config::Set("content.source", "local");
  Resources::SetRoot((dir_ / "built-in").string());
  cl = Start();
  EXPECT_TRUE(cl->versionCheckerWindow->activeSelf());
  EXPECT_TRUE(cl->loaded());
}

TEST_F(ContentLoaderServer, AFailedBundleDownloadIsRetriedAfterAPause) {
  const fs::path zip = dir_ / "tree/bundles/catalog.zip";
  fs::rename(zip, dir_ / "held.zip");
  Content_Loader* cl = Start(Logged("HTTP/1.1 404 Not Found"));
  const float firstFailure = Time::time;
  // Not a request every frame: the next two tries come after pauses.
  ASSERT_TRUE(RunUntil([] { return Log::Count("GET /bundles/catalog.zip 404") >= 3; }));
  EXPECT_GE(Time::time - firstFailure, 1.4f);
  EXPECT_FALSE(cl->loaded());
  fs::rename(dir_ / "held.zip", zip);
  EXPECT_TRUE(RunUntil([cl] { return cl->loaded(); }));
}

TEST_F(ContentLoaderServer, WithoutTheVersionServiceTheCachedBundleIsUsed) {
  ASSERT_TRUE(Start()->loaded());
  server_.Stop();
  Content_Loader* cl = Start();
  EXPECT_TRUE(cl->loaded());
  EXPECT_TRUE(Log::Contains("Content version unknown: using the cached content 7"));
  EXPECT_FALSE(Log::Contains("Cache clear!"));
  EXPECT_EQ(Settings::GetString("VersionAssetBudle"), "7");
}

TEST_F(ContentLoaderServer, AServerStartedAfterTheAppIsWaitedFor) {
  const int port = server_.Port();
  server_.Stop();
  Content_Loader* cl = Start([] { return Log::Count("Couldn't connect") >= 3; });
  RunFrames(120);
  EXPECT_FALSE(cl->loaded());
  EXPECT_FALSE(Log::Contains("Cache clear!"));
  EXPECT_TRUE(cl->loadingWindow->activeSelf());
  ASSERT_NE(server_.Start((dir_ / "tree").string(), port), 0);
  EXPECT_TRUE(RunUntil([cl] { return cl->loaded(); }));
  EXPECT_EQ(cl->loadedVersionAssetBundle, 7u);
}

TEST_F(ContentLoaderServer, BrokenRepliesAreLoggedAndTheNextGoodStartWorks) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> breakIt;
    const char* logged;
  };
  auto zipOf = [&](std::vector<ziptest::Entry> entries) {
    const auto z = ziptest::MakeZip(entries);
    return std::string(z.begin(), z.end());
  };
  const std::string good = ReadFile(dir_ / "tree/bundles/catalog.zip");
  const Case cases[] = {
      {"version reply not JSON", [](const fs::path& t) { WriteFile(t / "api/current_asset_bundle.json", "<html>"); },
       "HTTP/1.1 500"},
      {"version reply without its address",
       [](const fs::path& t) { WriteFile(t / "api/current_asset_bundle.json", R"({"version_android": 7})"); },
       "Content version reply lacks"},
      {"bundle cut short", [&](const fs::path& t) { WriteFile(t / "bundles/catalog.zip", good.substr(0, good.size() / 2)); },
       "catalog.zip"},
      {"bundle not a zip", [](const fs::path& t) { WriteFile(t / "bundles/catalog.zip", "PK but not really"); }, "catalog.zip"},
      {"bundle without a description",
       [&](const fs::path& t) { WriteFile(t / "bundles/catalog.zip", zipOf({{"assets/resources/other.txt", "x"}})); },
       "no \"assets/resources/Loader.json\" in the content bundle"},
      {"description missing a key",
       [&](const fs::path& t) {
         WriteFile(t / "bundles/catalog.zip", zipOf({{"assets/resources/Loader.json", R"({"isInternetCheck": false})"}}));
       },
       "Catalogue description unreadable"},
  };
  int version = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is a new content version, so that no earlier cache entry answers.
    SetAnnouncedVersion(++version);
    c.breakIt(dir_ / "tree");
    Content_Loader* cl = Start(Logged(c.logged));
    RunFrames(30);
    EXPECT_FALSE(cl->loaded());
    EXPECT_TRUE(Log::Contains(c.logged));
    // Put the good content back under a new version: the next start loads it.
    WriteFile(dir_ / "tree/bundles/catalog.zip", good);
    SetAnnouncedVersion(++version);
    EXPECT_TRUE(Start()->loaded());
  }
}

TEST_F(ContentLoaderServer, TheHouseAdShowsItsPictureAndKeepsItsLink) {
  // The house ad loads beside the catalogue, not before it. The link file is one line, however
  // it ends.
  Content_Loader* cl = nullptr;
  for (const char* text : {"https://example.com/house", "https://example.com/house\n",
                           " https://example.com/house\r\n", "\thttps://example.com/house \n\n"}) {
    SCOPED_TRACE(text);
    WriteFile(dir_ / "tree/resources/vestra_android/ads/url.txt", text);
    cl = Start();
    ASSERT_TRUE(cl->loaded());
    ASSERT_TRUE(RunUntil([cl] { return !cl->urlAdsLink.empty(); }));
    EXPECT_NE(cl->customAds->adsTexture, nullptr);
    EXPECT_EQ(cl->mainAdsImage.Get(), nullptr);  // the fixture has no banner: nothing to show it in
    EXPECT_EQ(cl->urlAdsLink, "https://example.com/house");
  }

  fs::remove(dir_ / "tree/resources/vestra_android/ads/url.txt");
  fs::remove(dir_ / "tree/resources/vestra_android/ads/adsimage_new.png");
  cl = Start();
  ASSERT_TRUE(cl->loaded());
  ASSERT_TRUE(RunUntil(Logged("Error: Failed load ads url")));
  EXPECT_TRUE(Log::Contains("Error: Failed load ads texture HTTP/1.1 404 Not Found"));
  EXPECT_TRUE(Log::Contains("Error: Failed load ads url HTTP/1.1 404 Not Found"));
  EXPECT_EQ(cl->urlAdsLink, "");
}

TEST_F(ContentLoaderServer, ProgressShowsTwoDigitsAndSizesTheBarPerLayout) {
  struct Case {
    const char* scene;
    float p;
    const char* text;
    float height;
    bool bounce;
  };
  const Case cases[] = {{"Scene_iPhone", 0, "00%", 250, true},
                        {"Scene_iPhone", 50, "50%", 350, false},
                        {"Scene_IPad", 50, "50%", 230, false},
                        {"Scene_IPad", 7.4f, "07%", 187.4f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + c.text);
    SceneManager::UnloadAll();
    Config::Set("server.api", "");  // nothing answers: the loader stays before its download
    LoadScene(BuildFixture, c.scene);
    Content_Loader* cl = FindObjectOfType<Content_Loader>(true);
    cl->SetProgress(c.p);
    EXPECT_EQ(cl->textLoadProgress->text, c.text);
    EXPECT_FLOAT_EQ(cl->sliderLoadProgress->rectTransform()->rect().height, c.height);
    EXPECT_EQ(cl->bounceLoadProgress->activeSelf(), c.bounce);
    EXPECT_EQ(cl->textLoadProgress->gameObject()->activeSelf(), !c.bounce);
  }
}

}  // namespace
}  // namespace tailor

namespace tailor {
namespace {

TEST_F(ContentLoaderServer, LoadImageCoroutineShowsThePictureOrLeavesTheElement) {
  Content_Loader* cl = Start([] { return true; });
  const std::string base = server_.BaseUrl() + "/resources/vestra_android/ads/";
  struct Case {
    std::string url;
    bool shown;
    const char* logged;  // a line the failure leaves, or nothing
  };
  const Case cases[] = {{base + "adsimage_new.png", true, nullptr},
                        {base + "missing.png", false, nullptr},
                        {base + "url.txt", false, nullptr},  // not a picture
                        {"http://127.0.0.1:1/x.png", false, "Couldn't connect"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Log::Clear();
    GameObject* go = GameObject::Create("Thumb", nullptr);
    go->SetActive(false);
    RawImage* img = go->AddComponent<RawImage>();
    auto routine = cl->StartCoroutine(Extensions::LoadImageCoroutine(c.url, img));
    ASSERT_TRUE(RunUntil([&] { return !routine.Running(); }));
    EXPECT_EQ(go->activeSelf(), c.shown);
    EXPECT_EQ(img->texture != nullptr, c.shown);
    if (c.logged) {
      EXPECT_TRUE(Log::Contains(c.logged));
    }
    EXPECT_FALSE(Log::Contains("Error"));
  }
  // An element destroyed before the picture arrives is left alone.
  GameObject* go = GameObject::Create("Gone", nullptr);
  auto routine = cl->StartCoroutine(Extensions::LoadImageCoroutine(base + "adsimage_new.png", go->AddComponent<RawImage>()));
  Object::Destroy(go);
  EXPECT_TRUE(RunUntil([&] { return !routine.Running(); }));
}

}  // namespace
}  // namespace tailor

#include <turbojpeg.h>

namespace tailor {
namespace {

// w x h of one grey, as a baseline JPEG.
std::string GreyJpeg(int w, int h) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3, 128);
  tjhandle tj = tjInitCompress();
  unsigned char* buf = nullptr;
  unsigned long len = 0;
  std::string out;
  if (tjCompress2(tj, rgb.data(), w, w * 3, h, TJPF_RGB, &buf, &len, TJSAMP_420, 80, 0) == 0)
    out.assign(reinterpret_cast<char*>(buf), len);
  tjFree(buf);
  tjDestroy(tj);
  return out;
}

std::string FlatPng(int w, int h) {
  auto t = Texture::Create(w, h);
  std::fill(t->Data(), t->Data() + static_cast<size_t>(w) * h, Color32{90, 160, 40, 255});
  const auto png = ImageCodec::EncodePng(*t);
  return std::string(png.begin(), png.end());
}

GameObject* ChildNamed(GameObject* parent, const std::string& name) {
  for (int i = 0; parent && i < parent->childCount(); ++i)
    if (parent->GetChild(i)->name == name) return parent->GetChild(i);
  return nullptr;
}

// Sound pictures far larger than their use: a JPEG is decoded smaller, a PNG larger than its
// cell's picture is read at the size the picture is drawn at, and a PNG over its budget is refused from its header: its
// cell keeps its place, empty, and the picture is named in the log once however often the cell
// comes back. The rest of the catalogue loads.
TEST_F(ContentLoaderServer, PicturesOverTheirBudgetAreDecodedSmallerOrSkippedByName) {
  struct Case {
    const char* name;
    std::string asset;
    std::string bytes;
    int shownWidth;  // 0: no picture
  };
  const std::string masks = "assets/resources/masks/1.Shirt/";
  const Case cases[] = {
      {"preview JPEG of 4096 x 2048", masks + "mask1/preview_img.png", GreyJpeg(4096, 2048), 512},
      {"preview PNG of 2048 x 1024", masks + "mask2/preview_img.png", FlatPng(2048, 1024), 0},
      {"preview PNG at its maximum, wider than its cell's picture", masks + "mask3/preview_img.png", FlatPng(1024, 256), 80},
  };
  std::vector<ziptest::Entry> entries;
  for (auto& [name, bytes] : BundleEntries(dir_ / "built-in")) {
    entries.push_back({name, bytes});
    for (const Case& c : cases)
      if (c.asset == name) entries.back().bytes = c.bytes;
  }
  const auto zip = ziptest::MakeZip(entries);
  WriteFile(dir_ / "tree/bundles/catalog.zip", std::string(zip.begin(), zip.end()));
  // The house ad is a JPEG too wide for the list: it arrives at the width it is shown at.
  WriteFile(dir_ / "tree/resources/vestra_android/ads/adsimage_new.png", GreyJpeg(4096, 1024));

  Content_Loader* cl = Start();
  ASSERT_TRUE(cl->loaded());
  GameObject* grid = cl->parentCatalogs[0].Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string n = c.asset.substr(masks.size() + 4, 1);
    GameObject* cell = ChildNamed(grid, "Template " + n);
    ASSERT_NE(cell, nullptr);
    const Image* picture = cell->GetChild(0)->GetComponent<Image>();
    if (c.shownWidth == 0) {
      EXPECT_EQ(picture->sprite, nullptr);
      EXPECT_EQ(Log::Count("Picture \"" + c.asset + "\" did not load: its cell stays empty"), 1u) << c.asset;
      continue;
    }
    ASSERT_TRUE(picture->sprite);
    EXPECT_EQ(picture->sprite->texture->Width(), c.shownWidth);
  }
  // The refused picture's cell handed back and brought again: not read, nor named, again.
  RecyclingGrid* list = cl->DesignGrid(0);
  list->SetCount(list->count());
  list->ApplyLayout();
  EXPECT_EQ(Log::Count("Picture \"" + cases[1].asset + "\" did not load: its cell stays empty"), 1u);
  EXPECT_NE(ChildNamed(grid, "Template 0"), nullptr);
  ASSERT_TRUE(RunUntil([cl] { return !cl->urlAdsLink.empty(); }));
  ASSERT_TRUE(cl->customAds->adsTexture);
  EXPECT_EQ(cl->customAds->adsTexture->Width(), 1536);
  EXPECT_EQ(cl->customAds->adsTexture->Height(), 384);

  // A search thumbnail over its budget is not shown, and named.
  WriteFile(dir_ / "tree/resources/big.png", FlatPng(2048, 2048));
  Log::Clear();
  GameObject* go = GameObject::Create("Thumb", nullptr);
  go->SetActive(false);
  RawImage* img = go->AddComponent<RawImage>();
  auto routine = cl->StartCoroutine(Extensions::LoadImageCoroutine(server_.BaseUrl() + "/resources/big.png", img));
  ASSERT_TRUE(RunUntil([&] { return !routine.Running(); }));
  EXPECT_FALSE(go->activeSelf());
  EXPECT_EQ(img->texture, nullptr);
  EXPECT_TRUE(Log::Contains("/resources/big.png skipped"));
}

}  // namespace
}  // namespace tailor

namespace tailor {
namespace {

// A version service that trickles its reply is given up at its deadline, and the good cache
// is used instead of waiting for ever.
TEST_F(ContentLoaderServer, ATricklingVersionServiceFallsBackToTheCachedContent) {
  ASSERT_TRUE(Start()->loaded());
  OptionsGuard guard;
  WebRequestOptions o = WebRequest::Options();
  o.textDeadlineSeconds = 1;
  WebRequest::SetOptions(o);
  FaultServer trickle([](int fd, const std::string&, const std::atomic<bool>& stopping) {
    FaultServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n{");
    for (int i = 0; i < 400 && !stopping; ++i) {
      FaultServer::Send(fd, "  ");
      for (int k = 0; k < 25 && !stopping; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  Config::Set("server.api", "http://127.0.0.1:" + std::to_string(trickle.port()));
  Content_Loader* cl = Start();
  EXPECT_TRUE(cl->loaded());
  EXPECT_TRUE(Log::Contains("Request timeout"));
  EXPECT_TRUE(Log::Contains("Content version unknown: using the cached content 7"));
}

}  // namespace
}  // namespace tailor

namespace tailor {
namespace {

std::vector<std::string> CachedFiles() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(BundleCache::Dir(), ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct BrokenDescription {
  const char* name;
  std::vector<ziptest::Entry> entries;
  const char* logged;
};

std::vector<BrokenDescription> BrokenDescriptions() {
  return {
      {"no description", {{"assets/resources/other.txt", "x"}}, "no \"assets/resources/Loader.json\" in the content bundle"},
      {"description not JSON", {{"assets/resources/Loader.json", "{\"CountMaskShirt\": "}}, "Catalogue description unreadable"},
      {"description missing a key", {{"assets/resources/Loader.json", R"({"isInternetCheck": false})"}},
       "Catalogue description unreadable"},
  };
}

std::string ZipText(const std::vector<ziptest::Entry>& entries) {
  const auto z = ziptest::MakeZip(entries);
  return std::string(z.begin(), z.end());
}

// A sound archive whose description does not read is neither used nor cached: the loading
// keeps asking, and the server's fixed bundle of the same version is loaded in the same run.
TEST_F(ContentLoaderServer, ABundleWhoseDescriptionFailsIsNotCachedAndIsAskedForAgain) {
  const std::string good = ReadFile(dir_ / "tree/bundles/catalog.zip");
  for (const BrokenDescription& c : BrokenDescriptions()) {
    SCOPED_TRACE(c.name);
    BundleCache::ClearCache();
    WriteFile(dir_ / "tree/bundles/catalog.zip", ZipText(c.entries));
    Content_Loader* cl = Start(Logged(c.logged));
    ASSERT_TRUE(Log::Contains(c.logged));
    EXPECT_FALSE(cl->loaded());
    EXPECT_FALSE(BundleCache::Has(cl->urlAssetBundle, 7));
    WriteFile(dir_ / "tree/bundles/catalog.zip", good);
    EXPECT_TRUE(RunUntil([cl] { return cl->loaded(); }));
    EXPECT_EQ(ReadFile(BundleCache::PathFor(cl->urlAssetBundle, 7)), good);
  }
}

// A cached bundle of the current version whose description does not read (stored by an older
// build) is dropped: fetched again when the server answers, and never offered again when it
// does not.
TEST_F(ContentLoaderServer, ACachedBundleWhoseDescriptionFailsIsDroppedAndFetchedAgain) {
  const std::string good = ReadFile(dir_ / "tree/bundles/catalog.zip");
  const std::string url = server_.BaseUrl() + "/bundles/catalog.zip";
  for (const BrokenDescription& c : BrokenDescriptions()) {
    SCOPED_TRACE(c.name);
    Settings::SetString("VersionAssetBudle", "7");
    ASSERT_TRUE(BundleCache::ready());
    WriteFile(BundleCache::PathFor(url, 7), ZipText(c.entries));
    Content_Loader* cl = Start();
    ASSERT_TRUE(cl->loaded());
    EXPECT_TRUE(Log::Contains("is damaged (Catalogue description unreadable"));
    EXPECT_TRUE(Log::Contains(c.logged));
    EXPECT_TRUE(Log::Contains("GET /bundles/catalog.zip 200"));
    EXPECT_FALSE(Log::Contains("Cache clear!"));
    EXPECT_EQ(ReadFile(BundleCache::PathFor(url, 7)), good);
  }
  // Without the version service, a broken cached copy is not used and is removed.
  const BrokenDescription c = BrokenDescriptions()[2];
  WriteFile(BundleCache::PathFor(url, 7), ZipText(c.entries));
  Config::Set("server.api", "http://127.0.0.1:1");
  Content_Loader* cl = Start(Logged("Cached content unusable"));
  EXPECT_FALSE(cl->loaded());
  EXPECT_FALSE(BundleCache::Has(url, 7));
  EXPECT_TRUE(Log::Contains(c.logged));
}

// The built-in server on another port each start (its usual one taken) serves the same bundle
// under another address: the cache answers, and keeps one bundle. Leftovers from older runs
// (other names, a download of a process that is gone) are removed once the current bundle is
// in hand.
TEST_F(ContentLoaderServer, TheSameBundleFromAnotherPortIsOneCacheEntry) {
  ASSERT_TRUE(Start()->loaded());
  ASSERT_TRUE(Log::Contains("GET /bundles/catalog.zip 200"));
  const std::vector<std::string> first = CachedFiles();
  ASSERT_EQ(first.size(), 1u);
  WriteFile(fs::path(BundleCache::Dir()) / "0123456789abcdef-7.bundle", "an older copy");
  WriteFile(fs::path(BundleCache::Dir()) / "0123456789abcdef-6.bundle", "an older version");
  WriteFile(fs::path(BundleCache::Dir()) / (first[0] + ".part-2147483600-1"), "a dead download");
  const std::string mine = first[0] + ".part-" + std::to_string(::getpid()) + "-999";
  WriteFile(fs::path(BundleCache::Dir()) / mine, "a download of this process");
  for (int start = 0; start < 3; ++start) {
    SCOPED_TRACE(start);
    server_.Stop();
    ASSERT_NE(server_.Start((dir_ / "tree").string()), 0);
    Configure(server_.BaseUrl());
    Content_Loader* cl = Start();
    ASSERT_TRUE(cl->loaded());
    EXPECT_FALSE(Log::Contains("GET /bundles/catalog.zip"));  // the cache answered
    EXPECT_EQ(CachedFiles(), (std::vector<std::string>{first[0], mine}));
  }
}

// Counts and lists of a description that are far beyond the content: the catalogue holds what
// has pictures, the generation asks for little more than that, and the app reaches its main
// window. The cases share the fixture's pictures: 4 shirts, 3 pants, 2 textures in the first
// group, 2 stickers in the first group and 2 wrapper sheets (6 faces each).
TEST_F(ContentLoaderServer, HostileCountsGenerateExactlyThePicturesPresent) {
  build_ = BuildFixtureWithEditor;  // the texture tab's tap goes through the main screen
  constexpr long long kIntMax = std::numeric_limits<int>::max();
  struct Case {
    const char* name;
    std::function<void(nlohmann::json&)> edit;
    int shirts = 4, pants = 3, textures = 2, stickers = 2;
    size_t wrapperCodes = 12, wrapperTabs = 2;  // the scene's "All" tab and the named ones
  };
  const std::vector<Case> cases = {
      {"two billion shirts", [](nlohmann::json& j) { j["CountMaskShirt"] = 2000000000; }},
      {"INT_MAX shirts and pants", [&](nlohmann::json& j) { j["CountMaskShirt"] = kIntMax; j["CountMaskPants"] = kIntMax; }},
      {"more than an int", [](nlohmann::json& j) { j["CountMaskShirt"] = 1000000000000LL; }},
      {"unsigned beyond int64", [](nlohmann::json& j) { j["CountMaskPants"] = 18446744073709551615ULL; }},
      {"negative", [](nlohmann::json& j) { j["CountMaskShirt"] = -5; }, 0},
      // A narrowing cast would read this as 4.
      {"negative beyond an int", [](nlohmann::json& j) { j["CountMaskShirt"] = -4294967292LL; }, 0},
      {"more than the pictures", [](nlohmann::json& j) { j["CountMaskPants"] = 10; }},
      {"huge per-group counts", [&](nlohmann::json& j) {
         j["CountTexturesInGroup"] = {kIntMax, kIntMax, kIntMax};
         j["CountStickersInGroup"] = {kIntMax, 2000000000};
         j["CountWrapperInGroup"] = {kIntMax};
       }},
      {"thousands of groups", [](nlohmann::json& j) {
         std::vector<std::string> names{"Neon"};
         std::vector<int> counts{2};
         for (int g = 1; g < 5000; ++g) {
           names.push_back("G" + std::to_string(g));
           counts.push_back(1000);
         }
         j["GroupWrapperNames"] = names;
         j["CountWrapperInGroup"] = counts;
       }, 4, 3, 2, 2, 12, 1 + JsonObj::kMaxGroups},
      {"a million ad numbers", [](nlohmann::json& j) { j["NumberAdMaskShirt"] = std::vector<int>(1000000, 1); }},
  };
  std::vector<std::pair<std::string, std::string>> entries = BundleEntries(dir_ / "built-in");
  const auto description = std::find_if(entries.begin(), entries.end(),
                                         [](const auto& e) { return e.first == "assets/resources/Loader.json"; });
  ASSERT_NE(description, entries.end());
  const nlohmann::json honest = nlohmann::json::parse(description->second);
  int version = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json j = honest;
    c.edit(j);
    std::vector<ziptest::Entry> zipEntries;
    for (const auto& [name, bytes] : entries)
      zipEntries.push_back({name, name == description->first ? j.dump() : bytes});
    WriteFile(dir_ / "tree/bundles/catalog.zip", ZipText(zipEntries));
    SetAnnouncedVersion(++version);  // a new version each case, so the cache does not answer
    Content_Loader* cl = Start();
    ASSERT_TRUE(cl->loaded());
    int designs[2] = {0, 0};
    for (int k = 0; k < 2; ++k)
      for (int i = 2; i < cl->parentCatalogs[k]->childCount(); ++i)
        designs[k] += cl->parentCatalogs[k]->GetChild(i)->name != "Native";
    EXPECT_EQ(designs[0], c.shirts);
    EXPECT_EQ(designs[1], c.pants);
    EXPECT_EQ(cl->new_ParentGroupsStickers->GetChild(1)->GetChild(1)->childCount(), c.stickers);
    EXPECT_EQ(cl->wrapperCollection.size(), c.wrapperCodes);
    EXPECT_EQ(cl->groupsWrappers.size(), c.wrapperTabs);
    // An honest description of this content asks for about 30 pictures (each prefetched, then
    // taken); a count that were walked would ask for millions.
    EXPECT_LE(cl->contentLookups(), 60);
    const int before = cl->contentLookups();
    cl->groupsTextures[0]->GetComponent<CaseObj>()->SelectCase(false);
    EXPECT_EQ(cl->Textures(0).size(), static_cast<size_t>(c.textures));
    // Each shown texture's header and picture, and the chosen paint's header.
    EXPECT_LE(cl->contentLookups() - before, 2 * c.textures + 1);
    // The next start takes the same description from the cache and gets as far.
    Content_Loader* again = Start();
    ASSERT_TRUE(again->loaded());
    EXPECT_FALSE(Log::Contains("GET /bundles/catalog.zip"));
  }
}

}  // namespace
}  // namespace tailor

namespace tailor {
namespace {

// Ways a bundle server fails, as a fault server answers them.
struct BundleFault {
  const char* name;
  FaultServer::Reply reply;
};

std::vector<BundleFault> BundleFaults() {
  auto status = [](const char* line) {
    return [line](int fd, const std::string&, const std::atomic<bool>&) {
      FaultServer::Send(fd, std::string("HTTP/1.1 ") + line + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    };
  };
  return {
      {"404", status("404 Not Found")},
      {"500", status("500 Internal Server Error")},
      {"redirect to file:", status("302 Found\r\nLocation: file:///etc/passwd")},
      {"hang", [](int, const std::string&, const std::atomic<bool>& stopping) { FaultServer::HoldOpen(stopping); }},
      {"endless body",
       [](int fd, const std::string&, const std::atomic<bool>& stopping) {
         FaultServer::Send(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
         const std::string chunk(64 << 10, 'x');
         for (int i = 0; i < 100000 && !stopping; ++i)
           if (::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0) break;
       }},
      {"trickle",
       [](int fd, const std::string&, const std::atomic<bool>& stopping) {
         FaultServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\nPK");
         for (int i = 0; i < 400 && !stopping; ++i) {
           FaultServer::Send(fd, "..");
           for (int k = 0; k < 25 && !stopping; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(10));
         }
       }},
  };
}

// A new content version whose bundle cannot be had leaves the cached bundle and its stored
// version alone: the start goes on with them, and a later start that gets the new bundle keeps
// that one instead.
TEST_F(ContentLoaderServer, ANewVersionThatCannotBeHadStartsOnTheCachedContent) {
  OptionsGuard guard;
  WebRequestOptions o = WebRequest::Options();
  o.maxBundleBytes = 2u << 20;  // the endless body reaches it soon
  WebRequest::SetOptions(o);
  ASSERT_TRUE(Start()->loaded());
  const std::string url = server_.BaseUrl() + "/bundles/catalog.zip";
  ASSERT_TRUE(BundleCache::Has(url, 7));
  uint32_t version = 7;
  for (const BundleFault& c : BundleFaults()) {
    SCOPED_TRACE(c.name);
    FaultServer broken(c.reply);
    ++version;
    WriteFile(dir_ / "tree/api/current_asset_bundle.json",
              R"({"version_android": )" + std::to_string(version) + R"(, "asset_bundle_android": ")" +
                  broken.Url("/bundles/catalog.zip") + "\"}");
    Content_Loader* cl = Start();
    ASSERT_TRUE(cl->loaded());
    EXPECT_GE(broken.connections(), 1);
    EXPECT_TRUE(Log::Contains("starting on the cached content 7"));
    EXPECT_FALSE(Log::Contains("Cache clear!"));
    EXPECT_EQ(Settings::GetString("VersionAssetBudle"), "7");
    EXPECT_TRUE(BundleCache::Has(url, 7));
    EXPECT_EQ(cl->parentCatalogs[0]->childCount(), 2 + 4 + 1);
  }
  // The new version is asked for again at the next start; once it has come it is the one kept.
  SetAnnouncedVersion(++version);
  Content_Loader* cl = Start();
  ASSERT_TRUE(cl->loaded());
  EXPECT_TRUE(Log::Contains("Cache clear!"));
  EXPECT_EQ(Settings::GetString("VersionAssetBudle"), std::to_string(version));
  EXPECT_TRUE(BundleCache::Has(url, version));
  EXPECT_FALSE(BundleCache::Has(url, 7));
}

// With good cached content the catalogue does not wait for the app version check; a newer app
// it finds still shows the new-version window, and going on from it loads nothing twice.
TEST_F(ContentLoaderServer, ANewerAppFoundAfterACachedStartShowsTheWindowOverTheCatalogue) {
  build_ = BuildFixtureWithEditor;  // the window's way out is the main screen's
  ASSERT_TRUE(Start()->loaded());
  WriteFile(dir_ / "tree/resources/vestra_android/versionApp.txt", "1,6");
  Config::Set("app.version", "1.5");
  Content_Loader* cl = Start([] {
    auto* loader = FindObjectOfType<Content_Loader>(true);
    return loader && loader->loaded() && loader->versionCheckerWindow->activeSelf();
  });
  ASSERT_TRUE(cl->loaded());
  ASSERT_TRUE(cl->versionCheckerWindow->activeSelf());
  EXPECT_FALSE(cl->IsCurrentVersionApp);
  FindObjectOfType<Manager>(true)->CloseVersionWindow();
  ASSERT_TRUE(RunUntil([cl] { return !cl->versionCheckerWindow->activeSelf(); }));
  EXPECT_EQ(Log::Count("Catalogue ready"), 1);
  EXPECT_EQ(cl->parentCatalogs[0]->childCount(), 2 + 4 + 1);
}

// A version check that trickles its reply does not hold up a start with good cached content:
// the catalogue is shown while the check is still running.
TEST_F(ContentLoaderServer, ATricklingAppVersionCheckDoesNotHoldUpACachedStart) {
  ASSERT_TRUE(Start()->loaded());
  FaultServer trickle([](int fd, const std::string&, const std::atomic<bool>& stopping) {
    FaultServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n1");
    for (int i = 0; i < 400 && !stopping; ++i) {
      FaultServer::Send(fd, "0");
      for (int k = 0; k < 25 && !stopping; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  Config::Set("server.resources", trickle.Url(""));
  Content_Loader* cl = Start();
  ASSERT_TRUE(cl->loaded());
  EXPECT_GE(trickle.connections(), 1);
  EXPECT_FALSE(Log::Contains("App version reply"));
  EXPECT_FALSE(Log::Contains("Request timeout"));  // the check had not ended
  EXPECT_TRUE(cl->IsCurrentVersionApp);
}

}  // namespace
}  // namespace tailor
