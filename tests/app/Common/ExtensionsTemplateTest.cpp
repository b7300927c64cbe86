/*
 * Checks the composition of a 585 by 559 template image from 128-pixel slot images, a colour-keyed
 * mask and a background. The fixtures write each pixel's origin into its colour, so a face copied
 * from a wrong place shows up as a wrong colour. ExpectedShirt rebuilds the result from the face
 * tables and FloatRule, and ExpectSameImage compares it with what Extensions::CreateTexture
 * returns; the T-shirt and all-green tests paint their expected image by hand. The last two tests
 * cover the functions that read a mask on its own. Coordinates are template pixels with y growing
 * upwards.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Scripts/Common/Extensions.h"
#include "engine/core/Log.h"
#include "engine/io/ImageCodec.h"

namespace tailor {
namespace {

constexpr int W = 585, H = 559;
constexpr Color32 kWhite{255, 255, 255, 255};
// Mask colours as exact bytes: green removes a pixel, blue half-covers it, and red in column 0 is
// a size marker. Red also serves as a plain slot colour in the blue mask test.
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kRed{255, 0, 0, 255};
const Color32 kClear92 = Color(0.92f, 0.92f, 0.92f, 0).ToColor32();
const Color32 kClear95 = Color(0.95f, 0.95f, 0.95f, 0).ToColor32();
// Same grey bytes as kClear92 but opaque; only alpha tells the two apart.
const Color32 kGrey92 = Color(0.92f, 0.92f, 0.92f, 1).ToColor32();

// Every pixel of every image tells where it came from: r, g = x, y (low bits), b = image tag and
// the high bit of x.
Color32 Code(int tag, int x, int y) {
  // Pixel (300, 5) of tag 20 becomes (44, 5, 161, 255): 300 & 255 = 44 and 20 * 8 + 1 = 161. The
  // high bit of y is not stored, so rows 256 apart look the same. Tags must stay below 32 for the
  // blue byte to fit.
  return {static_cast<uint8_t>(x & 255), static_cast<uint8_t>(y & 255), static_cast<uint8_t>(tag * 8 + (x >> 8)), 255};
}

TexturePtr Coded(int w, int h, int tag) {
  auto t = Texture::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel32(x, y, Code(tag, x, y));
  return t;
}

TexturePtr Filled(int w, int h, Color32 c) {
  auto t = Texture::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel32(x, y, c);
  return t;
}

// Slot i carries tag i + 1, so its blue byte is 8 * (i + 1). Slot 6 is the double-width one; with
// a count of 6 it is absent and all slots are 128 by 128.
std::vector<TexturePtr> CodedSlots(int count = 10) {
  std::vector<TexturePtr> slots;
  for (int i = 0; i < count; ++i) slots.push_back(Coded(i == 6 ? 256 : 128, 128, i + 1));
  return slots;
}

// Tag 20 gives blue bytes 160 to 162, while ten slots use 8 to 80, so a background pixel cannot be
// mistaken for a slot pixel.
TexturePtr Background() { return Coded(W, H, 20); }

// A face of the template and where its pixels come from.
struct Face {
  const char* name;
  // (fx, fy) is the lowest corner in the template and (sx, sy) the matching corner in the slot.
  // One size serves both, since faces are copied without scaling.
  int fx, fy, w, h, slot, sx, sy;
  // Written where the mask is green. It differs between faces, so it belongs to the table and not
  // to the rule.
  Color32 clear;
};
const Face kTorsoFaces[] = {
    {"torso front", 231, 357, 128, 128, 0, 0, 0, kClear92},
    {"torso back", 427, 357, 128, 128, 2, 0, 0, kClear92},
    {"torso side at 361", 361, 357, 64, 128, 4, 0, 0, kClear92},
    {"torso side at 165", 165, 357, 64, 128, 4, 63, 0, kClear92},
};
const Face kTorsoTop = {"torso top", 231, 487, 128, 64, 7, 0, 64, kClear92};
// The order matters: ExpectedShirt takes entries 0 to 3 as block B and 4 to 7 as block A, in step
// with the two entries of kLimbTops.
const Face kLimbFaces[] = {
    {"B front", 308, 76, 64, 128, 1, 64, 0, kClear95},
    {"B back", 440, 76, 64, 128, 3, 0, 0, kClear92},
    {"B side at 374", 374, 76, 64, 128, 5, 64, 0, kClear95},
    {"B side at 506", 506, 76, 64, 128, 5, 64, 0, kClear95},
    {"A front", 217, 76, 64, 128, 1, 0, 0, kClear92},
    {"A back", 85, 76, 64, 128, 3, 64, 0, kClear92},
    {"A side at 19", 19, 76, 64, 128, 6, 0, 0, kClear92},
    {"A side at 151", 151, 76, 64, 128, 6, 0, 0, kClear92},
};
const Face kLimbTops[] = {
    {"B top", 308, 206, 64, 64, 9, 64, 64, kClear95},
    {"A top", 217, 206, 64, 64, 8, 0, 64, kClear92},
};

// The sizes exclude the end: x 231 with width 128 fills columns 231 to 358.
void Paint(Texture& t, int x, int y, int w, int h, Color32 c) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) t.SetPixel32(x + i, y + j, c);
}

// face pixel -> expected colour, from the slot pixel and the mask pixel
using Rule = std::function<Color32(const Face&, Color32 src, Color32 mask)>;

// The mask is read at the face's place in the template, the source at its place in the slot.
// Without a mask the rule is not called, so callers may then pass an empty one.
void PaintFace(Texture& t, const Face& f, const std::vector<TexturePtr>& slots, const Texture* mask, const Rule& rule) {
  for (int j = 0; j < f.h; ++j)
    for (int i = 0; i < f.w; ++i) {
      const Color32 src = slots[f.slot]->GetPixel32(f.sx + i, f.sy + j);
      t.SetPixel32(f.fx + i, f.fy + j, mask ? rule(f, src, mask->GetPixel32(f.fx + i, f.fy + j)) : src);
    }
}

// The reference: the masking rules written with the float colour operations.
Color32 FloatRule(const Face& f, Color32 src, Color32 m, bool alphaMode) {
  const Color s = Color::FromColor32(src), mc = Color::FromColor32(m);
  // Green is tested first and replaces the whole pixel, source alpha included. Colours that are
  // neither green nor blue, white and red among them, leave the source as it is.
  if (ColorsMatch(mc, Color::Green())) return f.clear;
  // Preview mixes the source evenly with opaque light grey; export keeps the source colour and
  // sets alpha to 0.4, which is byte 102.
  if (ColorsMatch(mc, Color::Blue()))
    return alphaMode ? Extensions::SetAlpha(s, 0.4f).ToColor32()
                     : Extensions::BlendColors({s, {0.92f, 0.92f, 0.92f, 1}}).ToColor32();
  return src;
}

// The whole expected shirt template, built independently of the composition code.
TexturePtr ExpectedShirt(const std::vector<TexturePtr>& slots, const Texture* mask, const TexturePtr& bg,
                         bool alphaMode) {
  // Works on a copy because the tests use the same background again for later compositions and
  // comparisons.
  auto t = bg->Clone();
  const Rule rule = [&](const Face& f, Color32 s, Color32 m) { return FloatRule(f, s, m, alphaMode); };
  for (const Face& f : kTorsoFaces) PaintFace(*t, f, slots, mask, rule);
  PaintFace(*t, kTorsoTop, slots, mask, rule);
  // Reads the result, not the slot, so the torso front must already be painted. (232, 358) is one
  // pixel in from the front's corner at (231, 357); if the mask clears that pixel, the whole
  // bottom turns clear.
  Paint(*t, 231, 291, 128, 64, t->GetPixel32(232, 358));
  for (int block = 0; block < 2; ++block) {
    for (int k = 0; k < 4; ++k) PaintFace(*t, kLimbFaces[block * 4 + k], slots, mask, rule);
    const Face& top = kLimbTops[block];
    // Without a mask the limbs are copied whole, their tops included.
    const bool probeGreen = mask && mask->GetPixel32(block == 0 ? 309 : 232, 207) == kGreen;
    // Tops follow their own rule: green is compared byte for byte, blue has no effect, and a green
    // probe turns the remaining pixels into transparent white. A green pixel still gets the face's
    // clear colour, even when the probe is green.
    PaintFace(*t, top, slots, mask, [&](const Face& f, Color32 s, Color32 m) {
      return m == kGreen ? f.clear : (probeGreen ? Color32{255, 255, 255, 0} : s);
    });
    const int bx = block == 0 ? 308 : 217;
    // The colour comes from the first pixel of the block's front, after masking, so this has to
    // follow the loop over the limb faces.
    Paint(*t, bx, 10, 64, 64, t->GetPixel32(bx, 76));
  }
  return t;
}

// Compares whole images and names the first few differing pixels.
void ExpectSameImage(const Texture& got, const Texture& want, const std::string& what) {
  // A failed ASSERT leaves only this helper, not the calling test. It has to come before the
  // loops, which read both images over the size of `want`.
  ASSERT_EQ(got.Width(), want.Width()) << what;
  ASSERT_EQ(got.Height(), want.Height()) << what;
  int bad = 0;
  for (int y = 0; y < want.Height(); ++y)
    for (int x = 0; x < want.Width(); ++x) {
      const Color32 g = got.GetPixel32(x, y), w = want.GetPixel32(x, y);
      if (g == w) continue;
      // Every difference is counted, but only the first five are printed, so a shifted face does
      // not flood the output.
      if (++bad <= 5)
        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << int(g.r) << "," << int(g.g) << ","
                      << int(g.b) << "," << int(g.a) << " instead of " << int(w.r) << "," << int(w.g) << ","
                      << int(w.b) << "," << int(w.a);
    }
  EXPECT_EQ(bad, 0) << what << ": differing pixels";
  if (bad > 0) {
    // Both images beside the test output, for a person to compare.
    const auto dir = std::filesystem::path(TAILOR_TEST_OUTPUT_DIR) / "template";
    std::filesystem::create_directories(dir);
    // Test name plus `what` keeps the preview and export images of one test apart. Spaces and
    // other signs become underscores; the cast is needed because isalnum is undefined for negative
    // char values.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name() + ("-" + what);
    for (char& ch : name)
      if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-') ch = '_';
    ImageCodec::WritePngFile(got, (dir / (name + "-got.png")).string());
    ImageCodec::WritePngFile(want, (dir / (name + "-want.png")).string());
    ADD_FAILURE() << "images written to " << dir.string();
  }
}

TEST(ExtensionsTemplate, EveryFaceComesFromItsSlotRegion) {
  auto slots = CodedSlots();
  auto mask = Filled(W, H, kWhite);  // every pixel covered
  auto bg = Background();
  for (bool alphaMode : {false, true}) {
    auto got = Extensions::CreateTexture(slots, mask, bg, false, alphaMode);
    ExpectSameImage(*got, *ExpectedShirt(slots, mask.get(), bg, alphaMode), alphaMode ? "export" : "preview");
  }
  // The side face at x 165 starts at column 63 of its slot: its first column repeats the last
  // column of the side face at x 361.
  auto got = Extensions::CreateTexture(slots, mask, bg, false, false);
  // Column 424 is 361 + 63, which is slot column 63, the same column where the face at 165 begins.
  for (int y = 357; y < 485; ++y) ASSERT_EQ(got->GetPixel32(165, y), got->GetPixel32(424, y)) << y;
  EXPECT_EQ(got->GetPixel32(165, 357), slots[4]->GetPixel32(63, 0));
  // Both side faces of each limb block receive the same image.
  for (int y = 76; y < 204; ++y)
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(got->GetPixel32(374 + x, y), got->GetPixel32(506 + x, y));
      ASSERT_EQ(got->GetPixel32(19 + x, y), got->GetPixel32(151 + x, y));
    }
}

TEST(ExtensionsTemplate, BottomFacesTakeOneColourFromTheFaceAbove) {
  auto slots = CodedSlots();
  auto got = Extensions::CreateTexture(slots, Filled(W, H, kWhite), Background(), false, false);
  struct Case {
    int x0, x1, y0, y1;
    Color32 want;
  };
  // The ranges include both ends: 231 to 358 is 128 columns and 291 to 354 is 64 rows. The first
  // expected colour is slot 0's pixel (1, 1), because (232, 358) minus (231, 357) is (1, 1).
  const Case cases[] = {
      {231, 358, 291, 354, slots[0]->GetPixel32(1, 1)},   // torso: result (232, 358)
      {308, 371, 10, 73, slots[1]->GetPixel32(64, 0)},    // block B: result (308, 76)
      {217, 280, 10, 73, slots[1]->GetPixel32(0, 0)},     // block A: result (217, 76)
  };
  for (const Case& c : cases)
    for (int y = c.y0; y <= c.y1; ++y)
      for (int x = c.x0; x <= c.x1; ++x) ASSERT_EQ(got->GetPixel32(x, y), c.want) << x << "," << y;
  // Just outside each fill the background remains.
  auto bg = Background();
  // Each point lies one pixel outside a fill. Row 355 belongs to the two-row gap between the
  // bottom, which ends at 354, and the front, which starts at 357.
  for (auto [x, y] : {std::pair{230, 300}, {359, 300}, {231, 290}, {231, 355}, {307, 40}, {372, 40}, {250, 9}})
    EXPECT_EQ(got->GetPixel32(x, y), bg->GetPixel32(x, y)) << x << "," << y;
}

TEST(ExtensionsTemplate, AllGreenMaskClearsEveryFace) {
  auto slots = CodedSlots();
  auto mask = Filled(W, H, kGreen);
  auto bg = Background();
  for (bool alphaMode : {false, true}) {
    auto got = Extensions::CreateTexture(slots, mask, bg, false, alphaMode);
    auto want = bg->Clone();
    // The fills are painted by hand, without FloatRule, so this test does not depend on the
    // reference's masking rules.
    for (const Face& f : kTorsoFaces) Paint(*want, f.fx, f.fy, f.w, f.h, kClear92);
    Paint(*want, 231, 487, 128, 64, kClear92);
    Paint(*want, 231, 291, 128, 64, kClear92);
    for (const Face& f : kLimbFaces) Paint(*want, f.fx, f.fy, f.w, f.h, f.clear);
    for (const Face& f : kLimbTops) Paint(*want, f.fx, f.fy, f.w, f.h, f.clear);
    // The bottoms inherit the cleared colour of the front above: block B's front clears to 0.95
    // grey, block A's to 0.92.
    Paint(*want, 308, 10, 64, 64, kClear95);
    Paint(*want, 217, 10, 64, 64, kClear92);
    ExpectSameImage(*got, *want, alphaMode ? "export" : "preview");
  }
  EXPECT_EQ(kClear92, (Color32{235, 235, 235, 0}));
  EXPECT_EQ(kClear95, (Color32{242, 242, 242, 0}));
}

TEST(ExtensionsTemplate, BlueMaskPixelIsHalfCovered) {
  std::vector<TexturePtr> slots;
  for (int i = 0; i < 10; ++i) slots.push_back(Filled(i == 6 ? 256 : 128, 128, kRed));
  auto mask = Filled(W, H, kBlue);
  struct Case {
    bool alphaMode;
    Color32 face;
  };
  // (1, 0, 0, 1) with (0.92, 0.92, 0.92, 1) is (0.96, 0.46, 0.46, 1).
  const Case cases[] = {{false, Color(0.96f, 0.46f, 0.46f, 1).ToColor32()}, {true, {255, 0, 0, 102}}};
  for (const Case& c : cases) {
    auto got = Extensions::CreateTexture(slots, mask, Background(), false, c.alphaMode);
    // The points include corners and edge rows: (358, 550) is the last pixel of the torso top, 231
    // + 127 and 487 + 63. The last two lie in bottoms, which copy a colour that is already half
    // covered.
    for (auto [x, y] : {std::pair{231, 357}, {300, 484}, {165, 400}, {400, 400}, {358, 550}, {308, 76}, {19, 203}, {240, 300},
                        {320, 20}})
      EXPECT_EQ(got->GetPixel32(x, y), c.face) << (c.alphaMode ? "export " : "preview ") << x << "," << y;
    // Limb tops have no half-covered rule.
    EXPECT_EQ(got->GetPixel32(308, 206), kRed);
    EXPECT_EQ(got->GetPixel32(280, 269), kRed);
  }
  EXPECT_EQ(Color(0.96f, 0.46f, 0.46f, 1).ToColor32(), (Color32{245, 117, 117, 255}));
}

TEST(ExtensionsTemplate, MixedMaskMatchesTheFloatRulesForEveryByteValue) {
  // Slot pixels run through every byte value in each channel; the mask mixes green, blue and
  // covered pixels.
  auto slots = CodedSlots();
  for (auto& s : slots)
    for (int y = 0; y < s->Height(); ++y)
      for (int x = 0; x < s->Width(); ++x) {
        // In a 128-wide slot even rows run from 0 to 127 and odd rows from 128 to 255, so two
        // neighbouring rows together cover the full range of red and, reversed, of green.
        const int v = (x + 128 * (y & 1)) & 255;
        s->SetPixel32(x, y, {static_cast<uint8_t>(v), static_cast<uint8_t>(255 - v), static_cast<uint8_t>(y * 2),
                             static_cast<uint8_t>((v * 7 + y) & 255)});
      }
  auto mask = Texture::Create(W, H);
  // The last two entries are one step off pure blue and pure green. On a limb top the near-green
  // one counts as not green, as the comparison there is exact.
  const Color32 kinds[] = {kGreen, kBlue, kWhite, {0, 0, 254, 255}, {0, 255, 0, 254}};
  // 3 and 5 share no factor, so five neighbouring pixels of a row meet all five kinds. Block B's
  // probe (309, 207) gets kind (927 + 207) % 5 = 4, the near-green one, so it does not trigger the
  // probe rule.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) mask->SetPixel32(x, y, kinds[(x * 3 + y) % 5]);
  auto bg = Background();
  for (bool alphaMode : {false, true}) {
    auto got = Extensions::CreateTexture(slots, mask, bg, false, alphaMode);
    ExpectSameImage(*got, *ExpectedShirt(slots, mask.get(), bg, alphaMode), alphaMode ? "export" : "preview");
  }
}

TEST(ExtensionsTemplate, GreenProbeClearsTheLimbTop) {
  auto slots = CodedSlots();
  auto mask = Filled(W, H, kWhite);
  mask->SetPixel32(309, 207, kGreen);  // block B's probe
  // Block A's probe is (232, 207), so this pixel clears only itself. Its neighbour (241, 230)
  // still shows slot pixel (241 - 217, 64 + 230 - 206) = (24, 88).
  mask->SetPixel32(240, 230, kGreen);  // an ordinary green pixel in block A's top
  auto got = Extensions::CreateTexture(slots, mask, Background(), false, false);
  for (int y = 206; y < 270; ++y)
    for (int x = 308; x < 372; ++x)
      ASSERT_EQ(got->GetPixel32(x, y), ((x == 309 && y == 207) ? kClear95 : Color32{255, 255, 255, 0})) << x << "," << y;
  EXPECT_EQ(got->GetPixel32(217, 206), slots[8]->GetPixel32(0, 64));
  EXPECT_EQ(got->GetPixel32(240, 230), kClear92);
  EXPECT_EQ(got->GetPixel32(241, 230), slots[8]->GetPixel32(24, 88));
}

TEST(ExtensionsTemplate, TShirtComposition) {
  // Six slots are enough here because the torso faces read only slots 0, 2 and 4.
  auto slots = CodedSlots(6);
  auto bg = Background();
  // Emptied first, since messages from an earlier composition would also satisfy the log checks
  // below.
  Log::Clear();
  auto got = Extensions::CreateTexture(slots, nullptr, bg, true, false);
  auto want = bg->Clone();
  for (const Face& f : kTorsoFaces) PaintFace(*want, f, slots, nullptr, {});
  Paint(*want, 231, 487, 128, 64, kClear92);  // transparent torso top; the bottom keeps the background
  // The grey columns at 76 reach row 203, and those at 206 reach row 333. The latter overlap the
  // torso bottom's area, which is why (250, 333) is grey while (250, 340) is background.
  for (int x : {308, 85, 374, 506, 217, 440, 19, 151}) Paint(*want, x, 76, 64, 128, kGrey92);
  for (int x : {308, 217}) {
    Paint(*want, x, 206, 64, 128, kGrey92);
    Paint(*want, x, 10, 64, 128, kGrey92);
  }
  ExpectSameImage(*got, *want, "T-shirt");
  // Rows 204 and 205 between the grey columns keep the background.
  EXPECT_EQ(got->GetPixel32(250, 204), bg->GetPixel32(250, 204));
  EXPECT_EQ(got->GetPixel32(330, 205), bg->GetPixel32(330, 205));
  EXPECT_EQ(got->GetPixel32(300, 340), bg->GetPixel32(300, 340));  // torso bottom
  EXPECT_EQ(got->GetPixel32(250, 340), bg->GetPixel32(250, 340));
  EXPECT_EQ(got->GetPixel32(250, 333), kGrey92);
  // The text must match the logged spelling exactly. InputsAreChecked relies on the same message
  // being absent when inputs are refused.
  EXPECT_TRUE(Log::Contains("Texture greated"));
  bool widthLogged = false;
  for (const LogLine& l : Log::Lines()) widthLogged |= l.text == "128";
  EXPECT_TRUE(widthLogged);
}

// A design whose mask did not arrive: every face, the limbs' too, is its slot's, unmasked.
TEST(ExtensionsTemplate, ShirtWithoutMaskKeepsEveryFaceWhole) {
  auto slots = CodedSlots();
  auto bg = Background();
  auto got = Extensions::CreateTexture(slots, nullptr, bg, false, false);
  ExpectSameImage(*got, *ExpectedShirt(slots, nullptr, bg, false), "no mask");
}

TEST(ExtensionsTemplate, InputsAreChecked) {
  struct Case {
    const char* name;
    // Receives copies of the slot list and of the two pointers. A case replaces pointers and must
    // not write pixels, as the textures themselves are shared between the cases.
    std::function<void(std::vector<TexturePtr>&, TexturePtr&, TexturePtr&)> spoil;
    bool tshirt;
  };
  const Case cases[] = {
      {"no background", [](auto&, auto&, auto& bg) { bg = nullptr; }, false},
      {"background 584 wide", [](auto&, auto&, auto& bg) { bg = Texture::Create(584, H); }, false},
      {"mask 558 high", [](auto&, auto& m, auto&) { m = Texture::Create(W, 558); }, false},
      {"nine slots", [](auto& s, auto&, auto&) { s.pop_back(); }, false},
      {"eleven slots", [](auto& s, auto&, auto&) { s.push_back(Texture::Create(128, 128)); }, false},
      {"slot 3 too short", [](auto& s, auto&, auto&) { s[3] = Texture::Create(128, 127); }, false},
      {"slot 6 not double width", [](auto& s, auto&, auto&) { s[6] = Texture::Create(128, 128); }, false},
      {"slot 0 missing", [](auto& s, auto&, auto&) { s[0] = nullptr; }, false},
      {"T-shirt with six slots and a mask", [](auto& s, auto&, auto&) { s.resize(6); }, true},
      {"T-shirt with ten slots and no mask", [](auto&, auto& m, auto&) { m = nullptr; }, true},
  };
  // A valid set that each case spoils in one respect. The T-shirt cases also switch the flag, so
  // the first of them fails by its mask and the second by its ten slots and missing mask.
  auto slots = CodedSlots();
  auto mask = Filled(W, H, kWhite);
  auto bg = Background();
  EXPECT_EQ(Extensions::CheckTemplateInputs(slots, mask, bg, false), "");
  EXPECT_EQ(Extensions::CheckTemplateInputs(CodedSlots(6), nullptr, bg, true), "");
  for (const Case& c : cases) {
    auto s = slots;
    auto m = mask;
    auto b = bg;
    c.spoil(s, m, b);
    EXPECT_NE(Extensions::CheckTemplateInputs(s, m, b, c.tshirt), "") << c.name;
    Log::Clear();
    auto got = Extensions::CreateTexture(s, m, b, c.tshirt, false);
    // Refused inputs still give a texture. With a background it must equal that background, even
    // one of the wrong size; without one, only its existence is checked.
    ASSERT_NE(got, nullptr) << c.name;
    EXPECT_TRUE(Log::Contains("CreateTexture:")) << c.name;
    EXPECT_FALSE(Log::Contains("Texture greated")) << c.name;
    if (b) ExpectSameImage(*got, *b, c.name);
  }
}

TEST(ExtensionsTemplate, SetSizeVerticalBodyReadsTheRedMarkers) {
  struct Case {
    std::vector<int> redRows;
    float torso, limb;
  };
  // The highest marker sets the torso and the lowest the limb, each as twice its distance from the
  // face's first row: (420 - 357) * 2 = 126 and (150 - 76) * 2 = 148. With three markers the
  // middle one has no effect. A lone marker gives (256 - 76) * 2 = 360 for the limb, while no
  // marker at all leaves both at 256.
  const Case cases[] = {
      {{}, 256, 256},
      {{420, 150}, 126, 148},
      {{420}, 126, 360},       // one marker: the limb value stays 256 before the conversion
      {{500, 420, 150}, 286, 148},
      {{0}, 256, 256},         // row 0 is not examined
      {{558, 76}, 402, 0},
  };
  for (const Case& c : cases) {
    auto mask = Filled(W, H, kWhite);
    // This pixel and the next are present in each case; if either counted as a marker, the case
    // without markers would no longer give 256 and 256.
    mask->SetPixel32(1, 300, kRed);       // markers count only in column 0
    mask->SetPixel32(0, 310, {254, 0, 0, 255});  // nearly red is not red
    for (int y : c.redRows) mask->SetPixel32(0, y, kRed);
    auto [torso, limb] = Extensions::SetSizeVerticalBody(mask);
    EXPECT_EQ(torso, c.torso) << c.redRows.size() << " markers";
    EXPECT_EQ(limb, c.limb) << c.redRows.size() << " markers";
  }
}

// What a tap area shows of a face is covered when any of its rows is not green. The mask leaves
// the bottom half of block A's front bare (green), half-covers block B's back (blue) and keeps
// only the top row of the torso back; everything else is bare.
TEST(ExtensionsTemplate, MaskCoversShownFaceReadsTheViewsFace) {
  auto mask = Filled(W, H, kGreen);
  // Block A's front spans rows 76 to 203, so starting at 140 covers exactly its upper 64 rows.
  for (int y = 140; y < 204; ++y)
    for (int x = 217; x < 281; ++x) mask->SetPixel32(x, y, kWhite);
  // A single column is painted, so one pixel in a row has to be enough for that row to count as
  // covered.
  for (int y = 76; y < 204; ++y) mask->SetPixel32(470, y, kBlue);
  for (int x = 427; x < 555; ++x) mask->SetPixel32(x, 484, kWhite);
  struct Case {
    const char* what;
    int part;
    bool back;
    float v0, v1;
    bool covered;
  };
  // v0 and v1 are fractions of the face height from the bottom: 0.55 to 0.6 of 128 rows lies
  // around rows 146 to 152, in the covered half. 0.99 * 128 = 126.72, so the range ending there
  // must leave out the top row, number 127. An empty range is not covered, even inside the covered
  // half.
  const Case cases[] = {
      {"front L arm, whole", 1, false, 0, 1, true},
      {"front L arm, lower half", 1, false, 0, 0.5f, false},
      {"front L arm, upper half", 1, false, 0.5f, 1, true},
      {"front L leg shares block A's front", 3, false, 0.55f, 0.6f, true},
      {"front R arm: block B's front", 2, false, 0, 1, false},
      {"back L arm: block B's back, half covered", 1, true, 0, 1, true},
      {"back R arm: block A's back", 2, true, 0, 1, false},
      {"front torso", 0, false, 0, 1, false},
      {"back torso, the top row", 0, true, 0.99f, 1, true},
      {"back torso below it", 0, true, 0, 0.99f, false},
      {"no rows", 1, false, 0.75f, 0.75f, false},
      {"rows past the face are the face's", 1, false, -3, 9, true},
  };
  for (const Case& c : cases) EXPECT_EQ(Extensions::MaskCoversShownFace(mask, c.part, c.back, c.v0, c.v1), c.covered) << c.what;
  EXPECT_TRUE(Extensions::MaskCoversShownFace(nullptr, 1, false, 0, 1)) << "no mask keeps everything";
}

}  // namespace
}  // namespace tailor
