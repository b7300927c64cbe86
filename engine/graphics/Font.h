#pragma once
// Text through FreeType with DejaVu Sans (fonts-dejavu-core), which covers Latin and Cyrillic.
// Glyphs are rasterised at the on-screen pixel size and cached per (face, pixel size, glyph).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/DrawList.h"

namespace tailor {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

struct TextStyle {
  float fontSize = 36;
  Color color{0.1f, 0.1f, 0.1f, 1};
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  bool wrap = true;
  float lineSpacing = 1;
};

class TextRenderer {
 public:
  // Lays out UTF-8 `text` in `local` (local units; glyphs rasterised at the on-screen pixel size
  // derived from `xform`'s scale, so they stay crisp) and appends glyph quads.
  static void Append(DrawList& out, std::string_view text, const TextStyle& style, Rect local,
                     const Affine2D& xform, const ClipRect& clip);
  // Size in local units of the laid-out text (wrapped at maxWidth when style.wrap and > 0).
  static Vector2 Measure(std::string_view text, const TextStyle& style, float maxWidth);

  // The regular face; the bold face is looked up beside it ("-Bold" before the extension), or
  // set on its own. A missing file is logged once, naming the "fontPath" setting, and glyphs
  // then draw as boxes.
  static void SetFontPath(const std::string& regularPath, const std::string& boldPath = {});
  static std::string FontPath();
  static bool FontLoaded();  // false when glyphs draw as boxes
  static void ClearCache();
  // Bumped whenever glyphs may change (a new font, a cleared cache), so that laid-out text kept
  // elsewhere knows to lay out again.
  static uint64_t GlyphGeneration();
};

}  // namespace tailor
