// The search reply as the lookbook and the sticker search read it.
#include <gtest/gtest.h>

#include <string>

#include "Scripts/Common/ImageInfo.h"

namespace tailor {
namespace {

// A malformed record costs only its own fields, not the whole reply: the call still succeeds and
// each bad value reads as empty.
TEST(SearchReply, RecordsKeepTheirOrderAndMissingOrMistypedKeysReadEmpty) {
  const std::string reply = R"({"count": 3, "results": [
      {"thumbnail_url": "http://h/t1.png", "uuid": "a", "file_url": "http://h/f1.png", "tags": ["Shirt", "red"], "extra": 1},
      {"uuid": 7, "file_url": "http://h/f2.png", "tags": "not a list"},
      "not an object"]})";
  const auto infos = ImageInfo::LoadJson(reply);
  ASSERT_TRUE(infos.ok());
  // The bare string is not skipped but becomes a record with empty fields, so index 2 exists and
  // positions match those in the reply.
  ASSERT_EQ(infos->size(), 3u);
  EXPECT_EQ((*infos)[0].thumbnail_url, "http://h/t1.png");
  EXPECT_EQ((*infos)[0].uuid, "a");
  EXPECT_EQ((*infos)[0].file_url, "http://h/f1.png");
  EXPECT_EQ((*infos)[0].tags, (std::vector<std::string>{"Shirt", "red"}));
  EXPECT_EQ((*infos)[1].thumbnail_url, "");
  // The uuid here is the number 7, which reads as empty rather than being turned into text.
  EXPECT_EQ((*infos)[1].uuid, "");
  EXPECT_EQ((*infos)[1].file_url, "http://h/f2.png");
  EXPECT_TRUE((*infos)[1].tags.empty());
  EXPECT_EQ((*infos)[2].file_url, "");
}

TEST(SearchReply, AnEmptyPageIsAnEmptyList) {
  const auto infos = ImageInfo::LoadJson(R"({"results": []})");
  ASSERT_TRUE(infos.ok());
  EXPECT_TRUE(infos->empty());
}

TEST(SearchReply, RepliesThatAreNotASearchReplyAreRefusedWithAReason) {
  const std::string manyResults = [] {
    std::string s = R"({"results": [)";
    // The bound is inclusive, so this writes kMaxResults + 1 empty objects, one past the limit,
    // with a comma before each but the first.
    for (size_t i = 0; i <= ImageInfo::kMaxResults; ++i) s += (i ? ",{}" : "{}");
    return s + "]}";
  }();
  const struct {
    const char* what;
    std::string reply;
    // The oversized reply is all spaces and so not JSON either; expecting OverBudget for it means
    // the size check has to win over the parse.
    ErrorKind kind;
  } cases[] = {
      {"not JSON", "<html>502 Bad Gateway</html>", ErrorKind::NotReadable},
      {"an array", R"([{"file_url": "x"}])", ErrorKind::WrongShape},
      {"no results", R"({"result": []})", ErrorKind::WrongShape},
      {"results not an array", R"({"results": {"file_url": "x"}})", ErrorKind::WrongShape},
      {"truncated", R"({"results": [{"file_url": "x")", ErrorKind::NotReadable},
      {"too many results", manyResults, ErrorKind::OverBudget},
      {"too large", std::string(ImageInfo::kMaxReplyBytes + 1, ' '), ErrorKind::OverBudget},
  };
  for (const auto& c : cases) {
    const auto read = ImageInfo::LoadJson(c.reply);
    ASSERT_FALSE(read.ok()) << c.what;
    EXPECT_EQ(ErrorKindName(read.error().kind), std::string(ErrorKindName(c.kind))) << c.what;
    EXPECT_FALSE(read.error().text.empty()) << c.what;
  }
}

TEST(SearchReply, OverlongAddressesAndTagsAreDropped) {
  // The prefix adds nine bytes to kMaxUrlBytes, which puts the address nine over the limit.
  const std::string longUrl = "http://h/" + std::string(ImageInfo::kMaxUrlBytes, 'a');
  const std::string reply = R"({"results": [{"file_url": ")" + longUrl + R"(", "thumbnail_url": "http://h/t.png",
      "tags": [")" + std::string(ImageInfo::kMaxTagBytes + 1, 't') + R"(", "ok", 5]}]})";
  const auto infos = ImageInfo::LoadJson(reply);
  ASSERT_TRUE(infos.ok());
  ASSERT_EQ(infos->size(), 1u);
  EXPECT_EQ((*infos)[0].file_url, "");
  EXPECT_EQ((*infos)[0].thumbnail_url, "http://h/t.png");
  // Tags are filtered one by one: the tag of kMaxTagBytes + 1 bytes and the number 5 go, while ok
  // stays.
  EXPECT_EQ((*infos)[0].tags, (std::vector<std::string>{"ok"}));
}

}  // namespace
}  // namespace tailor
