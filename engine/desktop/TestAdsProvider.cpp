/*
 * Serves made-up ads to the app in place of an ad network, with results chosen by configuration. A
 * load settles its outcome at once and queues the answer, which comes after the configured delay
 * and carries either an error or a new ad. A full-screen ad opens a TestAdOverlay and listens to
 * it; its events go through the same queue to the app's handlers. Loaders, ads and queued loads
 * refer to the provider's state weakly, so once the provider is gone their calls do nothing. That
 * state also records loads and requests and holds the ad on screen.
 */
#include "engine/desktop/TestAdsProvider.h"

#include <cctype>
#include <cmath>
#include <map>

#include "engine/core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/FrameQueue.h"
#include "engine/desktop/TestAdArt.h"
#include "engine/desktop/TestAdOverlay.h"

namespace tailor {

// Owned by the provider alone; the others lock a weak pointer for the length of a call. The arrays
// are indexed by the integer value of the ad kind, so a new kind needs them to grow.
struct TestAdsProvider::Impl {
  FrameQueue queue;
  bool initialized = false;
  // Raised only by loads that fill, so the first ad served gets number 1 and failures leave no
  // gaps.
  int serial = 0;    // of every ad served: response ids
  int fills[3] = {};  // per kind: which creative comes next
  // Counts every load of a kind, failed ones included.
  int loads[3] = {};
  AdRequest last[3];
  // The full-screen ad on screen, kept alive until it closes even if the app lets go of it.
  std::shared_ptr<FullScreenAd> showing;
};

namespace {

constexpr const char* kDomain = "com.tailor.testads";

enum class Outcome { Fill, NoFill, Error };

const char* KindKey(TestAdKind k) {
  switch (k) {
    case TestAdKind::Interstitial: return "ads.test.interstitial";
    case TestAdKind::Rewarded: return "ads.test.rewarded";
    case TestAdKind::Native: return "ads.test.native";
  }
  return "";
}

const char* KindName(TestAdKind k) {
  switch (k) {
    case TestAdKind::Interstitial: return "interstitial";
    case TestAdKind::Rewarded: return "rewarded";
    case TestAdKind::Native: return "native";
  }
  return "";
}

// Read at each load, so a changed setting applies to the next one. Case doesn't matter, and an
// unknown value is logged and treated as a fill.
Outcome OutcomeFor(TestAdKind k) {
  std::string v = Config::GetString(KindKey(k), "fill");
  // The cast to unsigned char is needed because tolower is undefined for negative values.
  for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (v == "fill") return Outcome::Fill;
  if (v == "nofill" || v == "no-fill" || v == "no_fill") return Outcome::NoFill;
  if (v == "error") return Outcome::Error;
  Log::Error(std::string("Test ads: unknown value '") + v + "' for " + KindKey(k) + " (fill, nofill or error); serving ads");
  return Outcome::Fill;
}

double LoadDelay() {
  const double d = Config::GetNumber("ads.test.delay", 0.5);
  // Zero, negative, infinite and NaN settings all mean no added delay.
  return std::isfinite(d) && d > 0 ? d : 0;
}

// The error a load ends with, or none when it fills.
bool LoadError(TestAdKind k, const std::string& unitId, Outcome o, AdError& out) {
  // Comes before the configured outcome, so an empty id fails even when the kind is set to fill.
  // When the load fills, `out` is left as it was.
  if (unitId.empty()) {
    out = {1, "Invalid request: the ad unit id is empty.", kDomain};
    return true;
  }
  if (o == Outcome::NoFill) {
    out = {3, "No fill.", kDomain};
    return true;
  }
  if (o == Outcome::Error) {
    out = {0, std::string("Internal error: the test provider is set to fail (") + KindKey(k) + "=error).", kDomain};
    return true;
  }
  return false;
}

ResponseInfo MakeInfo(TestAdKind k, int serial, const std::string& unitId) {
  // The seventh ad served, if rewarded, gets the response id "test-rewarded-7".
  return {std::string("test-") + KindName(k) + "-" + std::to_string(serial), "TestAdsProvider", unitId};
}

// Handlers are copied before they run: one may destroy the ad, which clears them.
template <class F, class... A>
void Call(const F& handler, A&&... args) {
  F copy = handler;
  if (copy) copy(std::forward<A>(args)...);
}

// What interstitial and rewarded ads share. The state goes from Loaded to Showing to Shown and
// never back, so an ad is shown at most once; being destroyed is kept apart, as it can happen in
// any state. Ads have to be created by make_shared, because showing and posting need a shared
// pointer to the ad itself.
template <class Base>
class FullScreenCore : public Base,
                       public TestAdOverlay::Listener,
                       public std::enable_shared_from_this<FullScreenCore<Base>> {
 public:
  FullScreenCore(std::weak_ptr<TestAdsProvider::Impl> provider, TestAdKind kind, int serial, int creative,
                 std::string unitId)
      : provider_(std::move(provider)), kind_(kind), creative_(creative), info_(MakeInfo(kind, serial, unitId)) {}

  bool CanShowAd() const override { return state_ == State::Loaded && !destroyed_; }
  void Destroy() override {
    destroyed_ = true;
    // An ad on screen keeps its handlers so that the app still hears of its closing;
    // OnOverlayClosed clears them afterwards.
    if (state_ != State::Showing) ClearHandlers();
  }
  ResponseInfo GetResponseInfo() const override { return info_; }

  void OnOverlayClicked() override {
    // Queued rather than called here, so the app's code doesn't run inside the overlay's own
    // button or update call.
    Post([](FullScreenCore& ad) { Call(ad.onAdClicked); });
  }
  void OnOverlayRewardEarned() override {
    Post([](FullScreenCore& ad) { Call(ad.onReward_, Reward{"coins", 10}); });
  }
  void OnOverlayClosed() override {
    // The provider's `showing` may be the last owner, and resetting it below would destroy this ad
    // in the middle of the call.
    auto keep = this->shared_from_this();
    state_ = State::Shown;
    // Freed before the closed handler runs, so that handler can already show another ad.
    if (auto p = provider_.lock(); p && p->showing.get() == this) p->showing.reset();
    Post([](FullScreenCore& ad) {
      Call(ad.onAdFullScreenContentClosed);
      // Does the clearing that Destroy put off while the ad was on screen.
      if (ad.destroyed_) ad.ClearHandlers();
    });
  }

 protected:
  // Finds the first reason against showing, if there is one, and reports it through the failure
  // handler. A failed attempt leaves the state alone, so an ad that was still Loaded can be shown
  // later.
  void StartShow(std::function<void(const Reward&)> onReward) {
    auto p = provider_.lock();
    if (!p) return;
    std::string why;
    if (destroyed_)
      why = "The ad was destroyed.";
    else if (state_ != State::Loaded)
      why = "The ad has already been shown.";
    else if (p->showing)
      why = "Another full-screen ad is on screen.";
    else if (Config::GetBool("ads.test.showFails"))
      why = "The test provider is set to fail showing ads (ads.test.showFails).";
    else if (!SceneManager::GetActiveScene())
      why = "There is no scene to show the ad in.";
    if (why.empty()) {
      // At least 0.1 seconds, since the overlay takes 0 for an ad without a reward; a setting of
      // -3 becomes 0.1.
      const float seconds = kind_ == TestAdKind::Rewarded
                                ? static_cast<float>(std::max(0.1, Config::GetNumber("ads.test.rewardSeconds", 5)))
                                : 0.0f;
      // The overlay gets only a weak pointer to the ad; what keeps the ad alive meanwhile is
      // `showing`, set below.
      if (!TestAdOverlay::Create(TestAdCreative::ForSerial(creative_), seconds, this->weak_from_this()))
        why = "There is no scene to show the ad in.";
    }
    if (!why.empty()) {
      AdError e{4, why, kDomain};
      Post([e](FullScreenCore& ad) { Call(ad.onAdFullScreenContentFailed, e); });
      return;
    }
    // Changed only once the overlay exists, so a failure above doesn't use up the ad.
    state_ = State::Showing;
    onReward_ = std::move(onReward);
    p->showing = this->shared_from_this();
    const AdValue paid{kind_ == TestAdKind::Rewarded ? 25000 : 12000, "USD"};
    // One job makes the three calls, so they arrive in this order with nothing else from the queue
    // between them.
    Post([paid](FullScreenCore& ad) {
      Call(ad.onAdFullScreenContentOpened);
      Call(ad.onAdImpressionRecorded);
      Call(ad.onAdPaid, paid);
    });
  }

 private:
  enum class State { Loaded, Showing, Shown };

  void Post(std::function<void(FullScreenCore&)> fn) {
    auto p = provider_.lock();
    if (!p) return;
    // The job owns the ad until it has run, even if the app lets go of it in the meantime.
    auto self = this->shared_from_this();
    p->queue.Post([self, fn] { fn(*self); });
  }
  // Also releases whatever the handlers captured, which may include a shared pointer to this very
  // ad.
  void ClearHandlers() {
    this->onAdPaid = nullptr;
    this->onAdImpressionRecorded = nullptr;
    this->onAdClicked = nullptr;
    this->onAdFullScreenContentOpened = nullptr;
    this->onAdFullScreenContentClosed = nullptr;
    this->onAdFullScreenContentFailed = nullptr;
    onReward_ = nullptr;
  }

  std::weak_ptr<TestAdsProvider::Impl> provider_;
  TestAdKind kind_;
  int creative_;
  ResponseInfo info_;
  State state_ = State::Loaded;
  bool destroyed_ = false;
  std::function<void(const Reward&)> onReward_;
};

class TestInterstitialAd final : public FullScreenCore<InterstitialAd> {
 public:
  using FullScreenCore::FullScreenCore;
  // Has no reward handler; its overlay is created with 0 seconds and so reports no reward.
  void Show() override { StartShow(nullptr); }
};

class TestRewardedAd final : public FullScreenCore<RewardedAd> {
 public:
  using FullScreenCore::FullScreenCore;
  void Show(std::function<void(const Reward&)> onUserEarnedReward) override {
    // The handler is stored only when the ad really goes on screen.
    StartShow(std::move(onUserEarnedReward));
  }
};

// A native ad has no overlay: it hands out texts and pictures, and remembers which game object the
// app uses for each asset.
class TestNativeAd final : public NativeAd {
 public:
  TestNativeAd(int serial, int creative, const std::string& unitId)
      : creative_(TestAdCreative::ForSerial(creative)), info_(MakeInfo(TestAdKind::Native, serial, unitId)) {
    // Icons are drawn once for each advertiser and shared by later ads; the reference fills the
    // map's entry in place.
    static std::map<std::string, TexturePtr> icons;
    TexturePtr& icon = icons[creative_.advertiser];
    if (!icon) icon = TestAdArt::AppIcon(192, creative_.from, creative_.to, creative_.emblem);
    icon_ = icon;
    // Drawn when the first native ad is made, then shared.
    static TexturePtr adChoices = TestAdArt::AdChoicesLogo(48);
    adChoices_ = adChoices;
  }
  std::string GetHeadlineText() const override { return "Test Ad: " + creative_.advertiser; }
  std::string GetBodyText() const override { return creative_.body; }
  std::string GetCallToActionText() const override { return creative_.callToAction; }
  TexturePtr GetIconTexture() const override { return icon_; }
  TexturePtr GetAdChoicesLogoTexture() const override { return adChoices_; }
  ResponseInfo GetResponseInfo() const override { return info_; }
  bool RegisterGameObject(NativeAsset asset, GameObject* go) override {
    // A destroyed ad takes no more objects. Registering an asset again replaces its earlier
    // object.
    if (!go || destroyed_) return false;
    registered_[asset] = go;
    return true;
  }
  GameObject* RegisteredGameObject(NativeAsset asset) const override {
    auto it = registered_.find(asset);
    return it == registered_.end() ? nullptr : it->second.Get();
  }
  void Destroy() override {
    destroyed_ = true;
    registered_.clear();
  }

 private:
  TestAdCreative creative_;
  ResponseInfo info_;
  TexturePtr icon_, adChoices_;
  std::map<NativeAsset, Ref<GameObject>> registered_;
  bool destroyed_ = false;
};

// Must be owned by a shared pointer, since each queued answer holds the loader until it has been
// delivered.
class TestAdLoader final : public AdLoader, public std::enable_shared_from_this<TestAdLoader> {
 public:
  TestAdLoader(std::weak_ptr<TestAdsProvider::Impl> provider, std::string unitId)
      : provider_(std::move(provider)), unitId_(std::move(unitId)) {}
  const std::string& UnitId() const override { return unitId_; }

  void LoadAd(const AdRequest& request) override {
    auto p = provider_.lock();
    if (!p) return;
    constexpr int k = static_cast<int>(TestAdKind::Native);
    // Counted and remembered before the outcome is known, so failed loads show up in LoadCount and
    // LastRequest too.
    ++p->loads[k];
    p->last[k] = request;
    AdError error;
    const bool failed = LoadError(TestAdKind::Native, unitId_, OutcomeFor(TestAdKind::Native), error);
    const int serial = failed ? 0 : ++p->serial;
    // A failed load doesn't advance the rotation, so the next fill shows the creative that was
    // due.
    const int creative = failed ? 0 : p->fills[k]++;
    auto self = shared_from_this();
    p->queue.Post(
        [self, failed, error, serial, creative] {
          if (failed) {
            Call(self->onAdFailedToLoad, *self, AdFailedToLoadEventArgs{error});
          } else {
            // The ad is made when the answer is delivered, not when the load is asked for.
            NativeAdEventArgs args{std::make_shared<TestNativeAd>(serial, creative, self->unitId_)};
            Call(self->onNativeAdLoaded, *self, args);
          }
        },
        LoadDelay());
  }

 private:
  std::weak_ptr<TestAdsProvider::Impl> provider_;
  std::string unitId_;
};

}  // namespace

// The defaults are in place before the first load can read them.
TestAdsProvider::TestAdsProvider() : impl_(std::make_shared<Impl>()) { RegisterConfigDefaults(); }
TestAdsProvider::~TestAdsProvider() = default;

// The load delay, outcomes and reward time match the fallbacks given where these settings are
// read.
void TestAdsProvider::RegisterConfigDefaults() {
  Config::SetDefault("ads.test.delay", "0.5");
  Config::SetDefault("ads.test.interstitial", "fill");
  Config::SetDefault("ads.test.rewarded", "fill");
  Config::SetDefault("ads.test.native", "fill");
  Config::SetDefault("ads.test.rewardSeconds", "5");
  Config::SetDefault("ads.test.showFails", "false");
}

void TestAdsProvider::Initialize(std::function<void()> onComplete) {
  // May be called again: the message is logged the first time only, but each callback passed in is
  // queued.
  if (!impl_->initialized) Log::Info("Test ads: the desktop test ad provider is ready");
  impl_->initialized = true;
  if (onComplete) impl_->queue.Post(std::move(onComplete));
}

// One load of a full-screen ad of kind `kind`, answered on a later frame.
template <class Ad, class Callback>
void LoadFullScreen(const std::shared_ptr<TestAdsProvider::Impl>& impl, TestAdKind kind, const std::string& unitId,
                    const AdRequest& request, Callback callback) {
  // Index into the per-kind arrays of the shared state.
  const int k = static_cast<int>(kind);
  ++impl->loads[k];
  impl->last[k] = request;
  AdError error;
  const bool failed = LoadError(kind, unitId, OutcomeFor(kind), error);
  const int serial = failed ? 0 : ++impl->serial;
  // Rewarded ads start one creative on, so that the two full-screen kinds differ.
  const int creative = failed ? 0 : impl->fills[k]++ + k;
  // The queue belongs to this state, so a job holding it strongly would keep both alive in a
  // circle.
  std::weak_ptr<TestAdsProvider::Impl> weak = impl;
  impl->queue.Post(
      [weak, kind, failed, error, serial, creative, unitId, callback] {
        if (!callback) return;
        // The error lives in the queued job, so the pointer is good only during the callback; an
        // app that needs it later has to copy it.
        if (failed) return callback(nullptr, &error);
        // On success the error is null, and the callback receives the new ad's first owner.
        callback(std::make_shared<Ad>(weak, kind, serial, creative, unitId), nullptr);
      },
      LoadDelay());
}

void TestAdsProvider::LoadInterstitialAd(const std::string& unitId, const AdRequest& request,
                                         InterstitialLoadCallback callback) {
  LoadFullScreen<TestInterstitialAd>(impl_, TestAdKind::Interstitial, unitId, request, std::move(callback));
}

void TestAdsProvider::LoadRewardedAd(const std::string& unitId, const AdRequest& request,
                                     RewardedLoadCallback callback) {
  LoadFullScreen<TestRewardedAd>(impl_, TestAdKind::Rewarded, unitId, request, std::move(callback));
}

std::shared_ptr<AdLoader> TestAdsProvider::CreateNativeAdLoader(const std::string& unitId) {
  // The shared state is passed on as a weak pointer, so a loader may outlive the provider.
  return std::make_shared<TestAdLoader>(impl_, unitId);
}

bool TestAdsProvider::IsInitialized() const { return impl_->initialized; }
int TestAdsProvider::LoadCount(TestAdKind kind) const { return impl_->loads[static_cast<int>(kind)]; }
// Counts whatever is still queued: load answers, ad events and initialization callbacks alike.
size_t TestAdsProvider::PendingCallbacks() const { return impl_->queue.Pending(); }
// True from a successful show until the overlay reports its closing, which is before the closed
// handler runs.
bool TestAdsProvider::IsShowingFullScreenAd() const { return impl_->showing != nullptr; }
// Returns a copy; before the first load of a kind it is a default request.
AdRequest TestAdsProvider::LastRequest(TestAdKind kind) const { return impl_->last[static_cast<int>(kind)]; }

}  // namespace tailor
