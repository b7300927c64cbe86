// The shading overlay: the overlay and button shaders on tiny images, and the shading sheet's
// faces, materials, switch and button look as the editor drives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Scripts/Editor/EditSession.h"
#include "Scripts/Editor/LoadShadowEffect.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "engine/core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/BuiltinShaders.h"
#include "engine/graphics/DrawList.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Rasterizer.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/io/ImageCodec.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UIRenderer.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;
using namespace uitest;

::testing::AssertionResult Near(Color32 got, Color32 want, int tolerance) {
  // A difference equal to the tolerance still counts as near; only a larger one is off. The calls
  // in these tests pass 0, so there a colour must match exactly, alpha included.
  auto off = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > tolerance; };
  if (!off(got.r, want.r) && !off(got.g, want.g) && !off(got.b, want.b) && !off(got.a, want.a))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                                       << int(got.a) << ") want (" << int(want.r) << "," << int(want.g) << ","
                                       << int(want.b) << "," << int(want.a) << ")";
}

// The strip is one pixel high, which is all DrawThrough reads back. Point filtering keeps texel
// borders hard when a short face is stretched: two texels over four pixels give two black and two
// white pixels, with no grey between them.
TexturePtr Row(std::vector<Color32> pixels) {
  auto t = Texture::Create(int(pixels.size()), 1);
  for (size_t x = 0; x < pixels.size(); ++x) t->SetPixel32(int(x), 0, pixels[x]);
  t->filterMode = FilterMode::Point;
  t->Apply();
  return t;
}

// The three routes by which a shader can receive the image of the part; DrawThrough fills exactly
// one of them per call.
enum class Source { Texture, RenderTarget, MaterialInput };

// Draws `main` pixel for pixel through `material` into a clear target of its size, handing the
// image over as the quad's texture, as a render target, or only as the material's "_MainTex".
std::vector<Color32> DrawThrough(const TexturePtr& main, const MaterialPtr& material,
                                 Source source = Source::Texture) {
  // The quad starts without any image, so the chosen source is the sole place the shader can find
  // one.
  QuadCmd q;
  if (source == Source::Texture) q.texture = main;
  if (source == Source::RenderTarget) {
    q.renderTexture = std::make_shared<RenderTarget>(main->Width(), main->Height());
    q.renderTexture->Upload(*main);
  }
  // This writes to the caller's material and stays there after the call, so a material that has
  // been through this route should not be reused to test the other two.
  if (source == Source::MaterialInput) material->SetTexture("_MainTex", main);
  // The uv and local rectangles both span the image's size, and the target has the same size, so
  // each texel lands on one pixel and the results can be compared without resampling.
  q.uv = {0, 0, float(main->Width()), float(main->Height())};
  q.local = {0, 0, float(main->Width()), float(main->Height())};
  q.filter = FilterMode::Point;
  q.material = material;
  RenderTarget rt(main->Width(), main->Height());
  DrawList list;
  list.Add(q);
  // The target starts fully transparent, so whatever is read back comes from the quad alone. This
  // is what lets a case check the alpha of the output as well as its colour.
  Rasterizer::Render(rt, list, Color::Clear());
  std::vector<Color32> out;
  for (int x = 0; x < main->Width(); ++x) out.push_back(rt.GetPixel32(x, 0));
  return out;
}

constexpr Color32 kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

// One blend to check: the part's pixels, the face's pixels laid over them, and the pixels wanted,
// one for each pixel of the part. In st, x and y are the tiling and z and w the offset; it is
// passed to the material only when hasSt is true.
struct OverlayCase {
  const char* name;
  std::vector<Color32> main;
  std::vector<Color32> shade;
  bool hasSt;
  Vector4 st;
  std::vector<Color32> want;
};

// Each channel becomes part * (1 - shadeAlpha * (1 - shade)), and the part's alpha is left alone.
// For the coloured shade, 200 * 128/255 gives 100. With an offset of 0.5, the first of four pixels
// samples the face at 0.125 + 0.5 = 0.625, its white half, while the third samples at 1.125, which
// wraps to 0.125, the black half.
const OverlayCase kOverlayCases[] = {
    {"OpaqueWhiteShadeLeavesThePart", {{200, 100, 50, 255}}, {kWhite}, false, {}, {{200, 100, 50, 255}}},
    {"OpaqueBlackShadeMakesItBlack", {{200, 100, 50, 255}}, {kBlack}, false, {}, {kBlack}},
    // 1 - (127/255) * (128/255) = 0.75 of white.
    {"HalfAlphaGreyDarkensByAQuarter", {kWhite}, {{128, 128, 128, 128}}, false, {}, {{191, 191, 191, 255}}},
    {"ClearShadeLeavesThePart", {{200, 100, 50, 255}}, {{0, 0, 0, 0}}, false, {}, {{200, 100, 50, 255}}},
    {"ColouredShadeMultipliesEachChannel", {{200, 200, 200, 255}}, {{255, 0, 128, 255}}, false, {},
     {{200, 0, 100, 255}}},
    {"PartAlphaIsKept", {{255, 255, 255, 128}}, {kBlack}, false, {}, {{0, 0, 0, 128}}},
    {"TilingTwoByOneRepeatsTheFaceTwice", {kWhite, kWhite, kWhite, kWhite}, {kBlack, kWhite}, true, {2, 1, 0, 0},
     {kBlack, kWhite, kBlack, kWhite}},
    {"WithoutTilingTheFaceSpansThePart", {kWhite, kWhite, kWhite, kWhite}, {kBlack, kWhite}, false, {},
     {kBlack, kBlack, kWhite, kWhite}},
    {"OffsetShiftsTheFace", {kWhite, kWhite, kWhite, kWhite}, {kBlack, kWhite}, true, {1, 1, 0.5f, 0},
     {kWhite, kWhite, kBlack, kBlack}},
};

class ShadowBlendOverlay : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(ShadowBlendOverlay, BlendsTheFaceOverThePart) {
  const OverlayCase& c = GetParam();
  auto m = std::make_shared<Material>("Custom/ShadowBlendOverlay");
  m->SetTexture("_ShadowTex", Row(c.shade));
  // Left unset, the shader has to act as if tiling were 1 and offset 0; the case without tiling
  // depends on that default.
  if (c.hasSt) m->SetVector("_ShadowTex_ST", c.st.x, c.st.y, c.st.z, c.st.w);
  const auto got = DrawThrough(Row(c.main), m);
  // This stops the test on a size mismatch, since the loop below indexes the wanted pixels by the
  // position in the drawn ones.
  ASSERT_EQ(got.size(), c.want.size());
  for (size_t x = 0; x < got.size(); ++x) EXPECT_TRUE(Near(got[x], c.want[x], 0)) << "x " << x;
}

// The name becomes part of the test's name, so googletest needs it unique within the table and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, ShadowBlendOverlay, ::testing::ValuesIn(kOverlayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShadowBlendOverlaySource, ThePartMayComeAsTextureRenderTargetOrMainTex) {
  // The face repeats as black, white, black, white over the four pixels. The coloured pixel lies
  // under a white texel and must come through unchanged, which shows that the part's own pixels
  // arrived and not a plain white default.
  const std::vector<Color32> main{kWhite, {200, 100, 50, 255}, kWhite, kWhite};
  const std::vector<Color32> want{kBlack, {200, 100, 50, 255}, kBlack, kWhite};
  const struct {
    const char* name;
    Source source;
  } kCases[] = {{"texture", Source::Texture}, {"render target", Source::RenderTarget}, {"_MainTex", Source::MaterialInput}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new material for each source keeps "_MainTex" unset unless that source is the one being
    // tested.
    auto m = std::make_shared<Material>("Custom/ShadowBlendOverlay");
    m->SetTexture("_ShadowTex", Row({kBlack, kWhite}));
    m->SetVector("_ShadowTex_ST", 2, 1, 0, 0);
    const auto got = DrawThrough(Row(main), m, c.source);
    for (size_t x = 0; x < got.size(); ++x) EXPECT_TRUE(Near(got[x], want[x], 0)) << "x " << x;
  }
}

// One state of the button: blend moves from the off colour at 0 to the on colour at 1, and
// alphaHeight scales the alpha of the result.
struct ButtonCase {
  const char* name;
  float blend, alphaHeight;
  Color32 want;
};

const ButtonCase kButtonCases[] = {
    {"OffShowsTheOffColour", 0, 1, {255, 0, 0, 255}},
    {"OnShowsTheOnColour", 1, 1, {0, 0, 255, 255}},
    {"HalfwayMixesBoth", 0.5f, 1, {128, 0, 128, 255}},
    {"DimmedWithoutASheet", 1, 0.25f, {0, 0, 255, 64}},
    {"BlendPastOneStaysOn", 3, 1, {0, 0, 255, 255}},
};

class ShadowButtonShader : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ShadowButtonShader, CrossFadesAndDims) {
  const ButtonCase& c = GetParam();
  auto m = std::make_shared<Material>("Custom/ShadowButton");
  // Pure red and pure blue share no channel, so the result shows directly how much of each colour
  // went into the mix.
  m->SetColor("_OffColor", {1, 0, 0, 1});
  m->SetColor("_OnColor", {0, 0, 1, 1});
  m->SetFloat("_Blend", c.blend);
  m->SetFloat("_AlphaHeight", c.alphaHeight);
  // The icon: white where drawn, clear elsewhere.
  const auto got = DrawThrough(Row({kWhite, {255, 255, 255, 0}}), m);
  EXPECT_TRUE(Near(got[0], c.want, 0));
  // The clear part of the icon must stay empty, or the button would be drawn as a filled rectangle
  // instead of the icon's shape.
  EXPECT_TRUE(Near(got[1], {0, 0, 0, 0}, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, ShadowButtonShader, ::testing::ValuesIn(kButtonCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the sheet and the switch --------------------------------------------------------------

// A 585 x 559 sheet whose pixels say where they are: r = x mod 256, g = y mod 256,
// b = 16 * (x div 256) + (y div 256).
TexturePtr CoordinateSheet(int w = 585, int h = 559) {
  auto t = Texture::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->SetPixel32(x, y, {uint8_t(x % 256), uint8_t(y % 256), uint8_t(16 * (x / 256) + y / 256), 255});
  t->Apply();
  return t;
}
using Pos = std::pair<int, int>;
// The inverse of CoordinateSheet. Pixel (300, 400) is stored as r 44, g 144, b 16 * 1 + 1 = 17,
// and is read back as 44 + 256 * 1 = 300 and 144 + 256 * 1 = 400. The packing holds while both
// sides are at most 4096.
Pos SheetPos(Color32 c) { return {c.r + 256 * (c.b / 16), c.g + 256 * (c.b % 16)}; }

// A scene with five drawable parts and a main object that carries the painter, the button's
// handler and the session. The effect is a member of the session, so the pointer to it belongs to
// that session: a test that loads another scene has to take it again.
class ShadowEffect : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    LoadScene([this](Scene&) {
      GameObject* canvas = MakeCanvas();
      MakeMain();
      const char* names[5] = {"Body", "Hands_L", "Hands_R", "Legs_L", "Legs_R"};
      // The order of the names fixes the indices used throughout these tests: 0 is the body, 1 and
      // 2 the arms, 3 and 4 the legs.
      for (int i = 0; i < 5; ++i) {
        parts[i] = MakeRect(names[i], canvas, {64, 64}, {float(70 * i), 0})->AddComponent<RawImage>();
        // Each part gets a texture of its own, so a test can tell whose image was handed to a
        // material.
        parts[i]->texture = Texture::Create(4, 4);
      }
    });
    effect = &session->ShadowEffectManager;
    for (int i = 0; i < 5; ++i) effect->AllParts[i] = parts[i];
  }
  // The painter, the shading button's handler and their session on the main object.
  void MakeMain() {
    // All three components are created first and linked afterwards, because the links run between
    // them.
    GameObject* main = GameObject::Create("Main");
    maker = main->AddComponent<TextureMaker>();
    manager = main->AddComponent<Manager>();
    session = main->AddComponent<EditSession>();
    manager->session = session;
    maker->session = session;
    // Through the painter the effect learns which side of the figure is shown, and from that
    // whether to use front or back faces.
    session->ShadowEffectManager.tMaker = maker;
  }
  // The face index each overlay material shows now (-1: none or unknown).
  std::vector<int> FacesShown() const {
    std::vector<int> out;
    for (const auto& m : effect->shadowMaterials) {
      int found = -1;
      // Faces are matched by identity, not by their pixels. The check for a set texture comes
      // first because an empty slot would otherwise equal a face that was not cut, and the result
      // would be an index instead of -1.
      for (size_t i = 0; m && i < effect->shadowParts.size(); ++i)
        if (m->GetTexture("_ShadowTex") && m->GetTexture("_ShadowTex") == effect->shadowParts[i]) found = int(i);
      out.push_back(found);
    }
    return out;
  }
  Manager* manager = nullptr;  // the shading button's handler
  EditSession* session = nullptr;
  TextureMaker* maker = nullptr;
  RawImage* parts[5] = {};
  LoadShadowEffect* effect = nullptr;
};

TEST_F(ShadowEffect, FacesAreCutAtTheirRectanglesOfTheSheet) {
  // Both corners are inclusive, so topRight is bottomLeft plus the size minus one: face 0 starts
  // at x 231, is 128 wide and ends at 358.
  struct Face {
    int index, w, h;
    Pos bottomLeft, topRight;
  };
  const Face kFaces[] = {
      {0, 128, 128, {231, 357}, {358, 484}}, {1, 64, 128, {217, 76}, {280, 203}},
      {2, 64, 128, {308, 76}, {371, 203}},   {3, 128, 128, {427, 357}, {554, 484}},
      {4, 64, 128, {85, 76}, {148, 203}},    {5, 64, 128, {440, 76}, {503, 203}},
      {6, 64, 128, {165, 357}, {228, 484}},  {7, 64, 128, {360, 357}, {423, 484}},
      {8, 64, 128, {150, 76}, {213, 203}},   {9, 64, 128, {18, 76}, {81, 203}},
      {10, 64, 128, {506, 76}, {569, 203}},  {11, 64, 128, {373, 76}, {436, 203}},
      {12, 128, 64, {231, 488}, {358, 551}},
  };
  effect->AcceptSheet(CoordinateSheet());
  ASSERT_TRUE(effect->isReadyShadow);
  for (const Face& f : kFaces) {
    SCOPED_TRACE("face " + std::to_string(f.index));
    const TexturePtr& t = effect->GetShadowTextureParts()[f.index];
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Width(), f.w);
    EXPECT_EQ(t->Height(), f.h);
    // The pixels carry their own sheet position, so two opposite corners are enough to expose a
    // cut that is shifted, mirrored or scaled.
    EXPECT_EQ(SheetPos(t->GetPixel32(0, 0)), f.bottomLeft);
    EXPECT_EQ(SheetPos(t->GetPixel32(f.w - 1, f.h - 1)), f.topRight);
  }
  EXPECT_EQ(effect->GetShadowTexture()->Width(), 585);
}

TEST_F(ShadowEffect, LimbMaterialsRepeatTheirFaceTwiceAcross) {
  effect->AcceptSheet(CoordinateSheet());
  ASSERT_EQ(effect->shadowMaterials.size(), 3u);
  EXPECT_EQ(effect->shadowMaterials[0]->shaderName(), "Custom/ShadowBlendOverlay");
  // The torso's material leaves the tiling unset, so its face spans the part once. The two limb
  // materials repeat theirs twice across and once down.
  EXPECT_FALSE(effect->shadowMaterials[0]->HasProperty("_ShadowTex_ST"));
  for (int j : {1, 2}) EXPECT_EQ(effect->shadowMaterials[j]->GetVector("_ShadowTex_ST"), (Vector4{2, 1, 0, 0}));
  // A second sheet replaces the materials.
  const MaterialPtr first = effect->shadowMaterials[0];
  // The local pointer still holds the old material here, so its address cannot be reused and the
  // comparison below really tells a new object from the old one.
  effect->AcceptSheet(CoordinateSheet());
  EXPECT_NE(effect->shadowMaterials[0], first);
}

TEST_F(ShadowEffect, TheShownSideChoosesFrontOrBackFaces) {
  // The wanted faces are listed by material, torso first and then the two limbs: 0, 1, 2 from the
  // front and 3, 4, 5 from the back.
  struct Case {
    const char* name;
    DrawMode view;
    bool toggleAfter;  // then SetTextureFromParts(!isBack)
    std::vector<int> want;
  };
  const Case kCases[] = {
      {"back view", DrawMode::BACK, false, {3, 4, 5}},
      {"front view", DrawMode::FRONT, false, {0, 1, 2}},
      {"side view uses the front", DrawMode::SIDE, false, {0, 1, 2}},
      {"back, then turned to the front", DrawMode::BACK, true, {0, 1, 2}},
      {"front, then turned to the back", DrawMode::FRONT, true, {3, 4, 5}},
  };
  effect->AcceptSheet(CoordinateSheet());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The view has to be set before the next call, which reads it to pick the faces. The materials
    // are shared by all the cases, so each case also has to replace what the one before it left.
    maker->temp_DrawMode = c.view;
    effect->SetTypeShadowsFromMask(0);
    // The argument says whether the back is shown, so this asks for the side opposite to the
    // case's view: false after BACK, true after FRONT.
    if (c.toggleAfter) effect->SetTextureFromParts(c.view != DrawMode::BACK);
    EXPECT_EQ(FacesShown(), c.want);
  }
}

TEST_F(ShadowEffect, TheKindChoosesTheShadedImages) {
  struct Case {
    int type;
    std::vector<int> want;  // AllParts indices in CharPatternParts
  };
  // In this order: an unknown kind keeps the limbs of the kind before.
  const Case kCases[] = {{0, {0, 1, 2}}, {1, {0, 3, 4}}, {2, {0, 3, 4}}, {0, {0, 1, 2}}, {7, {0, 1, 2}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    // No sheet has been accepted in this test: the choice of images depends on the kind alone.
    // Slot 0 is the body for every kind here, and the other two slots hold the arms for kind 0 and
    // the legs for kinds 1 and 2.
    effect->SetTypeShadowsFromMask(c.type);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(effect->CharPatternParts[k].Get(), parts[c.want[k]]) << k;
  }
}

TEST_F(ShadowEffect, SwitchingOnDrawsThePartsThroughTheOverlayAndOffRestoresThem) {
  effect->AcceptSheet(CoordinateSheet());
  effect->SetTypeShadowsFromMask(1);
  // The handler flips the session's flag at once, and the test then runs a frame before it looks
  // at the images, because the effect picks up the flag as frames run.
  manager->ShadowHandler();
  ASSERT_TRUE(session->isActiveShadow);
  RunFrames(1);
  EXPECT_TRUE(effect->isActivated);
  // Indices into the parts, in the order of the materials: for kind 1 the body takes material 0
  // and the two legs take 1 and 2.
  const int shaded[3] = {0, 3, 4};
  for (int k = 0; k < 3; ++k) {
    RawImage* img = parts[shaded[k]];
    // This is fatal on a mismatch because the next line reads through the image's material.
    ASSERT_EQ(img->material, effect->shadowMaterials[k]) << k;
    EXPECT_EQ(img->material->GetTexture("_MainTex"), img->texture) << k;
  }
  EXPECT_EQ(parts[1]->material, nullptr);  // the arms are not shaded in pants
  manager->ShadowHandler();
  RunFrames(1);
  EXPECT_FALSE(effect->isActivated);
  // All five parts are checked, not just the three that were shaded, so a material left on any of
  // them is caught.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(parts[i]->material, nullptr) << i;
}

TEST_F(ShadowEffect, TheButtonFadesInTenthsOverTenFramesAndHolds) {
  effect->AcceptSheet(CoordinateSheet());
  manager->ShadowHandler();
  // The blend rises by a tenth per frame, reaches 1 on the tenth and holds there. The last two
  // entries check that it does not run past 1. The comparisons allow for float rounding, since
  // repeated tenths do not add up exactly.
  const float kOn[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.0f, 1.0f};
  for (size_t f = 0; f < std::size(kOn); ++f) {
    RunFrames(1);
    EXPECT_FLOAT_EQ(effect->ButtonMaterial->GetFloat("_Blend"), kOn[f]) << "frame " << f + 1;
    // A window at rest still runs the frames of the fade, and no more.
    EXPECT_EQ(Engine::NextWake().busy, kOn[f] < 1.0f) << "frame " << f + 1;
  }
  // The fade starts back from the full blend of 1, so the first frame after the switch already
  // reads 0.9.
  manager->ShadowHandler();
  const float kOff[] = {0.9f, 0.8f, 0.7f};
  for (size_t f = 0; f < std::size(kOff); ++f) {
    RunFrames(1);
    EXPECT_FLOAT_EQ(effect->ButtonMaterial->GetFloat("_Blend"), kOff[f]) << "off frame " << f + 1;
  }
  EXPECT_FLOAT_EQ(effect->ButtonMaterial->GetFloat("_AlphaHeight"), 1.0f);
}

// One failed download: the error text is all that RejectSheet is given, and the two log fields say
// at which level it must be reported.
struct FailureCase {
  const char* name;
  std::string error;
  const char* infoLine;   // logged as information, or null
  const char* errorLine;  // logged as an error, or null
};

// A missing sheet is an ordinary outcome, recognised by the whole status line. The same 404 code
// with other words is reported as an error, like a server fault or a refused connection, with its
// text unchanged.
const FailureCase kFailures[] = {
    {"Missing", "HTTP/1.1 404 Not Found", "Didn't find shadow", nullptr},
    {"ServerError", "HTTP/1.1 500 Internal Server Error", nullptr, "HTTP/1.1 500 Internal Server Error"},
    {"NotFoundInOtherWords", "HTTP/1.1 404 Missing", nullptr, "HTTP/1.1 404 Missing"},
    {"ConnectionRefused", "Couldn't connect to server", nullptr, "Couldn't connect to server"},
};

// The parameter comes through WithParamInterface because the fixture already derives from
// googletest's Test; TestWithParam would bring in a second copy of that base.
class ShadowEffectFailure : public ShadowEffect, public ::testing::WithParamInterface<FailureCase> {};

// The level and the whole text must both match, so a message logged at the wrong level does not
// count.
bool Logged(LogLevel level, const std::string& text) {
  for (const LogLine& l : Log::Lines())
    if (l.level == level && l.text == text) return true;
  return false;
}

TEST_P(ShadowEffectFailure, WithoutASheetTheButtonIsDimmedAndChangesNothing) {
  const FailureCase& c = GetParam();
  effect->SetTypeShadowsFromMask(0);
  effect->RejectSheet(c.error);
  if (c.infoLine) {
    EXPECT_TRUE(Logged(LogLevel::Info, c.infoLine));
  }
  if (c.errorLine) {
    EXPECT_TRUE(Logged(LogLevel::Error, c.errorLine));
  }
  // This works in both directions: the line must be there for the missing sheet and absent for
  // every other failure.
  EXPECT_EQ(Log::Contains("Didn't find shadow"), c.infoLine != nullptr);
  EXPECT_FALSE(effect->isReadyShadow);
  manager->ShadowHandler();
  // Three frames give a wrongly started fade time to show; the blend would then stand at 0.3
  // instead of 0.
  RunFrames(3);
  EXPECT_FALSE(session->isActiveShadow);
  EXPECT_FALSE(effect->isActivated);
  EXPECT_FLOAT_EQ(effect->ButtonMaterial->GetFloat("_AlphaHeight"), 0.25f);
  EXPECT_FLOAT_EQ(effect->ButtonMaterial->GetFloat("_Blend"), 0.0f);
  EXPECT_EQ(parts[0]->material, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShadowEffectFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShadowEffect, AFailureAfterASuccessKeepsTheFacesButSwitchesNothing) {
  effect->AcceptSheet(CoordinateSheet());
  // The list and the sheet are held from before the failure, so the comparisons below check that
  // the very same textures are still in place.
  const auto faces = effect->GetShadowTextureParts();
  const TexturePtr sheet = effect->GetShadowTexture();
  // This puts the front faces 0, 1 and 2 on the materials before the failure, which gives the last
  // check a known state to compare with.
  effect->SetTypeShadowsFromMask(0);
  effect->RejectSheet("HTTP/1.1 404 Not Found");
  EXPECT_FALSE(effect->isReadyShadow);
  EXPECT_EQ(effect->GetShadowTextureParts(), faces);
  EXPECT_EQ(effect->GetShadowTexture(), sheet);
  manager->ShadowHandler();
  RunFrames(1);
  EXPECT_FALSE(session->isActiveShadow);
  EXPECT_EQ(parts[0]->material, nullptr);
  // Turning to the back changes no material either.
  effect->SetTextureFromParts(true);
  EXPECT_EQ(FacesShown(), (std::vector<int>{0, 1, 2}));
  EXPECT_FLOAT_EQ(effect->ButtonMaterial->GetFloat("_AlphaHeight"), 0.25f);
}

TEST_F(ShadowEffect, ASheetTooSmallForTheFacesIsRefused) {
  struct Case {
    int w, h;
  };
  // Just short of the rightmost face (x 506 + 64) and of the top one (y 488 + 64).
  for (Case c : {Case{569, 559}, Case{585, 551}, Case{1, 1}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    // The log is emptied for each size, so the message found below must come from this sheet and
    // not from the one before.
    Log::Clear();
    effect->AcceptSheet(CoordinateSheet(c.w, c.h));
    EXPECT_FALSE(effect->isReadyShadow);
    EXPECT_EQ(effect->GetShadowTexture(), nullptr);
    EXPECT_EQ(effect->GetShadowTextureParts()[0], nullptr);
    EXPECT_TRUE(Log::Contains("Shadow sheet too small"));
  }
  // The smallest sheet that holds every face: the last column needed is 569 and the last row 551.
  // It also shows that sheets refused earlier do not stop a later one from being accepted.
  effect->AcceptSheet(CoordinateSheet(570, 552));
  EXPECT_TRUE(effect->isReadyShadow);
}

// A sample shirt's torso, painted with a plain colour and with a knit texture, each without and
// with its shading sheet; the picture goes to the test output for a person to look at.
TEST_F(ShadowEffect, TheSampleSheetDarkensTheTorsoIntoFolds) {
  const fs::path content(TAILOR_CONTENT_DIR);
  const fs::path design = content / "content/server/resources/vestra_android/Assets";
  auto sheet = ImageCodec::DecodeFile((design / "Shadows/Shirt/sh0.png").string());
  auto overlay = ImageCodec::DecodeFile((design / "Shirt/mask0/first.png").string());
  auto knit = ImageCodec::DecodeFile((content / "Resources/Textures/Knit/tex1.png").string());
  ASSERT_TRUE(sheet.texture && overlay.texture && knit.texture);
  auto colour = Texture::Create(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) colour->SetPixel32(x, y, {142, 190, 240, 255});
  colour->Apply();

  // Four columns of 280 make up the width, and a side of 256 leaves a gap of 24 between
  // neighbouring torsos.
  constexpr int kW = 1120, kH = 300, kSide = 256;
  const TexturePtr paints[2] = {colour, knit.texture};
  RawImage* plain[2] = {};
  RawImage* shaded[2] = {};
  // This scene has a main object of its own, so MakeMain points the fixture's session, painter and
  // handler at the new components.
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas("Canvas", {float(kW), float(kH)});
    MakeMain();
    for (int i = 0; i < 4; ++i) {
      // The torsos are centred at -420, -140, 140 and 420. The first two use the plain colour and
      // the last two the knit; in each pair the left one stays plain and the right one is shaded.
      GameObject* part = MakeRect("Torso " + std::to_string(i), canvas, {kSide, kSide}, {float(-420 + 280 * i), 0});
      RawImage* img = part->AddComponent<RawImage>();
      img->texture = paints[i / 2];
      // Not a conditional array: GCC's bounds check misreads one captured by reference.
      RawImage** row = i % 2 ? shaded : plain;
      row[i / 2] = img;
      MakeRect("Design", part, {kSide, kSide})->AddComponent<RawImage>()->texture = overlay.texture;
    }
  }, "ShadowLook");
  // The screen has the same size as the canvas, so one canvas unit is one pixel. The pixel
  // positions worked out in the final loop depend on this.
  DeviceInfo::SetScreen(kW, kH, 160);
  // The session was replaced with the scene, so the pointer taken in SetUp no longer refers to the
  // effect in use.
  effect = &session->ShadowEffectManager;
  effect->AcceptSheet(sheet.texture);
  ASSERT_TRUE(effect->isReadyShadow);

  RenderTarget before(kW, kH), after(kW, kH);
  RunFrames(1);
  UIRenderer::RenderScene(*SceneManager::GetActiveScene(), before);
  // The first shaded torso through the switch as the editor drives it; the second gets a copy
  // of the same torso material.
  effect->AllParts[0] = shaded[0];
  // This must follow the line above, because it copies the chosen parts from AllParts into the
  // images that get shaded. The limb slots are not filled in this scene; just the body matters
  // here.
  effect->SetTypeShadowsFromMask(0);
  manager->ShadowHandler();
  RunFrames(1);
  ASSERT_EQ(shaded[0]->material, effect->shadowMaterials[0]);
  // The effect drives just the one image registered as the body, so the knit torso is given its
  // material by hand. A clone keeps its properties apart from those of the material the effect
  // goes on using.
  shaded[1]->material = effect->shadowMaterials[0]->Clone();
  RunFrames(1);
  UIRenderer::RenderScene(*SceneManager::GetActiveScene(), after);

  const fs::path out = fs::path(TAILOR_TEST_OUTPUT_DIR) / "shadow-overlay.png";
  fs::create_directories(out.parent_path());
  const auto png = ImageCodec::EncodePng(*after.ToTexture());
  // The picture is written before the pixel checks, so there is something to look at even when
  // they fail.
  std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

  // Inside each shaded torso: never lighter than the plain one beside it, and visibly darker
  // in folds over a good part of it.
  for (int t = 0; t < 2; ++t) {
    // The canvas origin is at the centre, hence the half sizes. For the first pair this gives
    // plainX 560 - 420 - 128 = 12 and shadedX 292, for the second 572 and 852; y0 is 150 - 128 =
    // 22 for both.
    const int plainX = kW / 2 - 420 + 560 * t - kSide / 2, shadedX = plainX + 280, y0 = kH / 2 - kSide / 2;
    int lighter = 0, darker = 0;
    // A margin of 4 pixels on each side keeps the edges of the quads out of the comparison and
    // leaves 248 x 248 pixels.
    for (int y = y0 + 4; y < y0 + kSide - 4; ++y)
      for (int x = 4; x < kSide - 4; ++x) {
        const Color32 p = after.GetPixel32(plainX + x, y), s = after.GetPixel32(shadedX + x, y);
        const int dp = p.r + p.g + p.b, ds = s.r + s.g + s.b;
        // The sums cover three channels, so a slack of 3 allows about one step of rounding in
        // each. A pixel counts as darker when it loses more than 30 in all, about 10 per channel.
        lighter += ds > dp + 3;
        darker += ds + 30 < dp;
      }
    SCOPED_TRACE("torso " + std::to_string(t));
    EXPECT_EQ(lighter, 0);
    // A tenth of 248 * 248 is 6150 in whole numbers, so at least 6151 pixels must be visibly
    // darker.
    EXPECT_GT(darker, (kSide - 8) * (kSide - 8) / 10) << "folds cover at least a tenth of the torso";
    // Before the switch, the two torsos drew the same.
    EXPECT_EQ(before.GetPixel32(plainX + 128, y0 + 128), before.GetPixel32(shadedX + 128, y0 + 128));
  }
}

TEST(ShadowSheetUrl, IsTheDesignsSheetOnTheResourcesServer) {
  // The configuration is shared by the whole process, so it is reset before the test and again at
  // the end to keep this server setting out of other tests.
  Config::Reset();
  Config::Set("server.resources", "http://127.0.0.1:8080");
  struct Case {
    int n;
    const char* kind;
    const char* want;
  };
  const Case kCases[] = {
      {0, "Pants", "http://127.0.0.1:8080/resources/vestra_android/Assets/Shadows/Pants/sh0.png"},
      {12, "Shirt", "http://127.0.0.1:8080/resources/vestra_android/Assets/Shadows/Shirt/sh12.png"},
  };
  // The number goes into the file name without padding, so 0 gives sh0 and 12 gives sh12, and the
  // kind is used unchanged as the folder.
  for (const Case& c : kCases) EXPECT_EQ(LoadShadowEffect::ShadowSheetUrl(c.n, c.kind), c.want);
  Config::Reset();
}

}  // namespace
}  // namespace tailor
