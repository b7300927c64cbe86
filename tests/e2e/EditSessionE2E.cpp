// Opening and closing an edit session against a real content server: the files asked for and
// their order, designs with missing or broken files, the mask's markers fitting the editor, and
// Back while the downloads still run.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "NetFixtures.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Editor/EditSession.h"
#include "Scripts/Main/Manager.h"
#include "content_server/ContentServer.h"
#include "engine/core/Config.h"
#include "engine/core/Input.h"
#include "engine/io/ImageCodec.h"
#include "engine/ui/Image.h"
#include "support/NetworkWait.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace nettest;
using namespace uitest;

std::string Png(int w, int h, std::function<Color32(int, int)> pixel = nullptr) {
  Texture t(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t.SetPixel32(x, y, pixel ? pixel(x, y) : Color32{255, 255, 255, 255});
  const auto png = ImageCodec::EncodePng(t);
  return std::string(png.begin(), png.end());
}

// Red markers in column 0 at rows 407 (torso size 100) and 140 (limb offset 128).
std::string MarkedMask() {
  return Png(585, 559, [](int x, int y) {
    return x == 0 && (y == 407 || y == 140) ? Color32{255, 0, 0, 255} : Color32{255, 255, 255, 255};
  });
}

// The editor pieces the session sizes and shows, on a scene of their own.
class EditSession : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Config::Reset();
    LoadScene([this](Scene&) {
      GameObject* canvas = MakeCanvas();
      main_ = MakeRect("MainWindow", canvas, {1080, 1920});
      editor_ = MakeRect("EditorWindow", canvas, {1080, 1920});
      editor_->SetActive(false);
      wait_ = MakeRect("WaitPanel", canvas, {1080, 1920});
      wait_->SetActive(false);
      GameObject* main = GameObject::Create("Main", nullptr, false);
      manager_ = main->AddComponent<Manager>();
      maker_ = main->AddComponent<TextureMaker>();
      // The fixture is named after the session; the component is the one in the editor.
      tailor::EditSession* session = main->AddComponent<tailor::EditSession>();
      manager_->tMaker = maker_;
      manager_->session = session;
      maker_->session = session;
      session->ShadowEffectManager.tMaker = maker_;
      manager_->mainWindow = main_;
      manager_->editTextureWindow = editor_;
      manager_->WaitPanel = wait_;
      auto rect = [&](const std::string& name) { return MakeRect(name, editor_, {100, 128}); };
      auto image = [&](const std::string& name) { return rect(name)->AddComponent<Image>(); };
      for (TextureMaker::CharOptions* set : {&maker_->charOptionsFront, &maker_->charOptionsBack, &maker_->charOptionsSide}) {
        set->TextureCamerasObj = MakeRect("Cameras", canvas, {1, 1});
        set->TextureCamerasObj->SetActive(false);
        for (int i = 0; i < 3; ++i) set->PartsBody.emplace_back(rect("PartsBody"));
      }
      for (int i = 0; i < 2; ++i) {
        manager_->session->bodyTriggers.emplace_back(rect("bodyTrigger"));
        manager_->session->handleFromBodyTriggersHands.emplace_back(rect("handsTrigger"));
        manager_->session->handleFromBodyTriggersLegs.emplace_back(rect("legsTrigger"));
        for (auto* list : {&manager_->session->RawImgAdditionalTexFront, &manager_->session->RawImgAdditionalTexBack,
                           &manager_->session->RawImgAdditionalTexSide})
          list->emplace_back(rect("additional"));
        manager_->session->handsPreviewMask.emplace_back(image("handsPreview"));
        manager_->session->legsPreviewMask.emplace_back(image("legsPreview"));
      }
      manager_->session->bodyPreviewMask = image("bodyPreview");
      for (int i = 0; i < 5; ++i) manager_->session->borderPartsCharater.emplace_back(image("outline")->gameObject());
    });
    RunFrames(1);  // the scene's start
  }
  void TearDown() override {
    WebRequest::CloseConnections();
    server_.Stop();
    Config::Reset();
    UiTest::TearDown();
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  void Serve(const fs::path& root) {
    ASSERT_NE(server_.Start(root.string()), 0);
    Config::Set("server.resources", server_.BaseUrl());
  }
  bool EditorShown() const { return editor_->activeSelf() && !main_->activeSelf() && !wait_->activeSelf(); }
  bool CatalogueShown() const { return main_->activeSelf() && !editor_->activeSelf() && !wait_->activeSelf(); }
  bool Open(int n, int kind) {
    manager_->OpenEditTexture(n, kind);
    return RunUntil([this] { return EditorShown(); });
  }
  bool Close() {
    manager_->BackButton();
    return RunUntil([this] { return CatalogueShown() && !maker_->charOptionsFront.TextureCamerasObj->activeSelf(); });
  }
  // The server's request lines ("GET <path> <status>") in the order they were answered.
  static std::vector<std::string> Requests() { return ServedRequests(); }
  static size_t Errors() {
    size_t n = 0;
    for (const LogLine& l : Log::Lines())
      if (l.level == LogLevel::Error && l.text.rfind("content-server:", 0) != 0) ++n;
    return n;
  }
  static float H(const Ref<GameObject>& go) { return go->rectTransform()->size().y; }
  static Vector2 At(const Ref<GameObject>& go) { return go->rectTransform()->anchoredPosition(); }

  fs::path dir_;
  ContentServer server_;
  Manager* manager_ = nullptr;
  TextureMaker* maker_ = nullptr;
  GameObject *main_ = nullptr, *editor_ = nullptr, *wait_ = nullptr;
};

TEST_F(EditSession, ADesignsFilesAreFetchedInOrderThenItsShadingSheet) {
  const struct {
    int kind, n;
    const char* folder;
    const char* sheet;
  } kCases[] = {{1, 3, "Pants/mask3", "Shadows/Pants/sh3.png"}, {0, 2, "Shirt/mask2", "Shadows/Shirt/sh2.png"}};
  ASSERT_NO_FATAL_FAILURE(Serve(fs::path(TAILOR_CONTENT_DIR) / "content/server"));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.folder);
    Log::Clear();
    manager_->OpenEditTexture(c.n, c.kind);
    // In the call's own frame: the overlay covers the screen and the front view renders.
    EXPECT_TRUE(wait_->activeSelf());
    EXPECT_TRUE(maker_->charOptionsFront.TextureCamerasObj->activeSelf());
    ASSERT_TRUE(RunUntil([this] { return EditorShown() && Requests().size() >= 5; }));
    const std::string base = std::string("GET /resources/vestra_android/Assets/");
    const std::string dir = base + c.folder + "/";
    EXPECT_EQ(Requests(), (std::vector<std::string>{dir + "first.png 200", dir + "back.png 200", dir + "second.png 200",
                                                    dir + "mask.png 200", base + c.sheet + " 200"}));
    EXPECT_EQ(Errors(), 0u);
    EXPECT_EQ(manager_->session->NumberCategory, c.kind);
    ASSERT_TRUE(manager_->session->firstLoadedImage && manager_->session->backLoadedImage && manager_->session->secondLoadedImage &&
                manager_->session->maskLoadedImage);
    EXPECT_EQ(manager_->session->firstLoadedImage->rect.width, 512);
    EXPECT_EQ(manager_->session->secondLoadedImage->rect.height, 512);
    EXPECT_EQ(manager_->session->maskLoadedImage->Width(), 585);
    EXPECT_EQ(maker_->maskTexture, manager_->session->maskLoadedImage);
    EXPECT_TRUE(manager_->session->ShadowEffectManager.isReadyShadow);
    EXPECT_EQ(manager_->session->bodyPreviewMask->sprite, manager_->session->firstLoadedImage);
    // The limbs of the kind are shown with their overlay and outlines; the others are dimmed.
    const bool pants = c.kind == 1;
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(manager_->session->legsPreviewMask[i]->gameObject()->activeSelf(), pants);
      EXPECT_EQ(manager_->session->handsPreviewMask[i]->gameObject()->activeSelf(), !pants);
      EXPECT_EQ(manager_->session->legsPreviewMask[i]->sprite, manager_->session->secondLoadedImage);
      EXPECT_EQ(manager_->session->handleFromBodyTriggersLegs[i]->activeSelf(), pants);
      EXPECT_EQ(manager_->session->handleFromBodyTriggersHands[i]->activeSelf(), !pants);
    }
    const std::array<float, 4> outlines = pants ? std::array<float, 4>{0.3f, 0.3f, 1, 1}
                                                : std::array<float, 4>{1, 1, 0.3f, 0.3f};
    for (int j = 1; j <= 4; ++j)
      EXPECT_FLOAT_EQ(manager_->session->borderPartsCharater[j]->GetComponent<Image>()->color.a, outlines[j - 1]) << j;
    ASSERT_TRUE(Close());
    EXPECT_FALSE(manager_->session->firstLoadedImage || manager_->session->backLoadedImage || manager_->session->secondLoadedImage ||
                 manager_->session->maskLoadedImage);
  }
}

// Each design number below is one case's folder; the shading sheets are all missing.
TEST_F(EditSession, MissingOrBrokenFilesLeaveTheirImageOutAndTheMaskDecidesTheSizes) {
  const std::string ok[4] = {Png(512, 512), Png(512, 512), Png(256, 512), MarkedMask()};
  const std::string kMissing = "-", kBroken = "not a picture at all";
  const struct {
    const char* name;
    int kind;
    std::array<std::string, 4> files;  // first, back, second, mask
    size_t errors;
    float torso, limb;  // T and L of the sizes the editor gets
  } kCases[] = {
      {"all files", 1, {ok[0], ok[1], ok[2], ok[3]}, 0, 100, 128},
      {"back missing", 1, {ok[0], kMissing, ok[2], ok[3]}, 1, 100, 128},
      {"limb overlay broken", 0, {ok[0], ok[1], kBroken, ok[3]}, 1, 100, 128},
      // The download's error and the fallback's own line.
      {"mask missing", 1, {ok[0], ok[1], ok[2], kMissing}, 2, 256, 256},
      {"mask without markers", 0, {ok[0], ok[1], ok[2], Png(585, 559)}, 0, 256, 256},
      {"nothing there", 0, {kMissing, kMissing, kMissing, kMissing}, 5, 256, 256},
  };
  dir_ = MakeTempDir("edit-session");
  static const char* kNames[4] = {"first.png", "back.png", "second.png", "mask.png"};
  for (size_t n = 0; n < std::size(kCases); ++n)
    for (int f = 0; f < 4; ++f)
      if (kCases[n].files[f] != kMissing)
        WriteFile(dir_ / "resources/vestra_android/Assets" / (kCases[n].kind == 0 ? "Shirt" : "Pants") /
                      ("mask" + std::to_string(n)) / kNames[f],
                  kCases[n].files[f]);
  ASSERT_NO_FATAL_FAILURE(Serve(dir_));
  for (size_t n = 0; n < std::size(kCases); ++n) {
    const auto& c = kCases[n];
    SCOPED_TRACE(c.name);
    Log::Clear();
    ASSERT_TRUE(Open(static_cast<int>(n), c.kind));
    EXPECT_EQ(Errors(), c.errors);
    EXPECT_TRUE(Log::Contains("Didn't find shadow"));
    const bool present[4] = {bool(manager_->session->firstLoadedImage), bool(manager_->session->backLoadedImage),
                             bool(manager_->session->secondLoadedImage), bool(manager_->session->maskLoadedImage)};
    for (int f = 0; f < 4; ++f) EXPECT_EQ(present[f], c.files[f] != kMissing && c.files[f] != kBroken) << kNames[f];
    // Torso heights in every view, the torso touch areas 1.56 times the front's, the limbs'
    // touch areas and extra images where the limbs start.
    for (const TextureMaker::CharOptions* set : {&maker_->charOptionsFront, &maker_->charOptionsBack, &maker_->charOptionsSide}) {
      EXPECT_FLOAT_EQ(H(set->PartsBody[1]), c.torso);
      EXPECT_FLOAT_EQ(H(set->PartsBody[0]), 256 - c.torso);
    }
    const float trigger0 = c.torso == 100 ? 243.36f : 0, trigger1 = c.torso == 100 ? 156 : 399.36f;
    const float limbY = c.limb == 128 ? 199.68f : 399.36f;
    EXPECT_NEAR(H(manager_->session->bodyTriggers[0]), trigger0, 1e-3);
    EXPECT_NEAR(H(manager_->session->bodyTriggers[1]), trigger1, 1e-3);
    const auto& limbs = c.kind == 0 ? manager_->session->handleFromBodyTriggersHands : manager_->session->handleFromBodyTriggersLegs;
    for (const auto& h : limbs) EXPECT_NEAR(At(h).y, limbY, 1e-3);
    for (const auto* list : {&manager_->session->RawImgAdditionalTexFront, &manager_->session->RawImgAdditionalTexBack, &manager_->session->RawImgAdditionalTexSide})
      for (int i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(At((*list)[i]).y, i == c.kind ? c.limb : 270) << i;
    // The session is usable: it closes back to the catalogue.
    ASSERT_TRUE(Close());
  }
}

TEST_F(EditSession, BackDuringTheDownloadsCancelsTheOpeningAndASecondOpeningIsIgnored) {
  {
    // Answers no request: the first download stays in flight until Back.
    FaultServer silent([](int, const std::string&, const std::atomic<bool>& stopping) { FaultServer::HoldOpen(stopping); });
    Config::Set("server.resources", "http://127.0.0.1:" + std::to_string(silent.port()));
    manager_->OpenEditTexture(3, 1);
    ASSERT_TRUE(RunUntil([&] { return silent.connections() >= 1; }));
    EXPECT_EQ(WebRequest::ActiveCount(), 1u);
    manager_->OpenEditTexture(4, 0);  // under the wait overlay: ignored
    EXPECT_EQ(WebRequest::ActiveCount(), 1u);
    EXPECT_EQ(manager_->session->NumberCategory, 1);

    // The device's back key: the editor's own Back is under the wait overlay.
    Input::PushKey(Input::KeyEscape);
    RunFrames(1);
    EXPECT_EQ(WebRequest::ActiveCount(), 0u);
    EXPECT_FALSE(wait_->activeSelf());
    EXPECT_FALSE(maker_->charOptionsFront.TextureCamerasObj->activeSelf());
    RunSeconds(2);
    EXPECT_TRUE(CatalogueShown());
    EXPECT_FALSE(manager_->session->firstLoadedImage || manager_->session->maskLoadedImage);
    EXPECT_EQ(manager_->isShowFullscreen, 2);  // an opening that never finished does not count
    // Back again while the catalogue is shown: nothing happens.
    Log::Clear();
    manager_->BackButton();
    Input::PushKey(Input::KeyEscape);
    RunSeconds(1);
    EXPECT_TRUE(CatalogueShown());
    EXPECT_TRUE(Log::Lines().empty());
  }
  // The next opening runs as usual.
  ASSERT_NO_FATAL_FAILURE(Serve(fs::path(TAILOR_CONTENT_DIR) / "content/server"));
  ASSERT_TRUE(Open(3, 1));
  EXPECT_TRUE(manager_->session->firstLoadedImage && manager_->session->maskLoadedImage);
  EXPECT_EQ(manager_->isShowFullscreen, 1);
}

TEST_F(EditSession, BackWhileTheEditorWindowComesInStillEndsOnTheCatalogue) {
  ASSERT_NO_FATAL_FAILURE(Serve(fs::path(TAILOR_CONTENT_DIR) / "content/server"));
  manager_->OpenEditTexture(3, 1);
  // The downloads are done and the window change has shown the editor, but not yet hidden the
  // catalogue.
  ASSERT_TRUE(RunUntil([this] { return editor_->activeSelf(); }));
  ASSERT_TRUE(main_->activeSelf());
  ASSERT_TRUE(Close());
  RunSeconds(2);
  EXPECT_TRUE(CatalogueShown());
}

}  // namespace
}  // namespace tailor
