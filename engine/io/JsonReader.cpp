/*
 * Parses JSON text without throwing and reads single object members by type. A plain character
 * scan measures the nesting first, and only text within the cap reaches nlohmann's parser. The
 * member readers test the value's type before converting it, so a mismatch gives nullopt.
 */
#include "engine/io/JsonReader.h"

namespace tailor {

// Brackets inside strings do not count: [{"a":"]"}] goes to 1, then 2, and returns 2.
int JsonReader::Depth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // An escaped quote must not end the string, or the brackets after it would be miscounted.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
    else if (c == ']' || c == '}') --depth;
  }
  return deepest;
}

nlohmann::json JsonReader::Parse(std::string_view text, std::string* error, int maxDepth) {
  if (Depth(text) > maxDepth) {
    if (error) *error = "JSON nested deeper than " + std::to_string(maxDepth) + " levels";
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() && error) *error = "not valid JSON";
  return doc;
}

std::optional<std::string> JsonReader::String(const nlohmann::json& obj, const char* key) {
  if (!obj.is_object()) return std::nullopt;
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<int64_t> JsonReader::Int(const nlohmann::json& obj, const char* key) {
  if (!obj.is_object()) return std::nullopt;
  auto it = obj.find(key);
  // A number written 3.0 is stored as floating point, so it gives nullopt.
  if (it == obj.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int64_t>();
}

std::optional<bool> JsonReader::Bool(const nlohmann::json& obj, const char* key) {
  if (!obj.is_object()) return std::nullopt;
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

}  // namespace tailor
