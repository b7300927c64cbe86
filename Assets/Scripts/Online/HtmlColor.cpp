/*
 * Parse looks up text without a leading "#" in the name table and decodes the rest digit by digit.
 * Both ways give one packed value, red in the top byte and alpha in the lowest, which FromRgba
 * scales to floats. The output is written only after the whole text has been accepted.
 */
#include "Scripts/Online/HtmlColor.h"

#include <cstdint>
#include <cstring>

namespace tailor {

namespace {

struct Named {
  const char* name;
  uint32_t rgba;
};

// The basic names, as the platform's colour utility knows them.
constexpr Named kNames[] = {
    {"red", 0xFF0000FF},     {"cyan", 0x00FFFFFF},      {"blue", 0x0000FFFF},    {"darkblue", 0x0000A0FF},
    {"lightblue", 0xADD8E6FF}, {"purple", 0x800080FF},  {"yellow", 0xFFFF00FF},  {"lime", 0x00FF00FF},
    {"fuchsia", 0xFF00FFFF}, {"white", 0xFFFFFFFF},     {"silver", 0xC0C0C0FF},  {"grey", 0x808080FF},
    {"gray", 0x808080FF},    {"black", 0x000000FF},     {"orange", 0xFFA500FF},  {"brown", 0xA52A2AFF},
    {"maroon", 0x800000FF},  {"green", 0x008000FF},     {"olive", 0x808000FF},   {"navy", 0x000080FF},
    {"teal", 0x008080FF},    {"aqua", 0x00FFFFFF},      {"magenta", 0xFF00FFFF},
};

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Color FromRgba(uint32_t v) {
  return {((v >> 24) & 255) / 255.0f, ((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f};
}

}  // namespace

bool HtmlColor::Parse(const std::string& text, Color& out) {
  if (text.empty()) return false;
  if (text[0] != '#') {
    // The match is exact, so "Red" is rejected.
    for (const Named& n : kNames)
      if (text == n.name) {
        out = FromRgba(n.rgba);
        return true;
      }
    return false;
  }
  const size_t digits = text.size() - 1;
  // Fixing the length first keeps the indexing below inside the text.
  if (digits != 3 && digits != 4 && digits != 6 && digits != 8) return false;
  // Alpha starts at 255, so forms without alpha digits come out opaque.
  uint32_t channels[4] = {0, 0, 0, 255};
  const bool shortForm = digits <= 4;
  const size_t count = shortForm ? digits : digits / 2;
  for (size_t i = 0; i < count; ++i) {
    if (shortForm) {
      const int d = Hex(text[1 + i]);
      if (d < 0) return false;
      channels[i] = uint32_t(d * 17);  // "#F80" is "#FF8800"
    } else {
      // In "#FF8800", i = 1 reads positions 3 and 4, "88", which gives 8 * 16 + 8 = 136.
      const int hi = Hex(text[1 + 2 * i]), lo = Hex(text[2 + 2 * i]);
      if (hi < 0 || lo < 0) return false;
      channels[i] = uint32_t(hi * 16 + lo);
    }
  }
  out = FromRgba(channels[0] << 24 | channels[1] << 16 | channels[2] << 8 | channels[3]);
  return true;
}

}  // namespace tailor
