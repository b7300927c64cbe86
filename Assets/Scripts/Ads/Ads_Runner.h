#pragma once
// Requests, keeps and shows the advertising SDK's ads: the interstitial shown at fixed moments,
// the rewarded ad that unlocks a catalogue cell, and native ads placed into waiting panels (the
// big panel first, then the catalogue's native cells in registration order). SDK callbacks only
// record what arrived; panels are filled and cells unlocked in the per-frame step.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/AdsSdk.h"

namespace tailor {

// The configuration keys of ads, consent and push with their defaults (a default never
// overrides a value from the config file or a flag). Safe to call more than once.
void RegisterAdsConfigDefaults();

class Ads_Runner : public Component {
  TAILOR_COMPONENT(Ads_Runner)
 public:
  Ads_Runner();

  Ref<GameObject> BigNativeObj;
  std::string _appId;  // stored only: the SDK's initialisation takes no id
  std::string _interstitialId, _nativeId, _videoId;
  std::shared_ptr<InterstitialAd> interstitial;
  std::shared_ptr<NativeAd> nativeAd;  // arrived, not placed yet
  std::shared_ptr<RewardedAd> rewardedAd;
  std::vector<Ref<GameObject>> AllNativeObjects;  // panels waiting for a native ad
  bool unifiedNativeAdLoaded = false;
  bool isRewardActive = false;
  Ref<GameObject> caseObj;  // the cell that asked for the current rewarded ad

  void Awake() override;
  void Start() override;
  void Update() override;
  void DumpFields(DumpWriter& w) const override;

  void RegisterNativeADSObject(GameObject* nativeAdsObj);
  void RequestInterstitial();
  void ShowInterstitial();
  void RequestVideoAd();
  void RegisterEventHandler(RewardedAd& ad);
  // `_caseObj`: the tapped catalogue cell's object (a cell marked for ads).
  void ShowRewardedVideo(GameObject* _caseObj);
  void VideoHandelReward();
  void RequestNative();
  void HandleUnifiedNativeAdLoaded(AdLoader& sender, const NativeAdEventArgs& args);
  void AdLoader_OnAdFailedToLoad(AdLoader& sender, const AdFailedToLoadEventArgs& args);
  void ShowNativeAD();

  // Seconds before the next native request after `failures` failed loads in a row: the first
  // retry is at once, later ones back off so that an ad network with nothing to serve is not
  // asked every frame ("ads.nativeRetryDelay" doubling up to "ads.nativeRetryMaxDelay").
  static double NativeRetryDelay(int failures);
  int NativeFailuresInARow() const { return nativeFailures_; }
  bool NativeRetryPending() const { return nativeRetryAt_ >= 0; }
  // The native ads placed so far, in placement order.
  const std::vector<std::shared_ptr<NativeAd>>& PlacedNativeAds() const { return placedNativeAds_; }

 private:
  void ReadIds();
  void FillBigPanel(GameObject* panel, NativeAd& ad);
  void FillSmallPanel(GameObject* panel, NativeAd& ad);

  std::shared_ptr<AdLoader> nativeLoader_;
  // Placed native ads stay alive: their panels keep showing them for the rest of the run.
  std::vector<std::shared_ptr<NativeAd>> placedNativeAds_;
  int nativeFailures_ = 0;
  double nativeRetryAt_ = -1;
};

}  // namespace tailor
