// The 3D preview's controller: choosing a model, turning it by dragging, and the two looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <filesystem>

#include "Scenes/LayoutMetrics.h"
#include "Scenes/ViewerCanvas.h"
#include "Scripts/Viewer/AvatarStage.h"
#include "Scripts/Viewer/LightLook.h"
#include "Scripts/Viewer/PoseAnimator.h"
#include "Scripts/Viewer/Viewer3d_Manager.h"
#include "engine/graphics/Camera3D.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/io/ImageCodec.h"
#include "engine/ui/Animator.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIRenderer.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

class Viewer3dManagerTest : public UiTest {
 protected:
  // The viewer, its model buttons and the camera's LightLook are put together by hand here. Viewer
  // and look share one Animator, which is how a switch made on the viewer reaches the camera's
  // background. The frame run at the end comes before every test body, and the first test expects
  // a target model to be chosen by then.
  void SetUp() override {
    UiTest::SetUp();
    DeviceInfo::SetScreen(1080, 1920, 400);
    LoadScene([&](Scene&) {
      stage = AvatarStage::Build(AvatarModels::CreateMaterials(), 64, 64);
      GameObject* view = GameObject::Create("3D View", nullptr, false);
      anim = view->AddComponent<Animator>();
      viewer = view->AddComponent<Viewer3d_Manager>();
      for (GameObject* m : stage.models) viewer->models.push_back(m);
      for (size_t i = 0; i < stage.models.size(); ++i) {
        GameObject* b = GameObject::Create("Model button " + std::to_string(i), view);
        // The mark has to stay the button's first child, because the tests read it with
        // GetChild(0). Only button 0 starts marked, in line with the model the viewer starts on.
        GameObject::Create("Selected", b)->SetActive(i == 0);
        viewer->buttons.push_back(b);
      }
      viewer->anim = anim;
      auto* look = stage.camera->gameObject()->AddComponent<LightLook>();
      look->anim = anim;
      look->camera = stage.camera;
    });
    RunFrames(1);
  }
  Vector3 Turn(int model) const { return stage.models[static_cast<size_t>(model)]->transform()->localEulerAngles(); }
  // The animator sits on the model's first child, not on the model itself. Model 0 has none, so
  // callers must skip it before using the result.
  PoseAnimator* Controller(int model) const {
    return stage.models[static_cast<size_t>(model)]->GetChild(0)->GetComponent<PoseAnimator>();
  }

  AvatarStage stage;
  Animator* anim = nullptr;
  Viewer3d_Manager* viewer = nullptr;
};

TEST_F(Viewer3dManagerTest, ChoosingAModelShowsItAloneFacingForwardAndWalksTheOthers) {
  EXPECT_EQ(viewer->TargetModel.Get(), stage.models[0]);
  // Starting from model 0, this order makes the changes 0 to 2, 2 to 1, 1 to 0 and 0 to 2. It ends
  // on model 2, which the check after the refused number relies on.
  for (const int num : {2, 1, 0, 2}) {
    // All models are turned away first, the hidden ones included, so the zero angles below can
    // only come from the call itself.
    for (GameObject* m : stage.models) m->transform()->SetLocalEulerAngles({5, 40, 0});
    viewer->ButtonSwither(num);
    const std::string what = "after choosing " + std::to_string(num);
    EXPECT_EQ(viewer->TargetModel.Get(), stage.models[static_cast<size_t>(num)]) << what;
    for (int i = 0; i < AvatarModels::kModelCount; ++i) {
      EXPECT_EQ(stage.models[static_cast<size_t>(i)]->activeSelf(), i == num) << what << ", model " << i;
      EXPECT_EQ(viewer->buttons[static_cast<size_t>(i)]->GetChild(0)->activeSelf(), i == num) << what << ", mark " << i;
      EXPECT_EQ(Turn(i), (Vector3{0, 0, 0})) << what << ", model " << i;
      if (i == 0) continue;  // the standard character has no controller
      const bool walks = i == num;
      // No frame runs between the choice and these checks, so both animator layers must have
      // changed state within ButtonSwither. A model that is put away has to report "null" on both.
      EXPECT_EQ(Controller(i)->CurrentState(0), walks ? "Walk" : "null") << what << ", model " << i;
      EXPECT_EQ(Controller(i)->CurrentState(1), walks ? "Move pos" : "null") << what << ", model " << i;
    }
  }
  // A number outside the list is logged and leaves the current model chosen.
  viewer->ButtonSwither(7);
  EXPECT_TRUE(Log::Contains("no model 7"));
  EXPECT_EQ(viewer->TargetModel.Get(), stage.models[2]);
}

// One world unit of the 2D camera is 100 canvas units: on a 1920-pixel-high phone screen 10
// pixels are 0.1 units, which in a frame of 1/60 s is a speed of 6 units a second.
TEST_F(Viewer3dManagerTest, DraggingTurnsTheModelByThePointerSpeed) {
  viewer->ModelRotateIsReady = true;
  struct Step {
    const char* what;
    PointerPhase phase;
    Vector2 at;
    float yaw;  // the model's turn after the frame
  };
  // Each yaw is a running total, so the rows depend on their order. 10 px give a speed of 6 and
  // turn the model by 6 degrees; 20 px back take off 12, which leaves -6. The last row adds 3 to
  // 354.
  const Step steps[] = {
      {"the press frame only records", PointerPhase::Down, {500, 900}, 0},
      {"10 px right in a frame", PointerPhase::Move, {510, 900}, 6},
      {"held still", PointerPhase::Move, {510, 900}, 6},
      {"20 px left in a frame", PointerPhase::Move, {490, 900}, -6},
      {"a tilted model dragged up", PointerPhase::Move, {490, 1300}, 354},
      {"lifting", PointerPhase::Up, {490, 1300}, 354},
      {"pressing far away does not jump", PointerPhase::Down, {100, 100}, 354},
      {"5 px right", PointerPhase::Move, {105, 100}, 357},
  };
  for (const Step& s : steps) {
    const bool tilted = std::string(s.what) == "a tilted model dragged up";
    // The tilt is set just before the frame that handles the move, so that this frame has to clear
    // it. The yaw of -6 is kept and comes back as 354.
    if (tilted) stage.models[0]->transform()->SetLocalEulerAngles({12, -6, 7});
    // One event is pushed per frame, since the expected speeds assume that the whole step happened
    // within 1/60 s.
    Input::Push({s.phase, 0, s.at});
    RunFrames(1);
    const Vector3 e = Turn(0);
    EXPECT_NEAR(e.y, s.yaw, 1e-3f) << s.what;
    if (tilted) {
      // The turn is read as 0..360 and the move has no horizontal part; the tilt goes.
      EXPECT_EQ(e.x, 0) << s.what;
      EXPECT_EQ(e.z, 0) << s.what;
    }
  }
  // The last step was 5 px, or 0.05 units in 1/60 s, which makes 3 units a second.
  EXPECT_NEAR(viewer->mouseSpeed.x, 3, 1e-3f);

  viewer->ModelRotateIsReady = false;
  // This moves 195 px to the right with the pointer still down, so only the cleared flag keeps the
  // yaw at 357.
  Input::Push({PointerPhase::Move, 0, {300, 100}});
  RunFrames(1);
  EXPECT_NEAR(Turn(0).y, 357, 1e-3f) << "turning is off";
  // Lifting the pointer ends the press that the last table row left open.
  Input::Push({PointerPhase::Up, 0, {300, 100}});
  RunFrames(1);

  viewer->AllModelRotateIdentity();
  for (int i = 0; i < AvatarModels::kModelCount; ++i) EXPECT_EQ(Turn(i), (Vector3{0, 0, 0}));
}

TEST_F(Viewer3dManagerTest, TheLightSwitchFlipsTheLookAndBack) {
  const Color light = stage.camera->backgroundColor;
  viewer->SwitchLightMode();
  RunFrames(1);
  EXPECT_TRUE(anim->GetBool("dark"));
  const Color dark = stage.camera->backgroundColor;
  // The looks are compared by summed channels, so their colours may be retuned as long as dark
  // stays darker than light. Switching back must restore the exact colour.
  EXPECT_LT(dark.r + dark.g + dark.b, light.r + light.g + light.b);
  viewer->SwitchLightMode();
  RunFrames(1);
  EXPECT_FALSE(anim->GetBool("dark"));
  EXPECT_EQ(stage.camera->backgroundColor, light);
}

// The 3D view canvas driven by taps: a model card selects its model, the light switch flips the
// look of the picture and of the backdrop around it. Pictures of both looks go to the test
// output.
TEST_F(UiTest, ViewCanvasChoosesModelsAndLooksByTaps) {
  // The screen has the same size as the render target used for the pictures below, so canvas and
  // picture cover the same pixels.
  DeviceInfo::SetScreen(540, 960, 200);
  ViewerCanvas v;
  LoadScene([&](Scene&) {
    GameObject::Create("EventSystem", nullptr, false)->AddComponent<EventSystem>();
    AvatarMaterials m = AvatarModels::CreateMaterials();
    auto shirt = Texture::Create(585, 559);
    // Stripes 16 rows high: rows 0 to 15 are near white, 16 to 31 red, and so on. They make the
    // shirt's mapping visible in the saved pictures.
    for (int y = 0; y < 559; ++y)
      for (int x = 0; x < 585; ++x)
        shirt->SetPixel32(x, y, (y / 16) % 2 ? Color32{220, 60, 70, 255} : Color32{250, 250, 250, 255});
    DressAvatar(m, GarmentKind::SHIRT, shirt);
    v = Build3DViewCanvas(LayoutMetrics::Phone(), m, nullptr);
  });
  RunFrames(2);
  const std::filesystem::path dir = std::filesystem::path(TAILOR_TEST_OUTPUT_DIR) / "viewer";
  std::filesystem::create_directories(dir);
  // Draws the active scene into a fresh target, saves it and returns one backdrop pixel from the
  // left edge at half height, away from the model, for comparing the looks.
  auto shoot = [&](const std::string& name) {
    RenderTarget screen(540, 960);
    UIRenderer::RenderScene(*SceneManager::GetActiveScene(), screen);
    EXPECT_TRUE(ImageCodec::WritePngFile(*screen.ToTexture(), (dir / name).string()));
    return screen.GetPixel32(4, 480);  // the backdrop at the left edge
  };
  const Color32 lightBackdrop = shoot("3d-view-light.png");

  // Cards are numbered from 1 and the model list from 0, so "Model 3" is models[2].
  Tap("3DViewCanvas/Models/button: Model 3");
  EXPECT_EQ(v.viewer->TargetModel.Get(), v.stage.models[2]);
  EXPECT_TRUE(v.stage.models[2]->activeInHierarchy());
  EXPECT_FALSE(v.stage.models[0]->activeInHierarchy());
  EXPECT_TRUE(FindOrFail("3DViewCanvas/Models/button: Model 3/Selected")->activeSelf());
  EXPECT_FALSE(FindOrFail("3DViewCanvas/Models/button: Model 1/Selected")->activeSelf());

  Tap("3DViewCanvas/TopBar/button: Light");
  EXPECT_TRUE(v.viewer->anim->GetBool("dark"));
  RunSeconds(0.3);  // the walk moves on
  const Color32 darkBackdrop = shoot("3d-view-dark-walking.png");
  EXPECT_LT(darkBackdrop.r + darkBackdrop.g + darkBackdrop.b, lightBackdrop.r + lightBackdrop.g + lightBackdrop.b);

  Tap("3DViewCanvas/Models/button: Model 1");
  Tap("3DViewCanvas/TopBar/button: Light");
  EXPECT_EQ(v.viewer->TargetModel.Get(), v.stage.models[0]);
  // Choosing model 1 again and switching the light back must give exactly the first backdrop
  // pixel, so nothing of the dark look may linger there.
  EXPECT_EQ(shoot("3d-view-light-again.png"), lightBackdrop);
}

}  // namespace
}  // namespace tailor
