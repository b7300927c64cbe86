// The texture build's image steps: belts over a captured part, and the wrapper's torso faces
// over the template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Editor/TextureMaker.h"
#include "engine/graphics/RenderTarget.h"

namespace tailor {
namespace {

TexturePtr Solid(int w, int h, Color32 c) {
  auto t = Texture::Create(w, h);
  for (int i = 0; i < w * h; ++i) t->Data()[i] = c;
  return t;
}

// Every pixel different, so a pixel taken from the wrong place shows.
TexturePtr Coded(int w, int h, uint8_t tag) {
  auto t = Texture::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel32(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), tag, 255});
  return t;
}

std::string Str(Color32 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
         std::to_string(c.a) + ")";
}

// The colour weighs the belt by its alpha; the alpha is the belt's laid over the part's, so a
// half-clear belt over an opaque part leaves it opaque.
TEST(TextureBuildBelts, ABeltPixelWeighsInByItsAlphaAndLeavesAnOpaquePartOpaque) {
  const struct {
    Color32 part, belt, want;
  } cases[] = {
      {{10, 20, 30, 255}, {200, 100, 50, 0}, {10, 20, 30, 255}},     // clear belt: the part as it was
      {{10, 20, 30, 255}, {200, 100, 50, 255}, {200, 100, 50, 255}},  // opaque belt replaces it
      {{10, 20, 30, 0}, {200, 100, 50, 255}, {200, 100, 50, 255}},
      {{10, 20, 30, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}},
      {{0, 0, 255, 255}, {255, 0, 0, 102}, {102, 0, 153, 255}},  // a 0.4 over an opaque part
      {{0, 0, 0, 0}, {200, 100, 50, 128}, {100, 50, 25, 128}},   // over a clear one: its own alpha
      {{255, 255, 255, 128}, {0, 0, 0, 1}, {254, 254, 254, 128}},
  };
  for (const auto& c : cases) {
    auto part = Solid(3, 2, c.part);
    auto out = TextureMaker::AddBeltTexture(part, Solid(3, 2, c.belt));
    ASSERT_EQ(out->Width(), 3);
    ASSERT_EQ(out->Height(), 2);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(out->Data()[i], c.want) << Str(c.belt) << " over " << Str(c.part) << " gave " << Str(out->Data()[i]);
    EXPECT_EQ(part->Data()[5], c.part) << "the part changed";
  }
}

TEST(TextureBuildBelts, OnlyThePixelsWhoseIndexTheBeltHasChange) {
  // An opaque coded belt over a 4 x 3 part: pixel i of the result is belt pixel i (rows
  // bottom-up) while the belt has one, and the part's own pixel after that.
  const struct {
    int beltW, beltH;
    int covered;  // pixels of the part taken from the belt
  } cases[] = {{4, 3, 12}, {4, 2, 8}, {2, 2, 4}, {8, 8, 12}, {1, 1, 1}};
  for (const auto& c : cases) {
    auto part = Coded(4, 3, 1), belt = Coded(c.beltW, c.beltH, 2);
    auto out = TextureMaker::AddBeltTexture(part, belt);
    ASSERT_EQ(out->Width(), 4);
    ASSERT_EQ(out->Height(), 3);
    for (int i = 0; i < 12; ++i) {
      const Color32 want = i < c.covered ? belt->Data()[i] : part->Data()[i];
      EXPECT_EQ(out->Data()[i], want) << c.beltW << " x " << c.beltH << " belt, pixel " << i;
    }
  }
}

TEST(TextureBuildBelts, TheBeltRenderIsScaledToThePartAndCutToItsHalf) {
  // The belts render: blue on its left half, red on its right.
  RenderTarget rt(256, 256);
  auto render = Texture::Create(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) render->SetPixel32(x, y, x < 128 ? Color32{0, 0, 255, 255} : Color32{255, 0, 0, 255});
  rt.Upload(*render);
  const Color32 part{9, 9, 9, 255}, blue{0, 0, 255, 255}, red{255, 0, 0, 255};
  const struct {
    bool isHalf;
    int pos;
    Color32 left, right;
  } cases[] = {{false, 0, blue, red}, {true, 0, blue, part}, {true, 1, part, red}};
  for (const auto& c : cases) {
    RenderTarget::active = nullptr;
    auto out = TextureMaker::CreateFragmentTextureWithBelts(Solid(128, 128, part), &rt, c.isHalf, c.pos);
    ASSERT_EQ(out->Width(), 128);
    ASSERT_EQ(out->Height(), 128);
    for (int y : {0, 64, 127})
      for (int x = 0; x < 128; ++x)
        ASSERT_EQ(out->GetPixel32(x, y), x < 64 ? c.left : c.right)
            << "half " << c.isHalf << " pos " << c.pos << " at " << x << "," << y;
    EXPECT_EQ(RenderTarget::active, &rt);
  }
  RenderTarget::active = nullptr;
}

// The torso faces of the template: where the wrapper's images [1..5] go.
struct Face {
  const char* name;
  int x, y, w, h;
  Color32 bottom, top;  // the wrapper image: its lower half one colour, its upper half another
};
const Face kFaces[] = {
    {"Front", 231, 357, 128, 128, {255, 0, 0, 255}, {255, 128, 0, 255}},
    {"Back", 427, 357, 128, 128, {0, 255, 0, 255}, {0, 128, 0, 255}},
    {"L Side", 165, 357, 64, 128, {0, 0, 255, 255}, {0, 0, 128, 255}},
    {"R Side", 361, 357, 64, 128, {255, 255, 0, 255}, {128, 128, 0, 255}},
    {"Up Side", 231, 487, 128, 64, {255, 0, 255, 255}, {128, 0, 128, 255}},
};

// A wrapper image of another size than its face, so that it has to be scaled to fit.
TexturePtr WrapperImage(const Face& f) {
  auto t = Texture::Create(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) t->SetPixel32(x, y, y < 15 ? f.bottom : f.top);
  return t;
}

std::vector<TexturePtr> Wrapper() {
  std::vector<TexturePtr> images{Solid(50, 50, {1, 2, 3, 255})};  // the whole image: not laid on the template
  for (const Face& f : kFaces) images.push_back(WrapperImage(f));
  return images;
}

const Face* FaceAt(int x, int y) {
  for (const Face& f : kFaces)
    if (x >= f.x && x < f.x + f.w && y >= f.y && y < f.y + f.h) return &f;
  return nullptr;
}

TEST(TextureBuildWrapper, EachWrapperImageCoversItsTorsoFaceAndNothingElse) {
  auto layer = TextureMaker::CreateWrapperTexture(Solid(585, 559, {7, 7, 7, 255}), Wrapper());
  ASSERT_EQ(layer->Width(), 585);
  ASSERT_EQ(layer->Height(), 559);
  int wrong = 0;
  for (int y = 0; y < 559; ++y)
    for (int x = 0; x < 585; ++x) {
      const Face* f = FaceAt(x, y);
      // Rows that sample across the colour change mix the two colours; every other pixel is exact.
      if (f && y - f->y >= f->h / 2 - 2 && y - f->y <= f->h / 2 + 1) continue;
      const Color32 want = !f ? Color32{} : y - f->y < f->h / 2 ? f->bottom : f->top;
      if (layer->GetPixel32(x, y) != want && ++wrong <= 5)
        ADD_FAILURE() << (f ? f->name : "outside") << " at " << x << "," << y << ": " << Str(layer->GetPixel32(x, y))
                      << " instead of " << Str(want);
    }
  EXPECT_EQ(wrong, 0);
}

TEST(TextureBuildWrapper, TheWrapperCoversMaskedPixelsAndBlendsByItsAlpha) {
  // A template with a cleared (masked) band across the torso front and back.
  auto tmpl = Solid(585, 559, {50, 60, 70, 255});
  for (int y = 400; y < 420; ++y)
    for (int x = 0; x < 585; ++x) tmpl->SetPixel32(x, y, {0, 0, 0, 0});
  TextureMaker maker;
  maker.textureWrapper = {Solid(8, 8, {1, 2, 3, 255}), Solid(8, 8, {255, 0, 0, 255}), Solid(8, 8, {0, 0, 255, 128}),
                          Solid(8, 8, {0, 255, 0, 0}),  Solid(8, 8, {0, 255, 0, 0}),  Solid(8, 8, {0, 255, 0, 0})};
  auto out = maker.CombineTextureWrapper(tmpl);
  ASSERT_EQ(out->Width(), 585);
  ASSERT_EQ(out->Height(), 559);
  const struct {
    const char* what;
    int x, y;
    Color32 want;
  } cases[] = {
      {"opaque front over the template", 300, 370, {255, 0, 0, 255}},
      {"opaque front over a masked pixel", 300, 410, {255, 0, 0, 255}},
      {"half-clear back over the template", 500, 370, {25, 30, 163, 255}},
      {"half-clear back over a masked pixel", 500, 410, {0, 0, 128, 128}},
      {"clear side keeps the template", 180, 370, {50, 60, 70, 255}},
      {"clear side keeps a masked pixel", 180, 410, {0, 0, 0, 0}},
      {"outside the faces, template", 100, 100, {50, 60, 70, 255}},
      {"outside the faces, masked", 100, 410, {0, 0, 0, 0}},
      {"between side and front", 229, 370, {50, 60, 70, 255}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(out->GetPixel32(c.x, c.y), c.want) << c.what << ": " << Str(out->GetPixel32(c.x, c.y));
  EXPECT_EQ(tmpl->GetPixel32(300, 410), (Color32{0, 0, 0, 0})) << "the template changed";
}

}  // namespace
}  // namespace tailor
