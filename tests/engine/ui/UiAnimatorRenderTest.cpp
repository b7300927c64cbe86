// Animator timing and the UI render pass (canvas scale, masks, groups, cameras).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/graphics/RenderTarget.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UIRenderer.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

// The animated object and its animator. Both pointers belong to the loaded scene, so a Window is
// of use while that scene lives.
struct Window {
  GameObject* go = nullptr;
  Animator* anim = nullptr;
  // The builder adds no CanvasGroup, so a window without one counts as fully opaque.
  float alpha() const {
    auto* g = go->GetComponent<CanvasGroup>();
    return g ? g->alpha : 1.0f;
  }
  float scale() const { return go->transform()->localScale().x; }
};

// Builds a window that has the "open" and "close" states but plays neither, then runs one frame so
// that it is set up before a test touches it.
Window BuildWindow() {
  Window w;
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    w.go = MakeRect("Window", canvas, {600, 600});
    w.go->AddComponent<Image>();
    w.anim = w.go->AddComponent<Animator>();
    w.anim->AddWindowStates();
  });
  RunFrames(1);
  return w;
}

// Frames last a sixtieth of a second, so the 7 + 8 frames below make exactly 0.25 s. "close"
// follows "open" on the same window and starts from the look that "open" ended with.
TEST_F(UiTest, WindowOpenAndCloseTakeAQuarterSecond) {
  Window w = BuildWindow();
  const struct {
    const char* state;
    // Look at the first and at the last moment of the state.
    float alpha0, scale0, alpha1, scale1;
  } cases[] = {{"open", 0, 0.96f, 1, 1}, {"close", 1, 1, 0, 0.96f}};
  for (auto& c : cases) {
    w.anim->Play(c.state);
    EXPECT_EQ(w.anim->currentState(), c.state);
    // Checked before any frame has run: Play itself must apply the first pose, or the window would
    // show its old look for one frame.
    EXPECT_NEAR(w.alpha(), c.alpha0, 1e-5) << c.state;
    EXPECT_NEAR(w.scale(), c.scale0, 1e-5) << c.state;
    RunFrames(7);  // 0.117 s: visibly on the way
    // Both distances must exceed 0.2, which rules out a fade that jumps straight to its end as
    // well as one that has not begun.
    EXPECT_GT(std::fabs(w.alpha() - c.alpha0), 0.2f) << c.state;
    EXPECT_GT(std::fabs(w.alpha() - c.alpha1), 0.2f) << c.state;
    EXPECT_TRUE(w.anim->IsPlaying());
    RunFrames(8);  // 0.25 s
    EXPECT_NEAR(w.alpha(), c.alpha1, 1e-5) << c.state;
    EXPECT_NEAR(w.scale(), c.scale1, 1e-5) << c.state;
    EXPECT_FALSE(w.anim->IsPlaying());
  }
}

// Switching the object off and on drops the running state. What comes back depends on
// defaultState: empty gives the look from before any animation, a name starts that state again.
TEST_F(UiTest, HidingAnAnimatedWindowRestoresItsLook) {
  Window w = BuildWindow();
  w.anim->Play("close");
  // 20 frames are a third of a second, well past the end of the fade.
  RunFrames(20);
  EXPECT_NEAR(w.alpha(), 0, 1e-5);
  w.go->SetActive(false);
  w.go->SetActive(true);  // shown again without "open": not left invisible
  EXPECT_NEAR(w.alpha(), 1, 1e-5);
  EXPECT_NEAR(w.scale(), 1, 1e-5);
  EXPECT_EQ(w.anim->currentState(), "");
  w.anim->defaultState = "open";
  w.go->SetActive(false);
  w.go->SetActive(true);
  EXPECT_EQ(w.anim->currentState(), "open");
  // Alpha 0 is the first pose of "open", applied on activation without waiting for a frame.
  EXPECT_NEAR(w.alpha(), 0, 1e-5);
}

// A state can take its progress from a float parameter instead of from time, and transitions are
// tested against the parameters when a frame runs.
TEST_F(UiTest, ParametersDriveStatesAndTransitions) {
  Window w = BuildWindow();
  AnimState slide;
  slide.name = "slide";
  slide.easing = Easing::Linear;
  // Progress is the parameter's place between paramMin and paramMax: 400 of 0 to 1000 is 0.4, and
  // 0.4 of the 500 unit track puts the window at y 200.
  slide.drivenBy = "pos slider";
  slide.paramMin = 0;
  slide.paramMax = 1000;
  slide.tracks = {{AnimProperty::Position, {0, 0}, {0, 500}}};
  w.anim->AddState(slide);
  // The empty source name matches here because the window has no current state yet. The fields are
  // source, target, parameter, condition and threshold.
  w.anim->transitions.push_back({"", "slide", "sliding", AnimTransition::Condition::IfTrue, 0});
  w.anim->transitions.push_back({"slide", "close", "pos slider", AnimTransition::Condition::Greater, 2000});
  w.anim->SetBool("sliding", true);
  w.anim->SetFloat("pos slider", 400);
  RunFrames(1);
  EXPECT_EQ(w.anim->currentState(), "slide");
  EXPECT_NEAR(w.go->rectTransform()->anchoredPosition().y, 200, 1e-3);
  w.anim->SetFloat("pos slider", std::numeric_limits<float>::quiet_NaN());  // ignored
  // 5000 is above the threshold of 2000, so the next frame leaves "slide" for "close".
  w.anim->SetFloat("pos slider", 5000);
  RunFrames(1);
  EXPECT_EQ(w.anim->currentState(), "close");
  // An unknown name is logged and leaves the current state alone.
  w.anim->Play("no such state");
  EXPECT_EQ(w.anim->currentState(), "close");
  EXPECT_TRUE(Log::Contains("no state 'no such state'"));
}

// Both states move 100 units in half a second. 27 frames are 0.45 s, nine tenths of the first
// pass, so both stand at 90. After 24 more, at 0.85 s, the second pass is 0.35 s old: a restart
// has climbed to 70, a bounce has come down from 100 to 30.
TEST_F(UiTest, LoopingStatesRestartOrBounce) {
  Window w = BuildWindow();
  // Name, length in seconds, looping, easing and tracks. Linear easing keeps the expected
  // positions simple fractions of the track.
  AnimState up{"up", 0.5f, true, Easing::Linear, {{AnimProperty::Position, {0, 0}, {0, 100}}}};
  AnimState bounce = up;
  bounce.name = "bounce";
  bounce.pingPong = true;
  w.anim->AddState(up);
  w.anim->AddState(bounce);
  const struct {
    const char* state;
    float at45, at85;  // positions 0.45 s and 0.85 s in
  } cases[] = {{"up", 90, 70}, {"bounce", 90, 30}};
  for (auto& c : cases) {
    w.anim->Play(c.state);
    RunFrames(27);
    EXPECT_NEAR(w.go->rectTransform()->anchoredPosition().y, c.at45, 1e-2) << c.state;
    RunFrames(24);
    EXPECT_NEAR(w.go->rectTransform()->anchoredPosition().y, c.at85, 1e-2) << c.state;
    // A looping state has no end, so it still counts as playing after its first pass.
    EXPECT_TRUE(w.anim->IsPlaying());
  }
}

// No states are added here, yet "close" must fade and shrink the object as it does for a window
// with its states. The CanvasGroup read below is not added by the test either: playing the state
// brings it.
TEST_F(UiTest, AnimatorWithoutStatesStillOpensAndClosesWindows) {
  GameObject* go = nullptr;
  LoadScene([&](Scene&) { go = MakeRect("Plain", MakeCanvas(), {100, 100}); });
  RunFrames(1);
  auto* a = go->AddComponent<Animator>();
  a->Play("close");
  RunSeconds(0.25);
  EXPECT_NEAR(go->GetComponent<CanvasGroup>()->alpha, 0, 1e-5);
  EXPECT_NEAR(go->transform()->localScale().x, 0.96f, 1e-5);
}

// --- render pass -------------------------------------------------------------------------------

Color32 At(const RenderTarget& t, int x, int y) { return t.GetPixel32(x, y); }
// Alpha is left out of the comparison.
bool IsColor(Color32 p, uint8_t r, uint8_t g, uint8_t b) { return p.r == r && p.g == g && p.b == b; }

TEST_F(UiTest, ScreenPassScalesClipsAndFades) {
  // Sizes and positions given in canvas units below shrink by ten on the way to pixels.
  DeviceInfo::SetScreen(108, 192, 40);  // a tenth of the reference
  GameObject* faded = nullptr;
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    GameObject* red = MakeRect("Red", canvas, {500, 500});  // 50 x 50 pixels in the middle
    red->AddComponent<Image>()->color = Color::Red();
    // y grows upwards: the centre lands at 54 - 30 = 24 across and 96 + 60 = 156 up.
    GameObject* mask = MakeRect("Mask", canvas, {200, 200}, {-300, 600});
    mask->AddComponent<RectMask>();
    // Unclipped this would be 100 pixels wide and reach into the red square.
    GameObject* blue = MakeRect("Blue", mask, {1000, 1000});
    blue->AddComponent<Image>()->color = Color::Blue();
    faded = MakeRect("Faded", canvas, {200, 200}, {300, -600});
    faded->AddComponent<Image>()->color = Color::Green();
  });
  RunFrames(1);
  RenderTarget screen(108, 192);
  UIRenderer::RenderScene(*SceneManager::GetActiveScene(), screen);
  EXPECT_TRUE(IsColor(At(screen, 54, 96), 255, 0, 0));
  EXPECT_TRUE(IsColor(At(screen, 54 + 20, 96), 255, 0, 0));
  // The red square ends 25 pixels from its centre, so 20 is inside and 30 is bare white screen.
  EXPECT_TRUE(IsColor(At(screen, 54 + 30, 96), 255, 255, 255));
  // The blue square is cut to its 20 x 20 pixel mask centred at (24, 156).
  EXPECT_TRUE(IsColor(At(screen, 24, 156), 0, 0, 255));
  EXPECT_TRUE(IsColor(At(screen, 24 + 15, 156), 255, 255, 255));
  EXPECT_TRUE(IsColor(At(screen, 24, 156 - 15), 255, 255, 255));
  EXPECT_TRUE(IsColor(At(screen, 84, 36), 0, 255, 0));
  // The same target is drawn again, so the white pixel expected below also shows that the earlier
  // green does not linger.
  faded->AddComponent<CanvasGroup>()->alpha = 0;
  UIRenderer::RenderScene(*SceneManager::GetActiveScene(), screen);
  EXPECT_TRUE(IsColor(At(screen, 84, 36), 255, 255, 255));
  // A broken position draws nothing and breaks nothing.
  faded->GetComponent<CanvasGroup>()->alpha = 1;
  faded->rectTransform()->SetAnchoredPosition({std::numeric_limits<float>::quiet_NaN(), 0});
  UIRenderer::RenderScene(*SceneManager::GetActiveScene(), screen);
  // Red elsewhere proves that the rest of the scene is still drawn when one object has a position
  // that is not a number.
  EXPECT_TRUE(IsColor(At(screen, 54, 96), 255, 0, 0));
}

TEST_F(UiTest, CameraRendersItsCanvasIntoATargetShownByARawImage) {
  auto target = std::make_shared<RenderTarget>(100, 50);
  LoadScene([&](Scene&) {
    // Off-screen canvas: its rectangle fills the target; left half yellow.
    GameObject* off = MakeCanvas("Offscreen");
    auto* cam = off->AddComponent<Camera>();
    cam->targetTexture = target;
    cam->backgroundColor = Color::Black();
    GameObject* half = GameObject::Create("Half", off);
    // Anchors from 0 to half the width, with no extra size, cover the left 50 of the target's 100
    // columns at any canvas size.
    half->rectTransform()->SetAnchors({0, 0}, {0.5f, 1});
    half->rectTransform()->SetSizeDelta({0, 0});
    half->AddComponent<Image>()->color = Color(1, 1, 0, 1);
    GameObject* screen = GameObject::Create("Screen");
    screen->AddComponent<Canvas>();
    GameObject* view = MakeRect("View", screen, {1080, 1920});
    // The camera and this image share one target: what the first draws, the second shows.
    view->AddComponent<RawImage>()->renderTexture = target;
  });
  DeviceInfo::SetScreen(108, 192, 40);
  RunFrames(1);  // the frame's layout step sizes the canvases to the screen
  RenderTarget screen(108, 192);
  UIRenderer::RenderScene(*SceneManager::GetActiveScene(), screen);
  EXPECT_TRUE(IsColor(At(*target, 10, 25), 255, 255, 0));
  // The right half has no object over it, so it shows the camera's black background.
  EXPECT_TRUE(IsColor(At(*target, 90, 25), 0, 0, 0));
  // The screen shows the target stretched over the whole window, not the off-screen canvas.
  EXPECT_TRUE(IsColor(At(screen, 20, 96), 255, 255, 0));
  // Column 90 of 108 falls at about 83 of the target's 100, in the black half.
  EXPECT_TRUE(IsColor(At(screen, 90, 96), 0, 0, 0));
}

// Cameras that show another object's subtree: each frames that subtree by its rectangle, their
// own children stay out of the picture, and a camera whose group is off leaves its target as it
// was.
TEST_F(UiTest, CamerasWithARootShowThatSubtreeIntoTheirOwnTargets) {
  // Both targets have the stage's 2 to 1 shape at different sizes, so the 200 x 100 stage fits
  // them at a fifth and at a tenth.
  auto big = std::make_shared<RenderTarget>(40, 20);
  auto small = std::make_shared<RenderTarget>(20, 10);
  GameObject* groupB = nullptr;
  Image* left = nullptr;
  LoadScene([&](Scene&) {
    GameObject* stage = GameObject::Create("Stage");
    stage->rectTransform()->SetSizeDelta({200, 100});
    // The squares are 100 wide and centred 50 either side of the middle, so they split the stage
    // exactly in half.
    left = MakeRect("Left", stage, {100, 100}, {-50, 0})->AddComponent<Image>();
    left->color = Color(1, 0, 0, 1);
    MakeRect("Right", stage, {100, 100}, {50, 0})->AddComponent<Image>()->color = Color(0, 0, 1, 1);
    GameObject* groupA = GameObject::Create("Group A", nullptr, false);
    groupB = GameObject::Create("Group B", nullptr, false);
    for (auto [group, target] : {std::pair{groupA, big}, std::pair{groupB, small}}) {
      GameObject* go = GameObject::Create("Camera", group);
      auto* cam = go->AddComponent<Camera>();
      cam->root = stage;
      cam->targetTexture = target;
      // The camera's own child is not what it shows.
      MakeRect("Own", go, {1000, 1000})->AddComponent<Image>()->color = Color(0, 1, 0, 1);
    }
  });
  RunFrames(1);
  RenderTarget screen(108, 192);
  UIRenderer::RenderScene(*SceneManager::GetActiveScene(), screen);
  // Red and blue rather than green also shows that the large child under the camera did not cover
  // the stage.
  EXPECT_TRUE(IsColor(At(*big, 5, 10), 255, 0, 0));
  EXPECT_TRUE(IsColor(At(*big, 35, 10), 0, 0, 255));
  EXPECT_TRUE(IsColor(At(*small, 2, 5), 255, 0, 0));
  EXPECT_TRUE(IsColor(At(*small, 18, 5), 0, 0, 255));

  groupB->SetActive(false);
  // Recoloured so that a fresh picture can be told from a kept one: the active camera's target
  // turns yellow, the other must still hold the red of the first pass.
  left->color = Color(1, 1, 0, 1);
  UIRenderer::RenderScene(*SceneManager::GetActiveScene(), screen);
  EXPECT_TRUE(IsColor(At(*big, 5, 10), 255, 255, 0));
  EXPECT_TRUE(IsColor(At(*small, 2, 5), 255, 0, 0)) << "a camera whose group is off drew";
}

}  // namespace
}  // namespace tailor
