#pragma once
// The advertising SDK as the app sees it: interstitial, rewarded and native ads, loaded for an ad
// unit id with a request and reported through callbacks. Every callback arrives on the main
// thread, on a later frame than the call that caused it, never from inside that call.
//
// The app installs the SDK it ships with (the desktop build: the test ad provider).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Texture.h"

namespace tailor {

class GameObject;

struct AdRequest {
  std::vector<std::string> keywords;  // targeting keywords
};

struct AdError {
  int code = 0;
  std::string message;
  std::string domain;
  // "Code: 3, Message: No fill., Domain: ..." — the text the app logs.
  std::string ToString() const;
};

// What the ad network said about a load: for diagnostics only.
struct ResponseInfo {
  std::string responseId;
  std::string adapter;
  std::string unitId;
  std::string ToString() const;
};

struct AdValue {
  int64_t value = 0;  // in millionths of the currency unit
  std::string currencyCode;
};

struct Reward {
  std::string type;
  double amount = 0;
};

// Interstitial and rewarded ads: shown over the whole app until the user closes them.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  // Loaded, not shown yet and not destroyed.
  virtual bool CanShowAd() const = 0;
  // Releases the ad: it can no longer be shown and its handlers are dropped. An ad on screen
  // stays there and still reports until it is closed.
  virtual void Destroy() = 0;
  virtual ResponseInfo GetResponseInfo() const = 0;

  std::function<void(const AdValue&)> onAdPaid;
  std::function<void()> onAdImpressionRecorded;
  std::function<void()> onAdClicked;
  std::function<void()> onAdFullScreenContentOpened;
  std::function<void()> onAdFullScreenContentClosed;
  std::function<void(const AdError&)> onAdFullScreenContentFailed;
};

class InterstitialAd : public FullScreenAd {
 public:
  // Shows the ad; one that cannot be shown reports onAdFullScreenContentFailed.
  virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
 public:
  // Shows the ad; `onUserEarnedReward` runs when the user has watched it to the end.
  virtual void Show(std::function<void(const Reward&)> onUserEarnedReward) = 0;
};

// The parts of a native ad the app lays out in its own panels.
enum class NativeAsset { Icon, Headline, Body, CallToAction, AdChoicesLogo };

class NativeAd {
 public:
  virtual ~NativeAd() = default;
  virtual std::string GetHeadlineText() const = 0;
  virtual std::string GetBodyText() const = 0;
  virtual std::string GetCallToActionText() const = 0;
  virtual TexturePtr GetIconTexture() const = 0;
  virtual TexturePtr GetAdChoicesLogoTexture() const = 0;
  virtual ResponseInfo GetResponseInfo() const = 0;

  // Hands a scene object showing an asset to the SDK, which then tracks its views and clicks.
  // False when the object is missing.
  virtual bool RegisterGameObject(NativeAsset asset, GameObject* go) = 0;
  bool RegisterIconImageGameObject(GameObject* go) { return RegisterGameObject(NativeAsset::Icon, go); }
  bool RegisterHeadlineTextGameObject(GameObject* go) { return RegisterGameObject(NativeAsset::Headline, go); }
  bool RegisterBodyTextGameObject(GameObject* go) { return RegisterGameObject(NativeAsset::Body, go); }
  bool RegisterCallToActionGameObject(GameObject* go) { return RegisterGameObject(NativeAsset::CallToAction, go); }
  bool RegisterAdChoicesLogoGameObject(GameObject* go) { return RegisterGameObject(NativeAsset::AdChoicesLogo, go); }
  // The object registered for `asset`, or none.
  virtual GameObject* RegisteredGameObject(NativeAsset asset) const = 0;

  virtual void Destroy() = 0;
};

struct NativeAdEventArgs {
  std::shared_ptr<NativeAd> nativeAd;
};
struct AdFailedToLoadEventArgs {
  AdError loadAdError;
};

// Loads native ads for one unit id; each LoadAd reports once, through one of the two handlers.
class AdLoader {
 public:
  virtual ~AdLoader() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual const std::string& UnitId() const = 0;

  std::function<void(AdLoader& sender, const NativeAdEventArgs&)> onNativeAdLoaded;
  std::function<void(AdLoader& sender, const AdFailedToLoadEventArgs&)> onAdFailedToLoad;
};

class AdsSdk {
 public:
  // Exactly one of `ad` and `error` is set.
  using InterstitialLoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, const AdError* error)>;
  using RewardedLoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, const AdError* error)>;

  virtual ~AdsSdk() = default;
  virtual void Initialize(std::function<void()> onComplete = nullptr) = 0;
  virtual void LoadInterstitialAd(const std::string& unitId, const AdRequest& request,
                                  InterstitialLoadCallback callback) = 0;
  virtual void LoadRewardedAd(const std::string& unitId, const AdRequest& request, RewardedLoadCallback callback) = 0;
  virtual std::shared_ptr<AdLoader> CreateNativeAdLoader(const std::string& unitId) = 0;
  // A full-screen ad covers the app: the device's keys are the ad's meanwhile. (On a phone the
  // ad is a screen of its own that the app never hears keys from.)
  virtual bool IsShowingFullScreenAd() const { return false; }

  // The SDK in use. With none installed: one that logs so once and fails every load.
  static AdsSdk& Instance();
  // Installs the SDK (none: the failing one on the next Instance()).
  static void SetInstance(std::unique_ptr<AdsSdk> sdk);
  // Whether the installed SDK shows a full-screen ad; false with none installed.
  static bool FullScreenAdShown();
};

}  // namespace tailor
