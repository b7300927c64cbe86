/*
 * Checks the image helpers of Extensions and its 2D look-at turn against results worked out by
 * hand. The image tests paint sources whose pixels reveal where they came from, run one helper,
 * and read the result back pixel by pixel; the look-at tests turn a child under a tilted parent
 * and read its world angle. RenderTarget::active and the log outlive a single test, so tests that
 * use them set them up first, and those that change the active target put it back to null before
 * their own target goes away.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Scripts/Common/Extensions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/graphics/RenderTarget.h"

namespace tailor {
namespace {

// Every pixel different and none transparent black, so a copied pixel is told from a cleared one.
Color32 Code(int tag, int x, int y) {
  // Red and green hold the low bytes of x and y; blue carries the tag in its high four bits and x
  // / 256 in the low four. Column 256 of tag 1 thus gives red 0 and blue 17, apart from column 0
  // with blue 16. This holds for tags up to 15 and x below 4096; beyond that the parts of blue run
  // into each other.
  return {static_cast<uint8_t>(x & 255), static_cast<uint8_t>(y & 255), static_cast<uint8_t>(tag * 16 + (x >> 8)),
          255};
}

// Give the inputs of one call different tags: at equal coordinates the tag alone tells which input
// a pixel was taken from.
TexturePtr Coded(int w, int h, int tag = 1) {
  auto t = Texture::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel32(x, y, Code(tag, x, y));
  return t;
}

// The tolerance absorbs single-precision rounding only; a channel off by one 8-bit step (about
// 0.004) still fails.
void ExpectColorNear(const Color& got, const Color& want, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, 1e-6) << what;
  EXPECT_NEAR(got.g, want.g, 1e-6) << what;
  EXPECT_NEAR(got.b, want.b, 1e-6) << what;
  EXPECT_NEAR(got.a, want.a, 1e-6) << what;
}

// The kept columns run from firstKept to lastKept inclusive. A lastKept below firstKept, as in 0,
// -1, -2 for width 1, means that no column is kept.
struct HalfCase {
  int width, pos, firstKept, lastKept;
};

TEST(ExtensionsImage, CreateHalfTextureKeepsOneHalfOfTheColumns) {
  // The split is at width / 2 in whole numbers: width 5 splits at 2, so position 0 keeps columns 0
  // and 1 and the other half has the extra column, 2 to 4. A position other than 0, even 7 or -1,
  // selects the right half. With width 1 the left half is empty and the right half is the whole
  // picture.
  const HalfCase cases[] = {
      {128, 0, 0, 63}, {128, 1, 64, 127}, {5, 0, 0, 1}, {5, 1, 2, 4}, {5, 7, 2, 4}, {5, -1, 2, 4}, {1, 0, -1, -2},
      {1, 1, 0, 0},
  };
  for (const HalfCase& c : cases) {
    auto src = Coded(c.width, 3);
    auto out = Extensions::CreateHalfTexture(src, c.pos);
    // The result keeps the full source size; the dropped half is cleared, not cut off.
    ASSERT_EQ(out->Width(), c.width);
    ASSERT_EQ(out->Height(), 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < c.width; ++x) {
        const bool kept = x >= c.firstKept && x <= c.lastKept;
        EXPECT_EQ(out->GetPixel32(x, y), kept ? src->GetPixel32(x, y) : Color32{})
            << "width " << c.width << " pos " << c.pos << " at " << x << "," << y;
      }
    EXPECT_EQ(src->GetPixel32(c.width - 1, 2), Code(1, c.width - 1, 2)) << "input changed";
  }
}

// With true the result stays as wide as one input, and a column keeps its index: for width 5,
// columns 0 and 1 come from the first picture and 2 to 4 from the same columns of the second, not
// from its start.
TEST(ExtensionsImage, SplitSideBySideHalvesJoinAtTheMiddleColumn) {
  for (int w : {128, 5}) {
    auto a = Coded(w, w, 1), b = Coded(w, w, 2);
    auto out = Extensions::SplitFragmentTexture_NextToHorizontal({a, b}, true);
    ASSERT_EQ(out->Width(), w);
    ASSERT_EQ(out->Height(), w);
    for (int y = 0; y < w; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(out->GetPixel32(x, y), (x < w / 2 ? a : b)->GetPixel32(x, y)) << w << " at " << x << "," << y;
  }
  auto a = Coded(128, 128, 1), b = Coded(128, 128, 2);
  auto out = Extensions::SplitFragmentTexture_NextToHorizontal({a, b}, true);
  EXPECT_EQ(out->GetPixel32(63, 17), a->GetPixel32(63, 17));
  EXPECT_EQ(out->GetPixel32(64, 17), b->GetPixel32(64, 17));
}

// With false nothing is dropped: the widths add up, and column x of input i lands at i * width +
// x. For two inputs of 128, result column 128 is column 0 of the second.
TEST(ExtensionsImage, SplitWiderPutsInputsSideBySide) {
  auto a = Coded(128, 128, 1), b = Coded(128, 128, 2);
  auto out = Extensions::SplitFragmentTexture_NextToHorizontal({a, b}, false);
  ASSERT_EQ(out->Width(), 256);
  ASSERT_EQ(out->Height(), 128);
  EXPECT_EQ(out->GetPixel32(127, 5), a->GetPixel32(127, 5));
  EXPECT_EQ(out->GetPixel32(128, 5), b->GetPixel32(0, 5));
  EXPECT_EQ(out->GetPixel32(255, 127), b->GetPixel32(127, 127));

  std::vector<TexturePtr> three = {Coded(3, 2, 1), Coded(3, 2, 2), Coded(3, 2, 3)};
  auto wide = Extensions::SplitFragmentTexture_NextToHorizontal(three, false);
  ASSERT_EQ(wide->Width(), 9);
  for (int i = 0; i < 3; ++i)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(wide->GetPixel32(i * 3 + x, y), three[i]->GetPixel32(x, y));
}

TEST(ExtensionsImage, BlendColorsIsTheChannelMean) {
  struct Case {
    std::vector<Color> in;
    Color want;
  };
  // Alpha is averaged like the other channels and does not weight them. In the last case red is (0
  // + 0.3 + 0.6) / 3 = 0.3 and alpha (0 + 1 + 0.5) / 3 = 0.5, the fully clear colour counting as
  // much as the others.
  const Case cases[] = {
      {{{1, 0, 0, 1}, {0.92f, 0.92f, 0.92f, 1}}, {0.96f, 0.46f, 0.46f, 1}},
      {{{0.2f, 0.4f, 0.6f, 0}}, {0.2f, 0.4f, 0.6f, 0}},
      {{{0, 0, 0, 0}, {0.3f, 0.6f, 0.9f, 1}, {0.6f, 0, 0.3f, 0.5f}}, {0.3f, 0.2f, 0.4f, 0.5f}},
  };
  for (const Case& c : cases) ExpectColorNear(Extensions::BlendColors(c.in), c.want, std::to_string(c.in.size()));
}

TEST(ExtensionsImage, SetAlphaClampsAndKeepsTheColour) {
  const std::pair<float, float> cases[] = {{1.5f, 1}, {-0.2f, 0}, {0.3f, 0.3f}, {1, 1}, {0, 0}};
  for (auto [in, want] : cases) {
    const Color c = Extensions::SetAlpha({0.1f, 0.2f, 0.3f, 0.7f}, in);
    ExpectColorNear(c, {0.1f, 0.2f, 0.3f, want}, std::to_string(in));
  }
}

// The two stand-alone graphics have no common base: one exposes a colour field, the other a getter
// and SetColor. SetAlphaColor has to compile for both shapes, so renaming a member here changes
// what is being checked.
struct FieldGraphic {
  Color color{0.1f, 0.2f, 0.3f, 0.5f};
};
struct AccessorGraphic {
  Color c{0.4f, 0.5f, 0.6f, 0.5f};
  Color color() const { return c; }
  void SetColor(Color v) { c = v; }
};

TEST(ExtensionsImage, SetAlphaColorClampsOnAnyGraphic) {
  FieldGraphic f;
  Extensions::SetAlphaColor(&f, 1.5f);
  ExpectColorNear(f.color, {0.1f, 0.2f, 0.3f, 1}, "field");
  AccessorGraphic g;
  Extensions::SetAlphaColor(&g, -3.0f);
  ExpectColorNear(g.color(), {0.4f, 0.5f, 0.6f, 0}, "accessor");
}

TEST(ExtensionsImage, ClearAlphaColorIntoTextureWhitensEveryTranslucentPixel) {
  // Alpha 0.99 (252 on 8 bits) is not opaque; exactly 1 is.
  const std::pair<Color32, Color32> cases[] = {
      {{10, 20, 30, 252}, {255, 255, 255, 255}}, {{10, 20, 30, 255}, {10, 20, 30, 255}},
      {{0, 0, 0, 0}, {255, 255, 255, 255}},       {{200, 100, 50, 254}, {255, 255, 255, 255}},
  };
  // Wide enough for the vector loop and its remainder.
  auto src = Texture::Create(37, 3);
  // The pattern moves by one column per row, so a given kind of pixel meets different positions of
  // a batch. As 37 is odd, a batch of an even number of pixels leaves a remainder.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 37; ++x) src->SetPixel32(x, y, cases[(x + y) % 4].first);
  // Starts false so that the true seen below can only come from the call.
  bool ready = false;
  auto out = Extensions::ClearAlphaColorIntoTexture(src, ready);
  EXPECT_TRUE(ready);
  ASSERT_EQ(out->Width(), 37);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 37; ++x) {
      EXPECT_EQ(out->GetPixel32(x, y), cases[(x + y) % 4].second) << x << "," << y;
      EXPECT_EQ(src->GetPixel32(x, y), cases[(x + y) % 4].first);
    }
  // 252 / 255 is about 0.988: below 1, so not opaque, yet within 0.002 of 0.99.
  EXPECT_EQ(FromByte(252) < 1.0f, true);
  EXPECT_NEAR(FromByte(252), 0.99f, 0.002f);
}

TEST(ExtensionsImage, GetFragmentImageReadsTheTruncatedRectangle) {
  auto src = Coded(1536, 768);
  // Point on the source shows that the result's Bilinear, expected below, is not carried over from
  // it.
  src->filterMode = FilterMode::Point;
  struct Case {
    Rect rect;
    int x, y, w, h;
  };
  // Position and size are each cut toward zero by themselves: 10.9 with width 4.2 gives columns 10
  // to 13, not a range ending at the cut sum of 15.1. Cutting -0.5 gives 0, where rounding down
  // would give -1 and leave the source.
  const Case cases[] = {
      {{256, 0, 512, 512}, 256, 0, 512, 512},
      {{10.9f, 3.7f, 4.2f, 2.9f}, 10, 3, 4, 2},
      {{-0.5f, 0.99f, 1.99f, 1}, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    auto out = Extensions::GetFragmentImage(src, c.rect);
    ASSERT_EQ(out->Width(), c.w);
    ASSERT_EQ(out->Height(), c.h);
    EXPECT_EQ(out->filterMode, FilterMode::Bilinear);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) ASSERT_EQ(out->GetPixel32(x, y), src->GetPixel32(c.x + x, c.y + y));
  }
}

TEST(ExtensionsImage, GetFragmentImageOutsideTheSourceIsClampedAndLogged) {
#ifdef NDEBUG
  auto src = Coded(8, 8);
  Log::Clear();
  // Asks for columns 6 to 9 and rows -1 to 1 of an 8 x 8 source. The result keeps the requested 4
  // x 3 size; only its columns 0 and 1 in rows 1 and 2 overlap the source, and the rest stays
  // cleared.
  auto out = Extensions::GetFragmentImage(src, {6, -1, 4, 3});
  ASSERT_EQ(out->Width(), 4);
  ASSERT_EQ(out->Height(), 3);
  EXPECT_TRUE(Log::Contains("outside 8 x 8"));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool inside = 6 + x < 8 && y - 1 >= 0;
      EXPECT_EQ(out->GetPixel32(x, y), inside ? src->GetPixel32(6 + x, y - 1) : Color32{}) << x << "," << y;
    }
  auto none = Extensions::GetFragmentImage(src, {100, 100, 2, 2});
  EXPECT_EQ(none->GetPixel32(1, 1), Color32{});
#else
  // Debug builds stop at the misuse instead.
  auto src = Coded(8, 8);
  // The call runs in a child process that must die; the empty pattern accepts whatever it prints.
  EXPECT_DEATH(Extensions::GetFragmentImage(src, {6, -1, 4, 3}), "");
#endif
}

// The child has no z turn of its own under a parent turned by 30 degrees, so its world angle
// starts at 30. A turn that mixed up local and world angles would therefore be off by 30.
class LookAt2DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::Register("LookAt2DTest", [](Scene&) {});
    // A fatal failure here ends SetUp and skips the test body, which would otherwise use null
    // objects.
    ASSERT_TRUE(SceneManager::LoadScene("LookAt2DTest"));
    parent = GameObject::Create("parent", nullptr, false);
    me = GameObject::Create("me", parent, false);
    parent->transform()->SetLocalPosition({100, 50, 0});
    parent->transform()->SetLocalEulerAngles({0, 0, 30});
    me->transform()->SetLocalPosition({0, 0, 5});
  }
  void TearDown() override { SceneManager::UnloadAll(); }
  float WorldZ() const { return me->transform()->eulerAngles().z; }
  // Places a target at a world angle around the object, counted from the x axis. The depth of 99
  // is far from the object's own 5, so a turn that let depth count would show up.
  Vector3 At(float angleDeg, float dist = 10) const {
    const Vector3 p = me->transform()->position();
    return {p.x + dist * std::cos(angleDeg * Mathf::Deg2Rad), p.y + dist * std::sin(angleDeg * Mathf::Deg2Rad), 99};
  }
  GameObject* parent = nullptr;
  GameObject* me = nullptr;
};

TEST_F(LookAt2DTest, TurnsBySignedAngleToTheTarget) {
  // World z starts at 30, so the up direction points at 120 degrees.
  struct Case {
    float targetAngle, correct;
    std::optional<Vector2> eye;
    float wantZ;
  };
  // Without an eye direction the object's own up is used, so a target at 165 is 45 degrees from
  // 120, and a correction of 135 brings the result to 30 + 45 + 135 = 210. Expected angles are not
  // wrapped into 0 to 360: the first case wants -60, not 300.
  const Case cases[] = {
      {120 - 90, 0, std::nullopt, 30 - 90},      // clockwise: negative
      {120 + 45, 0, std::nullopt, 30 + 45},      // counter-clockwise: positive
      {120 + 45, 135, std::nullopt, 30 + 180},   // plus the correction
      {90, 0, Vector2(1, 0), 30 + 90},           // a given eye direction (world x axis)
      {-10, 10, Vector2(1, 0), 30 - 10 + 10},
  };
  for (const Case& c : cases) {
    me->transform()->SetLocalEulerAngles({0, 0, 0});
    Extensions::LookAt2D(me->transform(), At(c.targetAngle), c.correct, c.eye);
    EXPECT_NEAR(WorldZ(), c.wantZ, 1e-3) << "target at " << c.targetAngle;
  }
  // Straight behind the eye the cross product is exactly 0, which counts as a positive turn.
  me->transform()->SetLocalEulerAngles({0, 0, 0});
  const Vector3 p = me->transform()->position();
  // The result must be 210; taking the half turn as negative would give -150.
  Extensions::LookAt2D(me->transform(), {p.x, p.y - 10, 0}, 0, Vector2(0, 1));
  EXPECT_NEAR(WorldZ(), 30 + 180, 1e-3);
  // The x and y angles are kept.
  me->transform()->SetLocalEulerAngles({4, 7, 0});
  Extensions::LookAt2D(me->transform(), {p.x + 10, p.y, 0}, 0, Vector2(0, 1));
  EXPECT_NEAR(WorldZ(), 30 - 90, 1e-3);
  EXPECT_EQ(me->transform()->localEulerAngles().x, 4);
  EXPECT_EQ(me->transform()->localEulerAngles().y, 7);
}

TEST_F(LookAt2DTest, DeadZoneIgnoresEvenTheCorrection) {
  // The target on the object itself, and a target already straight up.
  Extensions::LookAt2D(me->transform(), me->transform()->position(), 135);
  EXPECT_EQ(WorldZ(), 30);
  // This target comes out of single-precision cosine and sine, so its angle to up may be slightly
  // off zero. The exact comparison below holds only if the call leaves the rotation untouched.
  Extensions::LookAt2D(me->transform(), At(120), 135);
  EXPECT_EQ(WorldZ(), 30);
  Extensions::LookAt2D(me->transform(), At(0), 135, Vector2(1, 0));
  EXPECT_EQ(WorldZ(), 30);
}

// The default eye turns with the object. The first call goes from 30 to 120, which moves up to 210
// degrees; the second then measures 75 - 210 = -135, the correction adds 135, and the sum is no
// turn at all.
TEST_F(LookAt2DTest, RepeatedCallsSettle) {
  const Vector3 target = At(75);
  Extensions::LookAt2D(me->transform(), target, 135);
  const float first = WorldZ();
  EXPECT_NEAR(first, 30 - 45 + 135, 1e-2);
  Extensions::LookAt2D(me->transform(), target, 135);
  EXPECT_NEAR(WorldZ(), first, 1e-2);
}

}  // namespace
}  // namespace tailor

namespace tailor {
namespace {

// Row 0 is the bottom row, so the colours are given bottom pair first. With an odd size the extra
// column or row goes to the right or top.
TexturePtr Quadrants(int w, int h, Color32 bl, Color32 br, Color32 tl, Color32 tr) {
  auto t = Texture::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel32(x, y, y < h / 2 ? (x < w / 2 ? bl : br) : (x < w / 2 ? tl : tr));
  return t;
}

constexpr Color32 kA{200, 10, 10, 255}, kB{10, 200, 10, 255}, kC{10, 10, 200, 255}, kD{250, 250, 0, 255};

TEST(ExtensionsImage, ResizeTextureStretchesTheWholeSourceAndRestoresTheActiveTarget) {
  struct Case {
    int sw, sh, w, h;
  };
  const Case cases[] = {{64, 32, 128, 128}, {256, 256, 128, 128}, {10, 10, 3, 7}, {2, 2, 64, 64}};
  RenderTarget mine(8, 8);
  for (const Case& c : cases) {
    auto src = Quadrants(c.sw, c.sh, kA, kB, kC, kD);
    // A target of the test's own, not null, is made active, so a helper that merely reset it to
    // null would fail.
    RenderTarget::active = &mine;
    auto out = Extensions::ResizeTexture(src, c.w, c.h);
    EXPECT_EQ(RenderTarget::active, &mine);
    ASSERT_EQ(out->Width(), c.w);
    ASSERT_EQ(out->Height(), c.h);
    // Well inside each quadrant the colour is the quadrant's: the whole source maps to the whole
    // result, aspect ratio not kept.
    const int qx = std::max(0, c.w / 4 - 1), qy = std::max(0, c.h / 4 - 1);
    EXPECT_EQ(out->GetPixel32(qx, qy), kA) << c.sw << "->" << c.w;
    EXPECT_EQ(out->GetPixel32(c.w - 1 - qx, qy), kB) << c.sw << "->" << c.w;
    EXPECT_EQ(out->GetPixel32(qx, c.h - 1 - qy), kC) << c.sw << "->" << c.w;
    EXPECT_EQ(out->GetPixel32(c.w - 1 - qx, c.h - 1 - qy), kD) << c.sw << "->" << c.w;
  }
  // The target is a local of this test; leaving it active would hand later tests a dangling
  // pointer.
  RenderTarget::active = nullptr;
}

TEST(ExtensionsImage, ResizeTextureSamplesBilinearly) {
  // A horizontal ramp halved: each result pixel is about the mean of the two source columns it
  // covers, and an upscale interpolates between columns.
  auto ramp = Texture::Create(256, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 256; ++x) ramp->SetPixel32(x, y, {static_cast<uint8_t>(x), 0, 0, 255});
  auto half = Extensions::ResizeTexture(ramp, 128, 2);
  // Pixel x covers columns 2x and 2x + 1, whose mean is 2x + 0.5: pixel 10 should be near 20.5.
  // The tolerance leaves room for rounding, and the two end pixels are left out.
  for (int x = 1; x < 127; ++x) EXPECT_NEAR(half->GetPixel32(x, 1).r, 2 * x + 0.5, 1.01) << x;
  auto two = Texture::Create(2, 1);
  two->SetPixel32(0, 0, {0, 0, 0, 255});
  two->SetPixel32(1, 0, {200, 0, 0, 255});
  auto wide = Extensions::ResizeTexture(two, 8, 1);
  // The + 1 turns "less than" into "not greater" for whole numbers, so equal neighbours pass but a
  // falling value does not.
  for (int x = 1; x < 7; ++x) EXPECT_LT(wide->GetPixel32(x, 0).r, wide->GetPixel32(x + 1, 0).r + 1) << x;
  EXPECT_GT(wide->GetPixel32(4, 0).r, 60);
  EXPECT_LT(wide->GetPixel32(3, 0).r, 140);
}

TEST(ExtensionsImage, CreateTextureFromRenderTextureReadsTheWholeTarget) {
  auto rt = std::make_shared<RenderTarget>(256, 256);
  auto src = Quadrants(256, 256, kA, kB, kC, kD);
  // Two marked opposite corners make a flip or a lost edge row or column visible in the full
  // comparison below.
  src->SetPixel32(0, 0, {1, 2, 3, 255});
  src->SetPixel32(255, 255, {4, 5, 6, 255});
  rt->Upload(*src);
  RenderTarget::active = nullptr;
  auto out = Extensions::CreateTextureFromRenderTexture(rt.get());
  // Unlike ResizeTexture, this helper leaves the target it read active, so the test clears it
  // before the target is released.
  EXPECT_EQ(RenderTarget::active, rt.get());
  ASSERT_EQ(out->Width(), 256);
  ASSERT_EQ(out->Height(), 256);
  EXPECT_EQ(out->GetPixels32(), src->GetPixels32());
  RenderTarget::active = nullptr;
}

TEST(ExtensionsImage, CreateSkinIntoTShirtScalesThePictureOntoTheTorsoFront) {
  auto pic = Quadrants(64, 64, kA, kB, kC, kD);
  bool ready = false;
  auto out = Extensions::CreateSkinIntoTShirt(pic, ready);
  EXPECT_TRUE(ready);
  ASSERT_EQ(out->Width(), 585);
  ASSERT_EQ(out->Height(), 559);
  const Color32 white{255, 255, 255, 255};
  // The picture fills x 231 to 358 and y 357 to 484, 128 pixels each way. The first four points
  // lie one pixel outside its left, right, bottom and top edges; the last two are corners of the
  // whole skin.
  for (auto [x, y] : {std::pair{230, 400}, {359, 400}, {300, 356}, {300, 485}, {0, 0}, {584, 558}})
    EXPECT_EQ(out->GetPixel32(x, y), white) << x << "," << y;
  // The 64 x 64 picture is doubled, so its seams lie 64 pixels in; offsets 20 and 107 = 127 - 20
  // are mirror images, well inside the quadrants.
  EXPECT_EQ(out->GetPixel32(231 + 20, 357 + 20), kA);
  EXPECT_EQ(out->GetPixel32(231 + 107, 357 + 20), kB);
  EXPECT_EQ(out->GetPixel32(231 + 20, 357 + 107), kC);
  EXPECT_EQ(out->GetPixel32(231 + 107, 357 + 107), kD);
  EXPECT_EQ(out->GetPixel32(231, 357), kA);
  EXPECT_EQ(out->GetPixel32(358, 484), kD);
}

}  // namespace
}  // namespace tailor

namespace tailor {
namespace {

TEST(ExtensionsImage, EmptyAndMissingImagesGiveEmptyResultsNotCrashes) {
  auto empty = Texture::Create(0, 0);
  bool ready = false;
  Log::Clear();
  EXPECT_TRUE(Extensions::CreateHalfTexture(empty, 0)->Empty());
  EXPECT_TRUE(Extensions::CreateHalfTexture(nullptr, 1)->Empty());
  EXPECT_TRUE(Extensions::ClearAlphaColorIntoTexture(empty, ready)->Empty());
  EXPECT_TRUE(ready);
  EXPECT_TRUE(Extensions::SplitFragmentTexture_NextToHorizontal({empty, empty}, true)->Empty());
  EXPECT_TRUE(Extensions::SplitFragmentTexture_NextToHorizontal({}, false)->Empty());
  // Inputs of unequal width are refused with an empty result rather than joined.
  EXPECT_TRUE(Extensions::SplitFragmentTexture_NextToHorizontal({Coded(4, 4), Coded(5, 4)}, false)->Empty());
  // An empty source still gives the requested size, filled with cleared pixels; a zero in the
  // requested size gives an empty result.
  auto resized = Extensions::ResizeTexture(empty, 8, 8);
  EXPECT_EQ(resized->Width(), 8);
  EXPECT_EQ(resized->GetPixel32(3, 3), Color32{});
  EXPECT_TRUE(Extensions::ResizeTexture(Coded(4, 4), 0, 5)->Empty());
  EXPECT_TRUE(Extensions::GetFragmentImage(Coded(4, 4), {0, 0, 0, 0})->Empty());
  // Reset because the earlier call already set it; the flag must turn true even when there is no
  // picture, and the skin is then plain white.
  ready = false;
  auto skin = Extensions::CreateSkinIntoTShirt(nullptr, ready);
  EXPECT_TRUE(ready);
  EXPECT_EQ(skin->GetPixel32(300, 400), (Color32{255, 255, 255, 255}));
  EXPECT_TRUE(Log::Contains("no image"));
}

}  // namespace
}  // namespace tailor
