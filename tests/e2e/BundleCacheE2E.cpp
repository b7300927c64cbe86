// The bundle cache against a real server: what is stored, what never is.
#include <gtest/gtest.h>

#include "content_server/ContentServer.h"
#include "e2e/NetFixtures.h"
#include "engine/core/AppPaths.h"
#include "engine/core/Log.h"
#include "engine/io/BundleCache.h"
#include "engine/io/BundleRequest.h"
#include "support/ZipFixtures.h"

namespace tailor {
namespace {

using namespace nettest;

// Runs BundleCache against a ContentServer on this machine and checks both the delivered bundle
// and the files left on disk. Each fixture test gets its own temporary folder holding the served
// tree and the data folder, so no cache entry carries over. Tests change the served archive, the
// cached file or the version, drive a request to its end, and then tell a cache answer from a
// download by fromCache, the log or the stored bytes. The key test at the end needs neither server
// nor folder.
const std::string kLoaderName = "assets/resources/Loader.json";

// The archive is returned as a string built from its full range, so zero bytes inside it survive
// for WriteFile and for comparison with ReadFile.
std::string Zip(const std::string& loaderText) {
  auto z = ziptest::MakeZip({{kLoaderName, loaderText, true}, {"assets/resources/x.txt", std::string(3000, 'x')}});
  return std::string(z.begin(), z.end());
}

// There is no frame loop here, so this pumps the web requests itself. With the default 3000 polls
// of 5 ms it gives up after about 15 seconds and returns false, so a stuck request fails a test
// instead of hanging it.
bool DriveBundle(BundleRequest& r, int maxPolls = 3000) {
  for (int i = 0; i < maxPolls && !r.isDone(); ++i) {
    WebRequest::PollAll();
    // Asking again after the poll avoids a needless sleep once the request has finished.
    if (!r.isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return r.isDone();
}

// Owns the server, the folder and a good archive whose loader text is LOADER-SEVEN, served at url.
// Tests may overwrite the served file, while good keeps the original bytes to compare with or
// restore.
class BundleCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir("cache");
    AppPaths::SetDataDir((dir / "data").string());
    good = Zip("LOADER-SEVEN");
    WriteFile(dir / "tree/bundles/content.zip", good);
    // A fatal failure here makes the test framework skip the test body, so no test runs with an
    // unusable url.
    ASSERT_GT(server.Start((dir / "tree").string()), 0);
    url = server.BaseUrl() + "/bundles/content.zip";
  }
  void TearDown() override {
    // The server stops before its tree is deleted, so it is not serving from a folder that is
    // disappearing.
    server.Stop();
    AppPaths::SetDataDir("");
    fs::remove_all(dir);
  }
  std::shared_ptr<BundleRequest> Load(const std::string& address, uint32_t version) {
    auto r = BundleCache::Request(address, version);
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
    EXPECT_TRUE(DriveBundle(*r));
    return r;
  }
  // Everything in the cache folder, temporary files included.
  std::vector<std::string> CacheFiles() const {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that does not exist gives an empty list instead of an
    // exception.
    for (const auto& e : fs::directory_iterator(BundleCache::Dir(), ec)) names.push_back(e.path().filename());
    return names;
  }

  fs::path dir;
  ContentServer server;
  std::string good, url;
};

TEST_F(BundleCacheTest, StoresAVerifiedDownloadAndAnswersFromItNextTime) {
  ASSERT_TRUE(BundleCache::ready());
  auto first = Load(url, 7);
  ASSERT_EQ(first->result(), WebResult::Success) << first->error();
  EXPECT_FALSE(first->fromCache());
  EXPECT_EQ(first->downloadProgress(), 1.0f);
  EXPECT_EQ(first->bundle()->LoadText(kLoaderName).value_or(""), "LOADER-SEVEN");
  EXPECT_TRUE(BundleCache::Has(url, 7));
  // The stored file is the archive byte for byte, not a repacked form.
  EXPECT_EQ(ReadFile(BundleCache::PathFor(url, 7)), good);
  EXPECT_EQ(CacheFiles().size(), 1u);  // no temporary file left behind

  // The server no longer has it: the cached copy answers, once checked off the frame, and
  // without a request.
  server.Stop();
  auto second = BundleCache::Request(url, 7);
  EXPECT_TRUE(DriveBundle(*second));
  EXPECT_EQ(WebRequest::ActiveCount(), 0u);
  EXPECT_TRUE(second->fromCache());
  EXPECT_EQ(second->result(), WebResult::Success);
  EXPECT_EQ(second->bundle()->LoadText(kLoaderName).value_or(""), "LOADER-SEVEN");
}

TEST_F(BundleCacheTest, AnotherVersionOrAddressIsDownloadedAgain) {
  ASSERT_EQ(Load(url, 7)->result(), WebResult::Success);
  // The new archive replaces the old one at the same address, so only the version number tells the
  // two apart.
  WriteFile(dir / "tree/bundles/content.zip", Zip("LOADER-EIGHT"));
  auto eight = Load(url, 8);
  ASSERT_EQ(eight->result(), WebResult::Success) << eight->error();
  EXPECT_FALSE(eight->fromCache());
  EXPECT_EQ(eight->bundle()->LoadText(kLoaderName).value_or(""), "LOADER-EIGHT");
  // Version 7 is still the old content, kept under its own name.
  auto seven = Load(url, 7);
  EXPECT_TRUE(seven->fromCache());
  EXPECT_EQ(seven->bundle()->LoadText(kLoaderName).value_or(""), "LOADER-SEVEN");
  EXPECT_NE(BundleCache::PathFor(url, 7), BundleCache::PathFor(url, 8));
  // The query is part of the content's identity, so adding one gives another file and a miss.
  EXPECT_NE(BundleCache::PathFor(url, 7), BundleCache::PathFor(url + "?x", 7));
  EXPECT_FALSE(BundleCache::Has(url + "?x", 7));
}

TEST_F(BundleCacheTest, ClearRemovesEverything) {
  ASSERT_EQ(Load(url, 7)->result(), WebResult::Success);
  ASSERT_EQ(Load(url, 9)->result(), WebResult::Success);
  EXPECT_TRUE(BundleCache::ClearCache());
  EXPECT_FALSE(BundleCache::Has(url, 7));
  EXPECT_FALSE(BundleCache::Has(url, 9));
  EXPECT_TRUE(CacheFiles().empty());
  // Clearing must leave the cache usable, so that the next download can be stored in the same run.
  EXPECT_TRUE(BundleCache::ready());
  auto again = Load(url, 7);
  EXPECT_EQ(again->result(), WebResult::Success);
  EXPECT_FALSE(again->fromCache());
}

TEST_F(BundleCacheTest, DamagedOrIncompleteDownloadsAreNeverStored) {
  struct Case {
    const char* name;
    std::string path;
    WebResult result;
  };
  // This archive keeps its structure and has only the loader text damaged, so the checksum has to
  // catch it.
  auto crc = ziptest::CorruptStoredContent(std::vector<uint8_t>(good.begin(), good.end()), "LOADER-SEVEN");
  WriteFile(dir / "tree/bundles/crc.zip", std::string(crc.begin(), crc.end()));
  WriteFile(dir / "tree/bundles/half.zip", good.substr(0, good.size() / 2));
  WriteFile(dir / "tree/bundles/text.zip", "not an archive");
  // Announces the full length but sends 100 bytes less, so the transfer itself fails before the
  // archive is looked at.
  FaultServer cut([&](int fd, const std::string&, const std::atomic<bool>&) {
    FaultServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(good.size()) + "\r\n\r\n" +
                              good.substr(0, good.size() - 100));
  });
  // The expected result tells where each case fails: a complete reply with unusable content, an
  // HTTP error status, or a transfer that ended early.
  const Case cases[] = {
      {"bad CRC", url.substr(0, url.rfind('/')) + "/crc.zip", WebResult::DataProcessingError},
      {"half an archive", url.substr(0, url.rfind('/')) + "/half.zip", WebResult::DataProcessingError},
      {"not an archive", url.substr(0, url.rfind('/')) + "/text.zip", WebResult::DataProcessingError},
      {"missing", url.substr(0, url.rfind('/')) + "/none.zip", WebResult::ProtocolError},
      {"cut short", cut.Url("/content.zip"), WebResult::ConnectionError},
  };
  for (const Case& c : cases) {
    auto r = Load(c.path, 7);
    EXPECT_EQ(r->result(), c.result) << c.name << ": " << r->error();
    EXPECT_FALSE(r->bundle()) << c.name;
    EXPECT_FALSE(BundleCache::Has(c.path, 7)) << c.name;
  }
  // Has looks for finished entries only; listing the folder also catches partial files left
  // behind.
  EXPECT_TRUE(CacheFiles().empty());
}

TEST_F(BundleCacheTest, ADamagedCachedFileIsReplacedByADownload) {
  ASSERT_TRUE(BundleCache::ready());
  // Planted directly under the name the cache will look up. A zip keeps its directory record at
  // the end, so losing ten bytes makes it unreadable.
  WriteFile(BundleCache::PathFor(url, 7), good.substr(0, good.size() - 10));
  // Clearing first ties the message checked below to this load.
  Log::Clear();
  auto r = Load(url, 7);
  ASSERT_EQ(r->result(), WebResult::Success) << r->error();
  EXPECT_FALSE(r->fromCache());
  EXPECT_TRUE(Log::Contains("is damaged"));
  EXPECT_EQ(ReadFile(BundleCache::PathFor(url, 7)), good);
}

TEST_F(BundleCacheTest, WithoutAUsableFolderTheBundleIsStillDelivered) {
  WriteFile(dir / "blocker", "a file where the data folder should be");
  // The data folder's path is now a regular file, so no cache folder can be created beneath it.
  AppPaths::SetDataDir((dir / "blocker").string());
  EXPECT_FALSE(BundleCache::ready());
  auto r = Load(url, 7);
  EXPECT_EQ(r->result(), WebResult::Success) << r->error();
  EXPECT_EQ(r->bundle()->LoadText(kLoaderName).value_or(""), "LOADER-SEVEN");
  EXPECT_FALSE(BundleCache::Has(url, 7));
}

}  // namespace
}  // namespace tailor

namespace tailor {
namespace {

TEST(BundleCacheKey, TheContentIsNamedByPathAndQueryNotByHostOrPort) {
  struct Case {
    const char* address;
    const char* key;
  };
  const Case cases[] = {
      {"http://127.0.0.1:47800/bundles/catalog.zip", "/bundles/catalog.zip"},
      {"http://127.0.0.1:51234/bundles/catalog.zip", "/bundles/catalog.zip"},
      {"https://cdn.example.com/bundles/catalog.zip?v=2#part", "/bundles/catalog.zip?v=2"},
      {"http://host:8080", "/"},
      {"http://host:8080?x=1", "/?x=1"},
      {"bundles/catalog.zip", "/bundles/catalog.zip"},
  };
  for (const Case& c : cases) EXPECT_EQ(BundleCache::ContentKey(c.address), c.key) << c.address;
  EXPECT_EQ(BundleCache::PathFor("http://127.0.0.1:1/b.zip", 3), BundleCache::PathFor("http://localhost:2/b.zip", 3));
  EXPECT_NE(BundleCache::PathFor("http://127.0.0.1:1/b.zip", 3), BundleCache::PathFor("http://127.0.0.1:1/c.zip", 3));
}

// The caller's check decides what is stored and what the cache may answer with.
TEST_F(BundleCacheTest, ABundleFailingTheCallersCheckIsNeitherStoredNorAnswered) {
  // Accepts only the loader text of good. The reason it writes to why is expected in the request's
  // error and in the log.
  auto sevenOnly = [](const ContentBundle& b, std::string* why) {
    if (b.LoadText(kLoaderName).value_or("") == "LOADER-SEVEN") return true;
    *why = "not the seventh";
    return false;
  };
  WriteFile(dir / "tree/bundles/content.zip", Zip("LOADER-OTHER"));
  auto refused = BundleCache::Request(url, 7, sevenOnly);
  ASSERT_TRUE(DriveBundle(*refused));
  EXPECT_EQ(refused->result(), WebResult::DataProcessingError);
  EXPECT_NE(refused->error().find("not the seventh"), std::string::npos) << refused->error();
  EXPECT_FALSE(refused->bundle());
  EXPECT_TRUE(CacheFiles().empty());

  // Stored without the check, then asked for with it: dropped and fetched again.
  ASSERT_EQ(Load(url, 7)->result(), WebResult::Success);
  // The cache now holds LOADER-OTHER for version 7 while the server has the good archive again, so
  // only a new download can satisfy the check.
  WriteFile(dir / "tree/bundles/content.zip", good);
  Log::Clear();
  auto again = BundleCache::Request(url, 7, sevenOnly);
  ASSERT_TRUE(DriveBundle(*again));
  EXPECT_EQ(again->result(), WebResult::Success) << again->error();
  EXPECT_FALSE(again->fromCache());
  EXPECT_TRUE(Log::Contains("is damaged (not the seventh)"));
  EXPECT_EQ(ReadFile(BundleCache::PathFor(url, 7)), good);
}

}  // namespace
}  // namespace tailor
