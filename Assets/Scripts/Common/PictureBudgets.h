#pragma once
// What each kind of picture the app loads may cost, in one place, from what it is used for.
// `useSide` is the longer side a picture is shown at (a JPEG larger than that is decoded at a
// reduced scale); 0 marks pictures used pixel for pixel, which are never reduced. Anything
// still over the maximum is refused, logged, and its item skipped.
#include "engine/io/ImageCodec.h"

namespace tailor {

struct PictureBudgets {
  // Catalogue cells show their picture at about 256 px: twice that is kept.
  static constexpr ImageBudget Preview{"template preview", 512, 1024, 1024 * 1024};
  static constexpr ImageBudget Sticker{"sticker", 512, 1024, 1024 * 1024};
  static constexpr ImageBudget CatalogTexture{"texture", 512, 1024, 1024 * 1024};
  // Search results (lookbook and sticker search) fill cells of the same size.
  static constexpr ImageBudget Thumbnail{"thumbnail", 512, 1024, 1024 * 1024};
  // A belt picture is drawn by a sprite renderer at its own pixel size.
  static constexpr ImageBudget BeltPicture{"belt picture", 0, 2048, 2048 * 1024};
  // Wrapper sheets are cut at fixed pixel rectangles and are at least 1536 x 768.
  static constexpr ImageBudget WrapperSheet{"wrapper sheet", 0, 4096, 4096 * 2048};
  // A wrapper's small front, shipped beside its sheet for the catalogue cells: at most the
  // front face's own 512 pixels a side, used pixel for pixel.
  static constexpr ImageBudget WrapperFront{"wrapper front", 0, 512, 512 * 512};
  // Design files and shading sheets are laid out in the 585 x 559 template, pixel for pixel.
  static constexpr ImageBudget DesignFile{"design file", 0, 2048, 2048 * 2048};
  static constexpr ImageBudget ShadingSheet{"shading sheet", 0, 2048, 2048 * 2048};
  // The house ad spans the list's width (1536 reference pixels on a tablet), proportions kept.
  static constexpr ImageBudget HouseAd{"house ad", 1536, 2048, 2048 * 2048};
  // Tutorial pictures: the widest, a tablet lesson's header, spans about 1400 pixels.
  static constexpr ImageBudget TutorialPicture{"tutorial picture", 1536, 2048, 2048 * 2048};
};

}  // namespace tailor
