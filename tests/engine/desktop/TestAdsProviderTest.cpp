// The desktop ad provider behaves like an SDK: loads finish later, on the main thread, in a frame
// hook; fill, no fill and errors follow the configuration; full-screen ads take the screen and
// report their lifecycle in order; the rewarded countdown pays only when it ends.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Config.h"
#include "engine/platform/FrameQueue.h"
#include "engine/desktop/TestAdOverlay.h"
#include "engine/desktop/TestAdsProvider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "support/CaseName.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

// Installs a new provider with default settings for each test. AdsSdk owns it; the fixture keeps a
// plain pointer for calls that the AdsSdk interface may not offer.
class AdsProviderTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Reset comes before the defaults are registered, so a setting changed by one test does not
    // reach the next.
    Config::Reset();
    TestAdsProvider::RegisterConfigDefaults();
    auto p = std::make_unique<TestAdsProvider>();
    provider = p.get();
    AdsSdk::SetInstance(std::move(p));
  }
  void TearDown() override {
    UiTest::TearDown();  // the scene (and any overlay) goes first: it reports to the provider
    AdsSdk::SetInstance(nullptr);
    Config::Reset();
  }
  // A scene with an app button under where the overlay's close button will be.
  void BuildApp() {
    LoadScene([this](Scene&) {
      GameObject* canvas = MakeCanvas();
      // The button is large and sits at the app's level, so a tap at its centre while an ad is up
      // shows which of the two receives it.
      appButton = MakeRect("App button", canvas, {1080, 1920});
      appButton->AddComponent<Image>();
      appButton->AddComponent<Button>()->onClick.AddListener([this] { ++appTaps; });
    });
  }
  // Borrowed from AdsSdk: not to be used once SetInstance has replaced or dropped the provider.
  TestAdsProvider* provider = nullptr;
  GameObject* appButton = nullptr;
  int appTaps = 0;
};

// --- the frame queue -----------------------------------------------------------------------------

TEST_F(AdsProviderTest, QueuedWorkRunsInPostingOrderOnItsFrameAndQueuesMadeByACallbackAreSafe) {
  BuildApp();
  std::vector<int> order;
  std::vector<std::unique_ptr<FrameQueue>> queues;
  queues.push_back(std::make_unique<FrameQueue>());
  // Points at the queue itself, not at the vector's element, so it stays valid when the vector
  // grows and moves its pointers.
  FrameQueue* first = queues[0].get();
  FrameQueue beside;  // walked after the queue whose callback makes more queues
  int later = 0;
  first->Post([&] {
    // Queues made while the phase walks the live queues (a callback that starts several
    // services does this); the walk must survive the list growing under it.
    for (int i = 0; i < 40; ++i) {
      queues.push_back(std::make_unique<FrameQueue>());
      queues.back()->Post([&order, i] { order.push_back(100 + i); }, 10);
    }
    // Posted as 2, 1, 3 but expected as 1, 2, 3: the one without delay comes due first, and the
    // two with the same delay of 0.5 s keep their posting order.
    first->Post([&] { order.push_back(2); }, 0.5);
    first->Post([&] { order.push_back(1); });
    first->Post([&] { order.push_back(3); }, 0.5);
  });
  beside.Post([&] { ++later; });
  // This frame runs the outer callback and the work of the queue beside it. What the callback
  // itself posts without delay has to wait for the next frame.
  RunFrames(1);
  EXPECT_EQ(later, 1);
  EXPECT_TRUE(order.empty()) << "ran in the frame that queued it";
  RunFrames(1);
  EXPECT_EQ(order, (std::vector<int>{1}));
  RunSeconds(0.5);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  // Keeps the first queue and the one made with i = 0, and destroys the other 39 while their work
  // is still pending. After 10 s just 100 is added, not 101 to 139.
  queues.resize(2);  // gone: their work never runs
  RunSeconds(10);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 100}));
  EXPECT_EQ(first->Pending(), 0u);
}

// --- loads --------------------------------------------------------------------------------------

struct LoadCase {
  TestAdKind kind;
  // Written to the setting of the case's kind before the load starts.
  const char* outcome;
  int errorCode;  // -1: the ad fills
};

// Runs every LoadCase as a test of its own, with a new provider and reset settings.
class AdsProviderLoad : public AdsProviderTest, public ::testing::WithParamInterface<LoadCase> {};

// Starts a load of the case's kind; `done` counts the answers, `error` keeps the last error code.
void StartLoad(AdsSdk& sdk, TestAdKind kind, const std::string& unit, int& done, int& error, bool& hadAd,
               std::thread::id& thread, std::shared_ptr<AdLoader>& loader) {
  // Capturing the reference parameters by reference reaches the caller's own variables, so copies
  // of this lambda can run after StartLoad has returned. The caller must keep those variables
  // alive until the answer comes or can no longer come.
  auto finish = [&](bool ad, const AdError* e) {
    ++done;
    hadAd = ad;
    // -1 stands for "no error", the same convention as LoadCase::errorCode, so the two can be
    // compared directly.
    error = e ? e->code : -1;
    thread = std::this_thread::get_id();
  };
  switch (kind) {
    case TestAdKind::Interstitial:
      sdk.LoadInterstitialAd(unit, AdRequest{{"roblox"}}, [finish](auto ad, const AdError* e) { finish(ad != nullptr, e); });
      break;
    case TestAdKind::Rewarded:
      sdk.LoadRewardedAd(unit, AdRequest{}, [finish](auto ad, const AdError* e) { finish(ad != nullptr, e); });
      break;
    case TestAdKind::Native:
      // Native ads answer through a loader's handlers and not a callback argument. The loader is
      // handed to the caller to keep it alive past this function, and the handlers are in place
      // before LoadAd is called.
      loader = sdk.CreateNativeAdLoader(unit);
      loader->onNativeAdLoaded = [finish](AdLoader&, const NativeAdEventArgs& a) { finish(a.nativeAd != nullptr, nullptr); };
      loader->onAdFailedToLoad = [finish](AdLoader&, const AdFailedToLoadEventArgs& a) { finish(false, &a.loadAdError); };
      loader->LoadAd(AdRequest{});
      break;
  }
}

// The settings key that decides the outcome for a kind. The part after the 9 characters of
// "ads.test." also goes into the test names.
const char* KindKey(TestAdKind k) {
  return k == TestAdKind::Interstitial ? "ads.test.interstitial" : k == TestAdKind::Rewarded ? "ads.test.rewarded" : "ads.test.native";
}

TEST_P(AdsProviderLoad, AnswersOnceOnTheMainThreadAfterTheDelay) {
  const LoadCase& c = GetParam();
  BuildApp();
  Config::Set("ads.test.delay", "0.5");
  Config::Set(KindKey(c.kind), c.outcome);
  // -2 is an error value no case expects, so a callback that never ran cannot pass for a fill (-1)
  // or for a code.
  int done = 0, error = -2;
  bool hadAd = false;
  std::thread::id thread;
  std::shared_ptr<AdLoader> loader;
  StartLoad(*provider, c.kind, "unit", done, error, hadAd, thread, loader);
  EXPECT_EQ(done, 0) << "answered inside the call";
  // At 60 frames a second, 29 frames fall just short of the 0.5 s delay and the thirtieth reaches
  // it, which pins the answer to one frame.
  RunFrames(29);  // 0.483 s
  EXPECT_EQ(done, 0) << "answered before the delay";
  RunFrames(1);  // 0.5 s
  ASSERT_EQ(done, 1);
  EXPECT_EQ(thread, std::this_thread::get_id());
  EXPECT_EQ(error, c.errorCode);
  EXPECT_EQ(hadAd, c.errorCode < 0);
  RunSeconds(2);
  EXPECT_EQ(done, 1) << "answered twice";
  // A load counts once whatever its outcome, also when it brought no ad.
  EXPECT_EQ(provider->LoadCount(c.kind), 1);
}

// Every kind is run through fill (no error), no fill (code 3) and error (code 0). The one written
// "NoFill" shows that the case of the setting's letters does not matter.
INSTANTIATE_TEST_SUITE_P(
    KindsAndOutcomes, AdsProviderLoad,
    ::testing::Values(LoadCase{TestAdKind::Interstitial, "fill", -1}, LoadCase{TestAdKind::Interstitial, "nofill", 3},
                      LoadCase{TestAdKind::Interstitial, "error", 0}, LoadCase{TestAdKind::Rewarded, "fill", -1},
                      LoadCase{TestAdKind::Rewarded, "nofill", 3}, LoadCase{TestAdKind::Rewarded, "error", 0},
                      LoadCase{TestAdKind::Native, "fill", -1}, LoadCase{TestAdKind::Native, "NoFill", 3},
                      LoadCase{TestAdKind::Native, "error", 0},
                      // an unknown setting serves ads (and says so in the log)
                      LoadCase{TestAdKind::Native, "sometimes", -1}),
    [](const auto& info) {
      // "ads.test.rewarded" and "nofill": "rewarded_nofill"
      return test::CaseName(std::string(KindKey(info.param.kind)).substr(9) + "_" + info.param.outcome);
    });

TEST_F(AdsProviderTest, WithoutDelayTheAnswerStillWaitsForTheNextFrame) {
  BuildApp();
  // Even with no delay the answer is not given inside the call, so an app can finish its own
  // set-up after starting a load.
  Config::Set("ads.test.delay", "0");
  int done = 0, error = 0;
  bool hadAd = false;
  std::thread::id thread;
  std::shared_ptr<AdLoader> loader;
  StartLoad(*provider, TestAdKind::Rewarded, "unit", done, error, hadAd, thread, loader);
  EXPECT_EQ(done, 0);
  RunFrames(1);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(hadAd);
}

TEST_F(AdsProviderTest, AnEmptyUnitIdIsAnInvalidRequest) {
  BuildApp();
  for (TestAdKind k : {TestAdKind::Interstitial, TestAdKind::Rewarded, TestAdKind::Native}) {
    int done = 0, error = 0;
    // Starts as true, so the false expected below has to come from the callback. The settings are
    // left at their defaults: the empty id alone causes error 1.
    bool hadAd = true;
    std::thread::id thread;
    std::shared_ptr<AdLoader> loader;
    StartLoad(*provider, k, "", done, error, hadAd, thread, loader);
    RunSeconds(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(error, 1);
    EXPECT_FALSE(hadAd);
  }
}

TEST_F(AdsProviderTest, NativeAdsCarryTheirAssetsAndTrackRegisteredObjects) {
  BuildApp();
  std::vector<std::shared_ptr<NativeAd>> ads;
  auto loader = provider->CreateNativeAdLoader("native-unit");
  // The loader is captured by reference. A shared_ptr copy inside the loader's own handler would
  // be a cycle that keeps it alive for good.
  loader->onNativeAdLoaded = [&](AdLoader& sender, const NativeAdEventArgs& a) {
    EXPECT_EQ(&sender, loader.get());
    ads.push_back(a.nativeAd);
  };
  // Two loads on one loader, the second before the first has answered: each must bring its own ad.
  loader->LoadAd({});
  loader->LoadAd({});
  RunSeconds(1);
  ASSERT_EQ(ads.size(), 2u);
  for (auto& ad : ads) {
    // rfind with position 0 can match at the start alone, so this tests for a prefix.
    EXPECT_EQ(ad->GetHeadlineText().rfind("Test Ad", 0), 0u) << ad->GetHeadlineText();
    EXPECT_FALSE(ad->GetBodyText().empty());
    EXPECT_FALSE(ad->GetCallToActionText().empty());
    ASSERT_TRUE(ad->GetIconTexture());
    ASSERT_TRUE(ad->GetAdChoicesLogoTexture());
    EXPECT_GT(ad->GetIconTexture()->GetPixel(96, 96).a, 0.99f);  // the icon is opaque in the middle
    EXPECT_EQ(ad->GetResponseInfo().unitId, "native-unit");
  }
  EXPECT_NE(ads[0]->GetHeadlineText(), ads[1]->GetHeadlineText()) << "successive ads should differ";
  // Null is refused, and an asset that was never registered reads back as null. Destroy then drops
  // what was registered.
  EXPECT_FALSE(ads[0]->RegisterIconImageGameObject(nullptr));
  EXPECT_TRUE(ads[0]->RegisterIconImageGameObject(appButton));
  EXPECT_EQ(ads[0]->RegisteredGameObject(NativeAsset::Icon), appButton);
  EXPECT_EQ(ads[0]->RegisteredGameObject(NativeAsset::Headline), nullptr);
  ads[0]->Destroy();
  EXPECT_EQ(ads[0]->RegisteredGameObject(NativeAsset::Icon), nullptr);
}

// --- full-screen ads ------------------------------------------------------------------------------

// Loads one full-screen ad and records every callback it makes, in order.
struct Recorder {
  // Callbacks are kept as text in one list, so a test can compare their order and their number at
  // once.
  std::vector<std::string> events;
  std::shared_ptr<InterstitialAd> interstitial;
  std::shared_ptr<RewardedAd> rewarded;

  // The handlers hold a pointer to this Recorder, so it must stay where it is for as long as the
  // ad may call back. An amount of 12000 in USD is recorded as "paid 12000 USD".
  void Watch(FullScreenAd& ad) {
    ad.onAdPaid = [this](const AdValue& v) {
      events.push_back("paid " + std::to_string(v.value) + " " + v.currencyCode);
    };
    ad.onAdImpressionRecorded = [this] { events.push_back("impression"); };
    ad.onAdClicked = [this] { events.push_back("clicked"); };
    ad.onAdFullScreenContentOpened = [this] { events.push_back("opened"); };
    ad.onAdFullScreenContentClosed = [this] { events.push_back("closed"); };
    ad.onAdFullScreenContentFailed = [this](const AdError& e) { events.push_back("failed " + e.message); };
  }
  void LoadInterstitial(AdsSdk& sdk) {
    // The handlers are attached as soon as the ad arrives, before a test can show it. A failed
    // load leaves the pointer null, which the tests catch with an ASSERT before use.
    sdk.LoadInterstitialAd("i", {}, [this](std::shared_ptr<InterstitialAd> ad, const AdError*) {
      interstitial = ad;
      if (ad) Watch(*ad);
    });
  }
  void LoadRewarded(AdsSdk& sdk) {
    sdk.LoadRewardedAd("r", {}, [this](std::shared_ptr<RewardedAd> ad, const AdError*) {
      rewarded = ad;
      if (ad) Watch(*ad);
    });
  }
  void ShowRewarded() {
    rewarded->Show([this](const Reward& r) { events.push_back("reward " + r.type); });
  }
};

TEST_F(AdsProviderTest, AnInterstitialCoversTheAppUntilClosedAndReportsItsLifecycle) {
  BuildApp();
  Recorder rec;
  rec.LoadInterstitial(*provider);
  RunSeconds(1);
  ASSERT_TRUE(rec.interstitial);
  EXPECT_TRUE(rec.interstitial->CanShowAd());
  rec.interstitial->Show();
  EXPECT_TRUE(rec.events.empty()) << "callbacks inside Show()";
  // Show() only queues its work; this frame puts up the overlay and delivers the first three
  // events in their fixed order.
  RunFrames(1);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"opened", "impression", "paid 12000 USD"}));
  // The ad is spent as soon as it is on screen, not when it closes.
  EXPECT_FALSE(rec.interstitial->CanShowAd());
  EXPECT_TRUE(provider->IsShowingFullScreenAd());

  GameObject* overlay = FindOrFail("AdOverlay");
  ASSERT_TRUE(overlay);
  EXPECT_GT(overlay->GetComponent<Canvas>()->sortingOrder, 1000);
  GameObject* close = FindOrFail("AdOverlay/button: Close Ad");
  EXPECT_TRUE(IsTappable(close));
  EXPECT_FALSE(IsTappable(appButton)) << "the app is still tappable under the ad";
  // The tap lands where the app's button is, but the ad above takes it: the app's count stays at 0
  // and the ad reports a click.
  TapAt(WorldCenter(appButton));
  RunFrames(1);
  EXPECT_EQ(appTaps, 0);
  EXPECT_EQ(rec.events.back(), "clicked") << "a tap on the creative is an ad click";

  Tap(close);
  RunFrames(1);
  EXPECT_EQ(rec.events.back(), "closed");
  EXPECT_EQ(SceneManager::GetActiveScene()->Find("AdOverlay"), nullptr);
  EXPECT_FALSE(provider->IsShowingFullScreenAd());
  // With the overlay gone the same button works again. The count of 1 also confirms that the
  // earlier tap was not delivered late.
  Tap(appButton);
  EXPECT_EQ(appTaps, 1);

  rec.interstitial->Show();  // shown once already
  RunFrames(1);
  EXPECT_EQ(rec.events.back(), "failed The ad has already been shown.");
}

// One moment at which the user closes a rewarded ad, and whether the reward is due by then.
struct CountdownCase {
  const char* name;
  double closeAfter;  // seconds after showing; < 0: wait for the reward first
  bool rewarded;
};

// Runs each closing moment with its own provider and scene.
class RewardedCountdown : public AdsProviderTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(RewardedCountdown, PaysOnlyWhenTheCountdownEnds) {
  BuildApp();
  Config::Set("ads.test.rewardSeconds", "3");
  Recorder rec;
  rec.LoadRewarded(*provider);
  RunSeconds(1);
  ASSERT_TRUE(rec.rewarded);
  rec.ShowRewarded();
  RunFrames(2);
  auto* overlay = FindOrFail("AdOverlay")->GetComponent<TestAdOverlay>();
  ASSERT_TRUE(overlay);
  const double close = GetParam().closeAfter;
  if (close >= 0) {
    // Closes 0 s or 2.7 s after the overlay came up, before the 3 s countdown ends. The 6 s that
    // follow are twice its length, so a countdown still running after the close would pay within
    // them.
    RunSeconds(close);
    Tap("AdOverlay/button: Close Ad");
    RunSeconds(6);
  } else {
    // 2.9 s stops short of the 3 s countdown, even with the two frames already run; another 0.2 s
    // passes its end.
    RunSeconds(2.9);
    EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "reward coins"), 0) << "paid before the end";
    RunSeconds(0.2);
    EXPECT_TRUE(overlay->RewardEarned());
    // The overlay knows of the reward first; one more frame makes sure the app's callback has had
    // it.
    RunFrames(1);
    EXPECT_EQ(rec.events.back(), "reward coins");
    // Staying on for another full countdown must not pay twice, which the count below checks.
    RunSeconds(3);
    Tap("AdOverlay/button: Close Ad");
    RunFrames(1);
  }
  // The totals hold for both branches: at most one reward, and exactly one "closed", which comes
  // last.
  EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "reward coins"), GetParam().rewarded ? 1 : 0);
  EXPECT_EQ(rec.events.back(), "closed");
  EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "closed"), 1);
}

INSTANTIATE_TEST_SUITE_P(Closing, RewardedCountdown,
                         ::testing::Values(CountdownCase{"AfterTheReward", -1, true},
                                           CountdownCase{"AtOnce", 0, false},
                                           CountdownCase{"JustBeforeTheEnd", 2.7, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsProviderTest, ADestroyedAdOnScreenStillReportsItsClosingThenFallsSilent) {
  BuildApp();
  Recorder rec;
  rec.LoadRewarded(*provider);
  RunSeconds(1);
  rec.ShowRewarded();
  RunFrames(1);
  // A weak pointer watches the ad without keeping it alive. Once the Recorder lets go, the ad
  // lives on through other owners while it is on screen, and must be gone after it closes.
  std::weak_ptr<RewardedAd> weak = rec.rewarded;
  rec.rewarded->Destroy();
  rec.rewarded = nullptr;  // the app lets go of it, as a new load replaces it
  EXPECT_FALSE(weak.expired()) << "the ad on screen must stay alive";
  Tap("AdOverlay/button: Close Ad");
  RunFrames(2);
  EXPECT_EQ(rec.events.back(), "closed");
  EXPECT_TRUE(weak.expired());
}

TEST_F(AdsProviderTest, AdsThatCannotShowSayWhy) {
  BuildApp();
  Recorder first, second;
  first.LoadInterstitial(*provider);
  second.LoadRewarded(*provider);
  RunSeconds(1);
  first.interstitial->Show();
  second.ShowRewarded();  // one full-screen ad at a time
  RunFrames(1);
  // The whole list is compared, so a refused ad must report this failure and nothing else, no
  // "opened" before it.
  EXPECT_EQ(second.events, (std::vector<std::string>{"failed Another full-screen ad is on screen."}));
  EXPECT_TRUE(second.rewarded->CanShowAd()) << "a refused show does not use the ad up";
  // The first ad has to leave the screen, or the next show would be refused for that reason again
  // and not for the setting.
  Tap("AdOverlay/button: Close Ad");

  Config::Set("ads.test.showFails", "true");
  // Cleared so that the size below counts this attempt alone.
  second.events.clear();
  second.ShowRewarded();
  RunFrames(1);
  ASSERT_EQ(second.events.size(), 1u);
  EXPECT_EQ(second.events[0].rfind("failed ", 0), 0u);
  EXPECT_EQ(SceneManager::GetActiveScene()->Find("AdOverlay"), nullptr);

  // Switched off again, so that the silence that follows is due to Destroy and not to the setting.
  Config::Set("ads.test.showFails", "false");
  second.rewarded->Destroy();
  second.ShowRewarded();  // handlers are gone with the ad: nothing reaches the app
  RunFrames(1);
  // The one event is still the failure from before; the destroyed ad added none and put up no
  // overlay.
  EXPECT_EQ(second.events.size(), 1u);
  EXPECT_EQ(SceneManager::GetActiveScene()->Find("AdOverlay"), nullptr);
}

TEST_F(AdsProviderTest, AnOverlayGoneWithItsSceneCountsAsClosed) {
  BuildApp();
  Recorder rec;
  rec.LoadInterstitial(*provider);
  RunSeconds(1);
  rec.interstitial->Show();
  RunFrames(1);
  // Loading another scene destroys the overlay with no tap on its close button. Without a "closed"
  // report the app would wait for ever and the provider would go on refusing other ads.
  LoadScene([](Scene&) { MakeCanvas(); }, "OtherScene");
  RunFrames(1);
  EXPECT_EQ(rec.events.back(), "closed");
  EXPECT_FALSE(provider->IsShowingFullScreenAd());
}

TEST_F(AdsProviderTest, CallbacksOfADroppedProviderNeverRun) {
  BuildApp();
  int done = 0;
  provider->LoadInterstitialAd("i", {}, [&](auto, const AdError*) { ++done; });
  // Drops the provider while its answer is still pending, so provider must not be used from here
  // on. The 1 s that follows is enough for a default load to answer in the other tests.
  AdsSdk::SetInstance(nullptr);
  RunSeconds(1);
  EXPECT_EQ(done, 0);
}

}  // namespace
}  // namespace tailor
