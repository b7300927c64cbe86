// Reading the tutorial document and its HTML colour texts.
#include <gtest/gtest.h>

#include <string>

#include "Scripts/Online/HtmlColor.h"
#include "Scripts/Online/Tutorial_Manager.h"

namespace tailor {
namespace {

// Short forms double each digit: "#F80" reads as FF 88 00, so green is 136/255. A fourth or eighth
// digit group is alpha, which makes "#FF80" yellow-white with alpha 0, not a cut-off six-digit
// colour. Without alpha digits the colour is opaque.
TEST(HtmlColor, HexFormsAndBasicNames) {
  struct Case {
    const char* text;
    bool ok;
    Color want;
  };
  const Case cases[] = {
      {"#FF8000", true, {1, 128 / 255.0f, 0, 1}},
      {"#ff800080", true, {1, 128 / 255.0f, 0, 128 / 255.0f}},
      {"#F80", true, {1, 136 / 255.0f, 0, 1}},
      {"#F808", true, {1, 136 / 255.0f, 0, 136 / 255.0f}},
      {"red", true, {1, 0, 0, 1}},
      {"grey", true, {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
      {"magenta", true, {1, 0, 1, 1}},
      {"#FF80", true, {1, 1, 136 / 255.0f, 0}},
      {"#FF800", false, {}},  // five digits
      {"#GG0000", false, {}},
      {"FF0000", false, {}},  // no "#"
      {"Red", false, {}},     // names are lower case
      {"#", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    // No two-digit hex channel can give 0.25 (that would be 63.75 of 255), so a parser that writes
    // to its output before it fails is caught by the comparisons below.
    Color got{0.25f, 0.25f, 0.25f, 0.25f};
    ASSERT_EQ(HtmlColor::Parse(c.text, got), c.ok) << c.text;
    const Color want = c.ok ? c.want : Color{0.25f, 0.25f, 0.25f, 0.25f};  // untouched on failure
    EXPECT_NEAR(got.r, want.r, 1e-6) << c.text;
    EXPECT_NEAR(got.g, want.g, 1e-6) << c.text;
    EXPECT_NEAR(got.b, want.b, 1e-6) << c.text;
    EXPECT_NEAR(got.a, want.a, 1e-6) << c.text;
  }
}

TEST(TutorialDocument, ReadsEntriesInOrderAndMissingKeysAsEmpty) {
  // The samples mix full entries, entries with keys left out, a bare number in the list, a number
  // written as text and one too large for a 32-bit int. None of these may make the whole document
  // fail.
  const std::string text = R"({"MenuTutorial": {
    "CaseMenu": [{"TitleText": "A", "DescriptionText": "a", "HexColor": "#fff", "UrlMainImage": "https://x/a.png"},
                 {"TitleText": "B"}, 7],
    "TutorialWindow": [{"TitleText": "A", "IsActiveRobloxButton": true, "TypeBottomButton": 1,
                        "UrlLinkVideo": "https://x/a.mp4", "UrlImage_Ipad": "https://x/i.png"},
                       {"TitleText": "B", "TypeBottomButton": "1"},
                       {"TitleText": "C", "TypeBottomButton": 9999999999}]}})";
  RoorObject doc;
  std::string error;
  ASSERT_TRUE(RoorObject::Parse(text, doc, &error)) << error;
  const auto& menu = doc.MenuTutorial.CaseMenu;
  // Later checks index into the list, so a wrong size has to stop the test here.
  ASSERT_EQ(menu.size(), 2u);  // the number is not an entry
  EXPECT_EQ(menu[0].TitleText, "A");
  EXPECT_EQ(menu[0].HexColor, "#fff");
  EXPECT_EQ(menu[0].UrlMainImage, "https://x/a.png");
  EXPECT_EQ(menu[1].TitleText, "B");
  // A key that is left out reads as an empty string, the same as a key given as "".
  EXPECT_EQ(menu[1].UrlMainImage, "");
  const auto& windows = doc.MenuTutorial.TutorialWindow;
  ASSERT_EQ(windows.size(), 3u);
  EXPECT_TRUE(windows[0].IsActiveRobloxButton);
  EXPECT_EQ(windows[0].TypeBottomButton, 1);
  EXPECT_EQ(windows[0].UrlLinkVideo, "https://x/a.mp4");
  EXPECT_EQ(windows[0].UrlImage_Ipad, "https://x/i.png");
  // A number given as text, or out of any range, makes the bottom button inert.
  EXPECT_EQ(windows[1].TypeBottomButton, -1);
  // The flag is absent from this entry and has to read as false.
  EXPECT_FALSE(windows[1].IsActiveRobloxButton);
  EXPECT_EQ(windows[2].TypeBottomButton, -1);
}

TEST(TutorialDocument, RefusesWhatIsNotADocumentOrOverItsBudget) {
  std::string many = R"({"MenuTutorial": {"CaseMenu": [)";
  // The loop runs to kMaxEntries inclusive, so it writes exactly one entry more than the limit
  // allows.
  for (size_t i = 0; i <= RoorObject::kMaxEntries; ++i) many += std::string(i ? "," : "") + R"({"TitleText": "x"})";
  many += "]}}";
  // In order: empty text, text that is not JSON, a list at the root, an object without
  // "MenuTutorial", "MenuTutorial" of the wrong type, and JSON that breaks off inside a list. Each
  // must fail with a message.
  const char* const bad[] = {"", "not json", "[]", R"({"Menu": {}})", R"({"MenuTutorial": []})",
                             R"({"MenuTutorial": {"CaseMenu": [)"};
  for (const char* text : bad) {
    RoorObject doc;
    std::string error;
    EXPECT_FALSE(RoorObject::Parse(text, doc, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  RoorObject doc;
  std::string error;
  EXPECT_FALSE(RoorObject::Parse(many, doc, &error));
  // The text is well-formed JSON, so checking the message proves that the entry limit refused it
  // and not some other rule.
  EXPECT_NE(error.find("more menu entries"), std::string::npos) << error;
}

// The second argument says whether the address came from the server. Web addresses pass either
// way, "file:" addresses pass only for built-in lessons, and other schemes or an empty address
// never pass. The scheme is compared without regard to case, so "FILE:" gets no further than
// "file:".
TEST(TutorialDocument, AServerDocumentNamesOnlyWebVideos) {
  struct Case {
    const char* url;
    bool fromServer, builtIn;
  };
  const Case cases[] = {
      {"https://example.com/lesson.mp4", true, true}, {"HTTP://example.com/lesson.mp4", true, true},
      {"file:///data/lesson.mp4", false, true},       {"FILE:///dev/ptmx", false, true},
      {"ftp://example.com/lesson.mp4", false, false}, {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tutorial_Manager::IsAllowedLessonVideo(c.url, true), c.fromServer) << c.url;
    EXPECT_EQ(Tutorial_Manager::IsAllowedLessonVideo(c.url, false), c.builtIn) << c.url;
  }
}

}  // namespace
}  // namespace tailor
