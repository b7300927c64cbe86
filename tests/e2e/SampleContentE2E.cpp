// The generated server tree served by the content server: every address the app builds for the
// sample content answers, and the announced bundle downloads and opens.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "content_server/ContentServer.h"
#include "e2e/NetFixtures.h"
#include "engine/io/ContentBundle.h"
#include "engine/io/JsonReader.h"
#include "engine/platform/UrlOpener.h"
#include "Scripts/Online/Social_Manager.h"
#include "Scripts/Online/Stories_Manager.h"

namespace tailor {
namespace {

using namespace nettest;

// Checks the sample server tree over HTTP, the way a client would see it: each test starts a
// content server on the tree, fetches a document or picture, and looks at what came back. Where a
// reply holds addresses, as with the bundle and the search records, the test follows them, so an
// address that leads nowhere fails here. The base fixture owns the server and stops it after each
// test; the search fixture builds on it with helpers that turn a key into records and an address
// into a picture size.
class SampleServerTest : public ::testing::Test {
 protected:
  // A fatal failure here skips the test body, so no test runs against a server that did not start.
  // TearDown is still called.
  void SetUp() override { ASSERT_GT(server.Start((fs::path(TAILOR_CONTENT_DIR) / "content/server").string()), 0); }
  void TearDown() override { server.Stop(); }
  ContentServer server;
};

TEST_F(SampleServerTest, AnnouncedBundleDownloadsAndOpens) {
  auto api = Fetch(server.BaseUrl() + "/api/current_asset_bundle/");
  ASSERT_EQ(api->result(), WebResult::Success) << api->error();
  auto reply = JsonReader::Parse(api->text());
  auto url = JsonReader::String(reply, "asset_bundle_android");
  ASSERT_TRUE(url && JsonReader::Int(reply, "version_android"));
  ASSERT_EQ(url->rfind(server.BaseUrl() + "/", 0), 0u) << *url;  // "{base}" filled in

  auto download = Fetch(*url, ReplyKind::Bundle);
  ASSERT_EQ(download->result(), WebResult::Success) << download->error();
  std::string error;
  auto bundle = ContentBundle::LoadFromMemory(download->TakeData(), &error);
  ASSERT_TRUE(bundle) << error;
  // Opening the bundle is not enough: one known entry must also be readable from it.
  EXPECT_TRUE(bundle->LoadText("assets/resources/Loader.json"));
}

TEST_F(SampleServerTest, DesignFilesShadingSheetsAndTheHouseAdAnswer) {
  const std::string base = server.BaseUrl() + "/resources/vestra_android";
  struct Case {
    std::string path;
    int width, height;  // 0: any size
  };
  const Case cases[] = {
      {"/Assets/Shirt/mask0/first.png", 0, 0},     {"/Assets/Shirt/mask0/back.png", 0, 0},
      {"/Assets/Shirt/mask0/second.png", 0, 0},    {"/Assets/Pants/mask3/mask.png", 585, 559},
      {"/Assets/Shadows/Pants/sh3.png", 585, 559}, {"/ads/adsimage_new.png", 0, 0},
      {"/ads/adsimage_newipad.png", 0, 0},
  };
  for (const Case& c : cases) {
    auto r = Fetch(base + c.path, ReplyKind::Texture);
    ASSERT_EQ(r->result(), WebResult::Success) << c.path << ": " << r->error();
    ASSERT_TRUE(r->texture()) << c.path;
    // A width of 0 skips both size checks, so such a picture only has to download and decode. The
    // mask and shadow sheets for pants must be exactly 585 x 559.
    if (c.width) {
      EXPECT_EQ(r->texture()->Width(), c.width) << c.path;
      EXPECT_EQ(r->texture()->Height(), c.height) << c.path;
    }
  }
  // A design past the catalogue has no files: the app logs the 404 and goes on.
  auto missing = Fetch(base + "/Assets/Shirt/mask99/first.png", ReplyKind::Texture);
  EXPECT_EQ(missing->error(), "HTTP/1.1 404 Not Found");
  auto link = Fetch(base + "/ads/url.txt");
  ASSERT_EQ(link->result(), WebResult::Success) << link->error();
  EXPECT_EQ(link->text().rfind("https://", 0), 0u);
}

TEST_F(SampleServerTest, TheStorySetAndTheSocialLinksAnswerForEveryLayoutAndLanguage) {
  const std::string base = server.BaseUrl();
  auto number = Fetch(base + "/resources/vestra_ios/News/numberNews.txt");
  ASSERT_EQ(number->result(), WebResult::Success) << number->error();
  int n = 0;
  EXPECT_TRUE(Stories_Manager::ReadNumber(number->text(), &n)) << number->text();
  for (bool tablet : {false, true})
    for (bool ru : {false, true}) {
      // Counts the pages that load in a row from 0. The first failure ends the count, so a set
      // with page 0 but no page 1 counts 1 and fails the minimum of 2, whatever comes later.
      int pages = 0;
      for (; pages < Stories_Manager::kMaxPictures; ++pages) {
        // Requested directly rather than through Fetch, which has no way to pass the picture
        // budget.
        auto page = WebRequest::GetTexture(base + Stories_Manager::PicturePath(tablet, ru, pages),
                                           Stories_Manager::kPictureBudget);
        page->SendWebRequest();
        Drive(*page);
        if (page->result() != WebResult::Success) break;
        // Portrait, in the layout's proportions.
        const float aspect = float(page->texture()->Height()) / float(page->texture()->Width());
        // Height over width: about 1.333 for a tablet and 1.778 for a phone. The tolerance of 0.01
        // lets a page 1080 wide be about 10 rows taller or shorter than 1920.
        EXPECT_NEAR(aspect, tablet ? 2048.0f / 1536 : 1920.0f / 1080, 0.01f);
      }
      EXPECT_GE(pages, 2) << (tablet ? "tablet" : "phone") << (ru ? " ru" : " en");
    }

  auto list = Fetch(base + "/resources/vestra_ios/social/social.json");
  ASSERT_EQ(list->result(), WebResult::Success) << list->error();
  std::string error;
  const auto social = Social::LoadJson(list->text(), &error);
  ASSERT_TRUE(social) << error;
  // With an empty list the loop below would pass without checking anything.
  ASSERT_FALSE(social->socialCases.empty());
  for (const SocialCase& c : social->socialCases) {
    EXPECT_TRUE(UrlOpener::IsAllowed(c.url_link)) << c.url_link;
    for (const char* picture : {"plank", "icon", "name"}) {
      auto r = WebRequest::GetTexture(base + "/resources/vestra_ios/social/" + c.name_dir + "/" + picture + ".png",
                                      Social_Manager::kPictureBudget);
      r->SendWebRequest();
      Drive(*r);
      EXPECT_EQ(r->result(), WebResult::Success) << c.name_dir << "/" << picture << ": " << r->error();
    }
  }
}

}  // namespace
}  // namespace tailor

namespace tailor {
namespace {

using namespace nettest;
using nlohmann::json;

class SampleSearchTest : public SampleServerTest {
 protected:
  // The key goes into the path as given, so a caller must encode what a path can't hold. The
  // checks are non-fatal because gtest's fatal ones can't be used in a function that returns a
  // value.
  json Page(const std::string& key, int page) {
    auto r = Fetch(server.BaseUrl() + "/api/search/" + key + "/?page=" + std::to_string(page));
    EXPECT_EQ(r->result(), WebResult::Success) << key << ": " << r->error();
    json reply = JsonReader::Parse(r->text());
    EXPECT_TRUE(reply.is_object() && reply["results"].is_array()) << key;
    // A reply that is not an object gives an empty array, so callers go on and fail on their own
    // counts.
    return reply.is_object() ? reply["results"] : json::array();
  }
  // The picture at a reply's address, decoded.
  std::pair<int, int> Size(const json& url) {
    auto r = Fetch(url.get<std::string>(), ReplyKind::Texture);
    if (r->result() != WebResult::Success || !r->texture()) {
      ADD_FAILURE() << url << ": " << r->error();
      // No expected size is 0 x 0, so the caller's comparison fails too and adds the record or key
      // to the message.
      return {0, 0};
    }
    return {r->texture()->Width(), r->texture()->Height()};
  }
};

TEST_F(SampleSearchTest, LookbookKindsFillTwoOrMorePagesOfTheirKindOnly) {
  struct Case {
    const char* key;
    int records;  // in all pages
    std::pair<int, int> fileSize;
  };
  const Case cases[] = {{"*Shirt*", 24, {585, 559}}, {"*Pants*", 24, {585, 559}}, {"*TShirt*", 12, {128, 128}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::vector<json> all;
    // Pages hold ten records, so four have room for 40. 24 records arrive as 10, 10, 4 and 0, and
    // 12 as 10, 2, 0 and 0; the empty last page shows that the list ends.
    for (int page = 1; page <= 4; ++page)
      for (const json& rec : Page(c.key, page)) all.push_back(rec);
    ASSERT_EQ(static_cast<int>(all.size()), c.records);
    // The second page is full for 24 records, min(10, 14) = 10, and holds the rest for 12, min(10,
    // 2) = 2.
    EXPECT_EQ(Page(c.key, 2).size(), std::min<size_t>(10, size_t(c.records - 10)));
    // Drops the star at each end: "*Shirt*" has 7 characters, and the 5 from index 1 give "Shirt".
    const std::string kind = std::string(c.key).substr(1, std::strlen(c.key) - 2);
    std::set<std::string> uuids;
    for (const json& rec : all) {
      // Only the first tag has to be the kind; a record may carry others after it.
      EXPECT_EQ(rec["tags"][0], kind) << rec.dump();
      uuids.insert(rec["uuid"].get<std::string>());
    }
    // A record repeated on two pages would leave the set smaller than the list, even where the
    // total is right.
    EXPECT_EQ(static_cast<int>(uuids.size()), c.records);
    // The first and the last design download at their sizes, with thumbnails.
    for (const json* rec : {&all.front(), &all.back()}) {
      EXPECT_EQ(Size((*rec)["file_url"]), c.fileSize) << rec->dump();
      EXPECT_EQ(Size((*rec)["thumbnail_url"]), std::make_pair(256, 256)) << rec->dump();
    }
  }
}

TEST_F(SampleSearchTest, EverySuggestedKeyFindsStickers) {
  auto r = Fetch(server.BaseUrl() + "/resources/vestra_ios/Keys.json");
  ASSERT_EQ(r->result(), WebResult::Success) << r->error();
  json doc = JsonReader::Parse(r->text());
  ASSERT_TRUE(doc["Keys"].is_array());
  ASSERT_GE(doc["Keys"].size(), 8u);
  for (const json& key : doc["Keys"]) {
    json page = Page(key.get<std::string>(), 1);
    // Fatal, because the lines below index the first record.
    ASSERT_FALSE(page.empty()) << key;
    EXPECT_EQ(Size(page[0]["file_url"]), std::make_pair(256, 256)) << key;
    EXPECT_EQ(Size(page[0]["thumbnail_url"]), std::make_pair(128, 128)) << key;
  }
  // At least 60 stickers in all, and no design among what words find.
  size_t stickers = 0;
  // Ten pages of ten can hold 100 stickers, so the 60 wanted fit with room to spare. Pages past
  // the end add nothing.
  for (int page = 1; page <= 10; ++page) stickers += Page("*Sticker*", page).size();
  EXPECT_GE(stickers, 60u);
  for (const json& rec : Page("red", 1)) EXPECT_EQ(rec["file_url"].get<std::string>().find("/Lookbook/"), std::string::npos);
}

}  // namespace
}  // namespace tailor
