// The editor's avatar in the real scenes, on both layouts: the part holders the painter and the
// texture build address, the tap areas over the parts and what a tap paints, the view switch
// (which camera group draws and what the screen shows), and the look of the front view with a
// design's overlays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <map>
#include <string>
#include <vector>

#include "Scenes/Scenes.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/host/Presenter.h"
#include "engine/io/ImageCodec.h"
#include "engine/io/Resources.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Toast.h"
#include "support/AppLayouts.h"
#include "support/CatalogFixture.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;
using namespace uitest;
using apptest::kPhone;
using apptest::kTablet;
using apptest::Layout;
using Holders = std::vector<Ref<GameObject>>;

// The picture a paint layer shows the paint in.
RawImage* PaintPicture(GameObject* layer, bool torso) {
  if (!layer) return nullptr;
  if (torso && layer->childCount() == 0) return layer->GetComponent<RawImage>();
  return layer->childCount() > 0 ? layer->GetChild(0)->GetComponent<RawImage>() : nullptr;
}

TexturePtr Plain(Color32 c) {
  auto t = Texture::Create(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) t->Row(y)[x] = c;
  t->Apply();
  return t;
}

void Collect(GameObject* go, const std::string& name, std::vector<GameObject*>& out) {
  if (go->name == name) out.push_back(go);
  for (int i = 0; i < go->childCount(); ++i) Collect(go->GetChild(i), name, out);
}

bool Near(Color32 a, Color32 b, int tol = 6) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
         std::abs(a.a - b.a) <= tol;
}
std::string Str(Color32 c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

class EditorAvatar : public UiTest, public ::testing::WithParamInterface<Layout> {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    const Layout& l = GetParam();
    dirs_.Enter(catalogtest::ContentDirs::OutputDir("editor-avatar"));
    DeviceInfo::SetScreen(l.width, l.height, static_cast<float>(l.dpi));
    RegisterAppScenes();
    catalogtest::ContentSpec spec;
    spec.shirts = 2;
    spec.pants = 2;
    catalogtest::WriteContent(dirs_.dir / "res", spec);
    Resources::SetRoot((dirs_.dir / "res").string());
    ASSERT_NE(LoadRegisteredScene(l.scene), nullptr);
    loader_ = FindObjectOfType<Content_Loader>(true);
    manager_ = FindObjectOfType<Manager>(true);
    maker_ = FindObjectOfType<TextureMaker>(true);
    ASSERT_TRUE(loader_ && manager_ && maker_);
    for (int i = 0; i < 900 && !loader_->loaded(); ++i) RunFrames(1);
    ASSERT_TRUE(loader_->loaded());
    RunFrames(20);
    Presenter::Init(l.width, l.height);
  }
  void TearDown() override {
    Presenter::Shutdown();
    dirs_.Leave();
    fs::remove_all(dirs_.dir);
    UiTest::TearDown();
  }
  // The editor shown in `mode`, as the session leaves it, and one rendered frame.
  void OpenEditor(int kind, DrawMode mode = DrawMode::FRONT) {
    if (kind != manager_->session->NumberCategory) {
      FindOrFail("Canvas/EditorWindow")->SetActive(false);
      FindOrFail("Canvas/MainWindow")->SetActive(true);
      Tap(std::string("Canvas/MainWindow/KindButtons/Kind ") + (kind ? "Pants" : "Shirts"));
      ASSERT_EQ(manager_->session->NumberCategory, kind);
    }
    FindOrFail("Canvas/MainWindow")->SetActive(false);
    FindOrFail("Canvas/EditorWindow")->SetActive(true);
    maker_->_DrawMode(mode);
    Frame();
  }
  void Frame() {
    RunFrames(1);
    Presenter::RenderFrame();
  }
  Color32 ScreenAt(const std::string& path) {
    const Vector2 p = WorldCenter(FindOrFail(path));
    return Presenter::ScreenTarget().GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  // Paints a holder's layer directly, as the painter does (shown, then its "open" pop), without
  // going through a tap.
  static void Paint(const Ref<GameObject>& holder, bool torso, const TexturePtr& paint) {
    GameObject* layer = holder->GetChild(0);
    PaintPicture(layer, torso)->texture = paint;
    layer->SetActive(true);
    layer->GetComponent<Animator>()->Play("open");
  }

  catalogtest::ContentDirs dirs_;
  Content_Loader* loader_ = nullptr;
  Manager* manager_ = nullptr;
  TextureMaker* maker_ = nullptr;
};

TEST_P(EditorAvatar, EveryViewHasItsHoldersWithAHiddenPaintLayerThatCanOpen) {
  struct ListCase {
    const char* what;
    const Holders& list;
    size_t count;
    bool torso;
  };
  const auto& f = maker_->charOptionsFront;
  const auto& b = maker_->charOptionsBack;
  const auto& s = maker_->charOptionsSide;
  const ListCase lists[] = {
      {"front PartsBody", f.PartsBody, 3, true},     {"back PartsBody", b.PartsBody, 2, true},
      {"side PartsBody", s.PartsBody, 2, true},      {"front Parts_lHand", f.Parts_lHand, 2, false},
      {"front Parts_rHand", f.Parts_rHand, 2, false}, {"back Parts_lHand", b.Parts_lHand, 1, false},
      {"back Parts_rHand", b.Parts_rHand, 1, false}, {"side Parts_lHand", s.Parts_lHand, 1, false},
      {"side Parts_rHand", s.Parts_rHand, 1, false}, {"front Parts_lLeg", f.Parts_lLeg, 3, false},
      {"front Parts_rLeg", f.Parts_rLeg, 3, false},  {"back Parts_lLeg", b.Parts_lLeg, 3, false},
      {"back Parts_rLeg", b.Parts_rLeg, 3, false},   {"side Parts_lLeg", s.Parts_lLeg, 3, false},
      {"side Parts_rLeg", s.Parts_rLeg, 3, false},   {"front PartAdditional", f.PartAdditional, 2, true},
      {"back PartAdditional", b.PartAdditional, 2, true}, {"side PartAdditional", s.PartAdditional, 2, true},
  };
  std::map<const GameObject*, std::string> seen;
  for (const ListCase& c : lists) {
    ASSERT_EQ(c.list.size(), c.count) << c.what;
    for (size_t i = 0; i < c.list.size(); ++i) {
      const std::string what = std::string(c.what) + "[" + std::to_string(i) + "]";
      GameObject* holder = c.list[i].Get();
      ASSERT_NE(holder, nullptr) << what;
      EXPECT_TRUE(seen.emplace(holder, what).second) << what << " is also " << seen[holder];
      ASSERT_GT(holder->childCount(), 0) << what;
      GameObject* layer = holder->GetChild(0);
      EXPECT_FALSE(layer->activeSelf()) << what << ": the paint layer shows before any paint";
      auto* anim = layer->GetComponent<Animator>();
      EXPECT_TRUE(anim && anim->HasState("open")) << what;
      EXPECT_NE(PaintPicture(layer, c.torso), nullptr) << what << ": no picture for the paint";
    }
  }
  for (const auto* o : {&f, &b, &s}) {
    ASSERT_EQ(o->CharRawImageBelts_UI.size(), 5u);
    for (const auto& belt : o->CharRawImageBelts_UI) {
      ASSERT_TRUE(belt && belt->texture);
      ASSERT_EQ(belt->texture->Width(), 128);
      ASSERT_EQ(belt->texture->Height(), 128);
      for (int y = 0; y < 128; y += 9)
        for (int x = 0; x < 128; x += 9) ASSERT_EQ(belt->texture->GetPixel32(x, y).a, 0);
    }
  }
}

// Each tap area, tapped through the input path in the view and kind given, paints the holder of
// that view that lies under it.
struct TapCase {
  const char* name;
  int kind;
  DrawMode mode;
  const char* list;  // the painted holder, in the current view
  size_t index;
};
TEST_P(EditorAvatar, EachTapAreaIsOnceInTheSceneAndPaintsThePartUnderIt) {
  const TapCase cases[] = {
      {"body top", 0, DrawMode::FRONT, "PartsBody", 0},       {"body bottom", 0, DrawMode::FRONT, "PartsBody", 1},
      {"hand left 2", 0, DrawMode::FRONT, "Parts_lHand", 0},  {"hand right 2", 0, DrawMode::FRONT, "Parts_rHand", 0},
      {"hand left 2", 0, DrawMode::BACK, "Parts_lHand", 0},   {"leg left 1", 1, DrawMode::FRONT, "Parts_lLeg", 0},
      {"leg left 2", 1, DrawMode::FRONT, "Parts_lLeg", 1},    {"leg left 3", 1, DrawMode::FRONT, "Parts_lLeg", 2},
      {"leg right 1", 1, DrawMode::FRONT, "Parts_rLeg", 0},   {"leg right 2", 1, DrawMode::BACK, "Parts_rLeg", 1},
      {"leg right 3", 1, DrawMode::FRONT, "Parts_rLeg", 2},
  };
  Scene* scene = SceneManager::GetActiveScene();
  for (const TapCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.mode == DrawMode::BACK ? " (back)" : " (front)"));
    std::vector<GameObject*> named;
    for (int i = 0; i < scene->rootCount(); ++i) Collect(scene->GetRoot(i), c.name, named);
    ASSERT_EQ(named.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(OpenEditor(c.kind, c.mode));
    ASSERT_TRUE(IsTappable(named[0]));
    maker_->SelectColor({0.9f, 0.2f, 0.3f, 1});
    const TexturePtr paint = maker_->textureSelected;
    Tap(named[0]);
    const auto& view = c.mode == DrawMode::BACK ? maker_->charOptionsBack : maker_->charOptionsFront;
    const std::map<std::string, const Holders*> lists = {{"PartsBody", &view.PartsBody},
                                                         {"Parts_lHand", &view.Parts_lHand},
                                                         {"Parts_rHand", &view.Parts_rHand},
                                                         {"Parts_lLeg", &view.Parts_lLeg},
                                                         {"Parts_rLeg", &view.Parts_rLeg}};
    GameObject* layer = (*lists.at(c.list))[c.index]->GetChild(0);
    EXPECT_TRUE(layer->activeSelf());
    RawImage* picture = PaintPicture(layer, std::string(c.list) == "PartsBody");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->texture.get(), paint.get());
    maker_->ClearCanvasTexture();
  }
}

// The on-screen parts show the current view's renders: only that view's camera group is on, the
// torso and each limb show their own holders, and the side view also fills the side renders.
TEST_P(EditorAvatar, TheViewSwitchChoosesTheCameraGroupAndWhatThePartsShow) {
  const Color32 red{220, 40, 40, 255}, blue{40, 60, 220, 255}, green{30, 170, 60, 255}, yellow{230, 200, 30, 255},
      violet{120, 40, 160, 255};
  auto& f = maker_->charOptionsFront;
  auto& b = maker_->charOptionsBack;
  auto& s = maker_->charOptionsSide;
  // Painted while the front is shown: the other views' paint has settled when they are turned to.
  OpenEditor(0);
  Paint(f.PartsBody[1], true, Plain(red));
  Paint(f.Parts_lHand[0], false, Plain(yellow));
  Paint(b.PartsBody[1], true, Plain(blue));
  Paint(b.Parts_rHand[0], false, Plain(violet));
  Paint(s.PartsBody[1], true, Plain(green));
  RunSeconds(0.5);

  struct ViewCase {
    DrawMode mode;
    Color32 lowerTorso;
    std::optional<Color32> armL, armR;  // none: unpainted
  };
  const ViewCase views[] = {{DrawMode::FRONT, red, yellow, std::nullopt},
                            {DrawMode::BACK, blue, std::nullopt, violet},
                            {DrawMode::SIDE, green, std::nullopt, std::nullopt},
                            {DrawMode::FRONT, red, yellow, std::nullopt}};
  const std::string figure = "Canvas/EditorWindow/AvatarArea/Figure/";
  const Color32 unpainted{245, 245, 245, 255};  // the fabric of a part nobody painted
  for (const ViewCase& v : views) {
    SCOPED_TRACE(DrawModeName(v.mode));
    maker_->_DrawMode(v.mode);
    Frame();
    EXPECT_EQ(f.TextureCamerasObj->activeSelf(), v.mode == DrawMode::FRONT);
    EXPECT_EQ(b.TextureCamerasObj->activeSelf(), v.mode == DrawMode::BACK);
    EXPECT_EQ(s.TextureCamerasObj->activeSelf(), v.mode == DrawMode::SIDE);
    const Color32 torso = ScreenAt(figure + "Torso/body bottom");
    EXPECT_TRUE(Near(torso, v.lowerTorso)) << Str(torso);
    const Color32 l = ScreenAt(figure + "Arm L"), r = ScreenAt(figure + "Arm R");
    EXPECT_TRUE(Near(l, v.armL.value_or(unpainted))) << "L arm " << Str(l);
    EXPECT_TRUE(Near(r, v.armR.value_or(unpainted))) << "R arm " << Str(r);
  }
  // The side render of the torso holds the side view's paint, low in the picture.
  maker_->_DrawMode(DrawMode::SIDE);
  Frame();
  EXPECT_TRUE(Near(maker_->rTexture[0]->GetPixel32(128, 40), green)) << Str(maker_->rTexture[0]->GetPixel32(128, 40));
}

// The top bar's buttons beside Back: the toggle turns the avatar, the shading button flips the
// shading once a sheet is there (and shows its look through the button material), the 3D button
// opens the 3D view, Save asks for paint on an untouched design and starts a save under its
// overlay once a part is painted.
TEST_P(EditorAvatar, TopBarButtonsAnswerATap) {
  OpenEditor(0);
  const std::string bar = "Canvas/EditorWindow/TopBar/";
  EXPECT_EQ(FindOrFail(bar + "button: Shading/Icon")->GetComponent<Image>()->material,
            manager_->session->ShadowEffectManager.ButtonMaterial);
  EXPECT_EQ(maker_->ChangeModeButton.Get(), FindOrFail(bar + "button: Turn"));
  Tap(bar + "button: Turn");
  EXPECT_EQ(maker_->_DrawMode(), DrawMode::BACK);
  EXPECT_TRUE(maker_->rotateCharAnim->activeInHierarchy()) << "the turn shows while the view flips";

  Tap(bar + "button: Shading");
  EXPECT_FALSE(manager_->session->isActiveShadow) << "no sheet: the shading stays off";
  ASSERT_TRUE(manager_->toast);
  EXPECT_EQ(manager_->toast->Message(), "This design has no shading");
  manager_->session->ShadowEffectManager.isReadyShadow = true;
  Tap(bar + "button: Shading");
  EXPECT_TRUE(manager_->session->isActiveShadow);

  // 3D shows the 3D view (with no session here there is nothing to build); its Back returns.
  Tap(bar + "button: 3D");
  GameObject* view = FindOrFail("3DViewCanvas");
  for (int f = 0; f < 120 && !view->activeInHierarchy(); ++f) Frame();
  ASSERT_TRUE(view->activeInHierarchy());
  EXPECT_FALSE(FindOrFail("Canvas")->activeSelf());
  Tap("3DViewCanvas/TopBar/button: Back");
  for (int f = 0; f < 120 && view->activeInHierarchy(); ++f) Frame();
  EXPECT_TRUE(FindOrFail("Canvas/EditorWindow")->activeInHierarchy());
  manager_->session->ShadowEffectManager.SetTypeShadowsFromMask(0);  // as a session's opening ends
  // Nothing painted yet: Save says so.
  Tap(bar + "button: Save");
  EXPECT_FALSE(maker_->IsSaving());
  EXPECT_EQ(manager_->toast->Message(), "Paint something first");
  maker_->SelectColor({0, 0.6f, 0.2f, 1});
  maker_->ClickPart("body top");
  Tap(bar + "button: Save");
  EXPECT_TRUE(maker_->IsSaving());
  EXPECT_TRUE(maker_->waitPanel->activeInHierarchy()) << "the save's overlay outlives the frame's progress step";
}

// The front view with a shirt design's overlays over one painted part, written for a person to
// look at.
TEST_P(EditorAvatar, FrontViewWithTheDesignsOverlaysLooksFinished) {
  const fs::path design = fs::path(TAILOR_BINARY_DIR) / "content/server/resources/vestra_android/Assets/Shirt/mask1";
  auto load = [&](const char* file) -> SpritePtr {
    auto r = ImageCodec::DecodeFile((design / file).string());
    return r ? Sprite::Create(r.texture) : nullptr;
  };
  manager_->session->firstLoadedImage = load("first.png");
  manager_->session->backLoadedImage = load("back.png");
  manager_->session->secondLoadedImage = load("second.png");
  ASSERT_TRUE(manager_->session->firstLoadedImage && manager_->session->secondLoadedImage) << "no sample design under " << design;
  OpenEditor(0);
  // As the session leaves a shirt: the design's overlays on the torso and the arms, the legs'
  // outlines dimmed.
  manager_->session->bodyPreviewMask->gameObject()->SetActive(true);
  for (auto& img : manager_->session->handsPreviewMask) {
    img->sprite = manager_->session->secondLoadedImage;
    img->gameObject()->SetActive(true);
  }
  for (int i = 3; i < 5; ++i) manager_->session->borderPartsCharater[static_cast<size_t>(i)]->GetComponent<Image>()->color.a = 0.3f;
  maker_->_DrawMode(DrawMode::FRONT);
  // Two colours on two parts, through the taps; the back gets them too.
  const std::string figure = "Canvas/EditorWindow/AvatarArea/Figure/";
  maker_->SelectColor({0x56 / 255.0f, 0x45 / 255.0f, 0xEF / 255.0f, 1});
  Tap(figure + "Torso/body bottom");
  maker_->SelectColor({0x30 / 255.0f, 0xA4 / 255.0f, 0x6C / 255.0f, 1});
  Tap(figure + "Arm L/Hand Taps/hand left 2");
  RunSeconds(0.5);
  Frame();
  EXPECT_EQ(manager_->session->bodyPreviewMask->sprite, manager_->session->firstLoadedImage);
  const std::string out = std::string(TAILOR_TEST_OUTPUT_DIR) + "/editor-avatar-";
  std::string err;
  EXPECT_TRUE(Presenter::WriteScreenshot(out + "front-" + GetParam().scene + ".png", &err)) << err;
  EXPECT_TRUE(FindOrFail("Canvas/EditorWindow/AvatarArea/Figure/Head/Face")->activeInHierarchy());

  // The back: the design's back overlay, no face, the torso and the L arm's back (on the
  // right) painted.
  maker_->_DrawMode(DrawMode::BACK);
  Frame();
  EXPECT_EQ(manager_->session->bodyPreviewMask->sprite, manager_->session->backLoadedImage);
  EXPECT_FALSE(FindOrFail("Canvas/EditorWindow/AvatarArea/Figure/Head/Face")->activeInHierarchy());
  EXPECT_TRUE(Presenter::WriteScreenshot(out + "back-" + GetParam().scene + ".png", &err)) << err;
}

INSTANTIATE_TEST_SUITE_P(Layouts, EditorAvatar, ::testing::Values(kPhone, kTablet),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace tailor
