// Pictures decoded ahead on worker threads are handed over once, whole and unchanged.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>
#include <filesystem>

#include "engine/io/ImageCodec.h"
#include "engine/io/ImagePrefetch.h"
#include "engine/io/Resources.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;

TexturePtr Pattern(int w, int h) {
  auto t = Texture::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->SetPixel32(x, y, {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5), static_cast<uint8_t>(x ^ y), 255});
  return t;
}

TEST(ImagePrefetch, HandsOverEachDecodeOnceAndReportsFailures) {
  ImagePrefetch::Clear();
  auto src = Pattern(33, 17);
  const auto png = ImageCodec::EncodePng(*src);
  for (int i = 0; i < 8; ++i) ImagePrefetch::Start("p" + std::to_string(i), [png] { return png; });
  ImagePrefetch::Start("bad", [] { return std::vector<uint8_t>{'n', 'o', 'p', 'e'}; });
  for (int i = 0; i < 8; ++i) {
    auto r = ImagePrefetch::Take("p" + std::to_string(i));
    ASSERT_TRUE(r && *r);
    ASSERT_EQ(r->texture->Width(), 33);
    EXPECT_EQ(r->texture->GetPixel32(32, 0).r, src->GetPixel32(32, 0).r);
    EXPECT_EQ(r->texture->GetPixel32(5, 16).g, src->GetPixel32(5, 16).g);  // rows keep their order
  }
  EXPECT_FALSE(ImagePrefetch::Take("p0"));  // handed over once
  auto bad = ImagePrefetch::Take("bad");
  ASSERT_TRUE(bad);
  EXPECT_FALSE(*bad);
  EXPECT_FALSE(bad->error.empty());
  EXPECT_FALSE(ImagePrefetch::Take("never started"));
}

// Decoded pictures not taken are held only up to a few MB: the workers stop there, and a
// picture asked for out of order is decoded on the spot rather than waited for forever.
TEST(ImagePrefetch, DecodesAheadOnlyAFewMegabytesAndStillHandsOverOutOfOrder) {
  ImagePrefetch::Clear();
  constexpr int kCount = 24;  // 1 MB decoded each
  std::vector<std::vector<uint8_t>> pngs;
  for (int i = 0; i < kCount; ++i) {
    auto t = Texture::Create(512, 512);
    t->SetPixel32(0, 0, {static_cast<uint8_t>(i), 1, 2, 255});
    pngs.push_back(ImageCodec::EncodePng(*t));
  }
  auto reads = std::make_shared<std::atomic<int>>(0);
  for (int i = 0; i < kCount; ++i)
    ImagePrefetch::Start("big" + std::to_string(i), [reads, png = pngs[i]] {
      ++*reads;
      return png;
    });
  for (int i = kCount; i-- > 0;) {
    auto r = ImagePrefetch::Take("big" + std::to_string(i));
    ASSERT_TRUE(r && *r) << i;
    EXPECT_EQ(r->texture->GetPixel32(0, 0).r, i);
    // Nothing but the last is taken yet: a few held, a few being decoded, the one asked for.
    if (i == kCount - 1) {
      EXPECT_LE(reads->load(), 12);
    }
  }
  EXPECT_EQ(reads->load(), kCount);
}

TEST(ImagePrefetch, ABuiltInPictureLoadsTheSameWithOrWithoutIt) {
  const fs::path dir = fs::path(TAILOR_TEST_OUTPUT_DIR) / ("prefetch-" + std::to_string(::getpid()));
  fs::create_directories(dir / "Pics");
  ASSERT_TRUE(ImageCodec::WritePngFile(*Pattern(20, 9), (dir / "Pics/a.png").string()));
  Resources::SetRoot(dir.string());
  auto direct = Resources::LoadTexture("Pics/a");
  Resources::PrefetchTexture("Pics/a");
  EXPECT_TRUE(ImagePrefetch::Pending("res:" + (dir / "Pics/a.png").string()));
  auto ahead = Resources::LoadTexture("Pics/a");
  // A reduced picture is prefetched under its own reduction: another one is decoded on the spot.
  const ImageReduction half{{0, 0, 20, 8}, 10, 4}, other{{0, 0, 20, 8}, 5, 2};
  DecodeResult reducedDirect = Resources::LoadTextureReduced("Pics/a", half);
  Resources::PrefetchTextureReduced("Pics/a", half);
  DecodeResult reducedOther = Resources::LoadTextureReduced("Pics/a", other);
  DecodeResult reducedAhead = Resources::LoadTextureReduced("Pics/a", half);
  Resources::SetRoot("");
  fs::remove_all(dir);
  ASSERT_TRUE(direct && ahead);
  EXPECT_EQ(ahead->name, "a");
  ASSERT_EQ(direct->ByteSize(), ahead->ByteSize());
  EXPECT_EQ(std::memcmp(direct->Data(), ahead->Data(), direct->ByteSize()), 0);
  ASSERT_TRUE(reducedDirect && reducedAhead && reducedOther);
  EXPECT_EQ(reducedOther.texture->Width(), 5);
  ASSERT_EQ(reducedAhead.texture->Width(), 10);
  ASSERT_EQ(reducedDirect.texture->ByteSize(), reducedAhead.texture->ByteSize());
  EXPECT_EQ(std::memcmp(reducedDirect.texture->Data(), reducedAhead.texture->Data(), reducedDirect.texture->ByteSize()), 0);
}

}  // namespace
}  // namespace tailor
