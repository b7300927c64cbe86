// The desktop link opener: a missing opener fails at once; one that fails later is logged when it
// is reaped, since the tap that started it did not wait.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/desktop/DesktopUrlLauncher.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;

// PATH pointing at a folder of our own for the test's length.
class OwnPath : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(TAILOR_TEST_OUTPUT_DIR) / ("url-launcher-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const char* p = std::getenv("PATH");
    saved_ = p ? p : "";
    ::setenv("PATH", dir_.c_str(), 1);
    Log::Clear();
  }
  void TearDown() override {
    ::setenv("PATH", saved_.c_str(), 1);
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::string saved_;
};

TEST_F(OwnPath, NoOpenerFailsAndIsLogged) {
  EXPECT_FALSE(DesktopUrlLauncher::Open("https://example.com/a"));
  EXPECT_TRUE(Log::Contains("Cannot start xdg-open to open https://example.com/a"));
}

TEST_F(OwnPath, AnOpenerThatFailsIsLoggedWithItsLinkWhenReaped) {
  {
    std::ofstream script(dir_ / "xdg-open");
    script << "#!/bin/sh\nexit 3\n";
  }
  fs::permissions(dir_ / "xdg-open", fs::perms::owner_all);
  ASSERT_TRUE(DesktopUrlLauncher::Open("https://example.com/first"));
  // Each later call reaps what has finished; the opener needs real time to run and exit.
  const std::string line = "xdg-open could not open https://example.com/first (exit status 3)";
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Log::Contains(line) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    DesktopUrlLauncher::Open("https://example.com/later");
  }
  EXPECT_TRUE(Log::Contains(line));
  EXPECT_EQ(Log::Count(line), 1);
}

}  // namespace
}  // namespace tailor
