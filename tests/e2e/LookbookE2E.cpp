// The lookbook in the real program: `tailor` started headless against a search service of the
// test's own, driven by a script of taps; what it asked for, in which order, and the picture it
// stored in the gallery.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/graphics/Texture.h"
#include "engine/io/ImageCodec.h"
#include "support/RunApp.h"
#include "support/SearchFixtureServer.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;

// Runs the real program once against a fixture server and checks both ends of the run: which
// requests the server received, in what order and how often, and which file was left in the
// gallery. The replies and pictures are registered before the program starts, and each record
// carries the server's own address, so following a record leads back to the same server. The
// script's waits pace the taps, and the checks read the server's list and the disk after the
// program has exited.
std::string Png(int w, int h, Color32 c) {
  auto t = Texture::Create(w, h);
  // Blue follows the column and ignores `c.b`: across 585 pixels it runs 0 to 255 twice, then 0 to
  // 72. A picture mirrored or shifted sideways therefore compares unequal, which a flat colour
  // would hide.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->Row(y)[x] = {c.r, c.g, static_cast<uint8_t>(x % 256), c.a};
  const std::vector<uint8_t> bytes = ImageCodec::EncodePng(*t);
  return {bytes.begin(), bytes.end()};
}

std::string Record(const test::SearchFixtureServer& s, const std::string& n) {
  return R"({"thumbnail_url": ")" + s.Base() + "/img/t" + n + R"(.png", "uuid": "u)" + n + R"(", "file_url": ")" + s.Base() +
         "/img/d" + n + R"(.png", "tags": ["x"], "extra": {"ignored": true}})";
}

TEST(LookbookE2E, ADesignIsFoundWornAndSavedUnchanged) {
  test::SearchFixtureServer server;
  server.SetPage("*Shirt*", 1, {200, R"({"results": [)" + Record(server, "0") + "," + Record(server, "1") + "]}"});
  server.SetPage("*Pants*", 1, {200, "not json at all", "text/plain"});
  for (const char* n : {"0", "1"}) server.SetFile(std::string("t") + n + ".png", Png(32, 32, {90, 90, 90, 255}));
  const std::string design = Png(585, 559, {30, 160, 90, 255});
  server.SetFile("d0.png", design);

  const std::string dir = test::FreshDir("lookbook-e2e");
  fs::create_directories(dir + "/gallery");  // the user's pictures folder: never made by the app
  // On a first start the story set may play over the main window: the first tap waits until
  // it is over.
  const std::string script = dir + "/walk.json";
  std::ofstream(script) << R"([
 {"waitActive": "Canvas/MainWindow", "timeout": 20},
 {"wait": 18},
 {"tapNamed": "Menu Lookbook"},
 {"waitActive": "LookbookCanvas/LookbookWindow/Results/List Shirts/obj1/Thumbnail", "timeout": 15},
 {"tapNamed": "obj0"},
 {"waitActive": "LookbookCanvas/LookbookWindow/Results/List Shirts/obj0/Selected", "timeout": 15},
 {"tapNamed": "button: Save"},
 {"tapNamed": "button: Close Ad", "timeout": 5},
 {"tapNamed": "Tab Pants"},
 {"waitActive": "LookbookCanvas/LookbookWindow/NoLooks", "timeout": 15},
 {"quit": true}
])";
  const test::AppRun run = test::RunTailor({"--headless", "--data-dir", dir + "/data", "--gallery", dir + "/gallery",
                                            "--api-url", server.Base(), "--script", script});
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const std::vector<std::string> t = server.Targets();
  auto at = [&](const std::string& target) { return std::find(t.begin(), t.end(), target) - t.begin(); };
  ASSERT_LT(at("/api/search/*Shirt*/?page=1"), static_cast<long>(t.size())) << "the key goes as it is";
  EXPECT_LT(at("/api/search/*Shirt*/?page=1"), at("/img/t0.png"));
  EXPECT_EQ(std::count(t.begin(), t.end(), "/img/d0.png"), 1);
  EXPECT_EQ(std::count(t.begin(), t.end(), "/api/search/*Pants*/?page=1"), 1);
  EXPECT_EQ(std::count(t.begin(), t.end(), "/api/search/*TShirt*/?page=1"), 0) << "a tab never opened asks nothing";

  const fs::path album = fs::path(dir) / "gallery/My Download Textures";
  ASSERT_TRUE(fs::is_directory(album)) << run.output;
  std::vector<fs::path> files(fs::directory_iterator(album), {});
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename().string().rfind("texture", 0), 0u);
  // Stored unchanged: the same pixels as the design served.
  const TexturePtr saved = ImageCodec::DecodeFile(files[0].string()).texture;
  const std::vector<uint8_t> bytes(design.begin(), design.end());
  const TexturePtr served = ImageCodec::Decode(bytes).texture;
  ASSERT_TRUE(saved && served);
  ASSERT_EQ(saved->Width(), served->Width());
  ASSERT_EQ(saved->Height(), served->Height());
  EXPECT_TRUE(std::equal(saved->Data(), saved->Data() + 585 * 559, served->Data()));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tailor
