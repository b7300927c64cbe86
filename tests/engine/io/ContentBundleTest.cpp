/*
 * Builds small zip archives in memory and checks that ContentBundle reads them, refuses unsound or
 * oversized ones, and keeps answering once opened. GoodZip is the common fixture: tests load it
 * whole, damage copies of it, or write it to disk. A failed load gives a result that tests false,
 * so each test asserts on the bundle before using it. The last test works on real files in a
 * directory of its own, which it removes at the end.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/ContentBundle.h"
#include "engine/io/ImageCodec.h"
#include "support/ZipFixtures.h"

namespace tailor {
namespace {

using ziptest::Entry;
using ziptest::MakeZip;

const char* kLoader = "assets/resources/Loader.json";
// The marker is text that ziptest::CorruptStoredContent can search for in the raw archive, which
// works only while this entry is stored uncompressed.
const std::string kLoaderText = R"({"CountMaskShirt": 3, "marker": "LOADER-CONTENT-MARKER"})";

// Only pixel (1, 0) is set, off the diagonal, so a decode that swapped rows or axes would not find
// the colour there.
std::string PngBytes() {
  Texture t(2, 2);
  t.SetPixel32(1, 0, {10, 20, 30, 255});
  auto png = ImageCodec::EncodePng(t);
  return std::string(png.begin(), png.end());
}

// Mixes the kinds of entry a reader meets: stored (the `true`), deflated by default, an empty
// folder entry, and a text long enough to be worth compressing.
std::vector<uint8_t> GoodZip() {
  return MakeZip({{kLoader, kLoaderText, true},
                  {"assets/resources/textures/Jeans/tex0.png", PngBytes()},
                  {"assets/resources/stickers/", ""},
                  {"assets/resources/notes.txt", std::string(10000, 'n')}});
}

// The expected names also show that the listing is sorted and keeps the archive's spelling:
// notes.txt is added last but comes second.
TEST(ContentBundle, FindsAssetsByName) {
  std::string error;
  auto b = ContentBundle::LoadFromMemory(GoodZip(), &error);
  ASSERT_TRUE(b) << error;
  EXPECT_EQ(b->LoadText(kLoader).value_or(""), kLoaderText);
  // Bundles are often built with lower-cased names.
  EXPECT_EQ(b->LoadText("ASSETS/resources/loader.JSON").value_or(""), kLoaderText);
  EXPECT_EQ(b->LoadBytes("assets/resources/notes.txt").value_or(std::vector<uint8_t>{}).size(), 10000u);
  TexturePtr tex = b->LoadTexture("assets/resources/textures/Jeans/tex0.png");
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->Width(), 2);
  EXPECT_EQ(tex->GetPixel32(1, 0), (Color32{10, 20, 30, 255}));
  SpritePtr sprite = b->LoadSprite("assets/resources/textures/Jeans/tex0.png");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->texture->Height(), 2);
  // Folders are not assets.
  EXPECT_EQ(b->AssetNames(), (std::vector<std::string>{"assets/resources/Loader.json", "assets/resources/notes.txt",
                                                       "assets/resources/textures/Jeans/tex0.png"}));
}

TEST(ContentBundle, MissingOrUndecodableAssetsGiveNothing) {
  auto b = ContentBundle::LoadFromMemory(GoodZip());
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->Contains("assets/resources/none.json"));
  EXPECT_FALSE(b->LoadText("assets/resources/none.json"));
  EXPECT_FALSE(b->LoadTexture("assets/resources/none.png"));
  EXPECT_FALSE(b->LoadText("assets/resources/stickers/"));
  Log::Clear();
  EXPECT_FALSE(b->LoadTexture(kLoader));  // text, not an image
  EXPECT_TRUE(Log::Contains("is not an image"));
}

struct BadCase {
  const char* name;
  std::vector<uint8_t> bytes;
};

// Each case must fail in both Verify and LoadFromMemory with a message. The two sound archives are
// verified at the end, so a checker that refused everything would not pass.
TEST(ContentBundle, RefusesArchivesThatAreNotSound) {
  std::vector<uint8_t> good = GoodZip();
  std::vector<uint8_t> deflated = MakeZip({{"a.txt", std::string(5000, 'q') + "tail"}});
  std::vector<uint8_t> deflatedBroken = deflated;
  deflatedBroken[60] ^= 0xFF;  // inside the compressed stream (after the 30-byte header and name)
  const BadCase cases[] = {
      {"empty", {}},
      {"garbage", std::vector<uint8_t>(2000, 0x5A)},
      {"first half", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
      {"last byte cut", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"stored entry CRC", ziptest::CorruptStoredContent(good, "LOADER-CONTENT-MARKER")},
      {"deflate stream", deflatedBroken},
  };
  for (const BadCase& c : cases) {
    std::string error;
    EXPECT_FALSE(ContentBundle::Verify(c.bytes, &error)) << c.name;
    EXPECT_FALSE(ContentBundle::LoadFromMemory(c.bytes, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  EXPECT_TRUE(ContentBundle::Verify(good));
  EXPECT_TRUE(ContentBundle::Verify(deflated));
}

TEST(ContentBundle, RefusesEntriesOverTheLimits) {
  // 8 MB of zeros compresses to a few kilobytes: the unpacked size is what counts.
  auto bomb = MakeZip({{"zeros.bin", std::string(8u << 20, '\0')}});
  BundleLimits small;
  small.maxEntryBytes = 1u << 20;
  std::string error;
  EXPECT_FALSE(ContentBundle::LoadFromMemory(bomb, &error, small));
  EXPECT_NE(error.find("too large"), std::string::npos) << error;

  auto many = MakeZip({{"a", std::string(600, 'a')}, {"b", std::string(600, 'b')}});
  // Two entries of 600 bytes make 1200: a total of 1000 refuses them although each fits alone, and
  // a total of exactly 1200 passes, so the limit is inclusive.
  BundleLimits total;
  total.maxTotalBytes = 1000;
  EXPECT_FALSE(ContentBundle::LoadFromMemory(many, nullptr, total));
  total.maxTotalBytes = 1200;
  EXPECT_TRUE(ContentBundle::LoadFromMemory(many, nullptr, total));
}

TEST(ContentBundle, UnloadKeepsAssetsAlreadyTaken) {
  auto b = ContentBundle::LoadFromMemory(GoodZip());
  ASSERT_TRUE(b);
  // Taken before Unload and read again after it, so the texture has to outlive the bundle's
  // content.
  TexturePtr tex = b->LoadTexture("assets/resources/textures/Jeans/tex0.png");
  b->Unload();
  EXPECT_FALSE(b->Loaded());
  EXPECT_FALSE(b->LoadText(kLoader));
  EXPECT_TRUE(b->AssetNames().empty());
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->GetPixel32(1, 0), (Color32{10, 20, 30, 255}));
}

}  // namespace
}  // namespace tailor

#include <filesystem>
#include <fstream>

namespace tailor {
namespace {

// A bundle read from its file keeps answering from the content it was opened with when the
// cache renames, replaces or removes that file meanwhile.
TEST(ContentBundle, ABundleReadFromItsFileOutlivesTheFilesName) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's directory.
  const fs::path dir = fs::path(TAILOR_TEST_OUTPUT_DIR) / ("bundle-file-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto write = [](const fs::path& p, const std::vector<uint8_t>& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // bundle is opened from it.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  };
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> then;
  };
  const Case cases[] = {
      {"renamed", [&](const fs::path& p) { fs::rename(p, dir / "moved"); }},
      {"removed", [&](const fs::path& p) { fs::remove(p); }},
      {"replaced by another bundle", [&](const fs::path& p) {
         // The new bundle is written beside the old one and renamed over it. Writing straight to
         // `p` would truncate the very file the open bundle came from, which is a different case
         // from losing the name.
         write(dir / "other", MakeZip({{kLoader, "OTHER", true}}));
         fs::rename(dir / "other", p);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = dir / "b.bundle";
    write(p, GoodZip());
    std::string error;
    auto b = ContentBundle::LoadFromFile(p.string(), &error);
    ASSERT_TRUE(b) << error;
    EXPECT_TRUE(b->RawBytes().empty());
    c.then(p);
    EXPECT_EQ(b->LoadText(kLoader).value_or(""), kLoaderText);
    EXPECT_TRUE(b->LoadTexture("assets/resources/textures/Jeans/tex0.png"));
  }
  // A damaged file is refused like damaged bytes.
  auto damaged = GoodZip();
  // A zip's directory lies at its end, so the cut takes it away.
  damaged.resize(damaged.size() / 2);
  write(dir / "half", damaged);
  std::string error;
  EXPECT_FALSE(ContentBundle::LoadFromFile((dir / "half").string(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(ContentBundle::LoadFromFile((dir / "none").string(), &error));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tailor
