#include "Scenes/LayoutMetrics.h"

namespace tailor {

const LayoutMetrics& LayoutMetrics::Phone() {
  static const LayoutMetrics m{
      .sceneName = "Scene_iPhone",
      .referenceResolution = {1080, 1920},
      .titleFont = 56,
      .tabFont = 40,
      .bodyFont = 36,
      .captionFont = 30,
      .topBarHeight = 150,
      .bottomMenuHeight = 170,
      .catalogColumns = 3,
      .margin = 36,
      .loadingMarkY = 210,
      .loadingMark = 180,
      .loadingTitleY = 58,
      .loadingSubtitleY = -32,
      .loadingIndicatorY = -200,
      .progressFull = 450,
      .progressEmpty = 250,
      .loadingNoticeY = -228,
      .loadingNoticeSize = {880, 310},
      .loadingNoticeButton = {380, 100},
      .catalogBottomRoom = 270,
      .bannerHeight = 302,
      .nativePanelHeight = 232,
      .nativeCtaWidth = 230,
      .nativeCtaHeight = 96,
      .nativeBadgeHeight = 40,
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
  static const LayoutMetrics m{
      .sceneName = "Scene_IPad",
      .referenceResolution = {1536, 2048},
      .titleFont = 46,
      .tabFont = 32,
      .bodyFont = 29,
      .captionFont = 24,
      .topBarHeight = 130,
      .bottomMenuHeight = 150,
      .catalogColumns = 4,
      .margin = 48,
      .loadingMarkY = 170,
      .loadingMark = 180,
      .loadingTitleY = 25,
      .loadingSubtitleY = -56,
      .loadingIndicatorY = -170,
      .progressFull = 280,
      .progressEmpty = 180,
      .loadingNoticeY = -280,
      .loadingNoticeSize = {900, 300},
      .loadingNoticeButton = {340, 88},
      .catalogBottomRoom = 230,
      .bannerHeight = 309,
      .nativePanelHeight = 196,
      .nativeCtaWidth = 220,
      .nativeCtaHeight = 84,
      .nativeBadgeHeight = 36,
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
