#pragma once
// A readable test-case name made from a case's own words (its arguments, its language, its
// expected message): letters and digits kept, every other run turned into one '_', cut at a
// length that keeps a ctest line on one screen line.
#include <cctype>
#include <string>
#include <string_view>

namespace tailor::test {

inline std::string CaseName(std::string_view words, std::string_view ifEmpty = "none") {
  std::string out;
  for (char ch : words) {
    if (std::isalnum(static_cast<unsigned char>(ch)))
      out += ch;
    else if (!out.empty() && out.back() != '_')
      out += '_';
    if (out.size() >= 40) break;
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out.empty() ? std::string(ifEmpty) : out;
}

}  // namespace tailor::test
