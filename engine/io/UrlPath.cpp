/*
 * Percent-encodes text byte by byte, for use as one URL path segment.
 */
#include "engine/io/UrlPath.h"

namespace tailor {

std::string UrlPath::EncodeSegment(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '~';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      // The high four bits give the first digit, the low four the second: a space, 0x20, becomes
      // "%20".
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace tailor
