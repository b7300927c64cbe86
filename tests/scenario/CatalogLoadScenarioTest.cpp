// The real app loading its catalogue headless: from the built-in content, and from the bundle of
// the sample server it runs in-process when no server is configured.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <thread>

#include <sys/wait.h>

#include "support/RunApp.h"

namespace tailor::test {
namespace {

const char* kShirts = "Canvas/MainWindow/Catalog Shirts/Viewport/Content";

// Runs until the main window is shown, then dumps the scene.
nlohmann::json LoadAndDump(const std::string& dir, std::vector<std::string> extra) {
  const std::string script = dir + "/load.json";
  std::ofstream(script) << R"([{"waitActive": "Canvas/MainWindow", "timeout": 60}, {"waitFrames": 10}])";
  std::vector<std::string> args = {"--headless", "--script", script, "--data-dir", dir, "--dump-scene", dir + "/s.json"};
  args.insert(args.end(), extra.begin(), extra.end());
  AppRun r = RunTailor(args);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return ReadJsonFile(dir + "/s.json");
}

// Where the list keeps its cells of their own (the native cells) in its order, counted as places
// among the grid's children after its two hidden templates.
std::vector<int> NativePositions(const nlohmann::json& grid) {
  std::vector<int> at;
  if (const auto* list = ComponentInDump(grid, "RecyclingGrid"))
    for (const auto& p : (*list)["fixedPositions"]) at.push_back(std::stoi(p.get<std::string>()) + 2);
  return at;
}

TEST(CatalogLoad, BuiltInCatalogueHasItsCellsNativeSlotsAndAdBadgesOnBothLayouts) {
  struct Case {
    const char* device;
    std::vector<int> native;
  };
  // 16 shirt designs: the phone places native cells at 3, 9 and 15; the tablet at 8 and 16.
  const Case cases[] = {{"phone", {3, 9, 15}}, {"tablet", {8, 16}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    const std::string dir = FreshDir(std::string("catalog-") + c.device);
    auto dump = LoadAndDump(dir, {"--offline", "--device", c.device});
    const auto* grid = FindInDump(dump, kShirts);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(NativePositions(*grid), c.native);
    const auto* list = ComponentInDump(*grid, "RecyclingGrid");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ((*list)["count"].get<int>(), 16);
    int shown = 0, locked = 0;
    for (const auto& cell : (*grid)["children"]) {
      const auto* co = ComponentInDump(cell, "CaseObj");
      if (!co || !cell["active"].get<bool>()) continue;
      ++shown;
      const bool ad = (*co)["isAds"].get<bool>();
      locked += ad;
      const auto& badges = cell["children"][1]["children"];
      EXPECT_EQ(badges[0]["active"].get<bool>(), !ad) << cell["name"];
      EXPECT_EQ(badges[1]["active"].get<bool>(), ad) << cell["name"];
    }
    EXPECT_GT(shown, 0);
    EXPECT_GT(locked, 0);
    const auto* loading = FindInDump(dump, "Canvas/LoadingWindow");
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE((*loading)["active"].get<bool>());
  }
}

TEST(CatalogLoad, UnreachableServersLeaveTheBuiltInCatalogueWhole) {
  const std::string dir = FreshDir("catalog-unreachable");
  // Port 1 on the loopback refuses at once: every request of the start fails.
  auto dump = LoadAndDump(dir, {"--resources-url", "http://127.0.0.1:1", "--api-url", "http://127.0.0.1:1",
                                "--tutorial-url", "https://127.0.0.1:1", "--log", dir + "/log.txt"});
  const auto* grid = FindInDump(dump, kShirts);
  ASSERT_NE(grid, nullptr);
  // Every design and native place of the built-in catalogue (the list keeps cells near its view).
  const auto* list = ComponentInDump(*grid, "RecyclingGrid");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ((*list)["count"].get<int>(), 16);
  EXPECT_EQ(NativePositions(*grid).size(), 3u);
  const auto* banner = FindInDump(dump, "Canvas/MainWindow/Catalog Shirts/HouseAd");
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE((*banner)["active"].get<bool>());  // no house ad without its server
  std::ifstream log(dir + "/log.txt");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Error: Failed load ads texture"), std::string::npos);
}

TEST(CatalogLoad, WithNoServerConfiguredTheBuiltInServerDeliversTheBundle) {
  const std::string dir = FreshDir("catalog-server");
  // A port of this test's own, so that tests running beside it cannot take it.
  const std::string port = "content.serverPort=" + std::to_string(20000 + ::getpid() % 20000);
  auto dump = LoadAndDump(dir, {"--content", "server", "--set", port, "--log", dir + "/log.txt"});
  std::ifstream log(dir + "/log.txt");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Built-in content server at http://127.0.0.1:"), std::string::npos);
  EXPECT_NE(text.find("catalog_v1.zip 200"), std::string::npos);
  // The bundle's catalogue has one texture group more than the built-in one.
  const auto* tabs = FindInDump(dump, "Canvas/EditorWindow/ContentPanels/Tool Textures/Texture Groups Scroll/Texture Groups");
  ASSERT_NE(tabs, nullptr);
  int stripes = 0;
  for (const auto& tab : (*tabs)["children"]) stripes += tab["name"] == "Tab Stripes";
  EXPECT_EQ(stripes, 1);
  // A second start is answered by the bundle cache: the bundle is not asked for again.
  LoadAndDump(dir, {"--content", "server", "--set", port, "--log", dir + "/log2.txt"});
  std::ifstream log2(dir + "/log2.txt");
  const std::string text2((std::istreambuf_iterator<char>(log2)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text2.find("catalog_v1.zip"), std::string::npos);
}

TEST(CatalogLoad, FromTheSecondStartTheDownloadedCatalogueWaitsAndShowsAnInterstitial) {
  const std::string dir = FreshDir("catalog-interstitial");
  const std::string port = "content.serverPort=" + std::to_string(20000 + (::getpid() + 7) % 20000);
  auto logOf = [&](const std::string& name) {
    std::ifstream in(dir + "/" + name);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  LoadAndDump(dir, {"--content", "server", "--set", port, "--log", dir + "/first.txt"});
  EXPECT_EQ(logOf("first.txt").find("Showing interstitial ad."), std::string::npos);

  // The second start: the overlay comes up over the loading window, and the catalogue follows.
  const std::string script = dir + "/second.json";
  std::ofstream(script) << R"([{"waitActive": "AdOverlay", "timeout": 60},
    {"screenshot": ")" << dir << R"(/interstitial.png"}, {"tap": "AdOverlay/button: Close Ad"},
    {"waitActive": "Canvas/MainWindow", "timeout": 30}])";
  AppRun r = RunTailor({"--headless", "--script", script, "--data-dir", dir, "--content", "server", "--set", port,
                        "--log", dir + "/second.txt"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string second = logOf("second.txt");
  EXPECT_NE(second.find("Showing interstitial ad."), std::string::npos);
}

// A stop signal ends an app that is busy loading (its content server down, its retries going
// on): the first one through the normal shutdown, which still writes what it writes at the end
// and fails the script it cut short; a second one at once.
TEST(CatalogLoad, AStopSignalEndsAnAppBusyLoading) {
  struct Case {
    const char* name;
    int signals;
  };
  for (const Case& c : {Case{"one SIGTERM", 1}, Case{"two SIGTERMs", 2}}) {
    SCOPED_TRACE(c.name);
    const std::string dir = FreshDir(std::string("catalog-stop-") + std::to_string(c.signals));
    const std::string script = dir + "/wait.json";
    std::ofstream(script) << R"([{"waitActive": "Canvas/MainWindow", "timeout": 600}])";
    const std::string log = dir + "/log.txt";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const std::string bin = TailorBinary();
      ::execl(bin.c_str(), bin.c_str(), "--headless", "--script", script.c_str(), "--data-dir", dir.c_str(), "--content",
              "server", "--api-url", "http://127.0.0.1:1", "--resources-url", "http://127.0.0.1:1", "--tutorial-url",
              "http://127.0.0.1:1", "--log", log.c_str(), "--dump-scene", (dir + "/s.json").c_str(), nullptr);
      ::_exit(127);
    }
    // Busy: the loading has failed often enough to say so.
    auto logText = [&] {
      std::ifstream in(log);
      return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    for (int i = 0; i < 600 && logText().find("Loading notice: no connection") == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_NE(logText().find("Loading notice: no connection"), std::string::npos);
    for (int k = 0; k < c.signals; ++k) ::kill(pid, SIGTERM);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 300 && done == 0; ++i) {
      done = ::waitpid(pid, &status, WNOHANG);
      if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (done == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      FAIL() << "the app did not end on SIGTERM";
    }
    ASSERT_TRUE(WIFEXITED(status));
    if (c.signals == 1) {
      // The script was cut short: a failure that names the step, not a success.
      EXPECT_EQ(WEXITSTATUS(status), 3);
      EXPECT_NE(logText().find("script step 1 (waitActive 'Canvas/MainWindow'): not done when the run was stopped"),
                std::string::npos)
          << logText();
      EXPECT_TRUE(std::filesystem::exists(dir + "/s.json")) << "the normal shutdown did not run";
    } else {
      // The second may land after the first was handled; either way the process is gone.
      EXPECT_TRUE(WEXITSTATUS(status) == 3 || WEXITSTATUS(status) == 128 + SIGTERM) << WEXITSTATUS(status);
    }
  }
}

}  // namespace
}  // namespace tailor::test
