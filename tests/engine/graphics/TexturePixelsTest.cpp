// A new texture reads as transparent black (RGB ones as opaque black), and a large one takes
// fresh pages: it costs no memory until its pixels are written.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "engine/graphics/Texture.h"

namespace tailor {
namespace {

// Resident pages among the whole pages of [p, p + bytes).
size_t ResidentPages(const void* p, size_t bytes) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = (reinterpret_cast<uintptr_t>(p) + page - 1) / page * page;
  const uintptr_t last = (reinterpret_cast<uintptr_t>(p) + bytes) / page * page;
  if (last <= first) return 0;
  std::vector<unsigned char> in((last - first) / page);
  if (mincore(reinterpret_cast<void*>(first), last - first, in.data()) != 0) return SIZE_MAX;
  size_t n = 0;
  for (unsigned char c : in) n += c & 1;
  return n;
}

TEST(TexturePixels, ANewPictureIsClearAndALargeOneCostsNothingUntilWritten) {
  const int w = 2048, h = 2048;  // 16 MB
  auto tex = Texture::Create(w, h);
  const size_t pages = tex->ByteSize() / static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // A few pages at the block's ends may be shared with the allocator's own data.
  EXPECT_LE(ResidentPages(tex->Data(), tex->ByteSize()), pages / 100) << "of " << pages;
  tex->SetPixel32(5, 7, {1, 2, 3, 4});
  EXPECT_EQ(tex->GetPixel32(5, 7), (Color32{1, 2, 3, 4}));
  for (int y : {0, 1, h / 2, h - 1})
    for (int x : {0, 3, w / 2, w - 1}) ASSERT_EQ(tex->GetPixel32(x, y), (Color32{0, 0, 0, 0})) << x << "," << y;
  // Copies, resizes and RGB pictures keep their rules.
  auto copy = tex->Clone();
  EXPECT_EQ(copy->GetPixel32(5, 7), (Color32{1, 2, 3, 4}));
  EXPECT_EQ(copy->GetPixel32(w - 1, h - 1), (Color32{0, 0, 0, 0}));
  tex->Resize(3000, 2100);
  EXPECT_EQ(tex->GetPixel32(5, 7), (Color32{0, 0, 0, 0}));
  EXPECT_EQ(tex->GetPixel32(2999, 2099), (Color32{0, 0, 0, 0}));
  auto rgb = Texture::Create(300, 200, TextureFormat::RGB24);
  EXPECT_EQ(rgb->GetPixel32(299, 199), (Color32{0, 0, 0, 255}));
  auto small = Texture::Create(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(small->GetPixel32(x, y), (Color32{0, 0, 0, 0}));
}

}  // namespace
}  // namespace tailor
