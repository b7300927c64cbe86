// The static deployment of the sample content, served by the content server as a plain file
// server (no API, no address filling): the app loads the bundle's catalogue from it, keeps the
// bundle in its cache, opens a design, and every address the replies name answers.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "NetFixtures.h"
#include "Scenes/Scenes.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Main/Manager.h"
#include "content_server/ContentServer.h"
#include "engine/core/Config.h"
#include "engine/core/Settings.h"
#include "engine/io/BundleCache.h"
#include "engine/io/JsonReader.h"
#include "engine/io/Resources.h"
#include "engine/io/WebRequest.h"
#include "engine/platform/DeviceInfo.h"
#include "static_site/StaticSite.h"
#include "support/AppLayouts.h"
#include "support/CatalogFixture.h"
#include "support/NetworkWait.h"
#include "support/TestPlatforms.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace nettest;
using nlohmann::json;

class StaticDeployment : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dirs_.Enter(MakeTempDir("static-site"));
    const fs::path site = dirs_.dir / "site";
    fs::create_directories(site / "public");
    ContentServerOptions o;
    o.root = (site / "public").string();
    o.staticFiles = true;
    ASSERT_NE(server_.Start(o), 0);
    base_ = server_.BaseUrl();
    std::string error;
    ASSERT_TRUE(site::WriteStaticSite(fs::path(TAILOR_CONTENT_DIR) / "content/server", site, base_, &error)) << error;
  }
  void TearDown() override {
    SceneManager::UnloadAll();
    WebRequest::CloseConnections();
    server_.Stop();
    apptest::RemoveTestPlatforms();
    const fs::path dir = dirs_.dir;
    dirs_.Leave();
    UiTest::TearDown();
    fs::remove_all(dir);
  }
  // One start of the real phone scene in the downloaded-content mode, every server at the
  // static site, until the catalogue is shown.
  Content_Loader* Start() {
    SceneManager::UnloadAll();
    Log::Clear();
    Config::Set("offline", "false");
    Config::Set("content.source", "server");
    Config::Set("app.version", TAILOR_VERSION);  // the version the site's version file names
    for (const char* k : {"server.resources", "server.api", "server.tutorial"}) Config::Set(k, base_);
    // The served story set counts as seen, so that it does not open over the catalogue.
    Settings::SetInt("numberNews", 1);
    DeviceInfo::SetScreen(apptest::kPhone.width, apptest::kPhone.height, static_cast<float>(apptest::kPhone.dpi));
    RegisterAppScenes();
    // The built-in folder holds nothing: the catalogue can only come from the bundle.
    fs::create_directories(dirs_.dir / "no-resources");
    Resources::SetRoot((dirs_.dir / "no-resources").string());
    if (!uitest::LoadRegisteredScene(apptest::kPhone.scene)) return nullptr;
    Content_Loader* cl = FindObjectOfType<Content_Loader>(true);
    if (!cl || !uitest::RunUntil([cl] { return cl->loaded(); })) return nullptr;
    uitest::RunSeconds(1);
    // The sample site may announce a newer app version: go on with this one.
    GameObject* version = uitest::FindOrFail("Canvas/Overlays/VersionWindow");
    if (version && version->activeInHierarchy()) uitest::Tap("Canvas/Overlays/VersionWindow/Card/button: Not now");
    uitest::RunSeconds(1);
    return cl;
  }
  static bool Active(const std::string& path) {
    GameObject* g = uitest::FindOrFail(path);
    return g && g->activeInHierarchy();
  }
  static bool Served(const std::string& line) {
    for (const std::string& s : ServedRequests())
      if (s == line) return true;
    return false;
  }
  json Reply(const std::string& route) {
    auto r = Fetch(base_ + route);
    EXPECT_EQ(r->result(), WebResult::Success) << route << ": " << r->error();
    return JsonReader::Parse(r->text());
  }

  catalogtest::ContentDirs dirs_;
  ContentServer server_;
  std::string base_;
};

TEST_F(StaticDeployment, TheAppLoadsTheBundlesCatalogueCachesTheBundleAndOpensADesign) {
  apptest::InstallTestPlatforms();
  Content_Loader* cl = Start();
  ASSERT_NE(cl, nullptr);
  EXPECT_EQ(cl->urlAssetBundle, base_ + "/resources/vestra_android/bundles/catalog_v1.zip");
  EXPECT_TRUE(Served("GET /api/current_asset_bundle/ 200"));
  EXPECT_TRUE(Served("GET /resources/vestra_android/bundles/catalog_v1.zip 200"));
  EXPECT_TRUE(BundleCache::Has(cl->urlAssetBundle, cl->loadedVersionAssetBundle));
  // The bundle's catalogue: one texture group more than the built-in one.
  GameObject* groups =
      uitest::FindOrFail("Canvas/EditorWindow/ContentPanels/Tool Textures/Texture Groups Scroll/Texture Groups");
  ASSERT_NE(groups, nullptr);
  int stripes = 0;
  for (int i = 0; i < groups->childCount(); ++i) stripes += groups->GetChild(i)->name == "Tab Stripes";
  EXPECT_EQ(stripes, 1);

  // A design opened by a tap on its cell: its files come from the site.
  ASSERT_TRUE(Active("Canvas/MainWindow"));
  GameObject* grid = uitest::FindOrFail("Canvas/MainWindow/Catalog Shirts/Viewport/Content");
  ASSERT_NE(grid, nullptr);
  GameObject* cell = nullptr;
  int number = -1;
  for (int i = 0; i < grid->childCount() && !cell; ++i) {
    GameObject* c = grid->GetChild(i);
    CaseObj* co = c->GetComponent<CaseObj>();
    if (co && c->activeSelf() && co->CaseType == TypeCase::MASK && !co->isAds && uitest::IsTappable(c)) {
      cell = c;
      number = co->NumberCase;
    }
  }
  ASSERT_NE(cell, nullptr);
  Log::Clear();
  uitest::Tap(cell);
  Manager* manager = FindObjectOfType<Manager>(true);
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(uitest::RunUntil([] { return Active("Canvas/EditorWindow") && !Active("Canvas/WaitPanel"); }));
  ASSERT_TRUE(manager->session->firstLoadedImage && manager->session->backLoadedImage && manager->session->secondLoadedImage &&
              manager->session->maskLoadedImage);
  EXPECT_EQ(manager->session->maskLoadedImage->Width(), 585);
  const std::string dir = "GET /resources/vestra_android/Assets/Shirt/mask" + std::to_string(number) + "/";
  for (const char* file : {"first", "back", "second", "mask"}) EXPECT_TRUE(Served(dir + file + ".png 200")) << file;
  uitest::Tap("Canvas/EditorWindow/TopBar/button: Back");
  ASSERT_TRUE(uitest::RunUntil([] { return Active("Canvas/MainWindow") && !Active("Canvas/EditorWindow"); }));

  // The next start takes the bundle from the cache: the site is asked for the version only.
  const std::string bundleUrl = cl->urlAssetBundle;
  Content_Loader* again = Start();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(Served("GET /api/current_asset_bundle/ 200"));
  EXPECT_FALSE(Served("GET /resources/vestra_android/bundles/catalog_v1.zip 200"));
  EXPECT_EQ(again->urlAssetBundle, bundleUrl);
}

TEST_F(StaticDeployment, TheRepliesNameTheSiteAndEveryAddressInThemAnswers) {
  std::vector<std::string> addresses;
  const json bundle = Reply("/api/current_asset_bundle/");
  ASSERT_TRUE(bundle.is_object());
  addresses.push_back(bundle.value("asset_bundle_android", ""));
  const json tutorial = Reply("/api/tutorial/android/");
  ASSERT_FALSE(tutorial.is_discarded());
  std::function<void(const json&)> walk = [&](const json& node) {
    if (node.is_string() && node.get<std::string>().find("://") != std::string::npos)
      addresses.push_back(node.get<std::string>());
    if (node.is_structured())
      for (const json& child : node) walk(child);
  };
  walk(tutorial);
  std::set<std::string> kinds;
  for (const std::string& a : addresses) {
    // Outside links (the lessons' web pages) are not the site's.
    if (a.find("/resources/") == std::string::npos) continue;
    ASSERT_EQ(a.rfind(base_ + "/resources/", 0), 0u) << a;
    kinds.insert(a.substr(a.rfind('.')));
    auto r = Fetch(a, a.ends_with(".zip") ? ReplyKind::Bundle : ReplyKind::Text);
    EXPECT_EQ(r->result(), WebResult::Success) << a << ": " << r->error();
  }
  EXPECT_EQ(kinds, (std::set<std::string>{".zip", ".png", ".mp4"}));

  // Files only: what stays dynamic is not answered, and the server tree's own files are not
  // part of the site.
  for (const char* path : {"/api/get_current_date/", "/api/search/cat/?page=1", "/api/search.sqlite",
                           "/api/current_asset_bundle.json", "/api/tutorial_android.json", "/.tailor-content-gen"}) {
    auto r = Fetch(base_ + path);
    EXPECT_EQ(r->error(), "HTTP/1.1 404 Not Found") << path;
  }
}

}  // namespace
}  // namespace tailor
