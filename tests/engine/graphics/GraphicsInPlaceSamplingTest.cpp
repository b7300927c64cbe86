// Opaque pictures drawn scaled are sampled where they lie (no premultiplied copy) and checked
// afterwards; these tests hold that route to the bytes of the premultiplied one, which a render
// target used as the source always takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/graphics/DrawList.h"
#include "engine/graphics/Rasterizer.h"
#include "engine/graphics/RenderTarget.h"

namespace tailor {
namespace {

// Every pixel different in every channel, so that swapped or shifted channels show.
TexturePtr Picture(int w, int h) {
  auto t = Texture::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t v = static_cast<uint32_t>(x * 73 + y * 151) * 2654435761u;
      t->SetPixel32(x, y, {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), 255});
    }
  t->Apply();
  return t;
}

struct SampleCase {
  const char* name;
  int texW, texH;
  Rect uv;
  Rect local;
  float tx, ty;
  FilterMode filter;
  int seeThroughX = -1, seeThroughY = -1;  // a texel made translucent (alpha below), or none
  uint8_t seeThroughAlpha = 0;
};

const SampleCase kSampleCases[] = {
    {"halve", 32, 32, {0, 0, 32, 32}, {0, 0, 16, 16}, 0, 0, FilterMode::Bilinear},
    {"enlargeOffPixelGrid", 8, 6, {0, 0, 8, 6}, {0, 0, 19, 13}, 0.4f, 1.7f, FilterMode::Bilinear},
    {"shrinkUnevenly", 40, 24, {0, 0, 40, 24}, {0, 0, 13, 17}, 2, 1, FilterMode::Bilinear},
    {"spriteRectOfALargerTexture", 32, 32, {5, 7, 12, 9}, {0, 0, 20, 14}, 1, 1, FilterMode::Bilinear},
    {"partlyOutsideTheTarget", 16, 16, {0, 0, 16, 16}, {0, 0, 30, 30}, -7.5f, 6, FilterMode::Bilinear},
    {"pointSampled", 16, 16, {0, 0, 16, 16}, {0, 0, 23, 9}, 0.5f, 3, FilterMode::Point},
    // A translucent texel found after rows have been written, near the end and near the start.
    {"translucentInTheLastRow", 32, 32, {0, 0, 32, 32}, {0, 0, 16, 16}, 0, 0, FilterMode::Bilinear, 9, 0, 128},
    {"transparentInTheFirstRow", 32, 32, {0, 0, 32, 32}, {0, 0, 20, 20}, 0, 0, FilterMode::Bilinear, 3, 31, 0},
    {"almostOpaqueTexel", 8, 8, {0, 0, 8, 8}, {0, 0, 21, 21}, 0, 0, FilterMode::Bilinear, 4, 4, 254},
};

class GraphicsInPlaceSampling : public ::testing::TestWithParam<SampleCase> {
 protected:
  static constexpr int kW = 24, kH = 24;

  // What lies below: a cleared target, or a picture already drawn into it.
  static void Background(RenderTarget& rt, bool drawnBelow) {
    rt.Clear(Color{0.1f, 0.2f, 0.3f, 0.5f});
    if (!drawnBelow) return;
    static TexturePtr below = Picture(kW, kH);
    QuadCmd q;
    q.texture = below;
    q.uv = {0, 0, kW, kH};
    q.local = {0, 0, kW, kH};
    q.tint = {1, 1, 1, 0.5f};  // translucent, so that a lost background would show
    DrawList list;
    list.Add(q);
    Rasterizer::Draw(rt, list);
  }

  static QuadCmd Quad(const SampleCase& c) {
    QuadCmd q;
    q.uv = c.uv;
    q.local = c.local;
    q.transform = Affine2D::Translate(c.tx, c.ty);
    q.filter = c.filter;
    return q;
  }

  static void ExpectSame(const RenderTarget& got, const RenderTarget& want) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const Color32 a = got.GetPixel32(x, y), b = want.GetPixel32(x, y);
        ASSERT_TRUE(a == b) << "at " << x << "," << y << ": (" << int(a.r) << "," << int(a.g) << "," << int(a.b)
                            << "," << int(a.a) << ") want (" << int(b.r) << "," << int(b.g) << "," << int(b.b) << ","
                            << int(b.a) << ")";
      }
  }
};

TEST_P(GraphicsInPlaceSampling, SameBytesAsThePremultipliedRoute) {
  const SampleCase& c = GetParam();
  Rasterizer::ClearCaches();
  auto tex = Picture(c.texW, c.texH);
  if (c.seeThroughX >= 0) {
    Color32 p = tex->GetPixel32(c.seeThroughX, c.seeThroughY);
    p.a = c.seeThroughAlpha;
    tex->SetPixel32(c.seeThroughX, c.seeThroughY, p);
    tex->Apply();
  }
  RenderTarget source(c.texW, c.texH);
  source.Upload(*tex);
  QuadCmd viaTarget = Quad(c);
  viaTarget.renderTexture = std::shared_ptr<RenderTarget>(&source, [](RenderTarget*) {});
  QuadCmd viaTexture = Quad(c);
  viaTexture.texture = tex;
  DrawList want, got;
  want.Add(viaTarget);
  got.Add(viaTexture);

  for (bool drawnBelow : {false, true}) {
    SCOPED_TRACE(drawnBelow ? "over a picture" : "into a cleared target");
    RenderTarget expected(kW, kH);
    Background(expected, drawnBelow);
    Rasterizer::Draw(expected, want);
    // The first draw samples in place; the second, of the same picture at the same scale, makes
    // and uses the kept resampled copy.
    for (int draw = 0; draw < 2; ++draw) {
      SCOPED_TRACE(draw);
      RenderTarget actual(kW, kH);
      Background(actual, drawnBelow);
      Rasterizer::Draw(actual, got);
      ExpectSame(actual, expected);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GraphicsInPlaceSampling, ::testing::ValuesIn(kSampleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A texture changed after a draw found it translucent is looked at afresh.
TEST(GraphicsInPlaceSamplingChange, TranslucentThenOpaqueAgain) {
  Rasterizer::ClearCaches();
  auto tex = Picture(16, 16);
  Color32 p = tex->GetPixel32(5, 5);
  tex->SetPixel32(5, 5, {p.r, p.g, p.b, 0});
  tex->Apply();
  QuadCmd q;
  q.texture = tex;
  q.uv = {0, 0, 16, 16};
  q.local = {0, 0, 8, 8};
  q.filter = FilterMode::Bilinear;
  DrawList list;
  list.Add(q);
  RenderTarget rt(8, 8);
  Rasterizer::Draw(rt, list);
  EXPECT_LT(rt.GetPixel32(2, 2).a, 255);  // the see-through texel is sampled at (2, 2)
  tex->SetPixel32(5, 5, p);
  tex->Apply();
  rt.Clear(Color::Clear());
  Rasterizer::Draw(rt, list);
  EXPECT_EQ(rt.GetPixel32(2, 2).a, 255);
}

TEST(GraphicsRenderTargetUntouched, OnlyUntilSomethingMayHaveWritten) {
  RenderTarget rt(4, 4);
  uint32_t word = 1;
  EXPECT_TRUE(rt.Untouched(word));
  EXPECT_EQ(word, 0u);
  rt.Clear(Color::White());
  EXPECT_TRUE(rt.Untouched(word));
  EXPECT_EQ(word, 0xFFFFFFFFu);
  rt.Pixels()[0] = 0;  // a write through the pixels
  EXPECT_FALSE(rt.Untouched(word));
  rt.Clear(Color::White());
  rt.NativeImage();  // the compositor may draw through its image
  EXPECT_FALSE(rt.Untouched(word));
  rt.Clear(Color::White());
  rt.MarkChanged();
  EXPECT_FALSE(rt.Untouched(word));
  rt.Resize(2, 2);
  EXPECT_TRUE(rt.Untouched(word));
  EXPECT_EQ(word, 0u);
  rt.Upload(*Texture::Create(2, 2));
  EXPECT_FALSE(rt.Untouched(word));
}

// A clear that finds the pixels untouched leaves them as they are; after any kind of write it
// clears every pixel again. Large targets too (their pixels start as fresh zeroed pages).
TEST(GraphicsRenderTargetUntouched, ClearsWhateverWroteAndKeepsWhatNothingWrote) {
  auto allAre = [](const RenderTarget& rt, uint32_t word) {
    const size_t n = static_cast<size_t>(rt.Width()) * rt.Height();
    return std::all_of(rt.Pixels(), rt.Pixels() + n, [word](uint32_t w) { return w == word; });
  };
  const auto red = Texture::Create(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) red->SetPixel32(x, y, {255, 0, 0, 255});
  red->Apply();
  struct Write {
    const char* name;
    std::function<void(RenderTarget&)> write;
  };
  const std::vector<Write> writes = {
      {"pixels", [](RenderTarget& rt) { rt.Pixels()[rt.Width() * 3 + 5] = 0xFF00FF00u; }},
      {"upload", [&](RenderTarget& rt) { rt.Upload(*red); }},
      {"draw",
       [&](RenderTarget& rt) {
         QuadCmd q;
         q.local = {0, 0, 64, 64};
         q.uv = {0, 0, 64, 64};
         q.texture = red;
         DrawList list;
         list.Add(q);
         Rasterizer::Draw(rt, list);
       }},
  };
  for (const Color& clear : {Color::Clear(), Color::White(), Color(0, 0, 1, 0.5f)}) {
    for (const Write& w : writes) {
      for (int side : {16, 700}) {
        RenderTarget rt(side, side);
        EXPECT_TRUE(allAre(rt, 0u)) << w.name << " " << side;
        rt.Clear(clear);
        uint32_t word = 0;
        ASSERT_TRUE(rt.Untouched(word));
        EXPECT_TRUE(allAre(rt, word)) << w.name << " " << side;
        const uint64_t version = rt.Version();
        rt.Clear(clear);  // nothing wrote: the pixels stay, and the change is still counted
        EXPECT_TRUE(allAre(rt, word)) << w.name << " " << side;
        EXPECT_GT(rt.Version(), version);
        w.write(rt);
        EXPECT_FALSE(allAre(rt, word)) << w.name << " " << side;
        rt.Clear(clear);
        EXPECT_TRUE(allAre(rt, word)) << w.name << " " << side;
        rt.Resize(side / 2, side);
        EXPECT_TRUE(allAre(rt, 0u)) << w.name << " " << side;
      }
    }
  }
}

}  // namespace
}  // namespace tailor
