// The catalogue description record, read from "Loader.json".
#include "Scripts/Catalog/Content_Loader.h"
#include "engine/io/JsonReader.h"

namespace tailor {

namespace {

using nlohmann::json;

bool ReadInt(const json& j, const char* key, int& out) {
  auto v = JsonReader::Int(j, key);
  if (!v) return false;
  out = static_cast<int>(*v);
  return true;
}

bool ReadIntArray(const json& v, std::vector<int>& out) {
  if (!v.is_array()) return false;
  out.clear();
  for (const auto& e : v) {
    if (!e.is_number_integer()) return false;
    out.push_back(static_cast<int>(e.get<int64_t>()));
  }
  return true;
}

bool ReadIntArray(const json& j, const char* key, std::vector<int>& out) {
  auto it = j.find(key);
  return it != j.end() && ReadIntArray(*it, out);
}

bool ReadIntArrays(const json& j, const char* key, std::vector<std::vector<int>>& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return false;
  out.clear();
  for (const auto& e : *it) {
    out.emplace_back();
    if (!ReadIntArray(e, out.back())) return false;
  }
  return true;
}

bool ReadStrings(const json& j, const char* key, std::vector<std::string>& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return false;
  out.clear();
  for (const auto& e : *it) {
    if (!e.is_string()) return false;
    out.push_back(e.get<std::string>());
  }
  return true;
}

}  // namespace

std::optional<JsonObj> JsonObj::LoadJson(const std::string& data, std::string* error) {
  std::string parseError;
  const json j = JsonReader::Parse(data, &parseError);
  auto fail = [&](const std::string& why) -> std::optional<JsonObj> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (!j.is_object()) return fail(parseError.empty() ? "not a JSON object" : parseError);
  JsonObj o;
  auto b = JsonReader::Bool(j, "isInternetCheck");
  if (!b) return fail("\"isInternetCheck\" missing or not a bool");
  o.isInternetCheck = *b;
  struct IntKey { const char* key; int* out; };
  for (const IntKey& k : {IntKey{"countTutorialImage", &o.countTutorialImage}, IntKey{"CountMaskShirt", &o.CountMaskShirt},
                          IntKey{"CountMaskPants", &o.CountMaskPants}})
    if (!ReadInt(j, k.key, *k.out)) return fail(std::string("\"") + k.key + "\" missing or not a whole number");
  struct ArrKey { const char* key; std::vector<int>* out; };
  for (const ArrKey& k : {ArrKey{"CountTexturesInGroup", &o.CountTexturesInGroup},
                          ArrKey{"CountStickersInGroup", &o.CountStickersInGroup},
                          ArrKey{"CountWrapperInGroup", &o.CountWrapperInGroup},
                          ArrKey{"NumberAdMaskShirt", &o.NumberAdMaskShirt}, ArrKey{"NumberAdMaskPants", &o.NumberAdMaskPants}})
    if (!ReadIntArray(j, k.key, *k.out)) return fail(std::string("\"") + k.key + "\" missing or not a list of whole numbers");
  struct StrKey { const char* key; std::vector<std::string>* out; };
  for (const StrKey& k : {StrKey{"GroupTextureNames", &o.GroupTextureNames}, StrKey{"GroupStickerNames", &o.GroupStickerNames},
                          StrKey{"GroupWrapperNames", &o.GroupWrapperNames}})
    if (!ReadStrings(j, k.key, *k.out)) return fail(std::string("\"") + k.key + "\" missing or not a list of texts");
  struct NestKey { const char* key; std::vector<std::vector<int>>* out; };
  for (const NestKey& k : {NestKey{"AdNumberTextures", &o.AdNumberTextures}, NestKey{"AdNumberStickers", &o.AdNumberStickers},
                           NestKey{"AdNumberWrappers", &o.AdNumberWrappers}})
    if (!ReadIntArrays(j, k.key, *k.out))
      return fail(std::string("\"") + k.key + "\" missing or not a list of lists of whole numbers");
  return o;
}

}  // namespace tailor
