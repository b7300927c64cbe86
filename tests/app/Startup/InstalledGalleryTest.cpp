// The gallery the app installs with its platform backends: albums as folders under the folder the
// command line chose, read at each save.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/AppPaths.h"
#include "engine/core/Log.h"
#include "engine/platform/Gallery.h"
#include "engine/platform/UrlOpener.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
// Every file under a folder, by path relative to it, with its bytes.
using Tree = std::map<std::string, std::string>;

Bytes Picture(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}
std::string AsText(const Bytes& b) { return {b.begin(), b.end()}; }

Tree ReadTree(const fs::path& root) {
  Tree t;
  std::error_code ec;
  if (!fs::exists(root, ec)) return t;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    if (e.is_directory()) {
      t[rel + "/"] = "";
      continue;
    }
    std::ifstream in(e.path(), std::ios::binary);
    t[rel] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return t;
}

std::string LogText() {
  std::string s;
  for (const auto& l : Log::Lines()) s += l.text + "\n";
  return s;
}

// A scratch folder of the test's own; the gallery under test is the one the test program installed
// as the app does before each test.
class DesktopGalleryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "installed-gallery-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    Log::Clear();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

// The gallery the app installs asks for its folder at each save, so the folders the command line
// sets after install are the ones used; only the data folder's own gallery is made when missing.
TEST_F(DesktopGalleryTest, TheInstalledGalleryUsesTheFoldersChosenAfterInstall) {
  struct RestorePaths {
    ~RestorePaths() {
      AppPaths::SetDataDir("");
      AppPaths::SetGalleryDir("");
    }
  } restore;
  const Bytes png = Picture(10, 1);
  AppPaths::SetDataDir((dir_ / "data").string());
  EXPECT_EQ(Gallery::Instance().SaveImageToGallery(png, "My Download Textures", "texture5.png"),
            GalleryPermission::Granted)
      << LogText();
  EXPECT_EQ(ReadTree(dir_ / "data"), (Tree{{"gallery/", ""},
                                           {"gallery/My Download Textures/", ""},
                                           {"gallery/My Download Textures/texture5.png", AsText(png)}}));
  UrlOpener::Reset();
  ASSERT_TRUE(Gallery::Instance().CanOpenSettings());
  Gallery::Instance().OpenSettings();
  EXPECT_EQ(UrlOpener::LastOpened(), "file://" + dir_.string() + "/data/gallery/My%20Download%20Textures");

  AppPaths::SetGalleryDir((dir_ / "chosen").string());
  EXPECT_EQ(Gallery::Instance().SaveImageToGallery(png, "My Download Textures", "texture5.png"),
            GalleryPermission::Denied);
  EXPECT_FALSE(fs::exists(dir_ / "chosen"));
}

}  // namespace
}  // namespace tailor
