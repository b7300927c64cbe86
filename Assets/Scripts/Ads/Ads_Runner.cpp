/*
 * Three request cycles run side by side here, for interstitial, rewarded and native ads, and each
 * loads its next ad once the current one is used. Start sets all three going; after that the SDK's
 * callbacks leave flags and ads in the members, and Update acts on them. A native ad goes to the
 * panel at the front of a queue, and a reward unlocks the cell remembered when the ad was asked
 * for. The callbacks hold a Ref to the runner and test it, since an answer can come after the
 * runner is gone.
 */
#include "Scripts/Ads/Ads_Runner.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "Scripts/Common/CaseObj.h"
#include "engine/core/Config.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace tailor {

namespace {

// Numbers are kept as text as well, so one table serves the ids and the retry delays.
struct Default {
  const char* key;
  const char* value;
};
// Values of the build; the desktop test provider serves any ids.
constexpr Default kDefaults[] = {
    {"ads.appId", "tailor-desktop-app"},
    {"ads.interstitialId", "tailor-test/interstitial"},
    {"ads.nativeId", "tailor-test/native"},
    {"ads.videoId", "tailor-test/rewarded"},
    {"ads.keyword", "roblox"},
    {"ads.nativeRetryDelay", "1"},
    {"ads.nativeRetryMaxDelay", "30"},
    {"push.appId", ""},
};

// Passes the table's value as the fallback, so a listed key resolves even before
// RegisterAdsConfigDefaults has run. The constructor relies on this when it reads the ids.
std::string Setting(const char* key) {
  for (const Default& d : kDefaults)
    if (std::string_view(d.key) == key) return Config::GetString(key, d.value);
  return Config::GetString(key);
}

// A null parent or an index out of range gives null, so lookups can be nested: Child(Child(panel,
// 4), 0) is null for a panel with three children.
GameObject* Child(GameObject* go, int i) { return go && i >= 0 && i < go->childCount() ? go->GetChild(i) : nullptr; }

// "1" for whole amounts, as the reward line shows them.
std::string Amount(double v) {
  // The bound keeps the cast within long long, and the finite test keeps infinity out, which
  // equals its own floor. 1.0 gives "1"; 2.5 goes through the stream and gives "2.5".
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  std::ostringstream os;
  os << v;
  return os.str();
}

// `opaqueWhite` also resets the tint, so the texture shows in its own colours whatever the image
// was set to before.
void SetTexture(GameObject* go, const TexturePtr& tex, bool opaqueWhite = false) {
  if (RawImage* img = go ? go->GetComponent<RawImage>() : nullptr) {
    img->texture = tex;
    if (opaqueWhite) img->color = {1, 1, 1, 1};
  }
}

void SetText(GameObject* go, const std::string& text) {
  if (Text* t = go ? go->GetComponent<Text>() : nullptr) t->text = text;
}

}  // namespace

void RegisterAdsConfigDefaults() {
  for (const Default& d : kDefaults) Config::SetDefault(d.key, d.value);
}

Ads_Runner::Ads_Runner() { ReadIds(); }

// Runs in the constructor and again in Awake, so ids configured between the two still take effect.
void Ads_Runner::ReadIds() {
  _appId = Setting("ads.appId");
  _interstitialId = Setting("ads.interstitialId");
  _nativeId = Setting("ads.nativeId");
  _videoId = Setting("ads.videoId");
}

void Ads_Runner::Awake() {
  // The queue is served from the front, so the big panel gets the first ad only if it is
  // registered before the other panels. BigNativeObj has to be set by now; a null one is ignored.
  RegisterNativeADSObject(BigNativeObj.Get());
  ReadIds();
}

void Ads_Runner::Start() {
  AdsSdk::Instance().Initialize();
  RequestNative();
  RequestVideoAd();
  RequestInterstitial();
}

void Ads_Runner::Update() {
  // A negative time means no retry is planned. The small tolerance lets a frame woken for the
  // deadline count as having reached it despite rounding.
  if (nativeRetryAt_ >= 0 && Time::timeAsDouble + 1e-9 >= nativeRetryAt_) RequestNative();
  if (nativeRetryAt_ >= 0) Engine::WakeAt(nativeRetryAt_);  // a resting window wakes for the retry
  ShowNativeAD();
  if (isRewardActive) {
    // Cleared before the unlock: the cell's tap that follows may ask for another ad.
    Ref<GameObject> cell = caseObj;
    caseObj = nullptr;
    isRewardActive = false;
    // The cell may have been destroyed while the ad played; the reward then ends here without an
    // unlock.
    if (GameObject* go = cell.Get())
      if (CaseObj* c = go->GetComponent<CaseObj>()) c->DisableAdsMode();
  }
}

void Ads_Runner::RegisterNativeADSObject(GameObject* nativeAdsObj) {
  if (nativeAdsObj) AllNativeObjects.emplace_back(nativeAdsObj);
}

// Drops the ad still held before asking for another. After a failed load `interstitial` stays
// null, and ShowInterstitial does nothing until a later request succeeds.
void Ads_Runner::RequestInterstitial() {
  if (interstitial) {
    interstitial->Destroy();
    interstitial = nullptr;
  }
  AdRequest request;
  request.keywords.push_back(Setting("ads.keyword"));
  Ref<Ads_Runner> self(this);
  AdsSdk::Instance().LoadInterstitialAd(
      _interstitialId, request, [self](std::shared_ptr<InterstitialAd> ad, const AdError* error) {
        Ads_Runner* r = self.Get();
        if (!r) return;
        if (error || !ad) {
          Log::Error("interstitial ad failed to load an ad with error : " + (error ? error->ToString() : std::string("no ad")));
          return;
        }
        Log::Info("Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
        r->interstitial = ad;
        // The handler captures the runner and not the ad: an ad whose own callback held a
        // shared_ptr to it would never be freed.
        ad->onAdFullScreenContentClosed = [self] {
          if (Ads_Runner* a = self.Get()) a->RequestInterstitial();
        };
      });
}

void Ads_Runner::ShowInterstitial() {
  if (interstitial && interstitial->CanShowAd()) {
    Log::Info("Showing interstitial ad.");
    interstitial->Show();
  }
}

void Ads_Runner::RequestVideoAd() {
  if (rewardedAd) {
    rewardedAd->Destroy();
    rewardedAd = nullptr;
  }
  Log::Info("Loading the rewarded ad.");
  Ref<Ads_Runner> self(this);
  AdsSdk::Instance().LoadRewardedAd(_videoId, AdRequest{}, [self](std::shared_ptr<RewardedAd> ad, const AdError* error) {
    Ads_Runner* r = self.Get();
    if (!r) return;
    if (error || !ad) {
      Log::Error("Rewarded ad failed to load an ad with error : " + (error ? error->ToString() : std::string("no ad")));
      return;
    }
    Log::Info("Rewarded ad loaded with response : " + ad->GetResponseInfo().ToString());
    r->rewardedAd = ad;
    // Handlers belong to one ad object, so each newly loaded ad needs them again; without them,
    // closing the ad would not load the next.
    r->RegisterEventHandler(*ad);
  });
}

void Ads_Runner::RegisterEventHandler(RewardedAd& ad) {
  Ref<Ads_Runner> self(this);
  ad.onAdPaid = [](const AdValue& v) {
    Log::Info("Rewarded ad paid " + std::to_string(v.value) + " " + v.currencyCode + ".");
  };
  ad.onAdImpressionRecorded = [] { Log::Info("Rewarded ad recorded an impression."); };
  ad.onAdClicked = [] { Log::Info("Rewarded ad was clicked."); };
  ad.onAdFullScreenContentOpened = [] { Log::Info("Rewarded ad full screen content opened."); };
  ad.onAdFullScreenContentClosed = [self] {
    Log::Info("Rewarded ad full screen content closed.");
    if (Ads_Runner* r = self.Get()) r->RequestVideoAd();
  };
  // An ad that could not open is replaced just like one that was closed, so the next tap can find
  // a fresh one.
  ad.onAdFullScreenContentFailed = [self](const AdError& e) {
    Log::Error("Rewarded ad failed to open full screen content with error : " + e.ToString());
    if (Ads_Runner* r = self.Get()) r->RequestVideoAd();
  };
}

// Remembers the cell first, because the reward arrives later and carries no cell. An object
// without a CaseObj is stored as null, which also stops an earlier cell from being unlocked by
// this reward.
void Ads_Runner::ShowRewardedVideo(GameObject* _caseObj) {
  caseObj = _caseObj && _caseObj->GetComponent<CaseObj>() ? _caseObj : nullptr;
  if (!rewardedAd || !rewardedAd->CanShowAd()) {
    VideoHandelReward();  // an ad that is not ready never blocks the user
    return;
  }
  Ref<Ads_Runner> self(this);
  rewardedAd->Show([self](const Reward& earned) {
    Reward reward = earned;
    // Changed on a copy and used only for the log, which prints "1" whatever amount the SDK
    // reported.
    reward.amount = 1;
    Log::Info("Rewarded ad rewarded the user. Type: " + reward.type + ", amount: " + Amount(reward.amount) + ".");
    if (Ads_Runner* r = self.Get()) r->VideoHandelReward();
  });
}

// Only raises the flag; the unlock itself waits for Update. The request also gives a rewarded ad
// that failed to load another try, since ShowRewardedVideo comes here when none is ready.
void Ads_Runner::VideoHandelReward() {
  Log::Info("reward");
  isRewardActive = true;
  RequestVideoAd();
}

// With the defaults 1 and 30, failures 1 to 7 give 0, 1, 2, 4, 8, 16 and 30 seconds, the last
// being 32 cut to the cap. A negative or non-finite base becomes 1, and a cap below the base is
// raised to it. Limiting the exponent to 30 stops the power from growing without end.
double Ads_Runner::NativeRetryDelay(int failures) {
  if (failures <= 1) return 0;
  double base = Config::GetNumber("ads.nativeRetryDelay", 1);
  double cap = Config::GetNumber("ads.nativeRetryMaxDelay", 30);
  if (!std::isfinite(base) || base < 0) base = 1;
  if (!std::isfinite(cap) || cap < base) cap = base;
  const double d = base * std::pow(2.0, std::min(failures - 2, 30));
  return std::min(d, cap);
}

void Ads_Runner::RequestNative() {
  // Cancels the planned retry, or Update would send the same request again on the next frame.
  nativeRetryAt_ = -1;
  Log::Info("...:::Start Load NativeAd:::...");
  nativeLoader_ = AdsSdk::Instance().CreateNativeAdLoader(_nativeId);
  if (!nativeLoader_) return;
  Ref<Ads_Runner> self(this);
  // Both handlers are set before LoadAd, so an answer that comes during the call is not missed.
  // Keeping the loader in a member holds it alive while it loads.
  nativeLoader_->onNativeAdLoaded = [self](AdLoader& sender, const NativeAdEventArgs& args) {
    if (Ads_Runner* r = self.Get()) r->HandleUnifiedNativeAdLoaded(sender, args);
  };
  nativeLoader_->onAdFailedToLoad = [self](AdLoader& sender, const AdFailedToLoadEventArgs& args) {
    if (Ads_Runner* r = self.Get()) r->AdLoader_OnAdFailedToLoad(sender, args);
  };
  nativeLoader_->LoadAd(AdRequest{});
}

void Ads_Runner::HandleUnifiedNativeAdLoaded(AdLoader&, const NativeAdEventArgs& args) {
  Log::Info("......::: Native is loaded :::......");
  // A success ends the row of failures, so the next failure is again retried at once.
  nativeFailures_ = 0;
  nativeAd = args.nativeAd;
  unifiedNativeAdLoaded = true;
}

void Ads_Runner::AdLoader_OnAdFailedToLoad(AdLoader&, const AdFailedToLoadEventArgs& args) {
  Log::Error(".........:::Native ad failed to load:::.........");
  Log::Error(".........:::" + args.loadAdError.ToString() + ":::.........");
  unifiedNativeAdLoaded = false;
  ++nativeFailures_;
  const double delay = NativeRetryDelay(nativeFailures_);
  if (delay <= 0)
    RequestNative();
  else
    nativeRetryAt_ = Time::timeAsDouble + delay;
}

// Places at most one ad per call and then asks for the next, so panels fill one by one in queue
// order. With no panel waiting, the flag stays set and a panel registered later takes the ad at
// the next Update.
void Ads_Runner::ShowNativeAD() {
  if (!unifiedNativeAdLoaded || AllNativeObjects.empty()) return;
  // A panel destroyed since it was registered cannot take the ad; the next one does.
  while (!AllNativeObjects.empty() && !AllNativeObjects.front()) AllNativeObjects.erase(AllNativeObjects.begin());
  if (AllNativeObjects.empty()) return;  // the ad waits in nativeAd
  unifiedNativeAdLoaded = false;
  GameObject* panel = AllNativeObjects.front().Get();
  if (std::shared_ptr<NativeAd> ad = nativeAd) {
    // The big panel is told apart by identity; any other panel is taken to have the small layout.
    if (panel == BigNativeObj.Get())
      FillBigPanel(panel, *ad);
    else
      FillSmallPanel(panel, *ad);
    placedNativeAds_.push_back(ad);
  }
  panel->SetActive(true);
  AllNativeObjects.erase(AllNativeObjects.begin());
  // Cleared before the new request: done afterwards, it would wipe an ad delivered during the
  // call.
  nativeAd = nullptr;
  RequestNative();
}

// Relies on the panel's child order: icon, headline, body, ad choices logo, then a child whose own
// first child is the call-to-action text.
void Ads_Runner::FillBigPanel(GameObject* panel, NativeAd& ad) {
  GameObject* icon = Child(panel, 0);
  SetTexture(icon, ad.GetIconTexture());
  ad.RegisterIconImageGameObject(icon);
  GameObject* headline = Child(panel, 1);
  SetText(headline, ad.GetHeadlineText());
  ad.RegisterHeadlineTextGameObject(headline);
  GameObject* body = Child(panel, 2);
  SetText(body, ad.GetBodyText());
  ad.RegisterBodyTextGameObject(body);
  GameObject* choices = Child(panel, 3);
  SetTexture(choices, ad.GetAdChoicesLogoTexture());
  ad.RegisterAdChoicesLogoGameObject(choices);
  GameObject* cta = Child(Child(panel, 4), 0);
  SetText(cta, ad.GetCallToActionText());
  ad.RegisterCallToActionGameObject(cta);
}

// Here the ad choices logo is the icon's first child and the call to action is the panel's second;
// headline and body have no place.
void Ads_Runner::FillSmallPanel(GameObject* panel, NativeAd& ad) {
  GameObject* icon = Child(panel, 0);
  SetTexture(icon, ad.GetIconTexture(), true);
  ad.RegisterIconImageGameObject(icon);
  GameObject* choices = Child(icon, 0);
  SetTexture(choices, ad.GetAdChoicesLogoTexture());
  ad.RegisterAdChoicesLogoGameObject(choices);
  GameObject* cta = Child(panel, 1);
  SetText(cta, ad.GetCallToActionText());
  ad.RegisterCallToActionGameObject(cta);
}

void Ads_Runner::DumpFields(DumpWriter& w) const {
  w.Field("hasBigNativeObj", static_cast<bool>(BigNativeObj));
  w.Field("_interstitialId", _interstitialId);
  w.Field("_nativeId", _nativeId);
  w.Field("_videoId", _videoId);
  w.Field("hasInterstitial", static_cast<bool>(interstitial));
  w.Field("hasRewardedAd", static_cast<bool>(rewardedAd));
  w.Field("hasNativeAd", static_cast<bool>(nativeAd));
  w.Field("waitingNativePanels", static_cast<int>(AllNativeObjects.size()));
  w.Field("placedNativeAds", static_cast<int>(placedNativeAds_.size()));
  w.Field("unifiedNativeAdLoaded", unifiedNativeAdLoaded);
  w.Field("isRewardActive", isRewardActive);
}

}  // namespace tailor
