// Start-up of the real app, headless: layout choice, start counters, command-line errors.
#include <gtest/gtest.h>

#include "support/CaseName.h"
#include "support/RunApp.h"

namespace tailor::test {
namespace {

// One command line and the scene it must lead to. Empty args stand for a start without any device,
// screen or density option.
struct LayoutCase {
  std::vector<std::string> args;
  std::string scene;
};

class LayoutChoice : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutChoice, PicksTheSceneByScreenDiagonal) {
  const std::string dir = FreshDir("layout");
  // The frame limit ends the headless run, and the dump lands in the same fresh folder as the
  // app's data, so a case cannot read another case's result.
  std::vector<std::string> args = {"--headless", "--frames", "120", "--dump-scene", dir + "/s.json",
                                   "--data-dir", dir};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  AppRun r = RunTailor(args);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto dump = ReadJsonFile(dir + "/s.json");
  // The keys below can only be looked up in a JSON object, so a dump that is absent or of another
  // kind ends the test here with the app's output.
  ASSERT_TRUE(dump.is_object()) << r.output;
  EXPECT_EQ(dump["scene"], GetParam().scene);
  EXPECT_EQ(dump["frame"], 120);
}

// The layout depends on the diagonal in inches, sqrt(w² + h²) / dpi. 1536x2048 has a diagonal of
// 2560 pixels, and at 320 dpi that is 8 in, a tablet; 1080x1920 at 400 dpi is about 5.5 in, a
// phone. The square screen at 218 dpi gives 6.487 in, so together with the 217.5 row it pins the
// limit between 6.487 and 6.502 in.
INSTANTIATE_TEST_SUITE_P(
    Devices, LayoutChoice,
    ::testing::Values(LayoutCase{{}, "Scene_iPhone"}, LayoutCase{{"--device", "tablet"}, "Scene_IPad"},
                      LayoutCase{{"--screen", "1536x2048", "--dpi", "320"}, "Scene_IPad"},
                      LayoutCase{{"--screen", "1080x1920", "--dpi", "400"}, "Scene_iPhone"},
                      // sqrt(2) * 1000 / 217.5 = 6.502 in: just over the line
                      LayoutCase{{"--screen", "1000x1000", "--dpi", "217.5"}, "Scene_IPad"},
                      LayoutCase{{"--screen", "1000x1000", "--dpi", "218"}, "Scene_iPhone"},
                      // density 0: infinite diagonal
                      LayoutCase{{"--dpi", "0"}, "Scene_IPad"}),
    [](const auto& info) {
      // Test names must be unique within a suite, so they are built from the arguments; the scene
      // names repeat between rows. The first row has no arguments and leaves this string empty,
      // hence the second argument to CaseName.
      std::string words;
      for (const std::string& a : info.param.args) words += a + " ";
      return CaseName(words, "default");
    });

TEST(Startup, SessionCounterAndRateUsWindowOnlyAtTheSecondStart) {
  // Taken once, outside the loop: the three runs must share one data folder, because the counter
  // passes from one start to the next through config/settings.json there.
  const std::string dir = FreshDir("session");
  std::vector<bool> rateUsShown;
  for (int run = 1; run <= 3; ++run) {
    AppRun r = RunTailor({"--headless", "--frames", "30", "--dump-scene", dir + "/s.json", "--data-dir", dir});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto settings = ReadJsonFile(dir + "/config/settings.json");
    EXPECT_EQ(settings["session"], run);
    auto dump = ReadJsonFile(dir + "/s.json");
    const auto* rate = FindInDump(dump, "Canvas/RateUsWindow");
    ASSERT_NE(rate, nullptr);
    // Collected rather than checked here, so that the comparison after the loop shows the whole
    // sequence of starts when it fails.
    rateUsShown.push_back((*rate)["activeInHierarchy"].get<bool>());
    const auto* main = FindInDump(dump, "Main");
    ASSERT_NE(main, nullptr);
    const auto* manager = ComponentInDump(*main, "Manager");
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE((*manager)["hasContentLoader"].get<bool>());
    EXPECT_TRUE((*manager)["hasTextureMaker"].get<bool>());
  }
  // The extra parentheses keep the commas inside the braces from being read as separators of macro
  // arguments.
  EXPECT_EQ(rateUsShown, (std::vector<bool>{false, true, false}));
}

TEST(Startup, TutorialPanelsAreSetAtCreation) {
  const std::string dir = FreshDir("tutorial");
  // Two frames keep the dump close to creation, before a longer run could change the panels.
  AppRun r = RunTailor({"--headless", "--frames", "2", "--dump-scene", dir + "/s.json", "--data-dir", dir});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto dump = ReadJsonFile(dir + "/s.json");
  const auto* p0 = FindInDump(dump, "Canvas/ThirdWindow/TutorialPanels/TutorialPanel0");
  const auto* p1 = FindInDump(dump, "Canvas/ThirdWindow/TutorialPanels/TutorialPanel1");
  ASSERT_TRUE(p0 && p1);
  EXPECT_FALSE((*p0)["active"].get<bool>());
  EXPECT_TRUE((*p1)["active"].get<bool>());
}

TEST(Startup, DamagedSettingsFileIsReportedAndTheAppStillStarts) {
  const std::string dir = FreshDir("damaged");
  std::filesystem::create_directories(dir + "/config");
  // The text breaks off after a comma, so it is not valid JSON. The temporary stream is destroyed
  // at the end of this statement, which flushes and closes the file before the app starts.
  std::ofstream(dir + "/config/settings.json") << "{\"session\": 1,";
  AppRun r = RunTailor({"--headless", "--frames", "5", "--data-dir", dir});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("damaged"), std::string::npos) << r.output;
  // The count begins again. Had the 1 in the damaged text been carried over, this start would have
  // made it 2.
  EXPECT_EQ(ReadJsonFile(dir + "/config/settings.json")["session"], 1);
}

// A configuration file nested too deep is a bad input file wherever it comes from: the run
// stops with code 2 and says which file, instead of running on without its values.
TEST(Startup, AConfigFileNestedTooDeepStopsTheRun) {
  // A hundred objects, one inside the other, around a single number, with each brace closed again.
  // The text is well-formed JSON, so its depth, beyond the 64 levels allowed, is the only reason
  // to refuse it.
  std::string deep;
  for (int i = 0; i < 100; ++i) deep += "{\"a\": ";
  deep += "1";
  for (int i = 0; i < 100; ++i) deep += "}";
  for (const bool inConfigFolder : {false, true}) {
    SCOPED_TRACE(inConfigFolder ? "config folder" : "--config");
    const std::string dir = FreshDir("deep-config");
    std::filesystem::create_directories(dir + "/config");
    // The file in the config folder is found through --data-dir alone, while deep.json is read
    // only because --config names it below.
    const std::string file = inConfigFolder ? dir + "/config/config.json" : dir + "/deep.json";
    std::ofstream(file) << deep;
    std::vector<std::string> args = {"--headless", "--offline", "--frames", "2", "--data-dir", dir};
    if (!inConfigFolder) args.insert(args.end(), {"--config", file});
    AppRun r = RunTailor(args);
    // These are EXPECT checks, so a failure for one location still lets the other be tried.
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(file + " is nested deeper than 64 levels"), std::string::npos) << r.output;
  }
}

struct BadRun {
  std::vector<std::string> args;
  std::string scriptText;  // written to a file and passed with --script when not empty
  // In the table below, 2 goes with options or a script refused for their content, and 3 with a
  // script whose step fails while it runs.
  int exitCode;
  std::string message;
};

class BadInput : public ::testing::TestWithParam<BadRun> {};

TEST_P(BadInput, ClearMessageAndExitCode) {
  const std::string dir = FreshDir("bad");
  std::vector<std::string> args = {"--headless", "--data-dir", dir};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  // Rows that test options alone get no --script here. This also lets the --until row bring its
  // own --script without a second one being added.
  if (!GetParam().scriptText.empty()) {
    std::ofstream(dir + "/script.json") << GetParam().scriptText;
    args.push_back("--script");
    args.push_back(dir + "/script.json");
  }
  AppRun r = RunTailor(args);
  EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.output;
  // The message is searched for anywhere in the output, so a row may give just the telling part of
  // a longer line.
  EXPECT_NE(r.output.find(GetParam().message), std::string::npos) << r.output;
}

// Script steps are counted from 1, so the failing tap after waitFrames is step 2. The last row
// relies on the fresh data folder: the rating window stays hidden at a first start, so waiting for
// it must run into the half-second timeout. Names come from the messages, so each row needs a
// distinct one.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::Values(
        BadRun{{"--device", "watch"}, "", 2, "tailor: --device: needs phone, tablet or display, got 'watch'"},
        BadRun{{"--screen", "big"}, "", 2, "--screen: needs WIDTHxHEIGHT"},
        BadRun{{"--frames", "-3"}, "", 2, "--frames: needs a whole number"},
        BadRun{{"--frames=x"}, "", 2, "--frames: needs a whole number of frames from 0 to 864000, got 'x'"},
        BadRun{{"--bogus"}, "", 2, "tailor: not expected: --bogus\nRun 'tailor --help'"},
        BadRun{{"--log"}, "", 2, "--log needs a value"},
        BadRun{{"--set", "nokey"}, "", 2, "--set needs KEY=VALUE, got 'nokey'"},
        BadRun{{"--content=both"}, "", 2, "--content needs local or server"},
        BadRun{{"--until", "Canvas/MainWindow", "--script", "s.json"}, "", 2, "--until excludes --script"},
        BadRun{{}, "this is not json", 2, "not valid JSON"},
        BadRun{{}, "{\"tap\": \"x\"}", 2, "must be a JSON list"},
        BadRun{{}, "[{\"fly\": 1}]", 2, "step 1: unknown step"},
        BadRun{{}, "[{\"waitFrames\": 2}, {\"tap\": \"Canvas/Nowhere\"}]", 3,
               "script step 2 (tap): no object at 'Canvas/Nowhere'"},
        BadRun{{}, "[{\"waitActive\": \"Canvas/RateUsWindow\", \"timeout\": 0.5}]", 3,
               "not active after"}),
    [](const auto& info) { return CaseName(info.param.message); });

TEST(Startup, HelpListsTheOptionsAndTheComposeCommand) {
  AppRun r = RunTailor({"--help"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // rfind with position 0 can match only at the very beginning, which makes this a test that the
  // output starts with the usage text.
  EXPECT_EQ(r.output.rfind("Usage: tailor [OPTIONS]\n       tailor compose", 0), 0u) << r.output;
  for (const char* option : {"--until PATH", "--offline", "--set KEY=VALUE", "--frames N"})
    EXPECT_NE(r.output.find(option), std::string::npos) << option;
}

TEST(Startup, ScriptWaitsDumpsAndQuits) {
  const std::string dir = FreshDir("script");
  // The tap after quit names an object that does not exist and would end the run with code 3, as
  // in the BadInput table. Exit code 0 therefore shows that quit stops the script before its
  // remaining steps. No --frames is given, so the script alone ends the run.
  std::ofstream(dir + "/script.json") << "[{\"wait\": 0.5}, {\"dump\": \"" << dir
                                      << "/mid.json\"}, {\"quit\": true}, {\"tap\": \"never/reached\"}]";
  AppRun r = RunTailor({"--headless", "--data-dir", dir, "--script", dir + "/script.json"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto mid = ReadJsonFile(dir + "/mid.json");
  ASSERT_TRUE(mid.is_object());
  EXPECT_EQ(mid["frame"], 30);  // 0.5 s at 1/60 s a frame
}

}  // namespace
}  // namespace tailor::test

namespace tailor::test {
namespace {

struct LangCase {
  std::string lang;
  std::string subtitle;  // the loading window's translated line
  std::string logged;    // the language's name in the log
};

class Languages : public ::testing::TestWithParam<LangCase> {};

TEST_P(Languages, OnlyRussianSelectsTheRussianTexts) {
  const std::string dir = FreshDir("lang");
  AppRun r = RunTailor({"--headless", "--frames", "5", "--lang", GetParam().lang, "--dump-scene", dir + "/s.json",
                        "--data-dir", dir});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto dump = ReadJsonFile(dir + "/s.json");
  const auto* sub = FindInDump(dump, "Canvas/LoadingWindow/Subtitle");
  ASSERT_NE(sub, nullptr);
  const auto* text = ComponentInDump(*sub, "Text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ((*text)["text"], GetParam().subtitle);
  // The dump holds inactive objects too, so this label can be read although the rating window is
  // hidden at a first start.
  const auto* later = FindInDump(dump, "Canvas/RateUsWindow/Card/button: Later/Text");
  ASSERT_NE(later, nullptr);
  // The first byte tells the two texts apart: the English subtitle starts with an ASCII C, the
  // Russian one with a Cyrillic letter, whose UTF-8 bytes never equal it. A subtitle in a third
  // language would need another way to choose the expected label.
  EXPECT_EQ((*ComponentInDump(*later, "Text"))["text"], GetParam().subtitle[0] == 'C' ? "Later" : "Позже");
  // The closing newline makes the name end its line, so a longer text that merely begins with it
  // does not pass.
  EXPECT_NE(r.output.find("[I] " + GetParam().logged + "\n"), std::string::npos) << r.output;
}

// Ukrainian and German are logged under their own names yet show the English texts, so recognising
// a language and having texts for it are checked separately. The ru_RU.UTF-8 row covers a full
// locale name. Test names use the code, as subtitles and logged names repeat.
INSTANTIATE_TEST_SUITE_P(Cases, Languages,
                         ::testing::Values(LangCase{"ru", "Одежда для твоего аватара", "Russian"},
                                           LangCase{"ru_RU.UTF-8", "Одежда для твоего аватара", "Russian"},
                                           LangCase{"uk", "Clothes for your avatar", "Ukrainian"},
                                           LangCase{"de", "Clothes for your avatar", "German"},
                                           LangCase{"en", "Clothes for your avatar", "English"}),
                         [](const auto& info) { return CaseName(info.param.lang); });

}  // namespace
}  // namespace tailor::test
