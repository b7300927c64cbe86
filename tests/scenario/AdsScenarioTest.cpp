// Ads, consent and push in a small main scene built by the app's own ads builder, with the desktop
// test provider behind them, driven by taps through the event system (an ad-locked cell's tap
// goes through its own dispatch).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Scenes/AdsScene.h"
#include "Scenes/LayoutMetrics.h"
#include "Scripts/Ads/Ads_Runner.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Ads/GDRP_Request.h"
#include "Scripts/Editor/EditSession.h"
#include "Scripts/Main/Manager.h"
#include "engine/core/AppPaths.h"
#include "engine/core/Config.h"
#include "engine/core/Settings.h"
#include "engine/graphics/Texture.h"
#include "engine/host/Presenter.h"
#include "support/CellWiring.h"
#include "engine/platform/PushSdk.h"
#include "engine/desktop/TestAdsProvider.h"
#include "engine/desktop/TestConsentService.h"
#include "engine/desktop/TestPushSdk.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "support/RunApp.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

// Lines logged with exactly `text` at `level`.
size_t LogLines(std::string_view text, LogLevel level = LogLevel::Info) {
  // The whole text and the level must match, so a line logged as an error is not found under the
  // default level. Messages that end in varying details are counted with Log::Count instead.
  size_t n = 0;
  for (const LogLine& l : Log::Lines())
    if (l.level == level && l.text == text) ++n;
  return n;
}

// The fixture of the ads, consent and push tests. SetUp gives each test clean settings and fresh
// SDK doubles; the test then sets its own config keys, calls BuildScene and lets frames run,
// because the first loads start with the scene. Results are read from three places: the log, the
// counters of the doubles, and the scene objects themselves.
class AdsScenario : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Config::Reset();
    RegisterAdsConfigDefaults();
    // The directory carries the test's name, so an answer or id stored by one test is not found by
    // another. It has to be set before the settings are reloaded, which then start from that
    // directory.
    dataDir = test::FreshDir(std::string("ads-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    AppPaths::SetDataDir(dataDir);
    Settings::Reload();
    NewProcess();
  }
  void TearDown() override {
    // The base part goes first, while the SDK instances are still set, so whatever it shuts down
    // can still reach them. After the SetInstance calls below, provider and consent must not be
    // used any more.
    UiTest::TearDown();
    AdsSdk::SetInstance(nullptr);
    ConsentService::SetInstance(nullptr);
    PushSdk::SetInstance(nullptr);
    AppPaths::SetDataDir("");
    Settings::Reload();
    Config::Reset();
  }
  // The SDKs of a fresh run of the app (stored settings stay).
  void NewProcess() {
    // The instances are owned by the SDK classes; provider and consent are plain pointers taken
    // before the move, so the tests can read the counters. Each call replaces the doubles, and the
    // counters start from zero again. A test that calls this a second time unloads its scene
    // first, so that no live object keeps using the old ones.
    auto ads = std::make_unique<TestAdsProvider>();
    provider = ads.get();
    AdsSdk::SetInstance(std::move(ads));
    auto consentService = std::make_unique<TestConsentService>();
    consent = consentService.get();
    ConsentService::SetInstance(std::move(consentService));
    PushSdk::SetInstance(std::make_unique<TestPushSdk>());
    Settings::Reload();
  }

  // The main window with a catalogue of two native cells and an ad-locked sticker cell; the ads
  // part comes from the app's builder.
  void BuildScene() {
    LoadScene([this](Scene&) {
      GameObject* canvas = MakeCanvas("Canvas");
      canvas->AddComponent<Image>()->raycastTarget = false;
      GameObject* window = MakeRect("MainWindow", canvas, {1080, 1920});
      GameObject* grid = MakeRect("Catalog", window, {1008, 1200}, {0, 200});
      nativeCells[0] = MakeNativeAdCell(grid, 320);
      nativeCells[1] = MakeNativeAdCell(grid, 320);
      // The cells are placed by hand at 344 apart, in one row with the template cell, since this
      // small catalogue has no layout of its own.
      nativeCells[0]->rectTransform()->SetAnchoredPosition({-344, 400});
      nativeCells[1]->rectTransform()->SetAnchoredPosition({0, 400});

      // An ad-locked template: child 1 holds the free mark (hidden) and the ad badge.
      cell = MakeRect("Template cell", grid, {320, 320}, {344, 400});
      cell->AddComponent<Image>()->color = {0.96f, 0.96f, 0.96f, 1};
      auto* co = cell->AddComponent<CaseObj>();
      co->CaseType = TypeCase::MASK;
      co->NumberCase = 4;
      co->isAds = true;
      MakeRect("Picture", cell, {280, 280})->AddComponent<Image>()->raycastTarget = false;
      // Made after the picture, which makes it child 1 of the cell. Locked reads the two marks by
      // index, the free one as 0 and the ad badge as 1, so an object added in front of either
      // would break it.
      GameObject* badges = MakeRect("Badges", cell, {320, 320});
      MakeRect("Free", badges, {80, 40}, {110, 120})->SetActive(false);
      MakeRect("Ad badge", badges, {80, 40}, {110, 120})->AddComponent<Image>()->raycastTarget = false;
      cell->AddComponent<Button>()->onClick.AddListener(co, &CaseObj::OnTap);

      manager = GameObject::Create("Main", nullptr, false)->AddComponent<Manager>();
      manager->session = manager->gameObject()->AddComponent<EditSession>();  // what a design opens into
      // Starts at 0 so that a reward can be seen to raise it: the first test finds 1 after the
      // reward has set 2 and one opening has used it.
      manager->isShowFullscreen = 0;

      // A button that asks for a rewarded ad with an object that has no CaseObj. The lambda reads
      // runner when it is tapped, so it does not matter that runner is only set after LoadScene
      // returns.
      plain = MakeRect("Not a cell", grid, {320, 160}, {0, 0});
      plain->AddComponent<Image>();
      plain->AddComponent<Button>()->onClick.AddListener([this] { runner->ShowRewardedVideo(plain); });

      BuildAds(canvas, manager->gameObject(), LayoutMetrics::Phone(), nullptr);
      // Comes after BuildAds because it passes on the runner that the builder has put into the
      // manager.
      test::WireCells(manager->gameObject(), {.manager = manager, .ads = manager->adsRunner.Get()});
    });
    runner = FindObjectOfType<Ads_Runner>();
    ASSERT_TRUE(runner);
    // The manager and the search by type must lead to the same runner, or the tests would watch
    // one object while taps drive another.
    ASSERT_EQ(manager->adsRunner.Get(), runner);
    big = runner->BigNativeObj.Get();
    ASSERT_TRUE(big);
  }
  // The catalogue registers its native cells after the scene was created.
  void RegisterCells() {
    // The order of registration is the order of filling: nativeCells[0] gets the second ad and
    // nativeCells[1] the third, after the big panel, which needs no call here.
    for (GameObject* c : nativeCells) runner->RegisterNativeADSObject(c);
  }
  CaseObj* Cell() const { return cell->GetComponent<CaseObj>(); }
  // Locked: marked for ads, the ad badge shown and the free mark hidden. Unlocked: all three flip.
  bool Locked() const {
    // Both full states are worked out, not just one. A cell with only some of its marks changed
    // would otherwise count as unlocked; here it is neither, and the test fails whichever answer
    // the caller wanted.
    GameObject* badges = cell->GetChild(1);
    const bool locked = Cell()->isAds && badges->GetChild(1)->activeSelf() && !badges->GetChild(0)->activeSelf();
    const bool unlocked = !Cell()->isAds && !badges->GetChild(1)->activeSelf() && badges->GetChild(0)->activeSelf();
    EXPECT_TRUE(locked || unlocked) << "half unlocked";
    return locked;
  }
  // Looked up anew at each call, because the overlay exists only while a full screen ad is up;
  // null means there is none.
  GameObject* Overlay() const { return SceneManager::GetActiveScene()->Find("AdOverlay"); }

  std::string dataDir;
  TestAdsProvider* provider = nullptr;
  TestConsentService* consent = nullptr;
  Ads_Runner* runner = nullptr;
  GameObject* big = nullptr;
  GameObject* nativeCells[2] = {};
  GameObject* cell = nullptr;
  GameObject* plain = nullptr;
  Manager* manager = nullptr;
};

// --- rewarded ads ---------------------------------------------------------------------------------

TEST_F(AdsScenario, RewardedAdPlaysItsCountdownThenUnlocksTheCell) {
  // A short countdown of known length, set before the scene is built, lets the test check both
  // sides of its end.
  Config::Set("ads.test.rewardSeconds", "3");
  BuildScene();
  RunSeconds(1);
  ASSERT_EQ(Log::Count("Rewarded ad loaded with response : "), 1u);
  Tap(cell);
  RunFrames(1);
  ASSERT_TRUE(Overlay());
  EXPECT_TRUE(IsTappable(FindOrFail("AdOverlay/button: Close Ad")));
  // The overlay covers the cell, so a second tap cannot reach it while the ad is up.
  EXPECT_FALSE(IsTappable(cell));
  EXPECT_EQ(LogLines("Rewarded ad full screen content opened."), 1u);
  EXPECT_EQ(LogLines("Rewarded ad recorded an impression."), 1u);
  EXPECT_EQ(LogLines("Rewarded ad paid 25000 USD."), 1u);

  // With the frame run after the tap this stays just short of the 3 s countdown.
  RunSeconds(2.7);
  EXPECT_TRUE(Locked()) << "unlocked before the countdown ended";
  // Frame by frame: the unlock comes in the per-frame step that follows the reward.
  for (int i = 0; i < 60 && LogLines("reward") == 0; ++i) RunFrames(1);
  // The loop above stops in the very frame that logs the reward, so the next checks see that
  // frame's state and not a later one. Its limit of 60 frames makes a missing reward fail here
  // instead of running on for ever.
  ASSERT_EQ(LogLines("reward"), 1u);
  EXPECT_EQ(LogLines("Rewarded ad rewarded the user. Type: coins, amount: 1."), 1u);
  EXPECT_FALSE(Locked());
  // The countdown starts again from 2, and the unlocked design's opening (its files cannot be
  // fetched here) is the first of the two without an interstitial.
  for (int i = 0; i < 600 && !Log::Contains("it was finish CreateShadowParts"); ++i) RunFrames(1);
  EXPECT_EQ(manager->isShowFullscreen, 1) << "the next session opens without an interstitial too";
  EXPECT_FALSE(runner->isRewardActive);
  EXPECT_FALSE(runner->caseObj);
  // Load 1 came at the start and load 2 with the reward. Closing the ad adds load 3 below, so a
  // rewarded showing uses one load more than an ad closed early.
  EXPECT_EQ(provider->LoadCount(TestAdKind::Rewarded), 2) << "the reward starts a new load";

  Tap("AdOverlay/button: Close Ad");
  RunFrames(1);
  EXPECT_EQ(LogLines("Rewarded ad full screen content closed."), 1u);
  EXPECT_EQ(provider->LoadCount(TestAdKind::Rewarded), 3) << "the closing starts a new load";
  EXPECT_FALSE(Overlay());
  // Time for the last load to arrive, so that the next tap would find an ad ready.
  RunSeconds(1);
  ASSERT_TRUE(runner->rewardedAd);
  EXPECT_TRUE(runner->rewardedAd->CanShowAd());
}

TEST_F(AdsScenario, ClosingTheRewardedAdEarlyLeavesTheCellLocked) {
  BuildScene();
  RunSeconds(1);
  Tap(cell);
  RunSeconds(1);
  ASSERT_TRUE(Overlay());
  Tap("AdOverlay/button: Close Ad");
  RunFrames(1);
  EXPECT_EQ(LogLines("Rewarded ad full screen content closed."), 1u);
  // A countdown that went on after the closing would show up in this time as a reward or an
  // unlocked cell. The replacement ad also arrives meanwhile.
  RunSeconds(8);
  EXPECT_TRUE(Locked());
  EXPECT_EQ(LogLines("reward"), 0u);
  // One load at the start and one for the closing; without a reward there is no third.
  EXPECT_EQ(provider->LoadCount(TestAdKind::Rewarded), 2);
  EXPECT_EQ(LogLines("Loading the rewarded ad."), 2u);
  ASSERT_TRUE(runner->rewardedAd);
  EXPECT_TRUE(runner->rewardedAd->CanShowAd()) << "a new ad is ready for the next tap";
}

// One way for the rewarded ad to be missing at the tap. outcome and delay are texts because they
// go straight into the config keys ads.test.rewarded and ads.test.delay.
struct NotReadyCase {
  const char* name;
  const char* outcome;
  const char* delay;
};

class RewardedNotReady : public AdsScenario, public ::testing::WithParamInterface<NotReadyCase> {};

TEST_P(RewardedNotReady, TheCellUnlocksOnTheNextFrameWithoutAnAd) {
  Config::Set("ads.test.rewarded", GetParam().outcome);
  Config::Set("ads.test.delay", GetParam().delay);
  BuildScene();
  RunSeconds(1);
  EXPECT_FALSE(runner->rewardedAd);
  // Called directly and not through a tap, so no frame runs before the next checks. They see the
  // moment between the call, which logs the reward and sets the flag, and the frame step, which
  // unlocks the cell.
  runner->ShowRewardedVideo(cell);
  EXPECT_TRUE(Locked()) << "the unlock belongs to the per-frame step, not to the call";
  EXPECT_TRUE(runner->isRewardActive);
  EXPECT_EQ(LogLines("reward"), 1u);
  RunFrames(1);
  EXPECT_FALSE(Locked());
  EXPECT_FALSE(Overlay());
  // The start made load 1 and the request without an ad makes load 2, even in the case where load
  // 1 is still under way.
  EXPECT_EQ(provider->LoadCount(TestAdKind::Rewarded), 2) << "a new rewarded load starts";
}

// The test waits one second before it asks for the ad. A delay of 0.2 s has brought its failure by
// then, while one of 30 s leaves the load pending, so failed and unfinished loads are both
// covered.
INSTANTIATE_TEST_SUITE_P(Rewarded, RewardedNotReady,
                         ::testing::Values(NotReadyCase{"NoFill", "nofill", "0.2"},
                                           NotReadyCase{"LoadError", "error", "0.2"},
                                           NotReadyCase{"StillLoading", "fill", "30"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsScenario, AnObjectWithoutACellStillShowsTheAdButUnlocksNothing) {
  Config::Set("ads.test.rewardSeconds", "1");
  BuildScene();
  RunSeconds(1);
  Tap(plain);
  RunFrames(1);
  ASSERT_TRUE(Overlay());
  // Twice the countdown of 1 s, so the reward has certainly come when the cell is checked.
  RunSeconds(2);
  EXPECT_EQ(LogLines("reward"), 1u);
  EXPECT_TRUE(Locked());
  // The runner must not hold on to a cell here: plain has none, and the reward would otherwise go
  // to the wrong object.
  EXPECT_FALSE(runner->caseObj);
}

TEST_F(AdsScenario, AFailedShowStartsANewLoadAndUnlocksNothing) {
  Config::Set("ads.test.showFails", "true");
  BuildScene();
  RunSeconds(1);
  Tap(cell);
  RunFrames(1);
  // The failure is reported within one frame of the tap, and the new load starts in that same
  // frame: one from the start, one from the failed show.
  EXPECT_EQ(Log::Count("Rewarded ad failed to open full screen content with error : "), 1u);
  EXPECT_EQ(provider->LoadCount(TestAdKind::Rewarded), 2);
  // Waits on, so that an unlock coming late would be noticed too.
  RunSeconds(2);
  EXPECT_TRUE(Locked());
}

// --- native ads -----------------------------------------------------------------------------------

TEST_F(AdsScenario, NativeArrivalsFillTheBigPanelThenTheCellsInOrder) {
  BuildScene();
  RegisterCells();
  // Read anew at each call, in the order of filling: the big panel, then the two cells.
  auto shown = [&] {
    return std::vector<bool>{big->activeSelf(), nativeCells[0]->activeSelf(), nativeCells[1]->activeSelf()};
  };
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
  // Native ads are loaded one at a time, about half a second each, and a new load starts once the
  // last ad is placed. The checks at 0.55, 1.05 and 1.55 s therefore fall just after the first,
  // second and third arrivals.
  RunSeconds(0.55);
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
  RunSeconds(0.5);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, false}));
  RunSeconds(0.5);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
  const auto& ads = runner->PlacedNativeAds();
  // Has to stop the test on failure, because the ads are indexed up to 2 below.
  ASSERT_EQ(ads.size(), 3u);

  // The big panel: icon, headline, body, AdChoices, the button's text.
  NativeAd& a0 = *ads[0];
  EXPECT_EQ(big->GetChild(0)->GetComponent<RawImage>()->texture, a0.GetIconTexture());
  EXPECT_EQ(big->GetChild(1)->GetComponent<Text>()->text, a0.GetHeadlineText());
  EXPECT_EQ(big->GetChild(2)->GetComponent<Text>()->text, a0.GetBodyText());
  EXPECT_EQ(big->GetChild(3)->GetComponent<RawImage>()->texture, a0.GetAdChoicesLogoTexture());
  EXPECT_EQ(big->GetChild(4)->GetChild(0)->GetComponent<Text>()->text, a0.GetCallToActionText());
  EXPECT_EQ(a0.RegisteredGameObject(NativeAsset::Icon), big->GetChild(0));
  EXPECT_EQ(a0.RegisteredGameObject(NativeAsset::Headline), big->GetChild(1));
  EXPECT_EQ(a0.RegisteredGameObject(NativeAsset::Body), big->GetChild(2));
  EXPECT_EQ(a0.RegisteredGameObject(NativeAsset::AdChoicesLogo), big->GetChild(3));
  // The object registered for the call to action is the text inside the button, not the button
  // around it.
  EXPECT_EQ(a0.RegisteredGameObject(NativeAsset::CallToAction), big->GetChild(4)->GetChild(0));

  // The cells: icon on opaque white with the AdChoices logo inside it, the call to action.
  for (int i = 0; i < 2; ++i) {
    GameObject* c = nativeCells[i];
    // The big panel took ads[0], so cell i shows ads[i + 1].
    NativeAd& a = *ads[static_cast<size_t>(i + 1)];
    auto* icon = c->GetChild(0)->GetComponent<RawImage>();
    EXPECT_EQ(icon->texture, a.GetIconTexture());
    EXPECT_TRUE(ColorsMatch(icon->color, Color::White()));
    EXPECT_EQ(c->GetChild(0)->GetChild(0)->GetComponent<RawImage>()->texture, a.GetAdChoicesLogoTexture());
    EXPECT_EQ(c->GetChild(1)->GetComponent<Text>()->text, a.GetCallToActionText());
    EXPECT_EQ(a.RegisteredGameObject(NativeAsset::Icon), c->GetChild(0));
    EXPECT_EQ(a.RegisteredGameObject(NativeAsset::AdChoicesLogo), c->GetChild(0)->GetChild(0));
    EXPECT_EQ(a.RegisteredGameObject(NativeAsset::CallToAction), c->GetChild(1));
  }
  // Shows that each panel got an ad of its own and not the first one again.
  EXPECT_NE(ads[0]->GetHeadlineText(), ads[1]->GetHeadlineText());

  // A fourth ad waits for a panel; nothing more is requested meanwhile.
  RunSeconds(0.6);
  // The flag and the held ad stay set together while no panel is free.
  EXPECT_TRUE(runner->unifiedNativeAdLoaded);
  EXPECT_TRUE(runner->nativeAd);
  RunSeconds(5);
  // Three placed and one held. Five seconds would be enough for about ten more loads if the held
  // ad did not stop the requests.
  EXPECT_EQ(provider->LoadCount(TestAdKind::Native), 4);
  EXPECT_EQ(LogLines("......::: Native is loaded :::......"), 4u);
  // A panel registered later takes it at once.
  GameObject* late = MakeNativeAdCell(big->parent(), 200);
  runner->RegisterNativeADSObject(late);
  RunFrames(1);
  EXPECT_TRUE(late->activeSelf());
  EXPECT_FALSE(runner->nativeAd);
  // Placing the held ad frees the runner to ask for the next one, which makes five.
  EXPECT_EQ(provider->LoadCount(TestAdKind::Native), 5);
}

TEST_F(AdsScenario, APanelDestroyedBeforeItsAdArrivesIsSkipped) {
  BuildScene();
  runner->RegisterNativeADSObject(nativeCells[0]);
  runner->RegisterNativeADSObject(nativeCells[1]);
  RunSeconds(0.55);  // the big panel is filled
  // Destroyed between the first arrival and the second, while it is next in line.
  Object::Destroy(nativeCells[0]);
  RunSeconds(0.5);
  EXPECT_TRUE(nativeCells[1]->activeSelf());
  // Two arrivals and two placed ads: the second went on to the next cell in the same step, and the
  // destroyed one used up no ad.
  EXPECT_EQ(runner->PlacedNativeAds().size(), 2u);
}

TEST_F(AdsScenario, AFailingNativeLoadLogsBothLinesEachTimeAndRetriesWithABackOff) {
  Config::Set("ads.test.native", "error");
  Config::Set("ads.test.delay", "0.1");
  BuildScene();
  const std::string detail =
      ".........:::Code: 0, Message: Internal error: the test provider is set to fail (ads.test.native=error)., "
      "Domain: com.tailor.testads:::.........";
  // The first failure is retried at once: in the frame that reports it.
  for (int i = 0; i < 30 && LogLines(".........:::Native ad failed to load:::.........", LogLevel::Error) == 0; ++i)
    RunFrames(1);
  // One load from the start and one from the immediate retry. The loop stops in the frame of the
  // first failure, so a retry that came even a frame later would be missed here and fail the test.
  EXPECT_EQ(provider->LoadCount(TestAdKind::Native), 2);
  RunSeconds(10);
  const size_t failures = LogLines(".........:::Native ad failed to load:::.........", LogLevel::Error);
  EXPECT_EQ(LogLines(detail, LogLevel::Error), failures);
  // Each request writes one start line, so the log and the provider must agree on the number of
  // tries.
  EXPECT_EQ(LogLines("...:::Start Load NativeAd:::..."), static_cast<size_t>(provider->LoadCount(TestAdKind::Native)));
  // 0.1 s per load, then waits of 0, 1, 2 and 4 s: five tries in ten seconds, not six hundred.
  EXPECT_EQ(failures, 5u);
  EXPECT_TRUE(runner->NativeRetryPending());
  EXPECT_FALSE(big->activeSelf());

  Config::Set("ads.test.native", "fill");  // the network has ads again
  // The pending retry is due about 15.5 s after the start and this runs to about 19 s, so it takes
  // place with the new setting. Its success also sets the count of failures back to 0.
  RunSeconds(9);
  EXPECT_TRUE(big->activeSelf());
  EXPECT_EQ(runner->NativeFailuresInARow(), 0);
}

// From the second failure on the delay is 2 to the power of failures - 2: the sixth gives 16, and
// the seventh would give 32 but is held at 30. The row with 200 failures makes sure that a very
// large count still ends at the cap. This test has no fixture, so it resets the config itself,
// before and after.
TEST(AdsNativeRetry, DelaysDoubleFromTheSecondFailureUpToTheCap) {
  Config::Reset();
  const std::vector<std::pair<int, double>> table = {{1, 0}, {2, 1}, {3, 2}, {4, 4}, {5, 8}, {6, 16}, {7, 30}, {200, 30}};
  for (auto [failures, seconds] : table) EXPECT_DOUBLE_EQ(Ads_Runner::NativeRetryDelay(failures), seconds) << failures;
  Config::Set("ads.nativeRetryDelay", "0.5");
  Config::Set("ads.nativeRetryMaxDelay", "0.1");  // a cap below the base is the base
  // Five failures would give 0.5 x 8 = 4 s; the cap of 0.1 counts as 0.5, and that is the result.
  EXPECT_DOUBLE_EQ(Ads_Runner::NativeRetryDelay(5), 0.5);
  Config::Set("ads.nativeRetryDelay", "-3");
  // A negative base is replaced by 1. The cap is still set to 0.1 and is raised to that base in
  // turn.
  EXPECT_DOUBLE_EQ(Ads_Runner::NativeRetryDelay(2), 1);
  Config::Reset();
}

// --- interstitials and start-up -------------------------------------------------------------------

TEST_F(AdsScenario, AnInterstitialShownAndClosedLetsTheNextOneShow) {
  BuildScene();
  runner->ShowInterstitial();  // not loaded yet: nothing
  RunFrames(1);
  EXPECT_EQ(LogLines("Showing interstitial ad."), 0u);
  EXPECT_FALSE(Overlay());
  RunSeconds(1);
  EXPECT_EQ(provider->LastRequest(TestAdKind::Interstitial).keywords, (std::vector<std::string>{"roblox"}));
  runner->ShowInterstitial();
  // Two calls in a row with no frame between them: the single log line below shows that the second
  // one did nothing.
  runner->ShowInterstitial();  // on screen already: not ready
  RunFrames(1);
  EXPECT_EQ(LogLines("Showing interstitial ad."), 1u);
  ASSERT_TRUE(Overlay());
  Tap("AdOverlay/button: Close Ad");
  RunFrames(1);
  EXPECT_FALSE(Overlay());
  // One load from the start and one from the closing; the showing itself starts none.
  EXPECT_EQ(provider->LoadCount(TestAdKind::Interstitial), 2);
  RunSeconds(1);
  EXPECT_EQ(Log::Count("Interstitial ad loaded with response : "), 2u);
  runner->ShowInterstitial();
  RunFrames(1);
  EXPECT_EQ(LogLines("Showing interstitial ad."), 2u);
  EXPECT_TRUE(Overlay());
}

TEST_F(AdsScenario, StartRequestsEachKindOnceAndFailedLoadsWaitForTheNextTrigger) {
  Config::Set("ads.test.interstitial", "nofill");
  Config::Set("ads.test.rewarded", "error");
  BuildScene();
  RunFrames(1);
  EXPECT_TRUE(provider->IsInitialized());
  std::vector<std::string> order;
  // Collected in log order, which shows that the native load is started before the rewarded one.
  // The interstitial is checked by its count alone.
  for (const LogLine& l : Log::Lines())
    if (l.text == "...:::Start Load NativeAd:::..." || l.text == "Loading the rewarded ad.") order.push_back(l.text);
  EXPECT_EQ(order, (std::vector<std::string>{"...:::Start Load NativeAd:::...", "Loading the rewarded ad."}));
  for (TestAdKind k : {TestAdKind::Interstitial, TestAdKind::Rewarded, TestAdKind::Native})
    EXPECT_EQ(provider->LoadCount(k), 1);
  // Long enough for a retry to show up. Unlike native loads, these two kinds are not tried again
  // by themselves, so their counts stay at 1. The native count is left out because native loading
  // goes on after each placed ad.
  RunSeconds(6);
  EXPECT_EQ(LogLines("interstitial ad failed to load an ad with error : Code: 3, Message: No fill., Domain: "
                     "com.tailor.testads",
                     LogLevel::Error),
            1u);
  EXPECT_EQ(Log::Count("Rewarded ad failed to load an ad with error : Code: 0"), 1u);
  EXPECT_EQ(provider->LoadCount(TestAdKind::Interstitial), 1);
  EXPECT_EQ(provider->LoadCount(TestAdKind::Rewarded), 1);
}

// --- consent and push -----------------------------------------------------------------------------

class ConsentAnswer : public AdsScenario, public ::testing::WithParamInterface<const char*> {};

TEST_P(ConsentAnswer, TheFormAsksUntilAnsweredAndNotAgainAtTheNextStart) {
  Config::Set("consent.test.required", "true");
  BuildScene();
  RunFrames(1);
  EXPECT_EQ(provider->LoadCount(TestAdKind::Rewarded), 1) << "ads do not wait for consent";
  RunSeconds(1);
  ASSERT_TRUE(SceneManager::GetActiveScene()->Find("ConsentForm"));
  EXPECT_FALSE(consent->LastParameters().tagForUnderAgeOfConsent);
  // The parameter is the button's label, so one test body serves both answers.
  const std::string button = std::string("ConsentForm/Card/button: ") + GetParam();
  EXPECT_TRUE(IsTappable(FindOrFail(button)));
  Tap(button);
  RunSeconds(1);
  EXPECT_FALSE(SceneManager::GetActiveScene()->Find("ConsentForm"));
  EXPECT_EQ(consent->FormsShown(), 1);
  EXPECT_EQ(consent->GetConsentStatus(), ConsentStatus::Obtained);
  // Loaded but not shown: the count of forms shown is still 1.
  EXPECT_TRUE(FindObjectOfType<GDRP_Request>()->_consentForm) << "a fresh form is loaded after the dismissal";
  // Reloaded first, so that the checks read what was stored and what the next start will find.
  Settings::Reload();
  EXPECT_EQ(Settings::GetString("ConsentStatus"), "obtained");
  EXPECT_EQ(Settings::GetString("ConsentChoice"), std::string(GetParam()) == "Accept" ? "accepted" : "declined");

  // The scene goes before the SDKs it uses are replaced. From NewProcess on, consent points to a
  // new service, so the counts below belong to the second run alone.
  SceneManager::UnloadAll();
  NewProcess();
  BuildScene();
  // Twice the time in which the form came up in the first run, so a form that is missing now is
  // not merely late.
  RunSeconds(2);
  // The second start still asks for the consent state once; it is the stored answer that keeps the
  // form away.
  EXPECT_EQ(consent->UpdateCount(), 1);
  EXPECT_EQ(consent->FormsShown(), 0);
  EXPECT_FALSE(SceneManager::GetActiveScene()->Find("ConsentForm"));
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsentAnswer, ::testing::Values("Accept", "Decline"),
                         [](const auto& info) { return std::string(info.param); });

// One way for the consent flow to end without a form on screen, with the number of error lines it
// may log.
struct ConsentFailure {
  const char* name;
  const char* error;          // consent.test.error
  const char* formAvailable;  // consent.test.formAvailable
  size_t errorLines;
};

class ConsentFlowEnds : public AdsScenario, public ::testing::WithParamInterface<ConsentFailure> {};

TEST_P(ConsentFlowEnds, WithoutAFormOrAtTheFirstErrorLogged) {
  Config::Set("consent.test.required", "true");
  Config::Set("consent.test.error", GetParam().error);
  Config::Set("consent.test.formAvailable", GetParam().formAvailable);
  BuildScene();
  // Much longer than a form needs to appear, so a repeated attempt would show up in the counts
  // below.
  RunSeconds(8);
  size_t errors = 0;
  for (const LogLine& l : Log::Lines())
    if (l.level == LogLevel::Error && l.text.find("consent") != std::string::npos) {
      ++errors;
      // Every error about consent must name the setting that caused it, so a different failure
      // cannot pass for the expected one.
      EXPECT_NE(l.text.find(std::string("consent.test.error=") + GetParam().error), std::string::npos) << l.text;
    }
  EXPECT_EQ(errors, GetParam().errorLines);
  EXPECT_EQ(consent->FormsShown(), 0);
  EXPECT_FALSE(SceneManager::GetActiveScene()->Find("ConsentForm"));
  // The flow is not started over after an error.
  EXPECT_EQ(consent->UpdateCount(), 1);
}

// A failed step ends the flow, so each of the first three cases logs one line and not one per
// later step. A form that is not available is no error and logs none.
INSTANTIATE_TEST_SUITE_P(Consent, ConsentFlowEnds,
                         ::testing::Values(ConsentFailure{"UpdateFails", "update", "true", 1},
                                           ConsentFailure{"LoadFails", "load", "true", 1},
                                           ConsentFailure{"ShowFails", "show", "true", 1},
                                           ConsentFailure{"NoFormAvailable", "", "false", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsScenario, PushStartsWithTheConfiguredIdAndKeepsItsDeviceId) {
  Config::Set("push.appId", "push-app-7");
  BuildScene();
  RunFrames(1);
  const std::string device = PushSdk::Instance().DeviceId();
  EXPECT_EQ(PushSdk::Instance().AppId(), "push-app-7");
  EXPECT_EQ(device.size(), 36u);
  SceneManager::UnloadAll();
  // The new SDK object remembers nothing of the first run, so the same device id afterwards must
  // have been stored and read back.
  NewProcess();
  BuildScene();
  RunFrames(1);
  EXPECT_EQ(PushSdk::Instance().DeviceId(), device);

  // Set before the scene is built again, because push reads its id when the scene starts.
  Config::Set("push.appId", "");
  SceneManager::UnloadAll();
  NewProcess();
  BuildScene();
  RunFrames(1);
  EXPECT_TRUE(PushSdk::Instance().IsInitialized());
  EXPECT_EQ(PushSdk::Instance().AppId(), "");
  EXPECT_EQ(PushSdk::Instance().DeviceId(), "");
}

// --- what they look like --------------------------------------------------------------------------

class AdsLook : public AdsScenario {
 protected:
  // Draws the current state of the scene and saves it. PixelAt reads the picture drawn last, so a
  // test calls this after each change it wants to sample.
  std::string Shot(const std::string& name) {
    Presenter::Init(1080, 1920);
    Presenter::RenderFrame();
    const std::string path = std::string(TAILOR_TEST_OUTPUT_DIR) + "/" + name + ".png";
    std::string err;
    EXPECT_TRUE(Presenter::WriteScreenshot(path, &err)) << err;
    return path;
  }
  void TearDown() override {
    // The presenter is shut down before the base part takes the scene and the SDKs away.
    Presenter::Shutdown();
    AdsScenario::TearDown();
  }
  // The screen pixel under an object's centre.
  Color PixelAt(const GameObject* go) {
    // World coordinates are used as pixel positions without conversion, which works while the
    // presenter has the 1080 x 1920 size of the main window.
    const Vector2 c = WorldCenter(go);
    return Presenter::Snapshot()->GetPixel(static_cast<int>(c.x), static_cast<int>(c.y));
  }
};

TEST_F(AdsLook, FullScreenAdsAndFilledNativePanels) {
  Config::Set("ads.test.rewardSeconds", "5");
  BuildScene();
  RegisterCells();
  // The third native ad arrives after about 1.5 s, so all the panels are filled in the picture.
  RunSeconds(2);
  Shot("ads-native-panels");
  // The panels show their icons: not the placeholder grey, not the card.
  const Color icon = PixelAt(nativeCells[0]->GetChild(0));
  EXPECT_FALSE(ColorsMatch(icon, PixelAt(nativeCells[0]->GetChild(1)))) << "the cell's icon is not drawn";

  runner->ShowInterstitial();
  RunFrames(2);
  Shot("ads-interstitial");
  // The colour compared below is the one BuildScene gives the cell.
  const Color cover = PixelAt(cell);
  EXPECT_FALSE(ColorsMatch(cover, Color{0.96f, 0.96f, 0.96f, 1})) << "the app shows through the interstitial";
  // The overlay has to go first, or the tap on the cell would not reach it.
  Tap("AdOverlay/button: Close Ad");
  RunFrames(1);

  Tap(cell);
  RunSeconds(1.5);
  Shot("ads-rewarded");
  // After 1.5 s of the 5 s countdown 3.5 s are left, and the text rounds up to 4.
  EXPECT_EQ(FindOrFail("AdOverlay/Countdown/Text")->GetComponent<Text>()->text, "Reward in 4 s");
}

}  // namespace
}  // namespace tailor

namespace tailor::test {
namespace {

// The real app: the consent form of the main scene, answered once, and the big native panel.
TEST(AdsApp, ConsentAnsweredInOneRunIsNotAskedInTheNext) {
  const std::string dir = FreshDir("ads-app-consent");
  // The stream is a temporary, so the file is written and closed at the end of the statement,
  // before the app reads it. The raw string is broken in two to put the directory into the dump's
  // path.
  std::ofstream(dir + "/answer.json") << R"([
    {"waitActive": "ConsentForm", "timeout": 5},
    {"tap": "ConsentForm/Card/button: Accept"},
    {"wait": 1},
    {"dump": ")" << dir << R"(/first.json"}
  ])";
  std::ofstream(dir + "/again.json") << R"([{"wait": 2}, {"dump": ")" << dir << R"(/second.json"}])";
  // Both runs share the directory and both require consent, so only the stored answer can make the
  // second one different.
  const std::vector<std::string> common = {"--headless", "--data-dir", dir, "--offline", "--set",
                                           "consent.test.required=true"};
  auto run = [&](const std::string& script) {
    // A copy, so that the script of one run is not passed to the next.
    std::vector<std::string> args = common;
    args.insert(args.end(), {"--script", dir + "/" + script});
    return RunTailor(args);
  };
  AppRun first = run("answer.json");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  // Read from the file the app left behind, which shows that the answer outlived the process.
  auto settings = ReadJsonFile(dir + "/config/settings.json");
  EXPECT_EQ(settings["ConsentStatus"], "obtained");
  EXPECT_EQ(settings["ConsentChoice"], "accepted");
  auto dump = ReadJsonFile(dir + "/first.json");
  EXPECT_EQ(FindInDump(dump, "ConsentForm"), nullptr);
  const auto* ads = FindInDump(dump, "Ads");
  ASSERT_NE(ads, nullptr);
  const auto* runner = ComponentInDump(*ads, "Ads_Runner");
  ASSERT_NE(runner, nullptr);
  // A lower bound, because the number of ads placed depends on how long the script ran.
  EXPECT_GE((*runner)["placedNativeAds"].get<int>(), 1);
  const auto* big = FindInDump(dump, "Canvas/MainWindow/BigNativeAd");
  ASSERT_NE(big, nullptr);
  EXPECT_TRUE((*big)["active"].get<bool>());

  AppRun second = run("again.json");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  auto dump2 = ReadJsonFile(dir + "/second.json");
  // The next check expects to find nothing, and an unreadable dump would satisfy it as well, so
  // the dump is checked first.
  ASSERT_TRUE(dump2.is_object()) << second.output;
  EXPECT_EQ(FindInDump(dump2, "ConsentForm"), nullptr) << "asked again after an answer";
  // The consent object is in the scene, so the form is absent because it was not shown and not
  // because its part of the scene was never built.
  EXPECT_NE(FindInDump(dump2, "GDRP"), nullptr);
}

}  // namespace
}  // namespace tailor::test
