// The real loading window when the content cannot be had: after a few failed tries it says why
// and offers Retry, the automatic tries go on, a tap tries at once, and once the server answers
// the catalogue is shown and the notice is gone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "NetFixtures.h"
#include "Scenes/Scenes.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Editor/Extensions.h"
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

class LoadingNotice : public UiTest, public ::testing::WithParamInterface<NoticeCase> {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dirs_.Enter(nettest::MakeTempDir("notice"));
    Extensions::VersionAssetBudle = 99999;
    WriteContent(dirs_.dir / "built-in", {});
    std::vector<ziptest::Entry> entries;
    for (auto& [name, bytes] : BundleEntries(dirs_.dir / "built-in")) entries.push_back({name, bytes});
    const auto zip = ziptest::MakeZip(entries);
    zip_.assign(zip.begin(), zip.end());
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

}  // namespace
}  // namespace tailor
