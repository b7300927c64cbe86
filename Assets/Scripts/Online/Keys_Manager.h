#pragma once
// The suggested search keys of the sticker search, as the resources server lists them
// ({"Keys": ["cat", "heart", ...]}), in display order and without the "#" their cells show.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tailor {

struct Keys_Manager {
  std::vector<std::string> Keys;

  // A suggestion is a word or two for a row of chips, not a document: the list is read only up
  // to these, and a key past its budget (or not a string, or empty) is skipped.
  static constexpr size_t kMaxReplyBytes = 64u << 10;
  static constexpr size_t kMaxKeys = 100;
  static constexpr size_t kMaxKeyBytes = 64;

  // nullopt (with `error` set) when the text is not a JSON object with a "Keys" array.
  static std::optional<Keys_Manager> LoadJson(const std::string& data, std::string* error = nullptr);
};

}  // namespace tailor
