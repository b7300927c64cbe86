/*
 * Holds two fixed tables of sizes, one for the phone and one for the tablet, each behind its own
 * function. Nothing is computed here: the caller picks the layout by picking the function, then
 * passes the table on by const reference.
 */
#include "Scenes/LayoutMetrics.h"

namespace tailor {

// Some values depend on each other: seven swatches of 120 with six gaps of 28 take 1008 units,
// exactly the 1080 width less two margins of 36.
const LayoutMetrics& LayoutMetrics::Phone() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid. Initialisers must follow the order of the struct's fields, or the code won't
  // compile.
  static const LayoutMetrics m{
      .sceneName = "Scene_iPhone",
      .referenceResolution = {1080, 1920},
      .titleFont = 56,
      .tabFont = 40,
      .bodyFont = 36,
      .captionFont = 30,
      .topBarHeight = 150,
      .kindPillWidth = {317.48f, 306.63f},
      .kindPillHeight = {139.92f, 131.05f},
      .bottomMenuHeight = 170,
      .catalogColumns = 3,
      .margin = 36,
      .progressFull = 450,
      .progressEmpty = 250,
      .loadingNoticeY = -190,
      .loadingNoticeSize = {880, 330},
      .loadingNoticeButton = {380, 100},
      .catalogBottomRoom = 270,
      .bannerHeight = 220,
      .nativePanelHeight = 232,
      .nativeCtaWidth = 230,
      .nativeCtaHeight = 96,
      .nativeBadgeWidth = 130,
      .panelHeight = 600,
      .toolMenuHeight = 170,
      .tabRowHeight = 96,
      .panelTabFont = 30,
      .cell = 210,
      .stickerCell = 184,
      .stickerColumns = 5,
      .swatch = 120,
      .swatchSpacing = 28,
  };
  return m;
}

const LayoutMetrics& LayoutMetrics::Tablet() {
  // The chosen pill grows here, from 277.08 to 282.55 wide, while on the phone it shrinks, from
  // 317.48 to 306.63.
  static const LayoutMetrics m{
      .sceneName = "Scene_IPad",
      .referenceResolution = {1536, 2048},
      .titleFont = 46,
      .tabFont = 32,
      .bodyFont = 29,
      .captionFont = 24,
      .topBarHeight = 130,
      .kindPillWidth = {277.08f, 282.55f},
      .kindPillHeight = {88.38f, 94.86f},
      .bottomMenuHeight = 150,
      .catalogColumns = 4,
      .margin = 48,
      .progressFull = 280,
      .progressEmpty = 180,
      .loadingNoticeY = -230,
      .loadingNoticeSize = {900, 300},
      .loadingNoticeButton = {340, 88},
      .catalogBottomRoom = 230,
      .bannerHeight = 200,
      .nativePanelHeight = 196,
      .nativeCtaWidth = 220,
      .nativeCtaHeight = 84,
      .nativeBadgeWidth = 118,
      .panelHeight = 560,
      .toolMenuHeight = 150,
      .tabRowHeight = 84,
      .panelTabFont = 24,
      .cell = 196,
      .stickerCell = 162,
      .stickerColumns = 8,
      .swatch = 140,
      .swatchSpacing = 48,
  };
  return m;
}

}  // namespace tailor
