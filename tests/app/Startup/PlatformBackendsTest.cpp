// The platform services as the app finds them: none installed (every call reports that, on a
// later frame), the app's own backends with its wording, and the app's own folder name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/Startup/PlatformBackends.h"
#include "engine/core/AppPaths.h"
#include "engine/core/Config.h"
#include "engine/desktop/TestConsentService.h"
#include "engine/platform/AdsSdk.h"
#include "engine/platform/ConsentService.h"
#include "engine/platform/PushSdk.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Text.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

// What one call reported back.
struct Report {
  // Set by the callback alone, so it tells a call that has not reported yet from one that reported
  // success with an empty error.
  bool done = false;
  std::string error;  // empty: success
};

struct NoBackendCase {
  const char* name;
  // Starts one request and returns. The callback keeps a reference to the Report and writes to it
  // frames later, so the Report has to outlive those frames.
  std::function<void(Report&)> call;
  const char* error;  // a fragment of the error the call reports
  const char* log;    // the one error line logged for the missing service
};

// Serves both the parameterised test and a plain TEST_F below; the plain one has no parameter and
// must not call GetParam.
class NoBackend : public UiTest, public ::testing::WithParamInterface<NoBackendCase> {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // With the instances cleared, Instance() still returns an object that can be called. The tests
    // check how that object answers.
    AdsSdk::SetInstance(nullptr);
    ConsentService::SetInstance(nullptr);
    PushSdk::SetInstance(nullptr);
    LoadScene([](Scene&) { MakeCanvas(); });
  }
  void TearDown() override {
    UiTest::TearDown();
    // The services are shared by the whole process, so the app's own have to be put back for the
    // tests that follow.
    InstallPlatformBackends();
  }
};

// Keeps the native loaders alive until the test ends.
std::vector<std::shared_ptr<AdLoader>> g_loaders;

// Each callback turns its outcome into text. An ad or form gives an empty error, a null result
// gives the error's own text, and a null result without an error gives a marker text. An empty
// text or the marker fails the fragment check, so only the expected error passes.
const NoBackendCase kNoBackendCases[] = {
    {"Interstitial",
     [](Report& r) {
       AdsSdk::Instance().LoadInterstitialAd("unit-i", {}, [&r](std::shared_ptr<InterstitialAd> ad, const AdError* e) {
         r.done = true;
         r.error = ad ? "" : e ? e->ToString() : "no ad and no error";
       });
     },
     "No ads SDK is installed; the ad unit unit-i cannot load.", "no ads SDK is installed"},
    {"Rewarded",
     [](Report& r) {
       AdsSdk::Instance().LoadRewardedAd("unit-r", {}, [&r](std::shared_ptr<RewardedAd> ad, const AdError* e) {
         r.done = true;
         r.error = ad ? "" : e ? e->ToString() : "no ad and no error";
       });
     },
     "No ads SDK is installed; the ad unit unit-r cannot load.", "no ads SDK is installed"},
    {"Native",
     [](Report& r) {
       // The answer comes after this lambda has returned, when its local pointer is gone, so the
       // list holds a second reference to the loader.
       auto loader = g_loaders.emplace_back(AdsSdk::Instance().CreateNativeAdLoader("unit-n"));
       // A loaded ad leaves the error empty, which the test then rejects.
       loader->onNativeAdLoaded = [&r](AdLoader&, const NativeAdEventArgs&) { r.done = true; };
       loader->onAdFailedToLoad = [&r](AdLoader&, const AdFailedToLoadEventArgs& a) {
         r.done = true;
         r.error = a.loadAdError.ToString();
       };
       // The handlers are set before the load starts, so no answer can arrive without one to
       // receive it.
       loader->LoadAd({});
     },
     "No ads SDK is installed; the ad unit unit-n cannot load.", "no ads SDK is installed"},
    {"ConsentUpdate",
     [](Report& r) {
       ConsentService::Instance().Update({}, [&r](const FormError* e) {
         r.done = true;
         // Here a null error means success, since an update returns no object to test.
         r.error = e ? e->ToString() : "";
       });
     },
     "No consent service is installed.", "no consent service is installed"},
    {"ConsentForm",
     [](Report& r) {
       ConsentService::Instance().LoadConsentForm([&r](std::shared_ptr<ConsentForm> form, const FormError* e) {
         r.done = true;
         r.error = form ? "" : e ? e->ToString() : "no form and no error";
       });
     },
     "No consent service is installed.", "no consent service is installed"},
};

// Two calls are made to the same service: both must fail with their own report, but the missing
// service is logged a single time.
TEST_P(NoBackend, EveryCallFailsOnALaterFrameAndTheGapIsLoggedOnce) {
  Report first, second;
  GetParam().call(first);
  GetParam().call(second);
  // Has to be checked before any frame runs. A callback made inside the call would reach code that
  // has not finished setting itself up.
  EXPECT_FALSE(first.done) << "never inside the call";
  RunFrames(2);
  for (const Report* r : {&first, &second}) {
    EXPECT_TRUE(r->done);
    EXPECT_NE(r->error.find(GetParam().error), std::string::npos) << r->error;
  }
  EXPECT_EQ(Log::Count(GetParam().log), 1u);
  // The handlers in these loaders refer to first and second, which end with this test. The cases
  // without a loader leave the list empty and the call does nothing.
  g_loaders.clear();
}

// The case name becomes part of the test name, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Services, NoBackend, ::testing::ValuesIn(kNoBackendCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NoBackend, ConsentStaysUnknownWithNoFormAndPushNeverSubscribes) {
  EXPECT_EQ(ConsentService::Instance().GetConsentStatus(), ConsentStatus::Unknown);
  EXPECT_FALSE(ConsentService::Instance().IsConsentFormAvailable());
  PushSdk::Instance().Initialize("push-app");
  EXPECT_FALSE(PushSdk::Instance().IsInitialized());
  EXPECT_EQ(PushSdk::Instance().DeviceId(), "");
  // Initialize, IsInitialized and DeviceId were all called on the missing service, yet together
  // they log one line.
  EXPECT_EQ(Log::Count("no push SDK is installed"), 1u);
}

// --- the consent form's wording --------------------------------------------------------------------

struct WordingCase {
  const char* name;
  const char* language;
  // When false, a TestConsentService built without arguments replaces the app's, which shows the
  // wording used when no app name is given.
  bool appBackends;  // the app's installed service, or a bare one
  const char* title;
  // Only the beginning of the body is compared, enough to tell the language and whether the app is
  // named.
  const char* bodyStart;
};

class ConsentWording : public UiTest, public ::testing::WithParamInterface<WordingCase> {
 protected:
  void TearDown() override {
    UiTest::TearDown();
    // The language goes back to English before the backends are installed again, the same order
    // the test itself uses.
    DeviceInfo::SetLanguage("en");
    InstallPlatformBackends();
  }
};

// Walks the whole consent path: update, load the form, show it, then read its texts from the
// scene. The frames run between the steps let each callback arrive before its result is needed.
TEST_P(ConsentWording, TheFormSaysWhatItsAppGaveForTheDeviceLanguage) {
  const WordingCase& c = GetParam();
  Config::Set("consent.test.delay", "0");
  DeviceInfo::SetLanguage(c.language);
  InstallPlatformBackends();
  // Comes after InstallPlatformBackends, which would otherwise put the app's own service back over
  // the bare one.
  if (!c.appBackends) ConsentService::SetInstance(std::make_unique<TestConsentService>());
  LoadScene([](Scene&) { MakeCanvas(); });
  ConsentService::Instance().Update({}, [](const FormError*) {});
  RunFrames(2);
  std::shared_ptr<ConsentForm> form;
  // The callback's pointer is copied out, which keeps the form alive after the callback has
  // returned.
  ConsentService::Instance().LoadConsentForm([&](std::shared_ptr<ConsentForm> f, const FormError*) { form = f; });
  RunFrames(2);
  ASSERT_TRUE(form);
  bool dismissed = false;
  form->Show([&](const FormError*) { dismissed = true; });
  RunFrames(1);
  GameObject* title = FindOrFail("ConsentForm/Card/Title");
  GameObject* body = FindOrFail("ConsentForm/Card/Body");
  ASSERT_TRUE(title && body);
  EXPECT_EQ(title->GetComponent<Text>()->text, c.title);
  // rfind with position 0 can match only at the very start, so a result of 0 means the body begins
  // with this text.
  EXPECT_EQ(body->GetComponent<Text>()->text.rfind(c.bodyStart, 0), 0u) << body->GetComponent<Text>()->text;
  // The texts have to be read from a form that is still open; nothing has answered it yet.
  EXPECT_FALSE(dismissed);
  Config::Reset();
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ConsentWording,
    ::testing::Values(WordingCase{"AppEnglish", "en", true, "Your privacy matters", "Tailor and our advertising"},
                      WordingCase{"AppRussian", "ru", true, "Ваша конфиденциальность", "Tailor и наши рекламные"},
                      WordingCase{"AppOtherFallsBackToEnglish", "de", true, "Your privacy matters", "Tailor and our"},
                      WordingCase{"BareNamesNoApp", "ru", false, "Your privacy matters", "This app and its"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- links ----------------------------------------------------------------------------------------

class Links : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Clear();
    UrlOpener::Reset();
    UrlOpener::SetLauncher([this](const std::string& url) {
      launched.push_back(url);
      return launcherSucceeds;
    });
    UrlOpener::SetLaunchEnabled(true);
  }
  void TearDown() override {
    UrlOpener::SetLaunchEnabled(false);  // before the real launcher is back
    UrlOpener::Reset();
    InstallPlatformBackends();
  }
  std::vector<std::string> launched;
  bool launcherSucceeds = true;
};

// Web and "market:" addresses pass, whatever the case of the scheme. Other schemes, a leading
// dash, spaces, line breaks and the DEL character are refused, so text such as " --help" cannot
// reach a launcher as an extra argument.
TEST_F(Links, OnlyWebAndStoreLinksReachTheLauncher) {
  struct Case {
    const char* url;
    bool opens;
  };
  for (const Case& c : {Case{"https://example.com/a?b=c", true}, Case{"HTTP://example.com", true},
                        Case{"market://details?id=com.example", true}, Case{"file:///etc/passwd", false},
                        Case{"javascript:alert(1)", false}, Case{"-https://example.com", false},
                        Case{"https://example.com/ --help", false}, Case{"https://example.com/\n--help", false},
                        Case{"https://example.com/\x7f", false}, Case{"", false}}) {
    // Cleared for each case, so the list below holds this address alone or nothing.
    launched.clear();
    EXPECT_EQ(UrlOpener::Open(c.url), c.opens) << c.url;
    // Compares the list as well as the result: a refused address must not reach the launcher at
    // all, and an accepted one must arrive once and unchanged.
    EXPECT_EQ(launched, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{}) << c.url;
  }
}

// The steps build on each other: first a launcher that fails, then none at all, then launching
// switched off while there is still no launcher.
TEST_F(Links, AFailingOrMissingLauncherIsAFailureAndAHeadlessRunOnlyRecords) {
  launcherSucceeds = false;
  EXPECT_FALSE(UrlOpener::Open("https://example.com/1"));
  UrlOpener::SetLauncher(nullptr);
  EXPECT_FALSE(UrlOpener::Open("https://example.com/2"));
  EXPECT_TRUE(Log::Contains("No link opener is installed; cannot open https://example.com/2"));
  UrlOpener::SetLaunchEnabled(false);
  // With launching off, Open succeeds even though no launcher is installed; it only remembers the
  // address.
  EXPECT_TRUE(UrlOpener::Open("https://example.com/3"));
  EXPECT_EQ(UrlOpener::LastOpened(), "https://example.com/3");
  // Only the first address got as far as the launcher: the second had none to go to and the third
  // was not launched.
  EXPECT_EQ(launched, std::vector<std::string>{"https://example.com/1"});
}

// --- the app's folders -----------------------------------------------------------------------------

class AppFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The values are copied into strings before setenv runs, because the pointer getenv returns
    // may not survive a change to the environment. A variable that is not set is not recorded.
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
      if (const char* s = std::getenv(v)) saved_.emplace_back(v, s);
    setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
    setenv("XDG_CACHE_HOME", "/xdg/cache", 1);
    AppPaths::SetDataDir("");
  }
  void TearDown() override {
    // Both are removed before the saved ones return, so a variable that was unset before the test
    // ends unset and not empty.
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_CACHE_HOME");
    for (const auto& [k, v] : saved_) setenv(k.c_str(), v.c_str(), 1);
    AppPaths::SetAppFolderName("");
  }
  std::vector<std::pair<std::string, std::string>> saved_;
};

// An empty folder name falls back to the name of the running program, here tailor_app_tests.
// Renaming the test program means changing the second case.
TEST_F(AppFolders, TheAppNamesItsFolderElseTheProgramsNameIsUsed) {
  struct Case {
    const char* folder;
    const char* config;
    const char* cache;
  };
  for (const Case& c : {Case{"tailor", "/xdg/config/tailor", "/xdg/cache/tailor"},
                        Case{"", "/xdg/config/tailor_app_tests", "/xdg/cache/tailor_app_tests"}}) {
    AppPaths::SetAppFolderName(c.folder);
    EXPECT_EQ(AppPaths::ConfigDir(), c.config);
    EXPECT_EQ(AppPaths::CacheDir(), c.cache);
  }
}

}  // namespace
}  // namespace tailor
