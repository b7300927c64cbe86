/*
 * Parses hex colour text into a Color, writing the result only after every digit has been checked.
 */
#include "engine/graphics/Color.h"

#include <cctype>
#include <cstring>

namespace tailor {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool Color::TryParseHtmlString(const char* text, Color& out) {
  if (text == nullptr || text[0] != '#') return false;
  const size_t n = std::strlen(text + 1);
  if (n != 6 && n != 8) return false;
  // Alpha starts at 255, so the six-digit form is opaque.
  uint8_t ch[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < n / 2; ++i) {
    const int hi = HexDigit(text[1 + 2 * i]), lo = HexDigit(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) return false;
    // The digits "80" give 8 * 16 + 0 = 128.
    ch[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  out = Color::FromColor32({ch[0], ch[1], ch[2], ch[3]});
  return true;
}

}  // namespace tailor
