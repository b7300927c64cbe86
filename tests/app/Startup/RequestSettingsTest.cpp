// The configuration's request deadlines and bundle cap reach the web requests, within bounds.
#include <gtest/gtest.h>

#include <filesystem>

#include "Scripts/Startup/AppSetup.h"
#include "engine/core/AppPaths.h"
#include "engine/core/Config.h"
#include "engine/io/WebRequest.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;

// Values out of range are moved to the nearest bound: a text deadline of 0 becomes 1 second, 1e9
// for bundles becomes 3600, and -5 MB becomes 1 MB. Text that is not a number leaves the default,
// as does a setting that is not given.
TEST(RequestSettings, DeadlinesAndTheBundleCapComeFromTheConfiguration) {
  struct Case {
    const char* name;
    std::vector<std::string> sets;
    long text, texture, bundle;
    // The setting is in megabytes but the option in bytes: 10 becomes 10u << 20, or 10,485,760.
    size_t bundleBytes;
  };
  const Case cases[] = {
      {"defaults", {}, 30, 60, 600, 64u << 20},
      {"each set", {"net.deadline.text=3", "net.deadline.texture=7", "net.deadline.bundle=120", "content.maxBundleMB=10"},
       3, 7, 120, 10u << 20},
      {"out of bounds", {"net.deadline.text=0", "net.deadline.bundle=1e9", "content.maxBundleMB=-5"}, 1, 60, 3600, 1u << 20},
      {"not numbers", {"net.deadline.text=soon", "content.maxBundleMB=lots"}, 30, 60, 600, 64u << 20},
  };
  const WebRequestOptions saved = WebRequest::Options();
  // The process id keeps test programs that run at the same time out of each other's folder.
  const fs::path dir = fs::path(TAILOR_TEST_OUTPUT_DIR) / ("request-settings-" + std::to_string(::getpid()));
  AppPaths::SetDataDir(dir.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both stores are shared by the process. Without the reset, the texture deadline of 7 from
    // "each set" would still be there in "out of bounds", which expects the default of 60.
    Config::Reset();
    WebRequest::SetOptions(WebRequestOptions{});
    HostOptions o;
    o.extraList.push_back({"offline", ""});
    for (const std::string& s : c.sets) o.extraList.push_back({"set", s});
    ASSERT_TRUE(ConfigureApp(o));
    const WebRequestOptions got = WebRequest::Options();
    EXPECT_EQ(got.textDeadlineSeconds, c.text);
    EXPECT_EQ(got.textureDeadlineSeconds, c.texture);
    EXPECT_EQ(got.bundleDeadlineSeconds, c.bundle);
    EXPECT_EQ(got.maxBundleBytes, c.bundleBytes);
  }
  ShutdownApp();
  Config::Reset();
  AppPaths::SetDataDir("");
  // Gives later tests the options that were in force before this one.
  WebRequest::SetOptions(saved);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tailor
