#pragma once
// Text from outside placed into a URL path: every byte that a path segment cannot carry as it
// is becomes %XX, so a word with a space, "/", "%", "?" or "#" stays one segment and reaches
// the server as typed.
#include <string>
#include <string_view>

namespace tailor {

class UrlPath {
 public:
  // Letters, digits, "-", "_" and "~" stay; every other byte, UTF-8 included, is written as "%"
  // and two upper-case hex digits. "." is written too: a segment "." or ".." would otherwise be
  // folded away by the client's path normalisation and ask another address.
  static std::string EncodeSegment(std::string_view text);
};

}  // namespace tailor
