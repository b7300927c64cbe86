/*
 * Awake looks up the companion components on the same object and sets the house-ad paths, whose
 * picture depends on the active scene; quitting unloads the asset bundle if one is held.
 */
#include "Scripts/Content_Loader.h"

#include "Scripts/Manager.h"
#include "Scripts/TextureMaker.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/Scene.h"

namespace tailor {

void Content_Loader::Awake() {
  tMaker = GetComponent<TextureMaker>();
  manager = GetComponent<Manager>();
  // The scene name is compared exactly, so every scene other than "Scene_iPhone" gets the iPad
  // picture.
  const bool phone = SceneManager::ActiveSceneName() == "Scene_iPhone";
  AdsImageLink = phone ? "/resources/vestra_android/ads/adsimage_new.png"
                       : "/resources/vestra_android/ads/adsimage_newipad.png";
  AdsDataLink = "/resources/vestra_android/ads/url.txt";
  customAds = std::make_shared<CustomAdsLoader>(this);
}

void Content_Loader::Start() {}

void Content_Loader::OnApplicationQuit() {
  if (assetBundle) assetBundle->Unload();
}

void Content_Loader::DumpFields(DumpWriter& w) const {
  w.Field("numberSession", numberSession);
  w.Field("AdsImageLink", AdsImageLink);
  w.Field("AdsDataLink", AdsDataLink);
  w.Field("hasManager", static_cast<bool>(manager));
  w.Field("hasTextureMaker", static_cast<bool>(tMaker));
}

}  // namespace tailor
