// The real binary, headless, run until the main window is up: what it writes, how it gives up,
// and an offline start that asks no server anything.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <fstream>
#include <sstream>

#include "engine/graphics/Texture.h"
#include "engine/io/ImageCodec.h"
#include "support/CaseName.h"
#include "support/RunApp.h"

namespace tailor::test {
namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Log lines at the error level, one per line of the returned text.
std::string ErrorLines(const std::string& log) {
  std::stringstream in(log);
  std::string line, errors;
  while (std::getline(in, line))
    if (line.rfind("[E]", 0) == 0) errors += line + "\n";
  return errors;
}

struct ReadyCase {
  std::vector<std::string> args;
  std::string scene;
  bool houseAd;  // the house ad comes from the server: offline it stays hidden
};

void PrintTo(const ReadyCase& c, std::ostream* os) {
  for (const auto& a : c.args) *os << a << ' ';
}

class UntilMainWindow : public ::testing::TestWithParam<ReadyCase> {};

TEST_P(UntilMainWindow, WritesTheSettledMainWindowAndExitsZero) {
  const std::string dir = FreshDir("until");
  std::vector<std::string> args = {"--headless",          "--until",     "Canvas/MainWindow", "--dump-scene",
                                   dir + "/scene.json",   "--screenshot", dir + "/shot.png",   "--data-dir",
                                   dir,                   "--log",        dir + "/log.txt",
                                   // any free port: runs in parallel do not contend for one
                                   "--set",               "content.serverPort=0"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  AppRun r = RunTailor(args);
  ASSERT_EQ(r.exitCode, 0) << r.output;

  auto dump = ReadJsonFile(dir + "/scene.json");
  ASSERT_TRUE(dump.is_object()) << r.output;
  EXPECT_EQ(dump["scene"], GetParam().scene);
  const auto* main = FindInDump(dump, "Canvas/MainWindow");
  const auto* loading = FindInDump(dump, "Canvas/LoadingWindow");
  ASSERT_TRUE(main && loading);
  EXPECT_TRUE((*main)["activeInHierarchy"].get<bool>());
  EXPECT_FALSE((*loading)["activeInHierarchy"].get<bool>());
  // The fade that uncovers the main window has ended.
  const auto* fade = FindInDump(dump, "Canvas/BlackPanel");
  ASSERT_NE(fade, nullptr);
  const auto* animator = ComponentInDump(*fade, "Animator");
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ((*animator)["state"], "open");
  EXPECT_EQ((*animator)["normalizedTime"], 1.0);
  const auto* houseAd = FindInDump(dump, "Canvas/MainWindow/Catalog Shirts/HouseAd");
  ASSERT_NE(houseAd, nullptr);
  EXPECT_EQ((*houseAd)["activeInHierarchy"].get<bool>(), GetParam().houseAd);

  // The screenshot is that frame: the white top bar, not greyed by the fade. On a first start
  // online the story set may have arrived just after the catalogue and play over the main
  // window (as it does for a user): then the frame shows the story, not the bar.
  DecodeResult shot = ImageCodec::DecodeFile(dir + "/shot.png");
  ASSERT_TRUE(shot) << shot.error;
  ASSERT_GT(shot.texture->Height(), 10);
  const auto* stories = FindInDump(dump, "Canvas/Overlays/StoriesWindow");
  ASSERT_NE(stories, nullptr);
  const Color32 corner = shot.texture->GetPixel32(5, shot.texture->Height() - 6);
  if (!(*stories)["activeInHierarchy"].get<bool>())
    EXPECT_EQ((std::array<int, 4>{corner.r, corner.g, corner.b, corner.a}), (std::array<int, 4>{255, 255, 255, 255}));
  else
    EXPECT_TRUE(GetParam().args.empty()) << "a story set over the main window of an offline start";

  EXPECT_EQ(ErrorLines(ReadText(dir + "/log.txt")), "");
}

INSTANTIATE_TEST_SUITE_P(Starts, UntilMainWindow,
                         ::testing::Values(ReadyCase{{}, "Scene_iPhone", true},
                                           ReadyCase{{"--offline"}, "Scene_iPhone", false},
                                           ReadyCase{{"--device", "tablet", "--offline"}, "Scene_IPad", false}),
                         [](const auto& info) {
                           std::string words;
                           for (const auto& a : info.param.args) words += a + " ";
                           return CaseName(words, "default");
                         });

TEST(Until, GivesUpWithCodeThreeNamingThePathAndStillWritesTheDump) {
  const std::string dir = FreshDir("until-timeout");
  AppRun r = RunTailor({"--headless", "--offline", "--until", "Canvas/Nowhere", "--timeout=0.3", "--dump-scene",
                        dir + "/scene.json", "--data-dir", dir});
  EXPECT_EQ(r.exitCode, 3) << r.output;
  EXPECT_NE(r.output.find("tailor: 'Canvas/Nowhere' was not active after 0.3 s"), std::string::npos) << r.output;
  // What the app showed when it gave up, for whoever looks into why.
  EXPECT_TRUE(ReadJsonFile(dir + "/scene.json").is_object());
}

// Offline the app sends nothing: every request it used to try went to an empty address and
// failed, each leaving a line in the log.
TEST(Offline, StartsWithoutAnyRequest) {
  const std::string dir = FreshDir("offline");
  AppRun r = RunTailor({"--headless", "--offline", "--until", "Canvas/MainWindow", "--data-dir", dir, "--log",
                        dir + "/log.txt", "--dump-scene", dir + "/scene.json"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string log = ReadText(dir + "/log.txt");
  EXPECT_NE(log.find("Offline: no content servers"), std::string::npos) << log;
  EXPECT_NE(log.find("Catalogue ready"), std::string::npos) << log;
  EXPECT_EQ(ErrorLines(log), "");
  for (const char* trace : {"Protocol", "Connection", "Failed load", "content-server"})
    EXPECT_EQ(log.find(trace), std::string::npos) << trace << " in:\n" << log;
  auto dump = ReadJsonFile(dir + "/scene.json");
  const auto* main = FindInDump(dump, "Main");
  ASSERT_NE(main, nullptr);
  const auto* loader = ComponentInDump(*main, "Content_Loader");
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ((*loader)["urlAssetBundle"], "");
  EXPECT_EQ((*loader)["urlAdsLink"], "");
}

// Without a display the binary says what to run instead, and what it says works.
TEST(NoDisplay, HintRunsHeadlessUntilTheMainWindow) {
  const std::string dir = FreshDir("no-display");
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" + TailorBinary() + "' --data-dir '" +
                          dir + "' 2>&1";
  std::string output;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  const int status = pclose(p);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << output;
  const std::string hint = "Run without a window:   tailor ";
  const size_t at = output.find(hint);
  ASSERT_NE(at, std::string::npos) << output;
  std::stringstream suggested(output.substr(at + hint.size(), output.find('\n', at) - at - hint.size()));
  std::vector<std::string> args;
  for (std::string word; suggested >> word;) args.push_back(word == "shot.png" ? dir + "/shot.png" : word);
  EXPECT_EQ(args, (std::vector<std::string>{"--headless", "--until", "Canvas/MainWindow", "--screenshot", dir + "/shot.png"}));
  args.insert(args.end(), {"--data-dir", dir, "--offline"});
  AppRun r = RunTailor(args);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(ImageCodec::DecodeFile(dir + "/shot.png")) << r.output;
}

}  // namespace
}  // namespace tailor::test
