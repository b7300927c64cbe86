#pragma once
// The real main scene of a layout, on a small built-in catalogue, with its resources and API
// servers pointed at a server the test runs: the content server on a tree the test writes, or
// any other address. For the online panels that run by themselves at start.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "NetFixtures.h"
#include "Scenes/Scenes.h"
#include "Scripts/Main/Manager.h"
#include "content_server/ContentServer.h"
#include "engine/core/Config.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/io/ImageCodec.h"
#include "engine/io/Resources.h"
#include "engine/io/WebRequest.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Image.h"
#include "support/AppLayouts.h"
#include "support/CatalogFixture.h"
#include "support/NetworkWait.h"
#include "support/UiTestKit.h"

namespace tailor {
// Colours in failure messages as numbers.
inline void PrintTo(const Color32& c, std::ostream* os) {
  *os << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a);
}
}  // namespace tailor

namespace tailor::onlinetest {

namespace fs = std::filesystem;

// A w x h picture of one colour, as PNG bytes.
inline std::string SolidPng(Color32 c, int w = 8, int h = 8) {
  Texture t(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t.SetPixel32(x, y, c);
  const auto png = ImageCodec::EncodePng(t);
  return std::string(png.begin(), png.end());
}

// The colour at the bottom-left of the picture an image shows; transparent black without one.
inline Color32 ShownColour(const Image* img) {
  if (!img || !img->sprite || !img->sprite->texture) return {0, 0, 0, 0};
  return img->sprite->texture->GetPixel32(0, 0);
}

class OnlineApp : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dirs_.Enter(nettest::MakeTempDir("online"));
    tree_ = dirs_.dir / "server";
    fs::create_directories(tree_);
  }
  void TearDown() override {
    SceneManager::UnloadAll();
    WebRequest::CloseConnections();
    server_.Stop();
    DeviceInfo::SetLanguage("en");
    UrlOpener::Reset();
    dirs_.Leave();
    UiTest::TearDown();
    fs::remove_all(dirs_.dir);
  }
  // A file of the served tree.
  void Put(const std::string& path, const std::string& bytes) { nettest::WriteFile(tree_ / path.substr(1), bytes); }
  // Serves the tree from a real content server (answering `date` as today's when given) as both
  // the resources and the API server.
  void Serve(const std::string& date = "") {
    ContentServerOptions o;
    o.root = tree_.string();
    o.date = date;
    ASSERT_NE(server_.Start(o), 0);
    UseServers(server_.BaseUrl(), server_.BaseUrl());
  }
  static void UseServers(const std::string& resources, const std::string& api) {
    Config::Set("server.resources", resources);
    Config::Set("server.api", api);
  }
  // Loads the layout's main scene in `language`; its components have woken, not started.
  void Boot(const apptest::Layout& l, const char* language = "en") {
    DeviceInfo::SetScreen(l.width, l.height, static_cast<float>(l.dpi));
    DeviceInfo::SetLanguage(language);
    RegisterAppScenes();
    catalogtest::ContentSpec spec;
    spec.shirts = 2;
    spec.pants = 1;
    catalogtest::WriteContent(dirs_.dir / "res", spec);
    Resources::SetRoot((dirs_.dir / "res").string());
    ASSERT_NE(uitest::LoadRegisteredScene(l.scene), nullptr);
    manager_ = FindObjectOfType<Manager>(true);
    ASSERT_NE(manager_, nullptr);
  }
  // The paths the content server answered, in order ("GET /x 200").
  static std::vector<std::string> Served() { return nettest::ServedRequests(); }
  static bool WasServed(const std::string& fragment) {
    for (const std::string& s : Served())
      if (s.find(fragment) != std::string::npos) return true;
    return false;
  }

  catalogtest::ContentDirs dirs_;
  fs::path tree_;
  ContentServer server_;
  Manager* manager_ = nullptr;
};

}  // namespace tailor::onlinetest
