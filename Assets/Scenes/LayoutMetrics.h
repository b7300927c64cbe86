#pragma once
// Every size that differs between the phone and the tablet layout of the main scene, in canvas
// units. Builders read them from here and never ask which layout they build.
#include <string>

#include "engine/core/Math.h"

namespace tailor {

struct LayoutMetrics {
  std::string sceneName;
  Vector2 referenceResolution;
  float titleFont, tabFont, bodyFont, captionFont;
  float topBarHeight;  // the row of clothing-kind tabs
  // The second row's kind pills: [0] not chosen, [1] chosen (the manager sizes them).
  float kindPillWidth[2], kindPillHeight[2];
  float bottomMenuHeight;
  int catalogColumns;
  float margin;

  // The loading window's mark (centre height and size) and the titles under it: low enough that
  // every window that opens over the loading window covers it.
  float loadingMarkY, loadingMark, loadingTitleY, loadingSubtitleY, loadingIndicatorY;
  // The loading window's progress bar: its height at 100 % (the track) and at 0 %.
  float progressFull, progressEmpty;
  // The loading window's notice after failed tries: its card's centre height and size, and its
  // Retry button.
  float loadingNoticeY;
  Vector2 loadingNoticeSize, loadingNoticeButton;
  // The gap between the tab rows, and between the pill row and the list under them.
  float tabRowsGap, headerGap;
  float catalogSpacing;  // between catalogue cells
  // Room below a catalogue's last line for the big native panel docked over its bottom.
  float catalogBottomRoom;
  // The house ad heading the shirt list: its picture's proportions (1000 x 300 on the phone,
  // 1400 x 300 on the tablet) across the list's width, reserved before the picture arrives.
  float bannerHeight;

  // The big native panel over the bottom menu.
  float nativePanelHeight, nativeCtaWidth, nativeCtaHeight, nativeBadgeHeight;

  // The editor's tool panel and its cells.
  float panelHeight;  // the tool panel above the tool menu
  float toolMenuHeight;
  float tabRowHeight;
  float panelTabFont;  // texture and wrapper tabs are sized to 20 units per character
  float cell;          // texture and wrapper cells
  float stickerCell;
  int stickerColumns;
  float swatch;
  float swatchSpacing;  // across: seven swatches fill the width between the margins

  static const LayoutMetrics& Phone();
  static const LayoutMetrics& Tablet();
};

}  // namespace tailor
