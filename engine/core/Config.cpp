/*
 * Keeps the configuration as flat text keys in two process-wide maps, one for defaults and one for
 * set values. Lookups try the set values, then the defaults, then the caller's fallback, and the
 * typed getters parse that text at each call. A loaded file and single assignments write to the
 * same map, so the later call wins: flags must be applied after LoadFile to override it.
 */
#include "engine/core/Config.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace tailor {

namespace {

// As deep as the JSON readers accept: deeper files are no configuration anyone wrote, and the
// flattening recurses once per level.
constexpr int kMaxDepth = 64;

struct Store {
  std::map<std::string, std::string> defaults;
  std::map<std::string, std::string> values;
};

// Built on first use, so static initialisers elsewhere may already call Config.
Store& S() {
  static Store s;
  return s;
}

// Joins the names on the way down with dots: {"ads":{"fill":3}} stores "ads.fill" as "3".
void Flatten(const nlohmann::json& j, const std::string& prefix) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
    const auto& v = it.value();
    if (v.is_object()) {
      Flatten(v, key);
    } else if (v.is_string()) {
      S().values[key] = v.get<std::string>();
    } else if (v.is_boolean()) {
      S().values[key] = v.get<bool>() ? "true" : "false";
    } else if (v.is_number_unsigned()) {
      // This branch comes before the signed one, because is_number_integer is also true for
      // unsigned values.
      S().values[key] = std::to_string(v.get<uint64_t>());  // as written: past int64 it would wrap
    } else if (v.is_number_integer()) {
      S().values[key] = std::to_string(v.get<int64_t>());
    } else if (v.is_number()) {
      std::ostringstream os;
      os << v.get<double>();
      S().values[key] = os.str();
    }
    // Arrays and nulls carry nothing a flat key can hold.
  }
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void Config::SetDefault(const std::string& key, const std::string& value) { S().defaults[key] = value; }
void Config::Set(const std::string& key, const std::string& value) { S().values[key] = value; }

bool Config::LoadFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  // The parser itself keeps its own stack; only the depth needs a bound.
  int deepest = 0;
  const nlohmann::json j = nlohmann::json::parse(
      buf.str(),
      [&deepest](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        // Depth counts from 0 at the root, so {"a":{"b":1}} gives 2.
        if (event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start)
          deepest = std::max(deepest, depth + 1);
        return true;
      },
      false);
  if (deepest > kMaxDepth) {
    if (error) *error = path + " is nested deeper than " + std::to_string(kMaxDepth) + " levels";
    return false;
  }
  // Text that fails to parse ends here too: with exceptions off the parser returns a discarded
  // value. Nothing has been stored yet.
  if (!j.is_object()) {
    if (error) *error = path + " is not a JSON object";
    return false;
  }
  Flatten(j, "");
  return true;
}

bool Config::SetFromAssignment(const std::string& assignment) {
  // The first '=' splits, so "a=b=c" sets "a" to "b=c"; an empty key is refused, an empty value
  // kept.
  const auto eq = assignment.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  Set(assignment.substr(0, eq), assignment.substr(eq + 1));
  return true;
}

bool Config::Has(const std::string& key) { return S().values.count(key) || S().defaults.count(key); }

std::string Config::GetString(const std::string& key, const std::string& fallback) {
  if (auto it = S().values.find(key); it != S().values.end()) return it->second;
  if (auto it = S().defaults.find(key); it != S().defaults.end()) return it->second;
  return fallback;
}

double Config::GetNumber(const std::string& key, double fallback) {
  const std::string text = GetString(key);
  if (text.empty()) return fallback;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The whole text must be a number: "12px" stops at 'p' and gives the fallback.
  return (end && *end == '\0') ? v : fallback;
}

bool Config::GetBool(const std::string& key, bool fallback) {
  // A missing key reads as empty text, which matches neither list and so gives the fallback.
  const std::string t = Lower(GetString(key));
  if (t == "true" || t == "1" || t == "yes" || t == "on") return true;
  if (t == "false" || t == "0" || t == "no" || t == "off") return false;
  return fallback;
}

std::map<std::string, std::string> Config::All() {
  auto all = S().defaults;
  for (const auto& [k, v] : S().values) all[k] = v;
  return all;
}

void Config::Reset() {
  S().defaults.clear();
  S().values.clear();
}

}  // namespace tailor
