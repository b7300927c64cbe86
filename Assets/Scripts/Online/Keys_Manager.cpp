/*
 * LoadJson checks size, then syntax and shape, and only then filters the entries; a bad entry is
 * dropped, while a bad document fails as a whole.
 */
#include "Scripts/Online/Keys_Manager.h"

#include "engine/io/JsonReader.h"

namespace tailor {

std::optional<Keys_Manager> Keys_Manager::LoadJson(const std::string& data, std::string* error) {
  auto fail = [error](const std::string& why) -> std::optional<Keys_Manager> {
    if (error) *error = why;
    return std::nullopt;
  };
  // Tested before parsing, so an oversized reply costs no parse.
  if (data.size() > kMaxReplyBytes) return fail("the key list is larger than " + std::to_string(kMaxReplyBytes) + " bytes");
  std::string parseError;
  const nlohmann::json doc = JsonReader::Parse(data, &parseError);
  if (doc.is_discarded() || !doc.is_object())
    return fail(parseError.empty() ? "the key list is not a JSON object" : parseError);
  const auto keys = doc.find("Keys");
  if (keys == doc.end() || !keys->is_array()) return fail("the key list has no \"Keys\" array");
  Keys_Manager out;
  for (const nlohmann::json& k : *keys) {
    // Counts accepted keys, so skipped entries do not use up the limit.
    if (out.Keys.size() == kMaxKeys) break;
    if (!k.is_string()) continue;
    const std::string& s = k.get_ref<const std::string&>();
    if (!s.empty() && s.size() <= kMaxKeyBytes) out.Keys.push_back(s);
  }
  // An empty array gives an empty list, not a failure.
  return out;
}

}  // namespace tailor
