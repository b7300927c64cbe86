#pragma once
// The pictures of the search service's records:
//  - Template: a lookbook shirt or pants design as the finished 585 x 559 clothing template (as
//    the editor exports one): the fabric (the design's colour, woven with a texture's pattern)
//    on every face the garment covers, its seams and trims from the design's overlays, its
//    shading, an optional chest print; half-covered edge rows at alpha 0.4, the rest clear.
//  - TShirtPicture: a lookbook T-shirt, the 128 x 128 front picture (transparent around).
//  - DesignThumbnail: 256 x 256, the garment drawn flat in its colours (a T-shirt with its
//    picture on the chest).
//  - Sticker: a search sticker, 256 x 256 with the catalogue stickers' white rim and shadow:
//    an animal face, a symbol or a word. Its thumbnail is the same at half size (Shrink).
#include "content_gen/Image.h"
#include "content_gen/SearchContent.h"

namespace tailor::gen {

class SearchArt {
 public:
  static constexpr int kTShirtSize = 128, kThumbnailSize = 256, kStickerSize = 256;

  static Image Template(const LookDesign& d);
  static Image TShirtPicture(const LookDesign& d);
  static Image DesignThumbnail(const LookDesign& d);
  static Image Sticker(const SearchSticker& s);
  // Each `factor` x `factor` block averaged (weighted by alpha) into one pixel.
  static Image Shrink(const Image& image, int factor);
};

}  // namespace tailor::gen
