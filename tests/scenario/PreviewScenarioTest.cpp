// The 3D preview in the real app, by taps: a shirt painted in the editor, the 3D button builds it
// under the wait overlay and shows it on the turning avatar, a drag turns it, the light switch
// and another model, and Back returns to the editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "Scenes/Scenes.h"
#include "Scripts/Ads/Ads_Runner.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "Scripts/Viewer/PoseAnimator.h"
#include "Scripts/Viewer/Viewer3d_Manager.h"
#include "content_server/ContentServer.h"
#include "engine/core/Config.h"
#include "engine/core/Random.h"
#include "engine/desktop/TestAdsProvider.h"
#include "engine/desktop/TestConsentService.h"
#include "engine/desktop/TestPushSdk.h"
#include "engine/graphics/Camera3D.h"
#include "engine/graphics/CameraPass.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/host/Presenter.h"
#include "engine/io/ImageCodec.h"
#include "engine/io/Resources.h"
#include "engine/io/WebRequest.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/PushSdk.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"
#include "support/Camera3DProbe.h"
#include "support/TestPlatforms.h"
#include "support/NetworkWait.h"
#include "support/AppLayouts.h"
#include "support/CatalogFixture.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;
using namespace uitest;

// Unlike the editor's paths, this one has its own root beside Canvas, so the 3D view can be active
// while the whole of Canvas is off.
const std::string kEditor = "Canvas/EditorWindow/";
const std::string kFigure = kEditor + "AvatarArea/Figure/";
const std::string kView = "3DViewCanvas/";

std::string Str(Color32 c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a) + ")";
}
// Ignores alpha and allows 3 per channel: 242 passes for 245, 241 does not.
bool Near(Color32 got, Color32 want) {
  auto off = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > 3; };
  return !off(got.r, want.r) && !off(got.g, want.g) && !off(got.b, want.b);
}

class PreviewScenario : public UiTest, public ::testing::WithParamInterface<apptest::Layout> {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dirs_.Enter(catalogtest::ContentDirs::OutputDir("preview-3d"));
    // The frame renders every camera pass, the editor's 2D cameras and the 3D one alike, as the
    // app's frame does; the screen itself is drawn only for the screenshots.
    savedRender_ = Engine::Driver(FramePhase::Render);
    Engine::SetDriver(FramePhase::Render, [] {
      // Static so that the list's storage is reused from frame to frame.
      static std::vector<CameraPass*> passes;
      if (Scene* s = SceneManager::GetActiveScene()) {
        CameraPass::ReadyPasses(*s, passes);
        for (CameraPass* p : passes) p->RenderPass();
      }
    });
    // A fixed seed makes random choices repeat from run to run.
    Random::InitState(7);
  }
  // Undoes the set-up roughly backwards. The render step is restored before the presenter closes,
  // connections are closed before the server they lead to stops, and the directories are left
  // before they are deleted.
  void TearDown() override {
    Engine::SetDriver(FramePhase::Render, savedRender_);
    Presenter::Shutdown();
    WebRequest::CloseConnections();
    server_.Stop();
    apptest::RemoveTestPlatforms();
    dirs_.Leave();
    fs::remove_all(dirs_.dir);
    UiTest::TearDown();
  }

  // Design 0 of the shirts and of the pants: a mask that keeps every face, clear overlays, a
  // plain sheet.
  void WriteServer(const fs::path& root) {
    // Only mask0 gets files, although Boot's catalogue lists two shirts and two pairs of pants.
    // Paint must therefore open design 0; design 1 would have nothing to download.
    for (const char* kind : {"Shirt", "Pants"}) {
      const fs::path d = root / "resources/vestra_android/Assets" / kind / "mask0";
      catalogtest::WritePng(d / "first.png", 512, 512, {0, 0, 0, 0});
      catalogtest::WritePng(d / "back.png", 512, 512, {0, 0, 0, 0});
      catalogtest::WritePng(d / "second.png", 256, 512, {0, 0, 0, 0});
      catalogtest::WritePng(d / "mask.png", 585, 559, {255, 255, 255, 255});
      catalogtest::WritePng(root / "resources/vestra_android/Assets/Shadows" / kind / "sh0.png", 585, 559,
                            {255, 255, 255, 255});
    }
  }

  // Everything the scene reads while loading is in place before it loads: server address, screen
  // size, presenter and resource root. It uses fatal assertions, which leave only this function,
  // so callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void Boot(const apptest::Layout& l) {
    layout_ = l;
    apptest::InstallTestPlatforms();
    ASSERT_NO_FATAL_FAILURE(WriteServer(dirs_.dir / "server"));
    ASSERT_NE(server_.Start((dirs_.dir / "server").string()), 0);
    // Read only after Start has succeeded, so the app is pointed at a running server.
    Config::Set("server.resources", server_.BaseUrl());
    DeviceInfo::SetScreen(l.width, l.height, static_cast<float>(l.dpi));
    Presenter::Init(l.width, l.height);
    RegisterAppScenes();
    catalogtest::ContentSpec spec;
    spec.shirts = 2;
    spec.pants = 2;
    catalogtest::WriteContent(dirs_.dir / "res", spec);
    Resources::SetRoot((dirs_.dir / "res").string());
    ASSERT_NE(LoadRegisteredScene(l.scene), nullptr);
    loader_ = FindObjectOfType<Content_Loader>(true);
    manager_ = FindObjectOfType<Manager>(true);
    ASSERT_TRUE(loader_ && manager_ && manager_->tMaker && manager_->viewManager);
    ASSERT_TRUE(RunUntil([this] { return loader_->loaded(); }));
    RunSeconds(1);
    // The version window does not have to appear, but when it does it would take the taps meant
    // for the main window.
    if (Active("Canvas/Overlays/VersionWindow")) Tap("Canvas/Overlays/VersionWindow/Card/button: Not now");
    RunSeconds(1);
  }

  bool Active(const std::string& path) const { return uitest::ActiveAt(path); }
  // The editor being active is not enough: while the main window or the wait panel is still up,
  // taps could land there instead.
  bool EditorShown() {
    return Active("Canvas/EditorWindow") && !Active("Canvas/MainWindow") && !Active("Canvas/WaitPanel");
  }

  // Opens design 0 of `kind` (2: the T-shirt editor), paints the torso and the kind's limbs in
  // colour swatch `swatch` by taps, and returns that colour. With `settle` false it returns
  // right after the last part's tap, while that part's paint still pops in.
  Color32 Paint(int kind, int swatch, bool settle = true) {
    if (kind == 2) {
      Tap("Canvas/MainWindow/TopTabs/Tab T-shirt");
    } else {
      Tap(std::string("Canvas/MainWindow/KindButtons/Kind ") + (kind == 0 ? "Shirts" : "Pants"));
      GameObject* grid = FindOrFail(std::string("Canvas/MainWindow/") + (kind == 0 ? "Catalog Shirts" : "Catalog Pants") +
                                    "/Viewport/Content");
      GameObject* cell = nullptr;
      for (int i = 0; grid && i < grid->childCount() && !cell; ++i) {
        CaseObj* co = grid->GetChild(i)->GetComponent<CaseObj>();
        if (co && co->CaseType == TypeCase::MASK && co->NumberCase == 0 && IsTappable(grid->GetChild(i)))
          cell = grid->GetChild(i);
      }
      EXPECT_NE(cell, nullptr);
      if (!cell) return {};
      Tap(cell);
    }
    EXPECT_TRUE(RunUntil([this] { return EditorShown(); }));
    RunSeconds(0.6);  // past the tool menu's lock
    Tap(kEditor + "ToolMenu/tool: Colours");
    RunSeconds(0.3);
    GameObject* colour = FindOrFail(kEditor + "ContentPanels/Tool Colours/Colour Row/Colour " + std::to_string(swatch));
    EXPECT_TRUE(IsTappable(colour));
    Tap(colour);
    const Color32 c = colour->GetChild(1)->GetComponent<Image>()->color.ToColor32();
    const std::string torso =
        IsTappable(FindOrFail(kFigure + "Torso/body bottom")) ? kFigure + "Torso/body bottom" : kFigure + "Torso/body top";
    Tap(torso);
    if (kind == 0) {
      Tap(kFigure + "Arm L/Hand Taps/hand left 2");
      Tap(kFigure + "Arm R/Hand Taps/hand right 2");
    } else if (kind == 1) {
      for (const char* n : {"1", "2", "3"}) {
        Tap(kFigure + "Leg L/Leg Taps/leg left " + n);
        Tap(kFigure + "Leg R/Leg Taps/leg right " + n);
      }
    }
    if (settle) RunSeconds(0.5);
    return c;
  }
  void Enter3D() {
    Tap(kEditor + "TopBar/button: 3D");
    EXPECT_TRUE(Active("Canvas/WaitPanel")) << "the build covers the editor";
    ASSERT_TRUE(RunUntil([this] { return Active("3DViewCanvas"); }));
  }
  void CloseSession() {
    Tap(kView + "TopBar/button: Back");
    ASSERT_TRUE(RunUntil([this] { return EditorShown(); }));
    Tap(kEditor + "TopBar/button: Back");
    ASSERT_TRUE(RunUntil([this] { return Active("Canvas/MainWindow") && !Active("Canvas/EditorWindow"); }));
    RunFrames(2);
  }

  TextureMaker* maker() const { return manager_->tMaker.Get(); }
  GameObject* Model(int i) const { return manager_->viewManager->models[static_cast<size_t>(i)].Get(); }
  // Folds the angle so that turns to either side of forward lie around zero: 90 stays 90, 270
  // becomes -90 and 350 becomes -10. Without this, a model a little off forward could read as
  // nearly 360.
  float Yaw() const {
    float y = std::fmod(manager_->viewManager->TargetModel->transform()->localEulerAngles().y, 360.0f);
    return y > 180 ? y - 360 : y;
  }
  Color32 Unlit(GameObject* part, Vector3 local) { return uitest::UnlitPixel(manager_->_camera3D.Get(), part, local); }
  // Draws a full frame first, because the fixture's render step leaves the screen alone. The
  // scene's name in the file name keeps the phone's and the tablet's pictures apart.
  void Shot(const std::string& name) {
    const fs::path dir = fs::path(TAILOR_TEST_OUTPUT_DIR) / "preview-3d";
    fs::create_directories(dir);
    Presenter::RenderFrame();
    std::string err;
    EXPECT_TRUE(Presenter::WriteScreenshot((dir / (std::string(layout_.scene) + "-" + name + ".png")).string(), &err)) << err;
  }

  catalogtest::ContentDirs dirs_;
  ContentServer server_;
  Engine::PhaseDriver savedRender_ = nullptr;
  apptest::Layout layout_{};
  Content_Loader* loader_ = nullptr;
  Manager* manager_ = nullptr;
};

TEST_P(PreviewScenario, TheDesignShowsOnTheTurningAvatarAndBackReturnsToTheEditor) {
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam()));
  const Color32 paint = Paint(0, 4);
  // Paint reports problems without stopping the test, so the stop has to be made here.
  ASSERT_FALSE(HasFailure());
  Camera* camera2D = manager_->_camera2D.Get();
  Camera3D* camera3D = manager_->_camera3D.Get();
  ASSERT_TRUE(camera2D && camera3D);
  EXPECT_TRUE(camera2D->enabled());
  EXPECT_FALSE(camera3D->enabled()) << "the editor shows first";

  // 3D: the build runs under the wait overlay, then the 3D view replaces the editor.
  ASSERT_NO_FATAL_FAILURE(Enter3D());
  EXPECT_FALSE(Active("Canvas"));
  EXPECT_TRUE(Active(kView + "BlackPanel"));
  EXPECT_FALSE(camera2D->enabled());
  EXPECT_TRUE(camera3D->enabled());
  EXPECT_TRUE(manager_->viewManager->ModelRotateIsReady);
  ASSERT_TRUE(maker()->createdTexture);
  // Body and hands must share the one texture that the build created, so these compare objects,
  // not pixels.
  EXPECT_EQ(maker()->MaterialBody->GetTexture("_MainTex"), maker()->createdTexture);
  EXPECT_EQ(maker()->MaterialHands->GetTexture("_MainTex"), maker()->createdTexture);
  EXPECT_EQ(Yaw(), 0.0f);
  EXPECT_EQ(maker()->MaterialLegs->GetTexture("_MainTex"), maker()->clearTexture) << "a shirt leaves the legs plain";

  GameObject* rig = Model(0)->GetChild(0);
  GameObject* torso = rig->Find("Torso");
  GameObject* arm = rig->Find("Right Arm");
  ASSERT_TRUE(torso && arm);
  float armX = 0;  // the arm's outer face
  // The right arm's outer side faces negative x, so the smallest x of its mesh is that face.
  for (const auto& p : arm->GetComponent<MeshRenderer>()->mesh->positions) armX = std::min(armX, p.x);
  // The torso's front, and after a quarter turn the right arm's outer side, wear the painted
  // colour.
  const struct {
    // A drag of 150 pixels has to turn the avatar by 90 degrees, or 0.6 degrees per pixel, on both
    // layouts.
    const char* what;
    float dragX;  // screen pixels to the right
    float yaw;
    GameObject* part;
    Vector3 point;  // in the part's own space
  } kTurns[] = {
      {"front", 0, 0, torso, {0, 1, 0.5f}},
      {"turned by a drag", 150, 90, arm, {armX, -1, 0}},
  };
  const Vector2 centre{static_cast<float>(GetParam().width) / 2, static_cast<float>(GetParam().height) / 2};
  for (const auto& t : kTurns) {
    SCOPED_TRACE(t.what);
    // The first row does not drag, so it checks the pose in which the view opens.
    if (t.dragX != 0) Drag(centre, centre + Vector2{t.dragX, 0});
    EXPECT_NEAR(Yaw(), t.yaw, 1.0f);
    const Color32 got = Unlit(t.part, t.point);
    EXPECT_TRUE(Near(got, paint)) << Str(got) << " want " << Str(paint);
    Shot(std::string(t.dragX == 0 ? "front" : "turned") + "-light");
    Tap(kView + "TopBar/button: Light");
    RunFrames(2);
    Shot(std::string(t.dragX == 0 ? "front" : "turned") + "-dark");
    // The second tap switches the light back, so the next row starts from the same state.
    Tap(kView + "TopBar/button: Light");
    RunFrames(2);
  }

  // Another model walks.
  Tap(kView + "Models/button: Model 2");
  // Models are counted from 0 here, so the button for Model 2 activates Model(1).
  EXPECT_TRUE(Model(1)->activeSelf());
  EXPECT_FALSE(Model(0)->activeSelf());
  EXPECT_EQ(manager_->viewManager->TargetModel.Get(), Model(1));
  // Layer 0 reports the text "null" when no animation plays; the same check after Back shows that
  // the walk has stopped.
  EXPECT_NE(Model(1)->GetChild(0)->GetComponent<PoseAnimator>()->CurrentState(0), "null");
  RunSeconds(0.4);
  Shot("walking");

  // Back: the editor again, the standard model chosen, no rotation.
  Tap(kView + "TopBar/button: Back");
  ASSERT_TRUE(RunUntil([this] { return Active("Canvas") && !Active("3DViewCanvas"); }));
  RunSeconds(0.3);
  EXPECT_TRUE(EditorShown());
  EXPECT_TRUE(camera2D->enabled());
  EXPECT_FALSE(camera3D->enabled());
  EXPECT_FALSE(manager_->viewManager->ModelRotateIsReady);
  EXPECT_EQ(manager_->viewManager->TargetModel.Get(), Model(0));
  EXPECT_TRUE(Model(0)->activeSelf());
  EXPECT_FALSE(Model(1)->activeSelf());
  EXPECT_EQ(Model(1)->GetChild(0)->GetComponent<PoseAnimator>()->CurrentState(0), "null") << "left mid-walk";
  const float before = Yaw();
  // The same drag that turned the avatar by a quarter in the 3D view must now change nothing at
  // all, hence the exact comparison.
  Drag(centre, centre + Vector2{150, 0});
  EXPECT_EQ(Yaw(), before) << "no turn in the editor";

  // Entering again starts facing forward on the standard model.
  Tap(kEditor + "TopBar/button: 3D");
  ASSERT_TRUE(RunUntil([this] { return Active("3DViewCanvas"); }));
  // The earlier turn by 90 degrees must not carry over into a new entry.
  EXPECT_EQ(Yaw(), 0.0f);
  EXPECT_TRUE(Near(Unlit(torso, {0, 1, 0.5f}), paint));

  // Closing the session undresses the avatar: it wears the editor's clear texture again.
  ASSERT_NO_FATAL_FAILURE(CloseSession());
  // One pixel stands for the whole clear texture, and Near leaves its alpha out of the comparison.
  const Color32 clear = maker()->clearTexture->GetPixel32(0, 0);
  const Color32 got = Unlit(torso, {0, 1, 0.5f});
  EXPECT_TRUE(Near(got, clear)) << Str(got) << " want " << Str(clear);
}

// Each kind dresses its own parts of the avatar: shirts the torso and arms, pants the torso and
// legs, the T-shirt the torso's front (its back stays light grey); the parts a kind does not
// dress wear the editor's clear texture.
TEST_P(PreviewScenario, EachKindDressesItsOwnParts) {
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam()));
  // What a probed spot should show: the colour painted in this pass, the editor's clear texture,
  // or the fixed light grey of 245 per channel.
  enum Wears { PAINT, CLEAR, GREY };
  const struct {
    const char* name;
    int kind;
    Wears torsoFront, torsoBack, arm, leg;
  } kCases[] = {
      {"shirt", 0, PAINT, PAINT, PAINT, CLEAR},
      {"pants", 1, PAINT, PAINT, CLEAR, PAINT},
      {"T-shirt", 2, PAINT, GREY, CLEAR, CLEAR},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // All kinds run in one booted app, one session after another, so a later kind also shows that
    // nothing of the previous design stays on the avatar.
    const Color32 paint = Paint(c.kind, 2);
    ASSERT_NO_FATAL_FAILURE(Enter3D());
    const Color32 clear = maker()->clearTexture->GetPixel32(0, 0);
    auto want = [&](Wears w) { return w == PAINT ? paint : w == CLEAR ? clear : Color32{245, 245, 245, 255}; };
    GameObject* rig = Model(0)->GetChild(0);
    // The limbs' front faces lie at their meshes' largest z.
    auto front = [](GameObject* part) {
      // Starting from 0 works because the face looked for lies on the positive side of the part's
      // origin.
      float z = 0;
      for (const auto& p : part->GetComponent<MeshRenderer>()->mesh->positions) z = std::max(z, p.z);
      return z;
    };
    GameObject* arm = rig->Find("Right Arm");
    GameObject* leg = rig->Find("Right Leg");
    // The torso's front is given as z 0.5, while the limbs' depth is measured from their meshes.
    // The limb probes sit one unit below the part's origin.
    const struct {
      const char* what;
      GameObject* part;
      Vector3 point;
      Wears wears;
    } kProbes[] = {
        {"torso front", rig->Find("Torso"), {0, 0.5f, 0.5f}, c.torsoFront},
        {"right arm front", arm, {0, -1, front(arm)}, c.arm},
        {"right leg front", leg, {0, -1, front(leg)}, c.leg},
    };
    for (const auto& p : kProbes) {
      const Color32 got = Unlit(p.part, p.point);
      EXPECT_TRUE(Near(got, want(p.wears))) << p.what << ": " << Str(got) << " want " << Str(want(p.wears));
    }
    // The shirt is left out because the other test already photographs it from the front.
    if (c.kind != 0) Shot(std::string(c.name) + "-front");
    // A quarter turn shows the avatar's right side: the outer faces of its right arm and leg.
    const Vector2 centre{static_cast<float>(GetParam().width) / 2, static_cast<float>(GetParam().height) / 2};
    // Uses the drag that the other test ties to a 90 degree turn.
    Drag(centre, centre + Vector2{150, 0});
    const struct {
      const char* what;
      GameObject* part;
      Wears wears;
    } kSides[] = {{"right arm side", arm, c.arm}, {"right leg side", leg, c.leg}};
    for (const auto& p : kSides) {
      // The depth measured along z is reused as the distance along x, which takes the limb to be
      // as wide as it is deep. The minus sign selects the avatar's right side.
      const Color32 got = Unlit(p.part, {-front(p.part), -1, 0});
      EXPECT_TRUE(Near(got, want(p.wears))) << p.what << ": " << Str(got) << " want " << Str(want(p.wears));
    }
    // Another quarter: the back.
    Drag(centre, centre + Vector2{150, 0});
    // Drags add up, so after two of them the avatar has turned by 180 degrees and the face at z
    // -0.5 looks at the camera. This is where the T-shirt expects grey.
    const Color32 back = Unlit(rig->Find("Torso"), {0, 0.5f, -0.5f});
    EXPECT_TRUE(Near(back, want(c.torsoBack))) << "torso back: " << Str(back) << " want " << Str(want(c.torsoBack));
    // Returns to the main window, where the next kind's Paint begins.
    ASSERT_NO_FATAL_FAILURE(CloseSession());
  }
}

// 3D tapped at once after the last part was painted: the avatar wears the paint's own colour
// there, not the paler look of the paint popping in.
TEST_P(PreviewScenario, ThePreviewRightAfterPaintingWearsTheExactColour) {
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam()));
  const struct {
    const char* name;
    int kind;
    const char* part;  // the avatar's part painted last
    bool limb;
  } kCases[] = {{"shirt", 0, "Left Arm", true}, {"T-shirt", 2, "Torso", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Color32 paint = Paint(c.kind, 2, false);
    ASSERT_NO_FATAL_FAILURE(Enter3D());
    GameObject* part = Model(0)->GetChild(0)->Find(c.part);
    ASSERT_TRUE(part);
    float z = 0;  // a limb's front face lies at its mesh's largest z
    for (const auto& p : part->GetComponent<MeshRenderer>()->mesh->positions) z = std::max(z, p.z);
    const Color32 got = Unlit(part, c.limb ? Vector3{0, -1, z} : Vector3{0, 0.5f, 0.5f});
    EXPECT_TRUE(Near(got, paint)) << Str(got) << " want " << Str(paint);
    ASSERT_NO_FATAL_FAILURE(CloseSession());
  }
}

// The scene's name becomes the suffix of each test's name. GoogleTest needs these suffixes to be
// unique and made of letters, digits and underscores, which a further layout's scene name must
// respect too.
INSTANTIATE_TEST_SUITE_P(Layouts, PreviewScenario, ::testing::Values(apptest::kPhone, apptest::kTablet),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace tailor
