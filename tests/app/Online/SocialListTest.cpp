// The social link list as the server sends it, and the story set's number file and picture
// addresses: what is kept, what is left out, and where the app looks.
#include <gtest/gtest.h>

#include <string>

#include "Scripts/Online/Social_Manager.h"
#include "Scripts/Online/Stories_Manager.h"

namespace tailor {
namespace {

// Feeds text and flags straight to the static functions of Social and Stories_Manager, with no
// scene or network. LoadJson has two levels of refusal: a bad entry is dropped and the rest kept,
// while text that is no list gives no result and an error message. The later tests cover the
// folder name rule, the number file and the picture paths.
TEST(SocialList, KeepsWellFormedEntriesInOrderAndLeavesOutTheRest) {
  const std::string json = R"({"socialCases": [
    {"url_link": "https://a.example/1", "name_dir": "videos"},
    {"url_link": "https://a.example/2"},
    {"url_link": "https://a.example/3", "name_dir": "../../etc"},
    {"url_link": "https://a.example/4", "name_dir": "a/b"},
    {"url_link": 5, "name_dir": "five"},
    "not an object",
    {"url_link": "market://details?id=x", "name_dir": "store_2.v"}
  ]})";
  const auto s = Social::LoadJson(json);
  ASSERT_TRUE(s);
  // Only the first and last of seven entries remain: the others lack a folder name, have a slash
  // in it, give a number as the link, or are no object. The market link shows that schemes other
  // than https pass.
  ASSERT_EQ(s->socialCases.size(), 2u);
  EXPECT_EQ(s->socialCases[0].url_link, "https://a.example/1");
  EXPECT_EQ(s->socialCases[0].name_dir, "videos");
  EXPECT_EQ(s->socialCases[1].url_link, "market://details?id=x");
  EXPECT_EQ(s->socialCases[1].name_dir, "store_2.v");
}

TEST(SocialList, RefusesWhatIsNoListAndCutsALongOne) {
  for (const char* bad : {"", "[]", "{}", R"({"socialCases": {}})", "{\"socialCases\": [", "null"}) {
    std::string err;
    EXPECT_FALSE(Social::LoadJson(bad, &err)) << bad;
    EXPECT_FALSE(err.empty()) << bad;
  }
  // An empty array is a valid list: the result exists and holds nothing, unlike the refusals
  // above.
  const auto empty = Social::LoadJson(R"({"socialCases": []})");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->socialCases.empty());

  std::string many = R"({"socialCases": [)";
  for (int i = 0; i < 100; ++i) many += std::string(i ? "," : "") + R"({"url_link": "https://x", "name_dir": "d"})";
  many += "]}";
  const auto cut = Social::LoadJson(many);
  ASSERT_TRUE(cut);
  // All 100 entries are well formed, so only the cap can shorten the list. The check needs
  // kMaxCases to be no more than 100.
  EXPECT_EQ(cut->socialCases.size(), Social::kMaxCases);
}

TEST(SocialList, AFolderNameIsOnePlainPathSegment) {
  for (const char* ok : {"videos", "a-b_c.d", "X9"}) EXPECT_TRUE(Social::IsPlainDirName(ok)) << ok;
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "a b", "%2e%2e", "ä", "a?b"})
    EXPECT_FALSE(Social::IsPlainDirName(bad)) << bad;
  // Made of allowed letters and one over the limit, so only its length can refuse it.
  EXPECT_FALSE(Social::IsPlainDirName(std::string(Social::kMaxDirName + 1, 'a')));
}

TEST(StorySet, TheNumberFileHoldsOneDecimalInteger) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  // Blanks around the number and a leading sign are accepted, anything else beside the digits is
  // not. 99999999999 does not fit a 32-bit int and is refused, not wrapped.
  const Case cases[] = {
      {"7", true, 7},        {" 12\n", true, 12},     {"\t-3 \r\n", true, -3}, {"+4", true, 4},
      {"", false, 0},        {"  ", false, 0},         {"7a", false, 0},        {"1 2", false, 0},
      {"0x10", false, 0},    {"3.5", false, 0},        {"99999999999", false, 0}, {"<html>", false, 0},
  };
  for (const Case& c : cases) {
    // No row expects -999, so a call that reports success without writing the value is caught.
    int v = -999;
    EXPECT_EQ(Stories_Manager::ReadNumber(c.text, &v), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(StorySet, PicturesComeFromTheLayoutAndLanguageFolders) {
  // The first flag picks tablet over phone, the second ru over en, and the index is written
  // without padding.
  EXPECT_EQ(Stories_Manager::PicturePath(false, false, 0), "/resources/vestra_ios/News/phone/en/news0.png");
  EXPECT_EQ(Stories_Manager::PicturePath(true, true, 2), "/resources/vestra_ios/News/tablet/ru/news2.png");
  EXPECT_EQ(Stories_Manager::PicturePath(true, false, 11), "/resources/vestra_ios/News/tablet/en/news11.png");
  EXPECT_EQ(Stories_Manager::PicturePath(false, true, 1), "/resources/vestra_ios/News/phone/ru/news1.png");
}

}  // namespace
}  // namespace tailor
