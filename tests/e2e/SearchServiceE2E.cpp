// The search service: kind keys and free words answered from the index file, page by page;
// hostile keys searched as plain text; bad pages refused; a missing or damaged index answered
// with an error reply; many clients at once.
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "content_server/ContentServer.h"
#include "content_server/SearchIndex.h"
#include "e2e/NetFixtures.h"
#include "engine/core/Log.h"
#include "engine/io/JsonReader.h"

namespace tailor {
namespace {

using namespace nettest;
using nlohmann::json;

SearchRecord Rec(const std::string& kind, const std::string& uuid, std::vector<std::string> tags,
                 const std::string& name = "") {
  return {kind, uuid, name.empty() ? uuid : name, "{base}/t/" + uuid + ".png", "{base}/f/" + uuid + ".png",
          std::move(tags)};
}

// 23 shirts, 4 T-shirts, 3 pants; stickers: a few animals and symbols, 12 foxes (so "animal"
// fills more than a page) and a few with awkward text.
std::vector<SearchRecord> Fixture() {
  std::vector<SearchRecord> v;
  for (int i = 0; i < 23; ++i) v.push_back(Rec("Shirt", "s" + std::to_string(i), {"Shirt", "blue"}));
  for (int i = 0; i < 4; ++i) v.push_back(Rec("TShirt", "t" + std::to_string(i), {"TShirt", "Shirt", "blue"}));
  for (int i = 0; i < 3; ++i) v.push_back(Rec("Pants", "p" + std::to_string(i), {"Pants"}));
  v.push_back(Rec("Sticker", "cat", {"animal", "kitty"}, "Cat"));
  v.push_back(Rec("Sticker", "bobcat", {"animal", "wild"}, "Bobcat"));
  v.push_back(Rec("Sticker", "dog", {"animal", "puppy"}, "Dog"));
  v.push_back(Rec("Sticker", "heart", {"love", "red"}, "Heart"));
  v.push_back(Rec("Sticker", "star", {"gold", "night"}, "Star"));
  for (int i = 0; i < 12; ++i) v.push_back(Rec("Sticker", "fox" + std::to_string(i), {"animal", "orange"}, "Fox"));
  v.push_back(Rec("Sticker", "percent", {"100%"}, "Hundred"));
  v.push_back(Rec("Sticker", "under", {"snake_case"}, "Under"));
  v.push_back(Rec("Sticker", "slash", {"a/b"}, "Slash"));
  v.push_back(Rec("Sticker", "quote", {"o'neil", "say \"hi\""}, "Quote"));
  v.push_back(Rec("Sticker", "drop", {"'; DROP TABLE records; --"}, "Drop"));
  return v;
}

std::vector<std::string> Uuids(const std::string& prefix, int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i < to; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

// The index with another format number in its header (the user version, bytes 60..63).
std::string Reformatted(std::string file, uint8_t format) {
  file[60] = file[61] = file[62] = 0;
  file[63] = static_cast<char>(format);
  return file;
}

class SearchServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base = MakeTempDir("search");
    std::string error;
    ASSERT_TRUE(SearchIndex::Write((base / "api/search.sqlite").string(), Fixture(), &error)) << error;
  }
  void TearDown() override {
    server.Stop();
    fs::remove_all(base);
  }
  void StartServer() {
    port = server.Start(base.string());
    ASSERT_GT(port, 0);
  }
  // The uuids of a page, or {"HTTP <code>"} when it is refused.
  std::vector<std::string> Page(const std::string& key, const std::string& page) {
    auto r = Fetch(server.BaseUrl() + "/api/search/" + key + "/?page=" + page);
    if (r->result() != WebResult::Success) return {"HTTP " + std::to_string(r->responseCode())};
    json reply = JsonReader::Parse(r->text());
    std::vector<std::string> got;
    for (const json& rec : reply["results"]) got.push_back(rec["uuid"].get<std::string>());
    return got;
  }

  fs::path base;
  ContentServer server;
  int port = 0;
};

TEST_F(SearchServiceTest, KindKeysGiveThatKindPageByPage) {
  StartServer();
  struct Case {
    const char* key;
    const char* page;
    std::vector<std::string> uuids;
  };
  const Case cases[] = {
      {"*Shirt*", "1", Uuids("s", 0, 10)},  {"*Shirt*", "2", Uuids("s", 10, 20)},
      {"*Shirt*", "3", Uuids("s", 20, 23)}, {"*Shirt*", "4", {}},
      {"*Shirt*", "1000", {}},              {"*shirt*", "01", Uuids("s", 0, 10)},
      {"*TShirt*", "1", Uuids("t", 0, 4)},  {"*TShirt*", "2", {}},
      {"*Pants*", "1", Uuids("p", 0, 3)},   {"%2APants%2A", "1", Uuids("p", 0, 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(Page(c.key, c.page), c.uuids) << c.key << " page " << c.page;

  // A record in full, its addresses on this server; no page number means page 1.
  auto r = Fetch(server.BaseUrl() + "/api/search/*TShirt*/");
  json reply = JsonReader::Parse(r->text());
  EXPECT_EQ(reply["page"], 1);
  ASSERT_EQ(reply["results"].size(), 4u);
  EXPECT_EQ(reply["results"][0],
            json({{"uuid", "t0"}, {"name", "t0"}, {"tags", {"TShirt", "Shirt", "blue"}},
                  {"thumbnail_url", server.BaseUrl() + "/t/t0.png"}, {"file_url", server.BaseUrl() + "/f/t0.png"}}));
}

TEST_F(SearchServiceTest, FreeWordsMatchPartsOfStickerNamesAndTags) {
  StartServer();
  const std::vector<std::string> foxes = Uuids("fox", 0, 12);
  auto animals = [&](size_t from, size_t to) {
    std::vector<std::string> all = {"cat", "bobcat", "dog"};
    all.insert(all.end(), foxes.begin(), foxes.end());
    return std::vector<std::string>(all.begin() + long(from), all.begin() + long(std::min(to, all.size())));
  };
  struct Case {
    const char* key;
    const char* page;
    std::vector<std::string> uuids;
  };
  const Case cases[] = {
      {"cat", "1", {"cat", "bobcat"}},           // part of a name
      {"CAT", "1", {"cat", "bobcat"}},           // any case
      {"kitt", "1", {"cat"}},                    // part of a tag
      {"animal", "1", animals(0, 10)},           {"animal", "2", animals(10, 20)},
      {"animal", "3", {}},                       {"*cat*", "1", {"cat", "bobcat"}},  // not a kind: a word
      {"cat*", "1", {"cat", "bobcat"}},          {"red%20heart", "1", {"heart"}},    // every word
      {"red%20dog", "1", {}},                    {"bob%20%20cat", "1", {"bobcat"}},
      {"Shirt", "1", {}},                        // designs are found by kind only
      {"nothing", "1", {}},
      // Words under three characters.
      {"og", "1", {"dog"}},                      {"Do", "1", {"dog"}},
      {"w", "1", {"bobcat"}},                    {"ca%20e", "1", {"under"}},
      {"ca%20bob", "1", {"bobcat"}},             {"go", "1", {"star"}},
      {"x", "1", Uuids("fox", 0, 10)},           {"x", "2", Uuids("fox", 10, 12)},
      {"*", "1", {}},                            {"%20", "1", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Page(c.key, c.page), c.uuids) << c.key << " page " << c.page;
}

TEST_F(SearchServiceTest, HostileKeysAreSearchedAsPlainText) {
  StartServer();
  struct Case {
    std::string key;  // as written in the path
    std::vector<std::string> uuids;
  };
  const std::vector<Case> cases = {
      {"%25", {"percent"}},                          // "%" is no wildcard
      {"100%25", {"percent"}},
      {"_", {"under"}},                              // nor is "_"
      {"a%2Fb", {"slash"}},                          // an encoded slash stays in the key
      {"%2F", {"slash"}},
      {"o'neil", {"quote"}},                         {"'", {"quote", "drop"}},
      {"%22hi%22", {"quote"}},                       {"%22", {"quote"}},
      {"say%20%22hi", {"quote"}},                    {"hi%22%20OR%20%22cat", {}},
      {"%27%3B%20DROP%20TABLE%20records%3B%20--", {"drop"}},
      {"cat%22%20OR%20%22dog", {}},                   // no query syntax either
      {"NEAR(cat%20dog)", {}},                       {"cat%20NOT%20bob", {}},
      {"%E2%9C%93", {}},                             // one character of UTF-8
      {std::string(256, 'a'), {}},                   // the longest key
  };
  for (const Case& c : cases) EXPECT_EQ(Page(c.key, "1"), c.uuids) << c.key;
  // The records are all still there.
  EXPECT_EQ(Page("*Shirt*", "3"), Uuids("s", 20, 23));

  const std::string tooLong = std::string(300, 'a');
  for (const std::string& key : {tooLong, std::string("%zz"), std::string("%2"), std::string("a%00b")})
    EXPECT_EQ(Page(key, "1"), std::vector<std::string>{"HTTP 400"}) << key;
  for (const char* page : {"0", "-1", "x", "1e3", "+2", "1001", "99999999999", ""})
    EXPECT_EQ(Page("*Shirt*", page), std::vector<std::string>{"HTTP 400"}) << "page " << page;
}

TEST_F(SearchServiceTest, ManyClientsAtOnceGetTheirOwnAnswers) {
  StartServer();
  const std::vector<std::pair<std::string, std::string>> queries = {
      {"*Shirt*", "2"}, {"animal", "1"}, {"og", "1"}, {"*TShirt*", "1"}, {"x", "2"}, {"%25", "1"}};
  std::map<std::string, std::string> expected;  // target -> reply body, asked one at a time
  auto body = [](const std::string& reply) {
    const size_t at = reply.find("\r\n\r\n");
    return reply.rfind("HTTP/1.1 200", 0) == 0 && at != std::string::npos ? reply.substr(at + 4) : "refused: " + reply;
  };
  for (const auto& [key, page] : queries) {
    const std::string target = "/api/search/" + key + "/?page=" + page;
    expected[target] = body(RawGet(port, target));
    ASSERT_EQ(expected[target].rfind("{", 0), 0u) << target << ": " << expected[target];
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> clients;
  for (int t = 0; t < 8; ++t)
    clients.emplace_back([&, t] {
      for (int i = 0; i < 30; ++i) {
        const auto& [key, page] = queries[size_t(t + i) % queries.size()];
        const std::string target = "/api/search/" + key + "/?page=" + page;
        if (body(RawGet(port, target)) != expected.at(target)) ++wrong;
      }
    });
  for (std::thread& c : clients) c.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(SearchServiceTest, MissingOrDamagedIndexAnswersAnErrorAndIsLogged) {
  const fs::path file = base / "api/search.sqlite";
  const std::string good = ReadFile(file);
  ASSERT_GT(good.size(), 4096u);
  struct Case {
    const char* what;
    std::function<void()> spoil;
    int code;
    const char* logged;
  };
  const Case cases[] = {
      {"missing", [&] { fs::remove(file); }, 503, "no index file"},
      {"not a database", [&] { WriteFile(file, std::string(8192, 'x')); }, 500, "file is not a database"},
      {"empty", [&] { WriteFile(file, ""); }, 500, "format 0"},
      {"a folder", [&] { fs::remove(file), fs::create_directory(file); }, 503, "no index file"},
      {"cut short", [&] { WriteFile(file, good.substr(0, good.size() / 3)); }, 500, "malformed"},
      {"another format", [&] { WriteFile(file, Reformatted(good, 7)); }, 500, "format 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove_all(file, ec);
    WriteFile(file, good);
    c.spoil();
    StartServer();
    Log::Clear();
    // "animal" reads records from the far end of the file as well.
    auto r = Fetch(server.BaseUrl() + "/api/search/animal/?page=2");
    EXPECT_EQ(r->responseCode(), c.code) << r->text();
    EXPECT_EQ(r->result(), WebResult::ProtocolError);
    EXPECT_TRUE(Log::Contains("search index")) << c.what;
    EXPECT_TRUE(Log::Contains(c.logged)) << c.what;
    // The rest of the server goes on serving.
    EXPECT_EQ(Fetch(server.BaseUrl() + "/api/get_current_date/")->result(), WebResult::Success);
    server.Stop();
  }
  // Put back, the same server process finds it without a restart.
  fs::remove_all(file);
  StartServer();
  EXPECT_EQ(Page("*Pants*", "1"), std::vector<std::string>{"HTTP 503"});
  WriteFile(file, good);
  EXPECT_EQ(Page("*Pants*", "1"), Uuids("p", 0, 3));
}

TEST(SearchKeys, KindOrWords) {
  const std::vector<std::string> kinds = {"Pants", "Shirt", "Sticker", "TShirt"};
  struct Case {
    const char* key;
    const char* kind;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"*Shirt*", "Shirt", {}},
      {"*tshirt*", "TShirt", {}},
      {"*Coat*", "", {"coat"}},
      {"Shirt", "", {"shirt"}},
      {"**Shirt**", "", {"shirt"}},
      {"* Shirt *", "", {"shirt"}},
      {"Red  CAT red\tcat*", "", {"red", "cat"}},
      {"*", "", {}},
      {"Ёж", "", {"Ёж"}},  // only ASCII letters are folded here; the trigram index folds the rest
  };
  for (const Case& c : cases) {
    const SearchIndex::Query q = SearchIndex::Parse(c.key, kinds);
    EXPECT_EQ(q.kind, c.kind) << c.key;
    EXPECT_EQ(q.words, c.words) << c.key;
  }
}

}  // namespace
}  // namespace tailor
