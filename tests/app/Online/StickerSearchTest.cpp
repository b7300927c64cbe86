// The sticker search's pieces that stand alone: the search key written into the page address,
// the key cut at its budget, and the suggested key list read from the server's reply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Online/Keys_Manager.h"
#include "Scripts/Online/StickersPanel_Manager.h"
#include "engine/io/UrlPath.h"

namespace tailor {
namespace {

// Each case pairs a typed key with the path segment it has to become. A slash turns into "%2F", so
// "a/b" stays one segment, and ".." is escaped because a bare ".." in a path names the parent
// folder. Text outside ASCII is escaped byte by byte in UTF-8, so the three letters of "кот" give
// six escapes.
TEST(StickerSearchAddress, TheKeyIsOneSegmentAndArrivesAsTyped) {
  struct Case {
    const char* key;
    const char* segment;
  };
  const Case kCases[] = {
      {"cat", "cat"},
      {"Red-Cat_2~", "Red-Cat_2~"},
      {"red heart", "red%20heart"},
      {"a/b", "a%2Fb"},
      {"100%", "100%25"},
      {"\"quoted\" 'single'", "%22quoted%22%20%27single%27"},
      {"what?#frag", "what%3F%23frag"},
      {"'; DROP TABLE stickers; --", "%27%3B%20DROP%20TABLE%20stickers%3B%20--"},
      {"..", "%2E%2E"},
      {"кот", "%D0%BA%D0%BE%D1%82"},
      {"a+b&c=d", "a%2Bb%26c%3Dd"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(UrlPath::EncodeSegment(c.key), c.segment);
  }
  EXPECT_EQ(StickersPanel_Manager::SearchPath("red heart", 1), "/api/search/red%20heart/?page=1");
  EXPECT_EQ(StickersPanel_Manager::SearchPath("a/b", 12), "/api/search/a%2Fb/?page=12");
}

// The budget counts characters, not bytes: 70 Latin letters are cut to 64 bytes, while 70 two-byte
// letters (140 bytes) are cut to 128. A key within the budget comes back unchanged.
TEST(StickerSearchAddress, AKeyPastItsBudgetIsCutOnWholeCharacters) {
  const std::string latin(70, 'a');
  EXPECT_EQ(StickersPanel_Manager::CutKey(latin), std::string(64, 'a'));
  std::string cyrillic;
  for (int i = 0; i < 70; ++i) cyrillic += "ж";
  const std::string cut = StickersPanel_Manager::CutKey(cyrillic);
  EXPECT_EQ(cut.size(), 128u);  // 64 two-byte characters, none split
  EXPECT_EQ(cut, cyrillic.substr(0, 128));
  EXPECT_EQ(StickersPanel_Manager::CutKey("short key"), "short key");
}

TEST(StickerSearchKeys, TheListIsReadInOrderAndBadEntriesAreSkipped) {
  struct Case {
    const char* name;
    std::string json;
    bool read;
    std::vector<std::string> keys;
  };
  // One character more than CutKey keeps. The "mixed entries" case expects such a key to be
  // dropped whole, not shortened to 64.
  const std::string tooLong(65, 'k');
  std::string many = "{\"Keys\": [";
  // Builds "k0","k1" and so on up to "k149", with a comma before each key but the first, so the
  // text stays valid JSON.
  for (int i = 0; i < 150; ++i) many += (i ? ",\"k" : "\"k") + std::to_string(i) + "\"";
  many += "]}";
  const Case kCases[] = {
      {"plain", R"({"Keys": ["cat", "red heart", "a/b"]})", true, {"cat", "red heart", "a/b"}},
      {"empty list", R"({"Keys": []})", true, {}},
      {"mixed entries", R"({"Keys": ["dog", 7, null, "", {"k": 1}, ")" + tooLong + R"(", "star"]})", true,
       {"dog", "star"}},
      {"not JSON", "<html>Not found</html>", false, {}},
      {"no Keys", R"({"keys": ["cat"]})", false, {}},
      {"Keys not a list", R"({"Keys": "cat"})", false, {}},
      {"a list, not an object", R"(["cat"])", false, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto got = Keys_Manager::LoadJson(c.json, &error);
    ASSERT_EQ(got.has_value(), c.read) << error;
    if (got) {
      EXPECT_EQ(got->Keys, c.keys);
    } else {
      // A refused reply has to say why; the text is left open here.
      EXPECT_FALSE(error.empty());
    }
  }
  // Of the 150 keys the first 100 are kept, k0 to k99, and the surplus does not make the read
  // fail. The error argument may be left out.
  const auto capped = Keys_Manager::LoadJson(many);
  ASSERT_TRUE(capped);
  ASSERT_EQ(capped->Keys.size(), 100u);
  EXPECT_EQ(capped->Keys.front(), "k0");
  EXPECT_EQ(capped->Keys.back(), "k99");
  // One key of 71,680 bytes. An overlong key alone is only skipped, as the mixed case shows, yet
  // here the whole reply has to be refused.
  std::string huge = R"({"Keys": [")" + std::string(70 << 10, 'x') + R"("]})";
  EXPECT_FALSE(Keys_Manager::LoadJson(huge));
}

}  // namespace
}  // namespace tailor
