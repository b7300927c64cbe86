#pragma once
// The pictures of one clothing design:
//  - Preview: the 256 x 256 catalogue picture (the garment drawn flat, transparent around it).
//  - Mask: 585 x 559 in the clothing template layout. Green (0, 255, 0) where the garment does
//    not cover the body, blue (0, 0, 255) on the half-covered edge rows, white where it covers;
//    red size markers in column 0: the higher one on the torso row where the garment's torso
//    part ends (shirts: the middle, or the hem of a crop top; pants: the top of the waist), the
//    lower one on the limb row where the sleeve or leg ends.
//  - Overlays shown over the painted parts in the editor: the torso front ("first.png") and
//    back ("back.png"), 512 x 512 (the 128 x 128 torso face at 4x), and one limb
//    ("second.png"), 256 x 512 (the 64 x 128 limb face at 4x). Seams, collars, pockets and
//    cuffs in translucent ink; the body outside the garment is washed out.
//  - Shading: 585 x 559 in the template layout, transparent except for folds (black with alpha)
//    and highlights (white with alpha) on the faces the garment covers.
#include "content_gen/Catalog.h"
#include "content_gen/Image.h"

namespace tailor::gen {

class DesignArt {
 public:
  static constexpr int kTemplateWidth = 585, kTemplateHeight = 559;
  static constexpr int kPreviewSize = 256;
  static constexpr int kTorsoOverlay = 512, kLimbOverlayWidth = 256, kLimbOverlayHeight = 512;

  enum class Overlay { Front, Back, Limb };

  static Image Preview(const Design& d);
  static Image Mask(const Design& d);
  static Image OverlayImage(const Design& d, Overlay which);
  static Image Shading(const Design& d);

  // Rows of the template the markers sit on (bottom-up), exposed for the tests.
  static int TorsoMarkerRow(const Design& d);
  static int LimbMarkerRow(const Design& d);
  // Rows (of 128) of a limb face the garment covers, from the top.
  static int LimbRows(const Design& d);
};

}  // namespace tailor::gen
