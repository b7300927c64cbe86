// The host's command line: both spellings of every value option, refusals that say what was
// wanted, and the app's options kept in command-line order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/host/HostOptions.h"

namespace tailor {
namespace {

// Every test here feeds an argument list through ParseArgs, which runs ParseHostOptions against
// this one command description, and then checks the resulting options or the refusal text. Two
// tables drive the bulk of it: one of accepted values, one of refused command lines. HostUsage is
// given the same description, so the app's name and own options must show up in both parsing and
// help. An option with an empty value name, like "offline", is a plain flag and is refused when
// given a value.
const HostCommand kCommand{"myapp",
                           "       myapp other [OPTIONS]",
                           {{"config", "FILE", "a configuration file"},
                            {"set", "KEY=VALUE", "one value"},
                            {"offline", "", "no servers"}}};

// Keeps the options and the error together, so a test can print the error when a parse it expected
// to succeed fails.
struct Outcome {
  bool ok = false;
  HostOptions options;
  std::string error;
};

// Takes the arguments without the program name, which is put in front as argv[0]. Each call starts
// from fresh HostOptions, so nothing set by one parse carries into the next.
Outcome ParseArgs(std::vector<std::string> args) {
  args.insert(args.begin(), "myapp");
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so the program name has to be inserted before this
  // loop: inserting later could move the strings and leave the pointers dangling.
  for (auto& a : args) argv.push_back(a.data());
  Outcome p;
  p.ok = ParseHostOptions(static_cast<int>(argv.size()), argv.data(), kCommand, p.options, p.error);
  return p;
}

struct ValueCase {
  std::string option;
  std::string value;
  // Turns the field under test into text so that numbers and strings fit one table. A fractional
  // field goes through std::to_string, which prints six decimals: 217.5 is expected as
  // "217.500000".
  std::function<std::string(const HostOptions&)> read;
  std::string expected;
};

TEST(HostCommandLine, EveryValueOptionTakesBothSpellings) {
  const std::vector<ValueCase> cases = {
      {"--frames", "120", [](const HostOptions& o) { return std::to_string(o.frames); }, "120"},
      {"--frames", "0", [](const HostOptions& o) { return std::to_string(o.frames); }, "0"},
      {"--script", "steps.json", [](const HostOptions& o) { return o.scriptFile; }, "steps.json"},
      {"--until", "Canvas/MainWindow", [](const HostOptions& o) { return o.untilPath; }, "Canvas/MainWindow"},
      {"--dump-scene", "s.json", [](const HostOptions& o) { return o.dumpSceneFile; }, "s.json"},
      {"--screenshot", "s.png", [](const HostOptions& o) { return o.screenshotFile; }, "s.png"},
      {"--log", "l.txt", [](const HostOptions& o) { return o.logFile; }, "l.txt"},
      {"--data-dir", "/tmp/d", [](const HostOptions& o) { return o.dataDir; }, "/tmp/d"},
      {"--gallery", "/tmp/g", [](const HostOptions& o) { return o.galleryDir; }, "/tmp/g"},
      {"--device", "tablet", [](const HostOptions& o) { return o.device; }, "tablet"},
      {"--screen", "1536x2048",
       [](const HostOptions& o) { return std::to_string(o.screenWidth) + "," + std::to_string(o.screenHeight); },
       "1536,2048"},
      {"--dpi", "217.5", [](const HostOptions& o) { return std::to_string(o.dpi); }, "217.500000"},
      {"--dpi", "0", [](const HostOptions& o) { return std::to_string(o.dpi); }, "0.000000"},
      {"--lang", "ru_RU.UTF-8", [](const HostOptions& o) { return o.language; }, "ru_RU.UTF-8"},
      {"--font-path", "/f.ttf", [](const HostOptions& o) { return o.fontPath; }, "/f.ttf"},
      // A value holding '=' keeps it whole.
      {"--set", "ads.keyword=a=b", [](const HostOptions& o) { return o.extra.at("set"); }, "ads.keyword=a=b"},
      {"--config", "c.json", [](const HostOptions& o) { return o.extraList.at(0).second; }, "c.json"},
  };
  for (const ValueCase& c : cases) {
    // For "--frames" and "120" this gives the two arguments "--frames", "120" and then the single
    // argument "--frames=120". The "--set" row becomes "--set=ads.keyword=a=b", which must be
    // split at the first '=' only.
    for (const auto& spelled : {std::vector<std::string>{c.option, c.value}, std::vector<std::string>{c.option + "=" + c.value}}) {
      // Always present because some rows, such as --frames, --script and --until, are refused
      // without it.
      std::vector<std::string> args = {"--headless"};
      args.insert(args.end(), spelled.begin(), spelled.end());
      Outcome p = ParseArgs(args);
      // Stops here on a refusal, since the readers of the app's options use at(), which throws
      // when the entry is absent.
      ASSERT_TRUE(p.ok) << spelled[0] << ": " << p.error;
      EXPECT_EQ(c.read(p.options), c.expected) << spelled[0];
    }
  }
}

TEST(HostCommandLine, UntilWaitsThirtySecondsUnlessTold) {
  Outcome p = ParseArgs({"--headless", "--until", "Canvas/MainWindow"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.untilTimeout, 30.0);
  p = ParseArgs({"--headless", "--until=Canvas/MainWindow", "--timeout", "2.5"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.untilTimeout, 2.5);
  // 86400 is the largest timeout accepted; the refusals below hold 86401, the first one past it.
  p = ParseArgs({"--headless", "--until", "Canvas/MainWindow", "--timeout=86400"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.untilTimeout, 86400.0);
}

struct BadCase {
  std::vector<std::string> args;
  std::string message;  // part of the error
};

// The rows cover unknown and stray arguments, missing values, malformed or out-of-range numbers,
// repeats, and options that require or exclude one another. Numbers are tried just past their
// limit, as with 864001 frames, and in spellings such as "1e3" and "0x10" that a lenient number
// parser might take.
TEST(HostCommandLine, RefusalsSayWhatWasWanted) {
  const std::vector<BadCase> cases = {
      {{"--bogus"}, "not expected: --bogus"},
      {{"stray"}, "not expected: stray"},
      {{"--headless", "--frames"}, "--frames needs a value"},
      {{"--log"}, "--log needs a value"},
      {{"--headless", "--frames", "x"}, "--frames: needs a whole number of frames"},
      {{"--headless", "--frames=-3"}, "got '-3'"},
      {{"--headless", "--frames", "1e3"}, "got '1e3'"},
      {{"--headless", "--frames", "0x10"}, "got '0x10'"},
      {{"--headless", "--frames", "864001"}, "from 0 to 864000"},
      {{"--headless", "--frames", "99999999999"}, "--frames: needs a whole number"},
      {{"--headless", "--frames", "1", "--frames", "2"}, "--frames"},
      {{"--dpi", "-1"}, "--dpi: needs a density from 0 to 100000, got '-1'"},
      {{"--dpi", "nan"}, "got 'nan'"},
      {{"--dpi=inf"}, "got 'inf'"},
      {{"--screen", "big"}, "--screen: needs WIDTHxHEIGHT"},
      {{"--screen", "0x100"}, "got '0x100'"},
      {{"--screen", "20000x100"}, "got '20000x100'"},
      {{"--screen", "100x"}, "got '100x'"},
      {{"--device", "watch"}, "--device: needs phone, tablet or display, got 'watch'"},
      {{"--headless", "--until", "X", "--timeout", "0"}, "--timeout: needs a number of seconds above 0"},
      {{"--headless", "--until", "X", "--timeout", "-2"}, "got '-2'"},
      {{"--headless", "--until", "X", "--timeout", "soon"}, "got 'soon'"},
      {{"--headless", "--until", "X", "--timeout", "86401"}, "at most 86400"},
      {{"--until", "X"}, "--until requires --headless"},
      {{"--frames", "3"}, "--frames requires --headless"},
      {{"--script", "s.json"}, "--script requires --headless"},
      {{"--headless", "--timeout", "3"}, "--timeout requires --until"},
      {{"--headless", "--until", "X", "--frames", "3"}, "excludes"},
      {{"--headless", "--until", "X", "--script", "s.json"}, "excludes"},
      {{"--headless=false"}, "--headless takes no value"},
      {{"--offline=yes"}, "--offline takes no value"},
      {{"--set", "a=1", "b=2"}, "not expected: b=2"},
      {{"--set"}, "--set needs a value"},
  };
  for (const BadCase& c : cases) {
    Outcome p = ParseArgs(c.args);
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_FALSE(p.ok) << shown;
    // A command line wrongly accepted would normally fail here too, as its error text would lack
    // the message.
    EXPECT_NE(p.error.find(c.message), std::string::npos) << shown << "-> " << p.error;
  }
}

TEST(HostCommandLine, HelpIsAskedForAndNamesTheApp) {
  for (const char* flag : {"--help", "-h"}) {
    // Asking for help counts as a successful parse, so a caller has to look at options.help and
    // not only at the result.
    Outcome p = ParseArgs({"--headless", flag});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.help) << flag;
  }
  EXPECT_FALSE(ParseArgs({"--headless"}).options.help);
  const std::string usage = HostUsage(kCommand);
  // rfind with position 0 can match only at the very start, so this checks that the usage text
  // begins with these two lines. The second is the extra usage line from kCommand, unchanged.
  EXPECT_EQ(usage.rfind("Usage: myapp [OPTIONS]\n       myapp other [OPTIONS]\n", 0), 0u) << usage;
  // Mixes the host's own options with the app's, as both must be listed.
  for (const char* shown : {"--until PATH", "--timeout S", "--set KEY=VALUE", "--offline", "--device phone|tablet|display"})
    EXPECT_NE(usage.find(shown), std::string::npos) << shown << " in:\n" << usage;
}

// The app's options are kept in two forms: extraList holds each occurrence in order, while extra
// holds one value per name. Unlike --frames, an app option may be repeated.
TEST(HostCommandLine, AppOptionsKeepTheirCommandLineOrder) {
  Outcome p = ParseArgs({"--set", "a=1", "--config=c.json", "--offline", "--headless", "--set=b=2", "--set", "a=3"});
  ASSERT_TRUE(p.ok) << p.error;
  // --headless is absent because it belongs to the host. The flag is listed with an empty value,
  // and "a=1" stays beside "a=3" because the text after --set is not interpreted as a key and
  // value here.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"set", "a=1"}, {"config", "c.json"}, {"offline", ""}, {"set", "b=2"}, {"set", "a=3"}};
  EXPECT_EQ(p.options.extraList, expected);
  // Of the three --set values a=1, b=2 and a=3, the last one given wins.
  EXPECT_EQ(p.options.extra.at("set"), "a=3");
  EXPECT_TRUE(p.options.headless);
}

}  // namespace
}  // namespace tailor
