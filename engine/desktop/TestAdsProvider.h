#pragma once
// The desktop advertising SDK: test ads that behave like a real network's. Loads finish after
// "ads.test.delay" seconds of game time; each kind fills, reports no fill or fails as
// "ads.test.interstitial", "ads.test.rewarded" and "ads.test.native" say ("fill" | "nofill" |
// "error"), read at every request. Interstitial and rewarded ads are drawn over the active scene
// (TestAdOverlay); a rewarded ad pays after "ads.test.rewardSeconds". "ads.test.showFails" makes
// every show fail. Callbacks go through a FrameQueue: main thread, a later frame.
#include <memory>

#include "engine/platform/AdsSdk.h"

namespace tailor {

enum class TestAdKind { Interstitial = 0, Rewarded = 1, Native = 2 };

class TestAdsProvider : public AdsSdk {
 public:
  TestAdsProvider();
  ~TestAdsProvider() override;

  void Initialize(std::function<void()> onComplete = nullptr) override;
  void LoadInterstitialAd(const std::string& unitId, const AdRequest& request,
                          InterstitialLoadCallback callback) override;
  void LoadRewardedAd(const std::string& unitId, const AdRequest& request, RewardedLoadCallback callback) override;
  std::shared_ptr<AdLoader> CreateNativeAdLoader(const std::string& unitId) override;

  // Its configuration keys with their defaults (a new instance registers them too).
  static void RegisterConfigDefaults();

  // What happened so far (diagnostics and tests).
  bool IsInitialized() const;
  int LoadCount(TestAdKind kind) const;
  // Loads and callbacks not delivered yet.
  size_t PendingCallbacks() const;
  bool IsShowingFullScreenAd() const override;
  // The last request's keywords per kind.
  AdRequest LastRequest(TestAdKind kind) const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace tailor
