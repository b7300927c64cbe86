// The bounded cache of decoded pictures: least recently used out first, within its budget, and
// a picture that failed read and named once.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/graphics/PictureCache.h"

namespace tailor {
namespace {

TexturePtr Picture(int side) { return Texture::Create(side, side); }

TEST(PictureCache, KeepsWithinItsBudgetDroppingTheLeastRecentlyUsedFirst) {
  const size_t one = PictureCache::BytesOf(*Picture(16));
  PictureCache cache(3 * one);
  int loads = 0;
  auto get = [&](const std::string& key) { return cache.Get(key, [&] { ++loads; return Picture(16); }); };
  const TexturePtr a = get("a");
  get("b");
  get("c");
  EXPECT_EQ(loads, 3);
  EXPECT_EQ(get("a"), a);  // kept, and now the most recent
  EXPECT_EQ(loads, 3);
  get("d");  // over the budget: "b" is the least recently used
  EXPECT_EQ(cache.bytes(), 3 * one);
  EXPECT_FALSE(cache.Holds("b"));
  for (const char* k : {"a", "c", "d"}) EXPECT_TRUE(cache.Holds(k)) << k;
  get("b");  // read again
  EXPECT_EQ(loads, 5);
  EXPECT_FALSE(cache.Holds("c"));
  // One picture larger than the whole budget is still handed out, and alone kept.
  const TexturePtr big = cache.Get("big", [] { return Picture(64); });
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(cache.pictures(), 1u);
  EXPECT_TRUE(cache.Holds("big"));
}

TEST(PictureCache, APictureThatFailsIsReadAndNamedOnce) {
  Log::Clear();
  PictureCache cache(1 << 20);
  int tries = 0;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(cache.Get("broken.png", [&] { ++tries; return TexturePtr(); }), nullptr);
  EXPECT_EQ(tries, 1);
  EXPECT_TRUE(cache.Failed("broken.png"));
  EXPECT_EQ(Log::Count("Picture \"broken.png\" did not load"), 1u);
  EXPECT_EQ(cache.bytes(), 0u);
  // A copy starts empty with the same budget.
  PictureCache copy = cache;
  EXPECT_FALSE(copy.Failed("broken.png"));
  EXPECT_EQ(copy.budget(), cache.budget());
}

}  // namespace
}  // namespace tailor
