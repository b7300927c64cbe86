#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/AppPaths.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace tailor {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
  EXPECT_EQ(entries, 4);
}

// A count stored beyond an int's range (another build, a hand edit) reads as the nearest end of
// the range instead of wrapping round to some other number.
TEST_F(SettingsTest, NumbersBeyondTheRangeStopAtItsEnds) {
  const struct {
    const char* stored;
    int read;
  } cases[] = {
      {"99999999999", INT_MAX},          {"-99999999999", INT_MIN}, {"18446744073709551615", INT_MAX},
      {"100000000000000000000000", INT_MAX}, {"2147483647", INT_MAX},  {"-2147483648", INT_MIN},
      {"41", 41},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    AppPaths::EnsureDir(AppPaths::ConfigDir());
    std::ofstream(Settings::FilePath(), std::ios::binary) << "{\"session\": " << c.stored << "}";
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("session"), c.read);
    // A start counts on from there, and never past the end.
    EXPECT_EQ(Settings::Increment("session"), c.read == INT_MAX ? INT_MAX : c.read + 1);
  }
}

// Copies of the app started at once all count their starts: each count is read and written
// back under a lock, on what the file holds then.
TEST_F(SettingsTest, CopiesCountingAtOnceLoseNoCount) {
  constexpr int kCopies = 8, kCounts = 30;
  Settings::SetString("name", "kept");
  std::vector<pid_t> children;
  for (int i = 0; i < kCopies; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      Settings::Reload();
      for (int n = 0; n < kCounts; ++n) {
        Settings::Increment("session");
        Settings::Increment("numberSession");
      }
      ::_exit(0);
    }
    ASSERT_GT(pid, 0);
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  Settings::Reload();
  EXPECT_EQ(Settings::GetInt("session"), kCopies * kCounts);
  EXPECT_EQ(Settings::GetInt("numberSession"), kCopies * kCounts);
  EXPECT_EQ(Settings::GetString("name"), "kept");
}

}  // namespace
}  // namespace tailor
