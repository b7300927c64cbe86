#pragma once
// The "{base}" placeholder of the content tree's API documents: the server fills in the address
// it is asked under, the static deployment the public address it is written for.
#include <string>

namespace tailor {

// Replaces "{base}" in every string of a JSON document (any nlohmann json type).
template <class Json>
void FillBase(Json& node, const std::string& base) {
  if (node.is_string()) {
    std::string s = node.template get<std::string>();
    for (size_t at = s.find("{base}"); at != std::string::npos; at = s.find("{base}", at + base.size()))
      s.replace(at, 6, base);
    node = s;
  } else if (node.is_array() || node.is_object()) {
    for (auto& child : node) FillBase(child, base);
  }
}

}  // namespace tailor
