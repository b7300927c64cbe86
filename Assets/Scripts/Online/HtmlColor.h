#pragma once
// Colours written as HTML colour texts, as the tutorial document gives them: "#" with RGB, RGBA,
// RRGGBB or RRGGBBAA hexadecimal digits, or a basic colour name (lower case).
#include <string>

#include "engine/graphics/Color.h"

namespace tailor {

struct HtmlColor {
  // False, `out` untouched, when the text is neither.
  static bool Parse(const std::string& text, Color& out);
};

}  // namespace tailor
