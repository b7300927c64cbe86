#pragma once
// Non-throwing JSON reading for replies and files from outside. Nesting is capped before the
// parse because copying and dumping a document recurse once per level, and the typed getters
// check the type first, as nlohmann's get()/value() throw on a mismatch.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tailor {

class JsonReader {
 public:
  static constexpr int kDefaultMaxDepth = 64;

  // The parsed document, or a discarded value on any error (with `error` set when given).
  static nlohmann::json Parse(std::string_view text, std::string* error = nullptr,
                              int maxDepth = kDefaultMaxDepth);
  // Deepest nesting of arrays and objects, counted without parsing (strings are skipped).
  static int Depth(std::string_view text);

  // Typed member reads of an object; nullopt when the key is missing or of another type.
  static std::optional<std::string> String(const nlohmann::json& obj, const char* key);
  static std::optional<int64_t> Int(const nlohmann::json& obj, const char* key);
  static std::optional<bool> Bool(const nlohmann::json& obj, const char* key);
};

}  // namespace tailor
