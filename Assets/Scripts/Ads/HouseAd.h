#pragma once
// The house ad: a picture and a link served by the app's own resources server, shown as a
// banner heading the shirt list.
#include <functional>
#include <string>

#include "engine/core/StepRoutine.h"
#include "engine/graphics/Texture.h"

namespace tailor {

class RawImage;

namespace HouseAd {
// The two files on the resources server: the picture for the layout, and the link.
std::string ImagePath(bool phone);
std::string LinkPath();
// A link file as people write it: a line, perhaps with a line break or spaces around it.
std::string TrimmedLink(const std::string& text);
// Shows `picture` in `banner` across the banner's width at the picture's proportions; an empty
// picture leaves the banner as it is.
void Show(RawImage* banner, const TexturePtr& picture);
// Opens the link when there is one.
void OpenLink(const std::string& link);
}  // namespace HouseAd

// Fetches the house ad's picture and link. It knows its owner only by what it asks of it: the
// two addresses (asked when the download starts) and the call that takes the result.
class CustomAdsLoader {
 public:
  struct Owner {
    std::function<std::string()> GetAdsImageLink;
    std::function<std::string()> GetAdsDataLink;
    std::function<void()> InitCustomAds;
  };
  explicit CustomAdsLoader(Owner owner) : cLoader(std::move(owner)) {}
  // Both files are asked for, each failure is logged, and the owner takes what arrived.
  Coroutine LoadCustomAdsData();

  TexturePtr adsTexture;
  std::string adsUrlLink;
  Owner cLoader;  // the owner's calls; the owner outlives this loader
};

}  // namespace tailor
