// The shading sheet downloaded from a real content server: the address it is asked at, the
// faces cut from what arrives, and the missing, broken and too-small sheets.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "NetFixtures.h"
#include "Scripts/Editor/LoadShadowEffect.h"
#include "Scripts/Editor/EditSession.h"
#include "Scripts/Main/Manager.h"
#include "content_server/ContentServer.h"
#include "engine/core/Config.h"
#include "engine/graphics/Material.h"
#include "engine/io/ImageCodec.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace nettest;
using namespace uitest;

// r = x mod 256, g = y mod 256, b = 16 * (x div 256) + (y div 256): each pixel says where it is.
std::string CoordinatePng(int w, int h) {
  // The blue byte packs both quotients, so positions stay unique up to 4095 in x and y (16 * 15 +
  // 15 = 255); the last pixel of the 585 x 559 sheet has 16 * 2 + 2 = 34.
  Texture t(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t.SetPixel32(x, y, {uint8_t(x % 256), uint8_t(y % 256), uint8_t(16 * (x / 256) + y / 256), 255});
  const auto png = ImageCodec::EncodePng(t);
  return std::string(png.begin(), png.end());
}

// Runs the shading download in a bare scene against a content server on a temporary tree. Download
// drives one request to its end, and Lines reads what the app logged during it.
class ShadowSheetServer : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dir_ = MakeTempDir("shadow");
    const fs::path shadows = dir_ / "resources/vestra_android/Assets/Shadows";
    // One good sheet, one file that arrives but cannot be decoded, and one picture too small for
    // the cuts: 64 x 64 does not reach face 3 at (427, 357).
    WriteFile(shadows / "Pants/sh0.png", CoordinatePng(585, 559));
    WriteFile(shadows / "Shirt/sh1.png", "these bytes are no picture");
    WriteFile(shadows / "Shirt/sh2.png", CoordinatePng(64, 64));
    ASSERT_NE(server_.Start(dir_.string()), 0);
    StartApp(server_.BaseUrl());
  }
  // The server goes first because its files lie in dir_, and the settings are reset so that the
  // next test does not inherit this address.
  void TearDown() override {
    server_.Stop();
    Config::Reset();
    UiTest::TearDown();
    fs::remove_all(dir_);
  }
  void StartApp(const std::string& base) {
    // Can be called again after the server restarts: the address is set before the scene is built,
    // and manager_ then points into the new scene.
    Config::Reset();
    Config::Set("server.resources", base);
    LoadScene([this](Scene&) {
      GameObject* main = GameObject::Create("Main");
      manager_ = main->AddComponent<Manager>();
      manager_->session = main->AddComponent<tailor::EditSession>();
    });
  }
  // Runs the download to its end as the opening routine would.
  bool Download(int n, const std::string& kind) {
    Log::Clear();
    RoutineHandle h = manager_->StartCoroutine(manager_->session->ShadowEffectManager.CreateShadowParts(n, kind));
    // The limit is wall-clock time, since a real download does not follow the frames; the short
    // sleep keeps the loop from spinning through frames while a request is in flight.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (h.Running() && std::chrono::steady_clock::now() < end) {
      RunFrames(1);
      if (WebRequest::ActiveCount() > 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // True means only that the routine ended within the limit; a sheet that failed also gives
    // true, so tests must read isReadyShadow for the outcome.
    return !h.Running();
  }
  static std::vector<std::string> Lines(LogLevel level) {
    std::vector<std::string> out;
    // The server shares this process and its log, so its own lines, known by their prefix, are
    // left out; otherwise the exact lists compared below would not match.
    for (const LogLine& l : Log::Lines())
      if (l.level == level && l.text.rfind("content-server:", 0) != 0) out.push_back(l.text);
    return out;
  }
  fs::path dir_;
  ContentServer server_;
  Manager* manager_ = nullptr;
};

TEST_F(ShadowSheetServer, ThePantsSheetIsAskedAtItsAddressAndCutIntoFaces) {
  ASSERT_TRUE(Download(0, "Pants"));
  EXPECT_TRUE(Log::Contains("GET /resources/vestra_android/Assets/Shadows/Pants/sh0.png 200"));
  LoadShadowEffect& effect = manager_->session->ShadowEffectManager;
  EXPECT_TRUE(effect.isReadyShadow);
  EXPECT_EQ(Lines(LogLevel::Info),
            (std::vector<std::string>{"will be started CreateShadowParts",
                                      "---------- Download Shadow Success Step 0----------",
                                      "---------- Download Shadow Success Step 1----------",
                                      "---------- Download Shadow Success Step 2----------",
                                      "it was finish CreateShadowParts"}));
  EXPECT_TRUE(Lines(LogLevel::Error).empty());
  // Face 3 (the torso back) starts at (427, 357) of the sheet; face 12 ends at (358, 551).
  const Color32 back = effect.shadowParts[3]->GetPixel32(0, 0);
  // 427 = 256 + 171 and 357 = 256 + 101, so blue is 16 * 1 + 1 = 17. A cut one pixel off changes
  // red or green.
  EXPECT_EQ((std::vector<int>{back.r, back.g, back.b}), (std::vector<int>{171, 101, 17}));
  const Color32 top = effect.shadowParts[12]->GetPixel32(127, 63);
  EXPECT_EQ((std::vector<int>{top.r, top.g, top.b}), (std::vector<int>{102, 39, 18}));
  EXPECT_FLOAT_EQ(effect.ButtonMaterial->GetFloat("_AlphaHeight"), 1.0f);
}

TEST_F(ShadowSheetServer, SheetsThatDoNotServeLeaveTheShadingOff) {
  struct Case {
    const char* name;
    int n;
    const char* kind;
    std::vector<std::string> info;  // besides the start and finish lines
    bool anError;
  };
  // SetUp writes no Shirt/sh5.png. A sheet that is not there is an expected case and is logged as
  // info, while one that arrives but cannot be used is an error.
  const Case kCases[] = {
      {"missing", 5, "Shirt", {"Didn't find shadow"}, false},
      {"not a picture", 1, "Shirt", {}, true},
      {"too small for the faces", 2, "Shirt", {}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A good sheet first: the failure must still switch the shading off.
    ASSERT_TRUE(Download(0, "Pants"));
    const TexturePtr face0 = manager_->session->ShadowEffectManager.shadowParts[0];
    ASSERT_TRUE(Download(c.n, c.kind));
    LoadShadowEffect& effect = manager_->session->ShadowEffectManager;
    EXPECT_FALSE(effect.isReadyShadow);
    std::vector<std::string> info{"will be started CreateShadowParts"};
    info.insert(info.end(), c.info.begin(), c.info.end());
    info.push_back("it was finish CreateShadowParts");
    EXPECT_EQ(Lines(LogLevel::Info), info);
    EXPECT_EQ(Lines(LogLevel::Error).size(), c.anError ? 1u : 0u);
    EXPECT_EQ(effect.shadowParts[0], face0);  // the earlier faces remain
    EXPECT_FLOAT_EQ(effect.ButtonMaterial->GetFloat("_AlphaHeight"), 0.25f);
    manager_->ShadowHandler();
    EXPECT_FALSE(manager_->session->isActiveShadow);
  }
}

TEST_F(ShadowSheetServer, NoServerLogsTheConnectionErrorAndGoesOn) {
  // The app still holds the address of the server stopped here, so the connection itself fails;
  // unlike the missing sheet above, that counts as an error.
  server_.Stop();
  ASSERT_TRUE(Download(0, "Pants"));
  EXPECT_FALSE(manager_->session->ShadowEffectManager.isReadyShadow);
  EXPECT_EQ(Lines(LogLevel::Error).size(), 1u);
  EXPECT_TRUE(Log::Contains("it was finish CreateShadowParts"));
}

// The generated sample content: each design with a sheet gets its faces, each without one
// reads as missing.
TEST_F(ShadowSheetServer, TheSampleSheetsAnswerWhereTheEditorAsks) {
  server_.Stop();
  const fs::path root = fs::path(TAILOR_CONTENT_DIR) / "content/server";
  ASSERT_NE(server_.Start(root.string()), 0);
  StartApp(server_.BaseUrl());
  int withSheet = 0, without = 0;
  for (const char* kind : {"Shirt", "Pants"}) {
    // Designs are counted up from 0 until a mask folder is absent, so a gap in the numbers ends
    // the walk for that kind.
    for (int n = 0; fs::exists(root / "resources/vestra_android/Assets" / kind / ("mask" + std::to_string(n))); ++n) {
      SCOPED_TRACE(std::string(kind) + " " + std::to_string(n));
      const bool has = fs::exists(root / "resources/vestra_android/Assets/Shadows" / kind / ("sh" + std::to_string(n) + ".png"));
      ASSERT_TRUE(Download(n, kind));
      EXPECT_EQ(manager_->session->ShadowEffectManager.isReadyShadow, has);
      EXPECT_EQ(Log::Contains("Didn't find shadow"), !has);
      EXPECT_TRUE(Lines(LogLevel::Error).empty());
      (has ? withSheet : without)++;
    }
  }
  // Without both counts the test could pass on empty or one-sided content, having checked nothing
  // or only one of the outcomes.
  EXPECT_GT(withSheet, 0);
  EXPECT_GT(without, 0);
}

}  // namespace
}  // namespace tailor
