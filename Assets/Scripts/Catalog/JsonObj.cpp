// The catalogue description record, read from "Loader.json".
#include <algorithm>
#include <limits>

#include "Scripts/Catalog/Content_Loader.h"
#include "engine/core/Log.h"
#include "engine/io/JsonReader.h"

namespace tailor {

namespace {

using nlohmann::json;

// Whole numbers past the int range stand at its ends rather than wrapping to small ones.
int Saturated(const json& e) {
  // Unsigned values have their own branch because one above the int64_t range could turn negative
  // if read as signed. 3000000000 becomes 2147483647 here; -3000000000 takes the signed branch
  // below and becomes -2147483648.
  if (e.is_number_unsigned()) return static_cast<int>(std::min<uint64_t>(e.get<uint64_t>(), std::numeric_limits<int>::max()));
  return static_cast<int>(std::clamp<int64_t>(e.get<int64_t>(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Leaves `out` untouched unless it returns true. A number written as 3.0 is parsed as floating
// point and so is refused, even though its value is whole.
bool ReadInt(const json& j, const char* key, int& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return false;
  out = Saturated(*it);
  return true;
}

// On a bad element this returns false with the earlier ones already in `out`: [1, 2, "x"] leaves 1
// and 2 there. The caller must drop the result on false, as LoadJson does by returning nothing.
bool ReadIntArray(const json& v, std::vector<int>& out) {
  if (!v.is_array()) return false;
  out.clear();
  for (const auto& e : v) {
    if (!e.is_number_integer()) return false;
    out.push_back(Saturated(e));
  }
  return true;
}

// Lists longer than the catalogue can hold keep their first entries.
template <class T>
void Cap(std::vector<T>& list, size_t most, const char* key) {
  if (list.size() <= most) return;
  Log::Error(std::string("Catalogue description: \"") + key + "\" has " + std::to_string(list.size()) +
             " entries; only the first " + std::to_string(most) + " are used");
  list.resize(most);
}

bool ReadIntArray(const json& j, const char* key, std::vector<int>& out) {
  auto it = j.find(key);
  return it != j.end() && ReadIntArray(*it, out);
}

// Each inner list is appended empty and then filled in place, which avoids a copy. Empty lists are
// accepted at both levels, so a group without entries keeps its position.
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

// Every key is required, and the first one that fails decides the error text. Reading and trimming
// are separate passes over a local record, so a caller gets either a complete record or none.
std::optional<JsonObj> JsonObj::LoadJson(const std::string& data, std::string* error) {
  if (data.size() > kMaxDescriptionBytes) {
    if (error) *error = "larger than " + std::to_string(kMaxDescriptionBytes) + " bytes";
    return std::nullopt;
  }
  std::string parseError;
  const json j = JsonReader::Parse(data, &parseError);
  auto fail = [&](const std::string& why) -> std::optional<JsonObj> {
    if (error) *error = why;
    return std::nullopt;
  };
  // A failed parse gives a discarded value, which is not an object either, so this one test covers
  // both broken text and a wrong top-level type. The parser's own message is preferred when there
  // is one.
  if (!j.is_object()) return fail(parseError.empty() ? "not a JSON object" : parseError);
  JsonObj o;
  auto b = JsonReader::Bool(j, "isInternetCheck");
  if (!b) return fail("\"isInternetCheck\" missing or not a bool");
  o.isInternetCheck = *b;
  // The tables pair a key with a pointer to its field in `o`, so the key in the error text is the
  // one that was read. The pointers hold because `o` stays in place until the return.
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
  // Trimming waits until all keys have been read, so a refused description logs nothing about long
  // lists. Entries past the limit have still been type-checked by then: a wrong type there refuses
  // the whole description rather than being cut away.
  for (const StrKey& k : {StrKey{"GroupTextureNames", &o.GroupTextureNames}, StrKey{"GroupStickerNames", &o.GroupStickerNames},
                          StrKey{"GroupWrapperNames", &o.GroupWrapperNames}})
    Cap(*k.out, kMaxGroups, k.key);
  // Names, counts and the nested lists share the limit kMaxGroups and are cut from the end, so
  // group i keeps the same index in each of them.
  for (const ArrKey& k : {ArrKey{"CountTexturesInGroup", &o.CountTexturesInGroup},
                          ArrKey{"CountStickersInGroup", &o.CountStickersInGroup},
                          ArrKey{"CountWrapperInGroup", &o.CountWrapperInGroup}})
    Cap(*k.out, kMaxGroups, k.key);
  Cap(o.NumberAdMaskShirt, kMaxItemsInList, "NumberAdMaskShirt");
  Cap(o.NumberAdMaskPants, kMaxItemsInList, "NumberAdMaskPants");
  for (const NestKey& k : {NestKey{"AdNumberTextures", &o.AdNumberTextures}, NestKey{"AdNumberStickers", &o.AdNumberStickers},
                           NestKey{"AdNumberWrappers", &o.AdNumberWrappers}}) {
    // The outer list is cut first, so the inner lists of dropped groups are neither trimmed nor
    // logged.
    Cap(*k.out, kMaxGroups, k.key);
    for (auto& inner : *k.out) Cap(inner, kMaxItemsInList, k.key);
  }
  return o;
}

}  // namespace tailor
