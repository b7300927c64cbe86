/*
 * Downloads a banner picture and its link one after the other, then tells the owner through
 * InitCustomAds. The helpers in HouseAd size the banner to the picture, clean the link's text and
 * open it.
 */
#include "Scripts/Ads/HouseAd.h"

#include <algorithm>
#include <cctype>

#include "Scripts/Common/PictureBudgets.h"
#include "Scripts/Startup/AppSetup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/io/WebRequest.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/RawImage.h"

namespace tailor {

namespace HouseAd {

std::string ImagePath(bool phone) {
  return phone ? "/resources/vestra_android/ads/adsimage_new.png" : "/resources/vestra_android/ads/adsimage_newipad.png";
}

std::string LinkPath() { return "/resources/vestra_android/ads/url.txt"; }

// Trims from both ends and keeps inner spaces, so " a b\n" becomes "a b". For text of spaces only,
// `first` ends up past `last` and the result is empty. The test takes unsigned char because
// isspace is undefined for negative values.
std::string TrimmedLink(const std::string& text) {
  auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  auto first = std::find_if_not(text.begin(), text.end(), space);
  auto last = std::find_if_not(text.rbegin(), text.rend(), space).base();
  return first < last ? std::string(first, last) : std::string();
}

void Show(RawImage* banner, const TexturePtr& picture) {
  if (!banner) return;
  banner->texture = picture;
  if (picture && picture->Width() > 0) {
    // The banner keeps the picture's proportions across the list's width.
    RectTransform* rt = banner->rectTransform();
    // An 800 by 400 picture on a banner 1000 wide makes it 500 tall. The width test above prevents
    // a division by zero.
    rt->SetHeight(rt->rect().width * static_cast<float>(picture->Height()) / static_cast<float>(picture->Width()));
    banner->gameObject()->SetActive(true);
  }
}

void OpenLink(const std::string& link) {
  if (!link.empty()) UrlOpener::Open(link);
}

}  // namespace HouseAd

// Uses the loader's members after each wait, so the loader must live until the routine ends. A
// failed download leaves its field as it was, and the owner is called either way.
Coroutine CustomAdsLoader::LoadCustomAdsData() {
  // An owner's call that is not set counts as an empty path.
  auto ask = [](const std::function<std::string()>& f) { return f ? f() : std::string(); };
  auto pic = WebRequest::GetTexture(Endpoints::Resources() + ask(cLoader.GetAdsImageLink), PictureBudgets::HouseAd);
  pic->SendWebRequest();
  co_await Await(*pic);
  if (pic->result() == WebResult::ConnectionError || pic->result() == WebResult::ProtocolError)
    Log::Error("Error: Failed load ads texture " + pic->error());
  else
    adsTexture = pic->texture();
  auto link = WebRequest::Get(Endpoints::Resources() + ask(cLoader.GetAdsDataLink));
  link->SendWebRequest();
  co_await Await(*link);
  if (link->result() == WebResult::ConnectionError || link->result() == WebResult::ProtocolError)
    Log::Error("Error: Failed load ads url " + link->error());
  else if (link->result() == WebResult::Success)
    adsUrlLink = HouseAd::TrimmedLink(link->text());
  if (cLoader.InitCustomAds) cLoader.InitCustomAds();
}

}  // namespace tailor
