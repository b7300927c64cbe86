// The content loader against a real content server: version lookup, app version check, the
// versioned bundle cache, the retries, the house ad and the start-up interstitial wait.
#include <gtest/gtest.h>

#include <chrono>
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
#include "support/CatalogFixture.h"
#include "support/ZipFixtures.h"
#include "Scripts/Extensions.h"

namespace tailor {
namespace {

using namespace catalogtest;
using namespace nettest;

class ContentLoaderServer : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dir_ = MakeTempDir("loader");
    AppPaths::SetDataDir((dir_ / "data").string());
    Settings::Reload();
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
    Resources::SetRoot("");
    AppPaths::SetDataDir("");
    Settings::Reload();
    Config::Reset();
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
  // One app start: the scene loads and frames run (with real time for the network) until the
  // catalogue is shown or `seconds` of game time have passed.
  Content_Loader* Start(double seconds = 30) {
    SceneManager::UnloadAll();
    Engine::ClearHooks();
    WebRequest::InstallFrameHook();
    Log::Clear();
    LoadScene(BuildFixture, "Scene_iPhone");
    Content_Loader* cl = FindObjectOfType<Content_Loader>(true);
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames && !cl->loaded(); ++i) {
      RunFrames(1);
      if (WebRequest::ActiveCount() > 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return cl;
  }
  fs::path dir_;
  ContentServer server_;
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
  // The first start shows no interstitial wait.
  EXPECT_FALSE(Log::Contains("please, wait..."));
  EXPECT_EQ(cl->textLoadProgress->text, "100%");
  EXPECT_EQ(Settings::GetInt("numberSession"), 1);
}

TEST_F(ContentLoaderServer, AnUnchangedVersionComesFromTheCacheAndLaterStartsWait) {
  ASSERT_TRUE(Start()->loaded());
  // The server's copy goes away: only the cache can answer now.
  fs::remove(dir_ / "tree/bundles/catalog.zip");
  Content_Loader* cl = Start(4);
  EXPECT_FALSE(Log::Contains("Cache clear!"));
  EXPECT_FALSE(cl->loaded());  // still waiting the five seconds
  EXPECT_EQ(cl->textLoadProgress->text, "please, wait...");
  for (int i = 0; i < 120 * 60 && !cl->loaded(); ++i) RunFrames(1);
  ASSERT_TRUE(cl->loaded());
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
  WriteFile(dir_ / "tree/resources/vestra_android/versionApp.txt", "1,6");
  Config::Set("app.version", "1.5");
  Content_Loader* cl = Start(5);
  EXPECT_FALSE(cl->IsCurrentVersionApp);
  EXPECT_TRUE(cl->versionCheckerWindow->activeSelf());
  EXPECT_EQ(cl->versionCheckerWindow->GetChild(0)->GetChild(2)->GetComponent<Text>()->text,
            "A new version is available 1.6");
  EXPECT_FALSE(cl->loaded());
  EXPECT_EQ(cl->parentCatalogs[0]->childCount(), 2);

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
  Content_Loader* cl = Start(6);
  EXPECT_FALSE(cl->loaded());
  EXPECT_TRUE(Log::Contains("HTTP/1.1 404 Not Found"));
  // Not a request every frame: a few tries in six seconds.
  int tries = 0;
  for (const auto& line : Log::Lines())
    if (line.text.find("404 Not Found") != std::string::npos) ++tries;
  EXPECT_GE(tries, 2);
  EXPECT_LE(tries, 8);
  fs::rename(dir_ / "held.zip", zip);
  for (int i = 0; i < 60 * 60 && !cl->loaded(); ++i) {
    RunFrames(1);
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  EXPECT_TRUE(cl->loaded());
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

TEST_F(ContentLoaderServer, WithoutTheVersionServiceAndNoCacheTheLookupIsAskedAgain) {
  fs::rename(dir_ / "tree/api/current_asset_bundle.json", dir_ / "held.json");
  Content_Loader* cl = Start(4);
  EXPECT_FALSE(cl->loaded());
  EXPECT_FALSE(Log::Contains("Cache clear!"));
  EXPECT_TRUE(cl->loadingWindow->activeSelf());
  fs::rename(dir_ / "held.json", dir_ / "tree/api/current_asset_bundle.json");
  for (int i = 0; i < 60 * 60 && !cl->loaded(); ++i) {
    RunFrames(1);
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  EXPECT_TRUE(cl->loaded());
  EXPECT_EQ(cl->loadedVersionAssetBundle, 7u);
}

TEST_F(ContentLoaderServer, TheHouseAdShowsItsPictureAndKeepsItsLink) {
  // The house ad loads beside the catalogue, not before it.
  auto settle = [&] {
    for (int i = 0; i < 600; ++i) {
      RunFrames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  };
  Content_Loader* cl = Start();
  ASSERT_TRUE(cl->loaded());
  settle();
  EXPECT_NE(cl->customAds->adsTexture, nullptr);
  EXPECT_EQ(cl->mainAdsImage.Get(), nullptr);  // the fixture has no banner: nothing to show it in
  EXPECT_EQ(cl->urlAdsLink, "https://example.com/house");

  fs::remove(dir_ / "tree/resources/vestra_android/ads/url.txt");
  fs::remove(dir_ / "tree/resources/vestra_android/ads/adsimage_new.png");
  cl = Start();
  ASSERT_TRUE(cl->loaded());
  settle();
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
