/*
 * Checks that the settings store keeps values and their types across reloads, recovers from a
 * damaged file and does not write through links planted beside its file. The fixture points the
 * data directory at a folder of its own; the tests write through Settings and then call Reload, so
 * that later reads come from disk and not from memory. The data directory and the loaded values
 * are shared by the whole process, so both are put back after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/AppPaths.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace tailor {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folder. The
    // removal below clears what an earlier process with the same id may have left.
    dir = std::filesystem::temp_directory_path() / ("tailor-settings-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    AppPaths::SetDataDir(dir.string());
    Settings::Reload();
    Log::Clear();
  }
  void TearDown() override {
    AppPaths::SetDataDir("");
    Settings::Reload();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
};

TEST_F(SettingsTest, ValuesSurviveAReloadAndKeepTheirType) {
  EXPECT_FALSE(Settings::HasKey("session"));
  EXPECT_EQ(Settings::GetInt("session", 7), 7);
  Settings::SetInt("session", 3);
  Settings::SetString("name", "Привет");
  Settings::Reload();
  EXPECT_EQ(Settings::GetInt("session"), 3);
  EXPECT_EQ(Settings::GetString("name"), "Привет");
  EXPECT_EQ(Settings::GetInt("name", -1), -1);  // a text key is no integer
  EXPECT_FALSE(std::filesystem::exists(Settings::FilePath() + ".tmp"));
  Settings::DeleteKey("session");
  Settings::Reload();
  EXPECT_FALSE(Settings::HasKey("session"));
}

TEST_F(SettingsTest, DamagedFileIsLoggedAndReadAsEmpty) {
  for (const char* junk : {"{\"session\": 2", "[1,2,3]", "\x01\x02garbage", ""}) {
    AppPaths::EnsureDir(AppPaths::ConfigDir());
    std::ofstream(Settings::FilePath(), std::ios::binary) << junk;
    Settings::Reload();
    // The log is emptied after Reload, yet the "damaged" line is expected further down: the file
    // is read on the first access after a reload, here HasKey, and not by Reload itself.
    Log::Clear();
    EXPECT_FALSE(Settings::HasKey("session")) << junk;
    EXPECT_TRUE(Log::Contains("damaged")) << junk;
    Settings::SetInt("session", 1);  // and it can be written again
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("session"), 1) << junk;
  }
}

TEST_F(SettingsTest, NothingPlantedBesideTheFileIsWrittenThrough) {
  namespace fs = std::filesystem;
  AppPaths::EnsureDir(AppPaths::ConfigDir());
  const fs::path victim = dir / "victim.txt";
  std::ofstream(victim) << "untouched";
  // Links at the names a writer might pick for its temporary file.
  for (const char* name : {"settings.json.tmp", "settings.json.new", "settings.json~"})
    fs::create_symlink(victim, fs::path(AppPaths::ConfigDir()) / name);
  Settings::SetInt("session", 5);
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "untouched");
  EXPECT_FALSE(fs::is_symlink(Settings::FilePath()));
  Settings::Reload();
  EXPECT_EQ(Settings::GetInt("session"), 5);
  // Only the settings file and the planted links are left.
  int entries = 0;
  for (const auto& e : fs::directory_iterator(AppPaths::ConfigDir())) {
    ++entries;
    EXPECT_TRUE(e.path() == Settings::FilePath() || fs::is_symlink(e.path())) << e.path();
  }
  // Three planted links plus the settings file; a temporary file left behind would make it five.
  EXPECT_EQ(entries, 4);
}

}  // namespace
}  // namespace tailor
