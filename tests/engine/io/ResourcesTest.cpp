/*
 * Loads text, sprites and whole sprite folders through Resources, naming files by a path without
 * extension relative to one root folder. The fixture builds a small tree on disk for its tests and
 * points Resources at it. That root is shared by the whole process, so it is set before a test
 * body runs and cleared afterwards. The ordering test needs no files and calls NaturalLess
 * directly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Log.h"
#include "engine/io/ImageCodec.h"
#include "engine/io/Resources.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and a random number keep folders apart when several test programs run at
    // once.
    base = fs::temp_directory_path() / ("tailor-res-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    root = base / "Resources";
    // Sits one level above the root, so a path that climbed out would find a real file.
    Write(base / "secret.json", "{\"secret\": true}");
    Write(root / "Loader.json", "{\"CountMaskShirt\": 2}");
    Write(root / "Notes/readme.txt", "plain");
    // Written out of order on purpose, so creation order cannot pass for natural order.
    for (int i : {10, 2, 0, 1}) Png(root / "Textures/Jeans" / ("tex" + std::to_string(i) + ".png"), i);
    Write(root / "Textures/Jeans/info.txt", "not a sprite");
    Write(root / "Textures/Jeans/broken.png", "not a png either");
    Png(root / "Textures/Jeans/Sub/tex99.png", 99);
    Png(root / "Stickers/Belts/temp_0.png", 7);
    Resources::SetRoot(root.string());
  }
  void TearDown() override {
    // The root is cleared before the folder it names is deleted.
    Resources::SetRoot("");
    fs::remove_all(base);
  }
  static void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    // The stream is a temporary, so the file is flushed and closed when this statement ends.
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // A 1 x 1 image whose red channel carries `tag`, so tests can tell files apart.
  static void Png(const fs::path& p, int tag) {
    Texture t(1, 1);
    t.SetPixel32(0, 0, {static_cast<uint8_t>(tag), 0, 0, 255});
    auto bytes = ImageCodec::EncodePng(t);
    Write(p, std::string(bytes.begin(), bytes.end()));
  }
  fs::path base, root;
};

TEST_F(ResourcesTest, TextAssetsByPathWithoutExtension) {
  EXPECT_EQ(Resources::LoadText("Loader").value_or(""), "{\"CountMaskShirt\": 2}");
  EXPECT_EQ(Resources::LoadText("Notes/readme").value_or(""), "plain");
  EXPECT_EQ(Resources::LoadText("Notes//readme").value_or(""), "plain");
  // "Notes" is a folder, and tex0 exists but as an image, so neither counts as text.
  for (const char* missing : {"loader.json", "Nothing", "Notes", "", "Textures/Jeans/tex0"})
    EXPECT_FALSE(Resources::LoadText(missing)) << missing;
}

TEST_F(ResourcesTest, PathsNeverLeaveTheFolder) {
  // Without this check a missing file would make the refusals below pass for the wrong reason.
  ASSERT_TRUE(fs::exists(base / "secret.json"));
  for (const std::string& p : std::vector<std::string>{"../secret", "Notes/../../secret", "./../secret",
                                                      (base / "secret").string(), "..\\secret"})
    EXPECT_FALSE(Resources::LoadText(p)) << p;
  EXPECT_TRUE(Resources::LoadAllSprites("..").empty());
}

TEST_F(ResourcesTest, SpritesByPathAndWholeFolders) {
  SpritePtr belt = Resources::LoadSprite("Stickers/Belts/temp_0");
  ASSERT_TRUE(belt);
  EXPECT_EQ(belt->name, "temp_0");
  EXPECT_EQ(belt->texture->GetPixel32(0, 0).r, 7);
  EXPECT_FALSE(Resources::LoadSprite("Stickers/Belts/temp_1"));

  // Emptied first so that the broken.png line found below must come from this load.
  Log::Clear();
  auto all = Resources::LoadAllSprites("Textures/Jeans");
  std::vector<std::string> names;
  std::vector<int> tags;
  for (const auto& s : all) {
    names.push_back(s->name);
    tags.push_back(s->texture->GetPixel32(0, 0).r);
  }
  // Images directly inside only, damaged ones skipped (and logged), in natural order.
  EXPECT_EQ(names, (std::vector<std::string>{"tex0", "tex1", "tex2", "tex10"}));
  // The red values show that each name came with its own picture, not just that the names were
  // sorted.
  EXPECT_EQ(tags, (std::vector<int>{0, 1, 2, 10}));
  EXPECT_TRUE(Log::Contains("broken.png"));
  EXPECT_TRUE(Resources::LoadAllSprites("Textures/None").empty());
  // Each of them also loads by folder and name, as the catalogue does.
  for (const auto& n : names) EXPECT_TRUE(Resources::LoadSprite("Textures/Jeans/" + n)) << n;
}

TEST(ResourcesOrder, NaturalOrderComparesNumbersByValue) {
  // Digit runs compare as numbers, so 2 sorts before 10. When the values are equal, as in "tex01"
  // and "tex1", the one with the leading zero comes first. A prefix precedes the longer name, and
  // capitals precede small letters.
  struct Case { const char* a; const char* b; bool less; };
  const Case cases[] = {{"tex2", "tex10", true},  {"tex10", "tex2", false}, {"tex1", "tex1", false},
                        {"a", "b", true},         {"tex", "tex0", true},    {"tex9.png", "tex10.png", true},
                        {"a2b3", "a2b10", true},  {"tex01", "tex1", true},  {"tex1", "tex01", false},
                        {"B", "a", true}};
  for (const Case& c : cases) EXPECT_EQ(Resources::NaturalLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

}  // namespace
}  // namespace tailor
