// The app configuration: defaults, a JSON file flattened to dotted keys, then flags on top.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Config.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;

// Checks how configuration values from defaults, a JSON file and key=value assignments are
// layered, and how they are read back as text, number or bool. Config keeps its values in static
// state, so the fixture resets it before and after each test. Tests pass JSON text to Write and
// hand the path it returns to Config::LoadFile, then read the flattened keys.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { Config::Reset(); }
  void TearDown() override {
    Config::Reset();
    fs::remove(file_);
  }
  // The stream is a temporary, so it is flushed and closed at the end of its statement, before the
  // path is handed out. A later call replaces the earlier text.
  std::string Write(const std::string& text) {
    std::ofstream(file_) << text;
    return file_.string();
  }
  // The process id keeps test processes that run at the same time from overwriting each other's
  // file.
  fs::path file_ = fs::path(TAILOR_TEST_OUTPUT_DIR) / ("config-" + std::to_string(::getpid()) + ".json");
};

TEST_F(ConfigTest, FileOverridesDefaultsAndAssignmentsOverrideTheFile) {
  Config::SetDefault("server.api", "http://default");
  Config::SetDefault("ads.test.delay", "0.5");
  ASSERT_TRUE(Config::LoadFile(Write(R"({"server": {"api": "http://file", "resources": "http://res"},
                                         "ads": {"test": {"native": "error"}}, "offline": true, "n": 3, "list": [1]})")));
  EXPECT_EQ(Config::GetString("server.api"), "http://file");
  EXPECT_EQ(Config::GetString("ads.test.native"), "error");
  // The file has an ads.test object but no delay in it, so the default survives: objects are
  // merged key by key and not replaced whole.
  EXPECT_DOUBLE_EQ(Config::GetNumber("ads.test.delay"), 0.5);
  EXPECT_TRUE(Config::GetBool("offline"));
  EXPECT_DOUBLE_EQ(Config::GetNumber("n"), 3);
  EXPECT_FALSE(Config::Has("list"));
  ASSERT_TRUE(Config::SetFromAssignment("server.api=http://flag?a=b"));
  EXPECT_EQ(Config::GetString("server.api"), "http://flag?a=b");  // only the first '=' splits
  EXPECT_FALSE(Config::SetFromAssignment("novalue"));
  EXPECT_FALSE(Config::SetFromAssignment("=x"));
}

TEST_F(ConfigTest, TypedReadsFallBackOnTextsThatAreNotThatType) {
  struct Case {
    const char* text;
    bool asBool;
    double asNumber;
  };
  // A text must fit the type as a whole: 2.5x gives the fallback -1 and not 2.5, and maybe gives
  // the fallback true.
  const Case cases[] = {{"yes", true, -1}, {"OFF", false, -1}, {"1", true, 1}, {"maybe", true, -1}, {"2.5x", true, -1}, {"", true, -1}};
  for (const Case& c : cases) {
    Config::Set("k", c.text);
    EXPECT_EQ(Config::GetBool("k", true), c.asBool) << c.text;
    EXPECT_DOUBLE_EQ(Config::GetNumber("k", -1), c.asNumber) << c.text;
  }
}

// Integers past a 64-bit signed range are kept as written, never wrapped to a negative number.
TEST_F(ConfigTest, LargeIntegersKeepTheirValue) {
  // The first number is 2^64 - 1, which would turn into -1 if squeezed into a signed 64-bit
  // integer. The second is -2^63, the lowest value that type holds.
  ASSERT_TRUE(Config::LoadFile(Write(R"({"big": 18446744073709551615, "neg": -9223372036854775808})")));
  EXPECT_EQ(Config::GetString("big"), "18446744073709551615");
  EXPECT_EQ(Config::GetString("neg"), "-9223372036854775808");
}

TEST_F(ConfigTest, AFileThatIsNoObjectIsRefusedWithTheReason) {
  std::string err;
  EXPECT_FALSE(Config::LoadFile(Write("[1, 2]"), &err));
  EXPECT_NE(err.find("not a JSON object"), std::string::npos);
  EXPECT_FALSE(Config::LoadFile(Write("{\"a\": "), &err));
  EXPECT_FALSE(Config::LoadFile((fs::path(TAILOR_TEST_OUTPUT_DIR) / "no-such.json").string(), &err));
  EXPECT_NE(err.find("cannot read"), std::string::npos);
}

TEST_F(ConfigTest, NestingIsBoundedLikeTheOtherJsonReaders) {
  // The innermost leaf object counts as a level, hence depth - 1 wrappers: objects(2) gives {"a":
  // {"leaf": 1}}.
  auto objects = [](int depth) {
    std::string text;
    for (int i = 0; i < depth - 1; ++i) text += "{\"a\": ";
    text += "{\"leaf\": 1}";
    for (int i = 0; i < depth - 1; ++i) text += "}";
    return text;
  };
  // The outer object is the first level, so arrays(3) gives {"a": [[]]}.
  auto arrays = [](int depth) { return "{\"a\": " + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}"; };
  std::string leafKey;
  // One "a." for each of the 63 wrappers in objects(64).
  for (int i = 0; i < 63; ++i) leafKey += "a.";
  leafKey += "leaf";
  struct Case {
    const char* what;
    std::string text;
    bool loads;
  };
  const Case cases[] = {
      {"objects 64 deep", objects(64), true},
      {"objects 65 deep", objects(65), false},
      {"objects 20000 deep", objects(20000), false},
      {"arrays 64 deep", arrays(64), true},
      {"arrays 20000 deep", arrays(20000), false},
  };
  for (const Case& c : cases) {
    Config::Reset();
    std::string err;
    EXPECT_EQ(Config::LoadFile(Write(c.text), &err), c.loads) << c.what;
    if (!c.loads) {
      EXPECT_NE(err.find("nested deeper than 64 levels"), std::string::npos) << c.what << ": " << err;
      // A refused file must leave no keys behind, not even those above the level that was too
      // deep. The Reset at the top of the loop keeps earlier cases out of this check.
      EXPECT_TRUE(Config::All().empty()) << c.what;
    }
  }
  Config::Reset();
  ASSERT_TRUE(Config::LoadFile(Write(objects(64))));
  EXPECT_EQ(Config::GetString(leafKey), "1");
}

}  // namespace
}  // namespace tailor
