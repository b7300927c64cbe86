/*
 * Keeps the one ads SDK the app uses and formats ad errors and response details as text.
 * Instance() fills an empty slot with a fallback whose loads fail through a FrameQueue, so callers
 * get the answer by callback and not from inside the call. SetInstance replaces whatever the slot
 * holds, the fallback included.
 */
#include "engine/platform/AdsSdk.h"

#include "engine/core/Log.h"
#include "engine/platform/FrameQueue.h"

namespace tailor {

namespace {

// What the app gets when it installed no SDK: every load fails, on a later frame as a real
// SDK's would, so the app's no-ads paths run and nothing waits forever.
class NoAdsSdk final : public AdsSdk {
 public:
  void Initialize(std::function<void()> onComplete) override {
    if (onComplete) queue_->Post(std::move(onComplete));
  }
  void LoadInterstitialAd(const std::string& unitId, const AdRequest&, InterstitialLoadCallback callback) override {
    // The error is built now and stored in the queued function, so it does not depend on unitId
    // later. Its address is good only during the callback.
    if (callback) queue_->Post([callback, e = Error(unitId)] { callback(nullptr, &e); });
  }
  void LoadRewardedAd(const std::string& unitId, const AdRequest&, RewardedLoadCallback callback) override {
    if (callback) queue_->Post([callback, e = Error(unitId)] { callback(nullptr, &e); });
  }
  std::shared_ptr<AdLoader> CreateNativeAdLoader(const std::string& unitId) override {
    return std::make_shared<Loader>(unitId, queue_);
  }

  static AdError Error(const std::string& unitId) {
    return {0, "No ads SDK is installed; the ad unit " + unitId + " cannot load.", "none"};
  }

 private:
  class Loader final : public AdLoader, public std::enable_shared_from_this<Loader> {
   public:
    Loader(std::string unitId, std::shared_ptr<FrameQueue> queue) : unitId_(std::move(unitId)), queue_(std::move(queue)) {}
    void LoadAd(const AdRequest&) override {
      // Held weakly, so a queued report does not keep a dropped loader alive; if the loader is
      // gone, nothing is reported.
      std::weak_ptr<Loader> weak = shared_from_this();
      queue_->Post([weak] {
        auto self = weak.lock();
        if (self && self->onAdFailedToLoad) self->onAdFailedToLoad(*self, {Error(self->unitId_)});
      });
    }
    const std::string& UnitId() const override { return unitId_; }

   private:
    std::string unitId_;
    std::shared_ptr<FrameQueue> queue_;
  };
  // Shared with the loaders, which may outlive this SDK.
  std::shared_ptr<FrameQueue> queue_ = std::make_shared<FrameQueue>();
};

std::unique_ptr<AdsSdk>& Current() {
  static std::unique_ptr<AdsSdk> sdk;
  return sdk;
}

}  // namespace

std::string AdError::ToString() const {
  std::string s = "Code: " + std::to_string(code) + ", Message: " + message;
  if (!domain.empty()) s += ", Domain: " + domain;
  return s;
}

std::string ResponseInfo::ToString() const {
  return "{ \"ResponseId\": \"" + responseId + "\", \"Adapter\": \"" + adapter + "\", \"AdUnitId\": \"" + unitId +
         "\" }";
}

AdsSdk& AdsSdk::Instance() {
  auto& sdk = Current();
  if (!sdk) {
    Log::Error("AdsSdk: no ads SDK is installed; every ad fails to load");
    sdk = std::make_unique<NoAdsSdk>();
  }
  return *sdk;
}

// Destroys the previous SDK, so references from an earlier Instance() end here.
void AdsSdk::SetInstance(std::unique_ptr<AdsSdk> sdk) { Current() = std::move(sdk); }

// Looks at the slot directly, because Instance() would log and install the fallback just for being
// asked.
bool AdsSdk::FullScreenAdShown() { return Current() && Current()->IsShowingFullScreenAd(); }

}  // namespace tailor
