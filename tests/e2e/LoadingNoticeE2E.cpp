// The real loading window when the content cannot be had: after a few failed tries it says why
// and offers Retry, the automatic tries go on, a tap tries at once, and once the server answers
// the catalogue is shown and the notice is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <sys/socket.h>

#include "NetFixtures.h"
#include "Scenes/Scenes.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Common/Extensions.h"
#include "Scripts/Main/Manager.h"
#include "engine/core/Config.h"
#include "engine/host/Presenter.h"
#include "engine/io/WebRequest.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/Text.h"
#include "support/NetworkWait.h"
#include "support/AppLayouts.h"
#include "support/CatalogFixture.h"
#include "support/ZipFixtures.h"

namespace tailor {
namespace {

using namespace catalogtest;

using apptest::kPhone;
using apptest::kTablet;
using apptest::Layout;

enum class Fault { Down, VersionAnswers500, BundleAnswers500 };

struct NoticeCase {
  Layout layout;
  Fault fault;
  const char* shown;  // the message group the notice shows
  const char* language;
  const char* retryLabel;
  const char* name;
};
void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

const char* kNotice = "Canvas/LoadingWindow/LoadingNotice";

// A small catalogue written under `dir`/built-in and packed as the bundle the server sends.
std::string BuiltInBundle(const std::filesystem::path& dir) {
  WriteContent(dir / "built-in", {});
  std::vector<ziptest::Entry> entries;
  for (auto& [name, bytes] : BundleEntries(dir / "built-in")) entries.push_back({name, bytes});
  const auto zip = ziptest::MakeZip(entries);
  return std::string(zip.begin(), zip.end());
}

class LoadingNotice : public UiTest, public ::testing::WithParamInterface<NoticeCase> {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dirs_.Enter(nettest::MakeTempDir("notice"));
    Extensions::VersionAssetBudle = 99999;
    zip_ = BuiltInBundle(dirs_.dir);
    Resources::SetRoot((dirs_.dir / "no-resources").string());
    const Layout& l = GetParam().layout;
    DeviceInfo::SetScreen(l.width, l.height, static_cast<float>(l.dpi));
    DeviceInfo::SetLanguage(GetParam().language);
    RegisterAppScenes();
  }
  void TearDown() override {
    Presenter::Shutdown();
    server_.reset();
    DeviceInfo::SetLanguage("en");
    dirs_.Leave();
    UiTest::TearDown();
    std::filesystem::remove_all(dirs_.dir);
  }
  // A content server whose version lookup or bundle answers 500 while `broken_` holds.
  void StartServer(Fault fault) {
    server_ = std::make_unique<nettest::FaultServer>([this, fault](int fd, const std::string& request, const auto&) {
      const bool version = request.rfind("GET /api/current_asset_bundle", 0) == 0;
      const bool bundle = request.rfind("GET /bundles/catalog.zip", 0) == 0;
      if ((version && fault == Fault::VersionAnswers500) || (bundle && fault == Fault::BundleAnswers500)) ++asked_;
      const bool fails = broken_ && ((version && fault == Fault::VersionAnswers500) || (bundle && fault == Fault::BundleAnswers500));
      std::string body, status = "200 OK";
      if (fails) {
        status = "500 Internal Server Error";
      } else if (version) {
        body = R"({"version_android": 5, "asset_bundle_android": ")" + server_->Url("/bundles/catalog.zip") + "\"}";
      } else if (bundle) {
        body = zip_;
      } else {
        status = "404 Not Found";
      }
      nettest::FaultServer::Send(fd, "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                                         "\r\nConnection: close\r\n\r\n" + body);
    });
    Config::Set("content.source", "server");
    Config::Set("app.version", "1.0");
    for (const char* k : {"server.resources", "server.tutorial"}) Config::Set(k, server_->Url(""));
    Config::Set("server.api", fault == Fault::Down ? "http://127.0.0.1:1" : server_->Url(""));
  }
  // Tries made so far: refused connections, or the failing requests the server saw.
  // (The loader logs its refused lookups as errors; the lookbook's search, refused by the same
  // address, logs as information.)
  int Tries() const {
    if (GetParam().fault != Fault::Down) return asked_.load();
    int n = 0;
    for (const LogLine& l : Log::Lines())
      n += l.level == LogLevel::Error && l.text.find("Cannot connect to destination host") != std::string::npos ? 1 : 0;
    return n;
  }
  void Shot(const std::string& name) {
    const Layout& l = GetParam().layout;
    Presenter::Init(l.width, l.height);
    Presenter::RenderFrame();
    std::string err;
    EXPECT_TRUE(Presenter::WriteScreenshot(std::string(TAILOR_TEST_OUTPUT_DIR) + "/" + name + ".png", &err)) << err;
  }
  ContentDirs dirs_;
  std::string zip_;
  std::unique_ptr<nettest::FaultServer> server_;
  std::atomic<bool> broken_{true};
  std::atomic<int> asked_{0};
};

TEST_P(LoadingNotice, ShowsAfterAFewTriesRetriesOnTapAndGoesWhenTheServerAnswers) {
  const NoticeCase& c = GetParam();
  StartServer(c.fault);
  Log::Clear();
  ASSERT_NE(LoadRegisteredScene(c.layout.scene), nullptr);
  Content_Loader* cl = FindObjectOfType<Content_Loader>(true);
  ASSERT_NE(cl, nullptr);
  GameObject* notice = FindOrFail(kNotice);
  EXPECT_FALSE(notice->activeSelf());

  ASSERT_TRUE(RunUntil([&] { return Tries() >= 1; }));
  EXPECT_FALSE(notice->activeSelf()) << "one failed try is not worth a notice";
  ASSERT_TRUE(RunUntil([&] { return notice->activeInHierarchy(); }));
  EXPECT_EQ(Tries(), Content_Loader::kFailuresBeforeNotice);
  EXPECT_TRUE(FindOrFail(std::string(kNotice) + "/Card/" + c.shown)->activeSelf());
  const std::string other = std::string(c.shown) == "NoConnection" ? "Unavailable" : "NoConnection";
  EXPECT_FALSE(FindOrFail(std::string(kNotice) + "/Card/" + other)->activeSelf());
  EXPECT_FALSE(FindOrFail("Canvas/LoadingWindow/BounceIndicator")->activeSelf());
  RunFrames(30);  // the card settles before the picture is taken
  Shot(std::string("loading-notice-") + c.name);

  // A tap tries again at once, well before the next automatic try (two seconds away by then).
  const int before = Tries();
  const float tapped = Time::time;
  const std::string retry = std::string(kNotice) + "/Card/button: Retry";
  ASSERT_TRUE(IsTappable(FindOrFail(retry)));
  EXPECT_EQ(FindOrFail(retry + "/Text")->GetComponent<Text>()->text, c.retryLabel);
  Tap(retry);
  ASSERT_TRUE(RunUntil([&] { return Tries() > before; }));
  EXPECT_LT(Time::time - tapped, 1.0f);
  EXPECT_TRUE(Log::Contains("Retry asked: trying again now"));
  EXPECT_TRUE(notice->activeSelf());  // still failing

  // The server answers again: the catalogue comes and the notice goes.
  broken_ = false;
  if (c.fault == Fault::Down) Config::Set("server.api", server_->Url(""));
  ASSERT_TRUE(RunUntil([&] { return cl->loaded(); }));
  EXPECT_FALSE(notice->activeSelf());
  EXPECT_TRUE(FindObjectOfType<Manager>(true)->mainWindow->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LoadingNotice,
    ::testing::Values(NoticeCase{kPhone, Fault::Down, "NoConnection", "en", "Retry", "phone_down"},
                      NoticeCase{kTablet, Fault::Down, "NoConnection", "en", "Retry", "tablet_down"},
                      NoticeCase{kPhone, Fault::VersionAnswers500, "Unavailable", "ru", "Повторить", "phone_version500_ru"},
                      NoticeCase{kTablet, Fault::BundleAnswers500, "Unavailable", "ru", "Повторить", "tablet_bundle500_ru"}),
    [](const auto& info) { return std::string(info.param.name); });

// A bundle reply over the bundle limit, or a run whose bundle tries have used up its budget of
// bytes, is not tried again on its own: the notice says the content is unavailable and the next
// try is the user's.
struct LimitCase {
  const char* name;
  int triesOnItsOwn;  // the bundle requests made before the loading waits for Retry
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class BundleLimit : public UiTest, public ::testing::WithParamInterface<LimitCase> {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dirs_.Enter(nettest::MakeTempDir("limit"));
    Extensions::VersionAssetBudle = 99999;
    zip_ = BuiltInBundle(dirs_.dir);
    Resources::SetRoot((dirs_.dir / "no-resources").string());
    DeviceInfo::SetScreen(kPhone.width, kPhone.height, static_cast<float>(kPhone.dpi));
    DeviceInfo::SetLanguage("en");
    RegisterAppScenes();
    WebRequestOptions o = WebRequest::Options();
    o.maxBundleBytes = kLimit;
    WebRequest::SetOptions(o);
    const bool endless = std::string(GetParam().name) == "endless body";
    server_ = std::make_unique<nettest::FaultServer>([this, endless](int fd, const std::string& request,
                                                                     const std::atomic<bool>& stopping) {
      std::string head = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", body;
      if (request.rfind("GET /api/current_asset_bundle", 0) == 0) {
        body = R"({"version_android": 5, "asset_bundle_android": ")" + server_->Url("/bundles/catalog.zip") + "\"}";
      } else if (request.rfind("GET /bundles/catalog.zip", 0) == 0) {
        ++asked_;
        if (good_) {
          body = zip_;
        } else if (endless) {
          nettest::FaultServer::Send(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
          const std::string chunk(64 << 10, 'x');
          for (int i = 0; i < 100000 && !stopping; ++i)
            if (::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0) break;
          return;
        } else {
          // Cut short a little before the limit: each try costs almost a whole bundle.
          nettest::FaultServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kLimit) +
                                             "\r\nConnection: close\r\n\r\n" + std::string(kLimit * 9 / 10, 'x'));
          return;
        }
      } else {
        nettest::FaultServer::Send(fd, head);
        return;
      }
      nettest::FaultServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                         "\r\nConnection: close\r\n\r\n" + body);
    });
    Config::Set("content.source", "server");
    Config::Set("app.version", "1.0");
    for (const char* k : {"server.resources", "server.tutorial", "server.api"}) Config::Set(k, server_->Url(""));
  }
  void TearDown() override {
    Presenter::Shutdown();
    server_.reset();
    dirs_.Leave();
    UiTest::TearDown();
    std::filesystem::remove_all(dirs_.dir);
  }
  static constexpr size_t kLimit = 1u << 20;
  nettest::OptionsGuard guard_;
  ContentDirs dirs_;
  std::string zip_;
  std::unique_ptr<nettest::FaultServer> server_;
  std::atomic<bool> good_{false};
  std::atomic<int> asked_{0};
};

TEST_P(BundleLimit, WaitsForRetryInsteadOfFetchingAgain) {
  const LimitCase& c = GetParam();
  ASSERT_NE(LoadRegisteredScene(kPhone.scene), nullptr);
  Content_Loader* cl = FindObjectOfType<Content_Loader>(true);
  ASSERT_NE(cl, nullptr);
  GameObject* notice = FindOrFail(kNotice);
  // The notice says the content is unavailable and that only Retry tries again.
  GameObject* stopped = FindOrFail(std::string(kNotice) + "/Card/Stopped");
  ASSERT_TRUE(RunUntil([&] { return asked_ >= c.triesOnItsOwn && stopped->activeInHierarchy(); }));
  EXPECT_EQ(FindOrFail(std::string(kNotice) + "/Card/Stopped/Title")->GetComponent<Text>()->text, "Content unavailable");
  EXPECT_FALSE(FindOrFail(std::string(kNotice) + "/Card/NoConnection")->activeSelf());
  EXPECT_FALSE(FindOrFail(std::string(kNotice) + "/Card/Unavailable")->activeSelf());
  // Far longer than the longest pause between automatic tries: none comes.
  const float waited = Time::time;
  ASSERT_TRUE(RunUntil([&] { return Time::time - waited > 40; }));
  EXPECT_EQ(asked_, c.triesOnItsOwn);
  EXPECT_FALSE(cl->loaded());
  Presenter::Init(kPhone.width, kPhone.height);
  Presenter::RenderFrame();
  std::string err;
  std::string shot = std::string("bundle-limit-") + c.name + ".png";
  std::replace(shot.begin(), shot.end(), ' ', '-');
  EXPECT_TRUE(Presenter::WriteScreenshot(std::string(TAILOR_TEST_OUTPUT_DIR) + "/" + shot, &err)) << err;

  // Each tap is one more try; once the bundle is sound the catalogue comes.
  const std::string retry = std::string(kNotice) + "/Card/button: Retry";
  Tap(retry);
  ASSERT_TRUE(RunUntil([&] { return asked_ == c.triesOnItsOwn + 1 && stopped->activeInHierarchy(); }));
  const float again = Time::time;
  ASSERT_TRUE(RunUntil([&] { return Time::time - again > 20; }));
  EXPECT_EQ(asked_, c.triesOnItsOwn + 1);
  good_ = true;
  Tap(retry);
  ASSERT_TRUE(RunUntil([&] { return cl->loaded(); }));
  EXPECT_FALSE(notice->activeSelf());
}

// The run's budget is three bundles' worth of bytes: tries cut short at nine tenths of the
// limit stop after the fourth.
INSTANTIATE_TEST_SUITE_P(Replies, BundleLimit,
                         ::testing::Values(LimitCase{"endless body", 1}, LimitCase{"bodies cut short", 4}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           std::replace(n.begin(), n.end(), ' ', '_');
                           return n;
                         });

}  // namespace
}  // namespace tailor
