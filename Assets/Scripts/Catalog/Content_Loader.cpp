// The content loader's front: its creation and start, the scene controls it answers and what
// it shows of itself. Content_Loader_Source.cpp holds the content source and the version checks,
// the description and the hand-over to the main window; Content_Loader_Pictures.cpp where the
// content's pictures are found and how they are read; Content_Loader_Grids.cpp the generation of
// the catalogue grids. The house ad and the native cells are the ads' own (Scripts/Ads).
#include "Scripts/Catalog/Content_Loader.h"

#include "Scripts/Ads/Ads_Runner.h"
#include "Scripts/Ads/HouseAd.h"
#include "Scripts/Ads/NativeAds.h"
#include "Scripts/Startup/AppSetup.h"
#include "engine/core/Config.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/ui/RawImage.h"

namespace tailor {

// ---- Creation and start -------------------------------------------------------------------

void Content_Loader::Awake() {
  const bool phone = SceneManager::ActiveSceneName() == "Scene_iPhone";
  AdsImageLink = HouseAd::ImagePath(phone);
  AdsDataLink = HouseAd::LinkPath();
  // The house-ad loader (in Ads, below the catalogue) knows this component by these three calls.
  customAds = std::make_shared<CustomAdsLoader>(CustomAdsLoader::Owner{
      [this] { return GetAdsImageLink(); }, [this] { return GetAdsDataLink(); }, [this] { InitCustomAds(); }});
  // The content source is a scene setting; the configuration may choose it for every scene.
  const std::string source = Config::GetString("content.source");
  if (source == "server") Type_Load = TypeLoad::SERVER;
  if (source == "local") Type_Load = TypeLoad::LOCAL;
}

void Content_Loader::Start() { StartCoroutine(StartRoutine()); }

Coroutine Content_Loader::StartRoutine() {
  co_await LoadAssetBandle_Data();
  // A start with good cached content does not wait on the app version check: it ends on its own
  // and shows the new-version window when it finds a newer app.
  auto versionCheck = StartCoroutine(LoadVersionApp());
  if (!HasCachedContent())
    while (versionCheck.Running()) co_await NextFrame{};
  if (customAds && !Endpoints::Resources().empty()) StartCoroutine(customAds->LoadCustomAdsData());
  StartCoroutine(LoadVersionAssetBundleCoroutine());
  numberSession = Settings::Increment("numberSession");  // stops at the largest int
}

void Content_Loader::OnApplicationQuit() {
  // The assets already taken from the bundle stay valid.
  if (assetBundle) assetBundle->Unload();
}

// ---- Scene controls and the house ad -------------------------------------------------------

void Content_Loader::InitCustomAds() {
  if (!customAds) return;
  HouseAd::Show(mainAdsImage.Get(), customAds->adsTexture);
  urlAdsLink = customAds->adsUrlLink;
}

void Content_Loader::OpenAdsUrl() { HouseAd::OpenLink(urlAdsLink); }

void Content_Loader::VisibleNativeAds(bool isVisible) { NativeAds::VisibleNativeAds(AllNativeObj, isVisible); }

void Content_Loader::TutorialButtons() {
  if (GameObject* w = TutorialWindow.Get()) {
    w->SetActive(true);
    w->SetSiblingIndex(2);
  }
}

void Content_Loader::DumpFields(DumpWriter& w) const {
  w.Field("Type_Load", Type_Load == TypeLoad::LOCAL ? "LOCAL" : "SERVER");
  w.Field("numberSession", numberSession);
  w.Field("loadedVersionAssetBundle", std::to_string(loadedVersionAssetBundle));
  w.Field("urlAssetBundle", urlAssetBundle);
  w.Field("IsCurrentVersionApp", IsCurrentVersionApp);
  w.Field("hasJson", _json.has_value());
  w.Field("loaded", loaded_);
  w.Field("failedTries", failedTries_);
  w.Field("wrapperCodes", static_cast<int>(wrapperCollection.size()));
  w.Field("nativeCells", static_cast<int>(AllNativeObj.size()));
  w.Field("urlAdsLink", urlAdsLink);
  w.Field("AdsImageLink", AdsImageLink);
  w.Field("AdsDataLink", AdsDataLink);
  w.Field("hasAdsRunner", static_cast<bool>(adsRunner));
  w.Field("hasMainWindow", static_cast<bool>(mainWindow));
}

}  // namespace tailor
