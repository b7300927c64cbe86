// The texture build's part captures and the T-shirt preview, on tiny known pictures: what a
// capture draws (the part image or the side render, with or without the shading face) and where
// the face repeats.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "Scripts/Common/Messages.h"
#include "Scripts/Editor/EditSession.h"
#include "Scripts/Editor/TextureMaker.h"
#include "engine/core/GameObject.h"
#include "engine/desktop/DesktopGallery.h"
#include "engine/graphics/BuiltinShaders.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Toast.h"
#include "engine/ui/UiKit.h"
#include "support/AppRendering.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;
namespace fs = std::filesystem;

constexpr Color32 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255}, kBlack{0, 0, 0, 255};

::testing::AssertionResult Near(Color32 got, Color32 want) {
  auto off = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > 2; };
  if (!off(got.r, want.r) && !off(got.g, want.g) && !off(got.b, want.b) && !off(got.a, want.a))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                                       << int(got.a) << ") want (" << int(want.r) << "," << int(want.g) << ","
                                       << int(want.b) << "," << int(want.a) << ")";
}

// w x h, `left` in the columns x < split, `right` from there on.
TexturePtr Halves(int w, int h, int split, Color32 left, Color32 right) {
  auto t = Texture::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->Row(y)[x] = x < split ? left : right;
  t->Apply();
  return t;
}

std::shared_ptr<RenderTarget> Target(const TexturePtr& picture) {
  auto rt = std::make_shared<RenderTarget>(picture->Width(), picture->Height());
  rt->Upload(*picture);
  return rt;
}

class Capture : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    LoadScene([this](Scene&) {
      GameObject* main = GameObject::Create("Main");
      session = main->AddComponent<EditSession>();
      maker = main->AddComponent<TextureMaker>();
      part = GameObject::Create("Part")->AddComponent<RawImage>();
    });
    maker->session = session;
    // The part as the editor shows it: a render of the pair, red on the left, blue on the right.
    part->renderTexture = Target(Halves(256, 256, 128, kRed, kBlue));
  }
  EditSession* session = nullptr;
  TextureMaker* maker = nullptr;
  RawImage* part = nullptr;
};

// The face: black (full shade) in its left half, clear (no shade) in its right half, 64 wide as
// the limb and side faces are. Sampled across the capture's middle row at four column bands.
TEST_F(Capture, ShadesThePartOrTheSideRenderWhereTheFaceLies) {
  const TexturePtr face = Halves(64, 128, 32, kBlack, {0, 0, 0, 0});
  const auto sideRender = Target(Halves(256, 256, 256, kGreen, kGreen));
  struct Case {
    const char* name;
    bool shading, isSide, withRender, overlayOnImage;
    Color32 want[4];  // at x 16, 48, 80, 112
  } kCases[] = {
      // The face repeats twice across a side capture: shade, none, shade, none.
      {"side over the side render", true, true, true, false, {kBlack, kGreen, kBlack, kGreen}},
      {"side over the part image", true, true, false, false, {kBlack, kRed, kBlack, kBlue}},
      // A front or back capture stretches the face once over the image's own overlay material.
      {"front through the image's overlay", true, false, false, true, {kBlack, kBlack, kBlue, kBlue}},
      {"front before the overlay is applied", true, false, false, false, {kBlack, kBlack, kBlue, kBlue}},
      // Without shading neither the face nor the side render plays a part.
      {"no shading, side", false, true, true, false, {kRed, kRed, kBlue, kBlue}},
      {"no shading, front", false, false, false, false, {kRed, kRed, kBlue, kBlue}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    session->isActiveShadow = c.shading;
    MaterialPtr overlay;
    if (c.overlayOnImage) {
      overlay = std::make_shared<Material>(kShadowBlendOverlayShader);
      part->material = overlay;
    } else {
      part->material = nullptr;
    }
    const TexturePtr got = maker->CreateFragmentTextureWithShadow(part, face, c.isSide, c.withRender ? sideRender : nullptr);
    ASSERT_EQ(got->Width(), 128);
    ASSERT_EQ(got->Height(), 128);
    const int xs[4] = {16, 48, 80, 112};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(got->GetPixel32(xs[i], 64), c.want[i])) << "x " << xs[i];
    if (c.overlayOnImage) {
      EXPECT_EQ(part->material, overlay);
      EXPECT_EQ(overlay->GetTexture("_ShadowTex"), face) << "the image's overlay now shows this face";
    }
    if (!c.shading) {
      ASSERT_TRUE(part->material) << "the plain material stays on the image";
      EXPECT_EQ(part->material->shaderName(), "UI/Default");
    }
  }
}

// With no part images to capture the build leaves nothing: the save hides its overlay at once,
// neither writes a file nor shows the result window, and tells the user. A design holding only a
// wrapper is one with something to save.
TEST_F(Capture, ASaveWithNothingBuiltHidesTheOverlayAndWritesNothing) {
  const fs::path dir = fs::path(TAILOR_TEST_OUTPUT_DIR) / ("save-nothing-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  apptest::InstallFolderGallery(dir);
  maker->waitPanel = GameObject::Create("Wait");
  maker->savedWindow = GameObject::Create("Saved");
  maker->savedWindow->SetActive(false);
  maker->textureWrapper = std::vector<TexturePtr>(6, Halves(4, 4, 2, kRed, kBlue));
  Toast* toast = UiKit::MakeToast("Toast", MakeCanvas(), 300, {0, 0, 0, 1}, 36, {1, 1, 1, 1});
  maker->messages = maker->gameObject()->AddComponent<Messages>();
  maker->messages->toast = toast;
  maker->createdTexture = Halves(4, 4, 2, kRed, kBlue);  // an earlier build's picture is not saved again
  for (int kind : {0, 1, 2}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    session->NumberCategory = kind;
    maker->SaveTexture();
    RunFrames(1);
    EXPECT_FALSE(maker->IsSaving());
    EXPECT_FALSE(maker->waitPanel->activeSelf());
    EXPECT_FALSE(maker->savedWindow->activeSelf());
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(toast->Message(), "Couldn't build the design, try again");
    RunSeconds(3.5);  // the message goes
  }
  Gallery::SetInstance(nullptr);
  fs::remove_all(dir);
}

// Over opaque light grey by the picture's own alpha: clear becomes the grey, opaque keeps its
// colour, half-covered lies between.
TEST(TShirtPreview, LaysThePictureOverLightGrey) {
  const struct {
    Color32 in, want;
  } kCases[] = {
      {{10, 200, 30, 0}, {245, 245, 245, 255}},
      {{0, 0, 0, 0}, {245, 245, 245, 255}},
      {{10, 200, 30, 255}, {10, 200, 30, 255}},
      {{255, 0, 0, 128}, {250, 122, 122, 255}},  // laid over the opaque grey: opaque
  };
  auto t = Texture::Create(int(std::size(kCases)), 1);
  for (size_t i = 0; i < std::size(kCases); ++i) t->SetPixel32(int(i), 0, kCases[i].in);
  const TexturePtr got = TextureMaker::TShirtPreview(t);
  ASSERT_EQ(got->Width(), t->Width());
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const Color32 g = got->GetPixel32(int(i), 0), w = kCases[i].want;
    EXPECT_TRUE(std::abs(g.r - w.r) <= 1 && std::abs(g.g - w.g) <= 1 && std::abs(g.b - w.b) <= 1 && std::abs(g.a - w.a) <= 1)
        << i << ": got (" << int(g.r) << "," << int(g.g) << "," << int(g.b) << "," << int(g.a) << ")";
  }
}

}  // namespace
}  // namespace tailor
