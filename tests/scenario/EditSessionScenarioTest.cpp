// Edit sessions in the real app, by taps on the catalogue: each opening covers the screen while
// the design downloads, opens the editor on the front view with the texture tool, and Back
// returns to the catalogue; every third design opening shows an interstitial.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Scenes/Scenes.h"
#include "Scripts/Ads/Ads_Runner.h"
#include "Scripts/Ads/GDRP_Request.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "content_server/ContentServer.h"
#include "engine/core/AppPaths.h"
#include "engine/core/Config.h"
#include "engine/core/Input.h"
#include "engine/core/Settings.h"
#include "engine/desktop/TestAdsProvider.h"
#include "engine/desktop/TestConsentService.h"
#include "engine/desktop/TestPushSdk.h"
#include "engine/io/ImageCodec.h"
#include "engine/io/Resources.h"
#include "engine/io/WebRequest.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/PushSdk.h"
#include "engine/host/Presenter.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/ui/RawImage.h"
#include "support/TestPlatforms.h"
#include "support/NetworkWait.h"
#include "support/AppLayouts.h"
#include "support/CatalogFixture.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;
using namespace uitest;

class EditSessionScenario : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dirs_.Enter(catalogtest::ContentDirs::OutputDir("edit-session"));
  }
  // The real scene of layout `l` on a small built-in catalogue, with the design files served
  // from `serverRoot`.
  void Boot(const fs::path& serverRoot, const apptest::Layout& l) {
    apptest::InstallTestPlatforms();
    ASSERT_NE(server_.Start(serverRoot.string()), 0);
    Config::Set("server.resources", server_.BaseUrl());
    // The served story set counts as seen, so that it does not open over the catalogue.
    std::ifstream number(serverRoot / "resources/vestra_ios/News/numberNews.txt");
    if (int n = 0; number >> n) Settings::SetInt("numberNews", n);

    DeviceInfo::SetScreen(l.width, l.height, static_cast<float>(l.dpi));
    RegisterAppScenes();
    catalogtest::ContentSpec spec;
    spec.shirts = 8;
    spec.pants = 4;
    catalogtest::WriteContent(dirs_.dir / "res", spec);
    Resources::SetRoot((dirs_.dir / "res").string());
    ASSERT_NE(LoadRegisteredScene(l.scene), nullptr);
    loader_ = FindObjectOfType<Content_Loader>(true);
    manager_ = FindObjectOfType<Manager>(true);
    ASSERT_TRUE(loader_ && manager_ && manager_->tMaker);
    ASSERT_TRUE(RunUntil([this] { return loader_->loaded(); }));
    RunSeconds(1);  // the fade into the main window; the interstitial loads meanwhile
    // The sample server announces a newer version: go on with this one.
    if (Active("Canvas/Overlays/VersionWindow")) Tap("Canvas/Overlays/VersionWindow/Card/button: Not now");
    RunSeconds(1);
  }
  void TearDown() override {
    WebRequest::CloseConnections();
    server_.Stop();
    apptest::RemoveTestPlatforms();
    dirs_.Leave();
    fs::remove_all(dirs_.dir);
    UiTest::TearDown();
  }
  bool Active(const std::string& path) {
    GameObject* g = FindOrFail(path);
    return g && g->activeInHierarchy();
  }
  bool EditorShown() {
    return Active("Canvas/EditorWindow") && !Active("Canvas/MainWindow") && !Active("Canvas/WaitPanel");
  }
  bool CatalogueShown() { return Active("Canvas/MainWindow") && !Active("Canvas/EditorWindow"); }
  // A design cell of the shown catalogue of `kind`: a free one in view (number -1: any), or an
  // ad-locked one.
  GameObject* Cell(int kind, int number, bool locked) {
    GameObject* grid = FindOrFail(std::string("Canvas/MainWindow/") + (kind == 0 ? "Catalog Shirts" : "Catalog Pants") +
                                  "/Viewport/Content");
    for (int i = 0; grid && i < grid->childCount(); ++i) {
      GameObject* c = grid->GetChild(i);
      CaseObj* co = c->GetComponent<CaseObj>();
      if (co && c->activeSelf() && co->CaseType == TypeCase::MASK && co->isAds == locked &&
          (locked || ((number < 0 || co->NumberCase == number) && IsTappable(c))))
        return c;
    }
    return nullptr;
  }

  catalogtest::ContentDirs dirs_;
  ContentServer server_;
  Content_Loader* loader_ = nullptr;
  Manager* manager_ = nullptr;
};

TEST_F(EditSessionScenario, EveryThirdDesignOpeningShowsAnInterstitialAndBackReturnsToTheCatalogue) {
  ASSERT_NO_FATAL_FAILURE(Boot(fs::path(TAILOR_CONTENT_DIR) / "content/server", apptest::kPhone));
  enum How { Tap_, TShirt, Unlocked };
  const struct {
    How how;
    int kind, number;
    bool ad;
    bool backKey;  // leaves by the device's back key rather than the editor's Back
  } kSteps[] = {
      {Tap_, 0, 2, false, false}, {TShirt, 2, 0, false, true}, {Tap_, 1, -1, false, false},
      {Tap_, 0, 3, true, true},   {Tap_, 0, 4, false, false},  {Tap_, 1, -1, false, false},
      {Tap_, 0, 5, true, false},
      // A rewarded ad's unlock starts the count again: two more without an ad.
      {Unlocked, 0, -1, false, false}, {Tap_, 0, 6, false, true}, {Tap_, 0, 7, true, false},
  };
  int step = 0;
  for (const auto& s : kSteps) {
    SCOPED_TRACE("step " + std::to_string(++step));
    ASSERT_TRUE(CatalogueShown());
    const size_t adsBefore = Log::Count("Showing interstitial ad.");
    if (s.how == TShirt) {
      Tap("Canvas/MainWindow/TopTabs/Tab T-shirt");
    } else {
      Tap(std::string("Canvas/MainWindow/KindButtons/Kind ") + (s.kind == 0 ? "Shirts" : "Pants"));
      GameObject* cell = Cell(s.kind, s.number, s.how == Unlocked);
      ASSERT_NE(cell, nullptr);
      if (s.how == Unlocked) {
        cell->GetComponent<CaseObj>()->DisableAdsMode();  // what a rewarded ad's payout does
      } else {
        Tap(cell);
      }
      // The frame of the tap: the wait overlay already covers the catalogue.
      EXPECT_TRUE(Active("Canvas/WaitPanel"));
      EXPECT_FALSE(IsTappable(cell));
    }
    ASSERT_TRUE(RunUntil([this] { return EditorShown(); }));
    EXPECT_EQ(manager_->session->NumberCategory, s.kind);
    EXPECT_EQ(manager_->tMaker->_DrawMode(), DrawMode::FRONT);
    EXPECT_EQ(manager_->numberEditModeTarget, 0) << "the texture tool";
    EXPECT_EQ(manager_->session->numberTypeEditor, 0);
    EXPECT_TRUE(Active("Canvas/EditorWindow/ContentPanels/Tool Textures"));
    if (s.how != TShirt) {
      EXPECT_TRUE(manager_->session->firstLoadedImage && manager_->session->backLoadedImage && manager_->session->secondLoadedImage &&
                  manager_->session->maskLoadedImage);
      EXPECT_EQ(manager_->tMaker->maskTexture, manager_->session->maskLoadedImage);
    } else {
      EXPECT_FALSE(manager_->tMaker->maskTexture);
    }
    EXPECT_EQ(Log::Count("Showing interstitial ad."), adsBefore + (s.ad ? 1 : 0));
    if (s.ad) {
      Input::PushKey(Input::KeyEscape);
      RunSeconds(1);
      EXPECT_TRUE(EditorShown()) << "the back key over the ad is the ad's";
      Tap("AdOverlay/button: Close Ad");
      RunSeconds(1);  // the next interstitial loads
    }
    if (s.backKey) {
      Input::PushKey(Input::KeyEscape);
      RunFrames(1);
    } else {
      Tap("Canvas/EditorWindow/TopBar/button: Back");
    }
    if (s.how == TShirt) {
      EXPECT_EQ(manager_->session->NumberCategory, 0) << "the shirts before the window change";
    }
    ASSERT_TRUE(RunUntil([this] { return CatalogueShown(); }));
    RunFrames(2);  // the clearing after the window change
    EXPECT_FALSE(manager_->session->firstLoadedImage || manager_->session->backLoadedImage || manager_->session->secondLoadedImage ||
                 manager_->session->maskLoadedImage);
    EXPECT_FALSE(manager_->session->isActiveShadow);
  }
  EXPECT_EQ(Log::Count("Showing interstitial ad."), 3u);
}

// The mask's markers fit the real scene's torso, touch areas and limb images, in both layouts:
// shirts here have masks without markers, pants masks with markers at rows 407 and 140.
class EditSessionSizes : public EditSessionScenario, public ::testing::WithParamInterface<apptest::Layout> {};

TEST_P(EditSessionSizes, TheMasksMarkersSizeTheTorsoAndPlaceTheLimbs) {
  const fs::path root = dirs_.dir / "server";
  const fs::path assets = root / "resources/vestra_android/Assets";
  Texture marked(585, 559);
  for (int y = 0; y < 559; ++y)
    for (int x = 0; x < 585; ++x)
      marked.SetPixel32(x, y, x == 0 && (y == 407 || y == 140) ? Color32{255, 0, 0, 255} : Color32{255, 255, 255, 255});
  for (int n = 0; n < 8; ++n) {
    for (const char* kind : {"Shirt", "Pants"}) {
      const fs::path dir = assets / kind / ("mask" + std::to_string(n));
      catalogtest::WritePng(dir / "first.png", 512, 512);
      catalogtest::WritePng(dir / "back.png", 512, 512);
      catalogtest::WritePng(dir / "second.png", 256, 512);
    }
    catalogtest::WritePng(assets / "Shirt" / ("mask" + std::to_string(n)) / "mask.png", 585, 559, {255, 255, 255, 255});
    ASSERT_TRUE(ImageCodec::WritePngFile(marked, (assets / "Pants" / ("mask" + std::to_string(n)) / "mask.png").string()));
  }
  ASSERT_NO_FATAL_FAILURE(Boot(root, GetParam()));
  const struct {
    int kind;
    float torso, trigger0, trigger1, limbY, extraY;
  } kCases[] = {{0, 256, 0, 399.36f, 399.36f, 256}, {1, 100, 243.36f, 156, 199.68f, 128}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.kind == 0 ? "shirt without markers" : "pants with markers");
    Tap(std::string("Canvas/MainWindow/KindButtons/Kind ") + (c.kind == 0 ? "Shirts" : "Pants"));
    GameObject* cell = Cell(c.kind, -1, false);
    ASSERT_NE(cell, nullptr);
    Tap(cell);
    ASSERT_TRUE(RunUntil([this] { return EditorShown(); }));
    TextureMaker* tm = manager_->tMaker.Get();
    auto h = [](const Ref<GameObject>& g) { return g->rectTransform()->size().y; };
    auto y = [](const Ref<GameObject>& g) { return g->rectTransform()->anchoredPosition().y; };
    for (const TextureMaker::CharOptions* set : {&tm->charOptionsFront, &tm->charOptionsBack, &tm->charOptionsSide}) {
      ASSERT_GE(set->PartsBody.size(), 2u);
      EXPECT_FLOAT_EQ(h(set->PartsBody[1]), c.torso);
      EXPECT_FLOAT_EQ(h(set->PartsBody[0]), 256 - c.torso);
    }
    ASSERT_EQ(manager_->session->bodyTriggers.size(), 2u);
    EXPECT_NEAR(h(manager_->session->bodyTriggers[0]), c.trigger0, 1e-3);
    EXPECT_NEAR(h(manager_->session->bodyTriggers[1]), c.trigger1, 1e-3);
    const auto& limbs = c.kind == 0 ? manager_->session->handleFromBodyTriggersHands : manager_->session->handleFromBodyTriggersLegs;
    const auto& others = c.kind == 0 ? manager_->session->handleFromBodyTriggersLegs : manager_->session->handleFromBodyTriggersHands;
    ASSERT_FALSE(limbs.empty());
    for (size_t i = 0; i < limbs.size(); ++i) {
      EXPECT_NEAR(y(limbs[i]), c.limbY, 1e-3);
      EXPECT_TRUE(limbs[i]->activeSelf());
      if (i < others.size()) {
        EXPECT_FALSE(others[i]->activeSelf());
      }
    }
    for (const auto* list : {&manager_->session->RawImgAdditionalTexFront, &manager_->session->RawImgAdditionalTexBack,
                             &manager_->session->RawImgAdditionalTexSide}) {
      ASSERT_FALSE(list->empty());
      for (size_t i = 0; i < list->size(); ++i)
        EXPECT_FLOAT_EQ(y((*list)[i]), static_cast<int>(i) == c.kind ? c.extraY : 270) << i;
    }
    Tap("Canvas/EditorWindow/TopBar/button: Back");
    ASSERT_TRUE(RunUntil([this] { return CatalogueShown(); }));
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, EditSessionSizes, ::testing::Values(apptest::kPhone, apptest::kTablet));

// The whole road by taps only, on both layouts: a shirt design from the catalogue, two textures
// and a colour on different parts, the view turned, a wrapper, the shading, and Back. What is
// painted shows on screen in the front and the back views; a screenshot of each goes to the
// test output.
class EditorRoad : public EditSessionScenario, public ::testing::WithParamInterface<apptest::Layout> {
 protected:
  // The first cell of `type` under `path` that a tap reaches, not ad-locked, and not selected
  // unless `selected` allows it.
  GameObject* FreeCell(const std::string& path, TypeCase type, bool selected = false) {
    std::vector<GameObject*> stack{FindOrFail(path)};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      if (!g) continue;
      const CaseObj* c = g->GetComponent<CaseObj>();
      if (c && c->CaseType == type && (selected || !c->isSelected) && !c->isAds && IsTappable(g)) return g;
      for (int i = g->childCount() - 1; i >= 0; --i) stack.push_back(g->GetChild(i));
    }
    return nullptr;
  }
  static RawImage* Paint(const Ref<GameObject>& holder) {
    GameObject* layer = holder->GetChild(0);
    GameObject* pictured = layer->childCount() > 0 ? layer->GetChild(0) : layer;
    return layer->activeSelf() ? pictured->GetComponent<RawImage>() : nullptr;
  }
  Color32 ScreenAt(const std::string& path) {
    const Vector2 p = WorldCenter(FindOrFail(path));
    RunFrames(1);
    Presenter::RenderFrame();
    return Presenter::ScreenTarget().GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  void Screenshot(const std::string& what) {
    RunFrames(1);
    Presenter::RenderFrame();
    std::string err;
    EXPECT_TRUE(Presenter::WriteScreenshot(std::string(TAILOR_TEST_OUTPUT_DIR) + "/editor-road-" + what + "-" +
                                               GetParam().scene + ".png",
                                           &err))
        << err;
  }
};

TEST_P(EditorRoad, FromTheCatalogueToAPaintedShirtByTapsOnly) {
  ASSERT_NO_FATAL_FAILURE(Boot(fs::path(TAILOR_CONTENT_DIR) / "content/server", GetParam()));
  Presenter::Init(GetParam().width, GetParam().height);
  const std::string editor = "Canvas/EditorWindow/", figure = editor + "AvatarArea/Figure/";
  const std::string textures = editor + "ContentPanels/Tool Textures";
  TextureMaker* tm = manager_->tMaker.Get();
  Tap("Canvas/MainWindow/KindButtons/Kind Shirts");
  // Design 4 has sleeves (design 2 has none): the arm it paints is part of the design.
  GameObject* design = Cell(0, 4, false);
  ASSERT_NE(design, nullptr);
  Tap(design);
  ASSERT_TRUE(RunUntil([this] { return EditorShown(); }));
  RunSeconds(0.6);  // the window's change and the tool menu's lock

  // A texture on the upper torso (the group's first, which the panel has already chosen).
  GameObject* cell = FreeCell(textures, TypeCase::TEXTURE, true);
  ASSERT_NE(cell, nullptr);
  Tap(cell);
  const TexturePtr first = tm->textureSelected;
  ASSERT_TRUE(first);
  EXPECT_TRUE(cell->GetComponent<CaseObj>()->isSelected);
  Tap(figure + "Torso/body top");
  // Another group's texture on the lower torso.
  GameObject* tab = FreeCell(textures, TypeCase::GROUP_TEXTURE);
  ASSERT_NE(tab, nullptr);
  Tap(tab);
  cell = FreeCell(textures, TypeCase::TEXTURE, true);
  ASSERT_NE(cell, nullptr);
  Tap(cell);
  const TexturePtr second = tm->textureSelected;
  ASSERT_TRUE(second && second != first);
  Tap(figure + "Torso/body bottom");
  // A colour on the L arm.
  Tap(editor + "ToolMenu/tool: Colours");
  Tap(editor + "ContentPanels/Tool Colours/Colour Row/Colour 2");
  ASSERT_TRUE(tm->textureSelected);
  const Color32 red = tm->textureSelected->GetPixel32(50, 50);
  Tap(figure + "Arm L/Hand Taps/hand left 2");
  RunSeconds(0.5);  // the parts' "open"

  const auto& f = tm->charOptionsFront;
  const auto& b = tm->charOptionsBack;
  const auto& s = tm->charOptionsSide;
  struct Painted {
    const char* what;
    const Ref<GameObject>& holder;
    const TexturePtr paint;
  };
  const Painted painted[] = {{"front upper torso", f.PartsBody[0], first},  {"back upper torso", b.PartsBody[0], first},
                             // The lower torso's tap also paints the torso seen from above, but not the
                             // upper band of the sides.
                             {"side upper torso", s.PartsBody[0], first},  {"front lower torso", f.PartsBody[1], second},
                             {"back lower torso", b.PartsBody[1], second},  {"side lower torso", s.PartsBody[1], second},
                             {"front L arm", f.Parts_lHand[0], nullptr},    {"back R-side arm", b.Parts_rHand[0], nullptr},
                             {"side L arm", s.Parts_lHand[0], nullptr}};
  for (const Painted& p : painted) {
    RawImage* img = Paint(p.holder);
    ASSERT_NE(img, nullptr) << p.what << " is not painted";
    if (p.paint) {
      EXPECT_EQ(img->texture, p.paint) << p.what;
    } else {
      EXPECT_EQ(img->texture->GetPixel32(10, 10), red) << p.what;
    }
  }
  EXPECT_EQ(Paint(f.Parts_rHand[0]), nullptr) << "the R arm was not tapped";
  // On screen the L arm shows the colour under the design's overlay; the R arm does not.
  auto reddish = [](Color32 c) { return c.r > c.g + 60 && c.r > c.b + 60; };
  Screenshot("front");
  EXPECT_TRUE(reddish(ScreenAt(figure + "Arm L/Hand Taps/hand left 2")));
  EXPECT_FALSE(reddish(ScreenAt(figure + "Arm R/Hand Taps/hand right 2")));

  // Turned to the back: the L arm's paint is now on the right of the screen.
  Tap(editor + "TopBar/button: Turn");
  RunSeconds(0.8);
  EXPECT_EQ(tm->_DrawMode(), DrawMode::BACK);
  EXPECT_TRUE(reddish(ScreenAt(figure + "Arm R/Hand Taps/hand right 2")));
  EXPECT_FALSE(reddish(ScreenAt(figure + "Arm L/Hand Taps/hand left 2")));
  // A wrapper in the back view shows its back; turning to the front shows its front.
  Tap(editor + "ToolMenu/tool: Wrappers");
  GameObject* wrapper = FreeCell(editor + "ContentPanels/Tool Wrappers", TypeCase::WRAPPER);
  ASSERT_NE(wrapper, nullptr);
  Tap(wrapper);
  ASSERT_EQ(tm->textureWrapper.size(), 6u);
  EXPECT_EQ(tm->WrapperImages->texture, tm->textureWrapper[2]);
  Tap(editor + "TopBar/button: Turn");
  RunSeconds(0.8);
  EXPECT_EQ(tm->WrapperImages->texture, tm->textureWrapper[1]);
  // The design has a shading sheet: the button switches it on, and its look follows in ten frames.
  ASSERT_TRUE(manager_->session->ShadowEffectManager.isReadyShadow);
  Tap(editor + "TopBar/button: Shading");
  EXPECT_TRUE(manager_->session->isActiveShadow);
  RunFrames(10);
  EXPECT_FLOAT_EQ(manager_->session->ShadowEffectManager.blend, 1.0f);
  Screenshot("wrapped-shaded");

  // Back: the catalogue, and an editor with nothing painted and no wrapper.
  Tap(editor + "TopBar/button: Back");
  ASSERT_TRUE(RunUntil([this] { return CatalogueShown(); }));
  RunFrames(2);
  for (const Painted& p : painted) EXPECT_EQ(Paint(p.holder), nullptr) << p.what << " after Back";
  EXPECT_TRUE(tm->textureWrapper.empty());
  EXPECT_FALSE(manager_->session->isActiveShadow);
  Presenter::Shutdown();
}

INSTANTIATE_TEST_SUITE_P(Layouts, EditorRoad, ::testing::Values(apptest::kPhone, apptest::kTablet),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace tailor
