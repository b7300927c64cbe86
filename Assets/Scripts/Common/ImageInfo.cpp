/*
 * Turns the text of a search reply into a list of ImageInfo records, and holds the address and
 * image component that one thumbnail load needs. LoadJson rejects the reply as a whole when its
 * size, syntax, outer shape or result count is wrong, but tolerates faults inside a single record
 * by leaving fields empty.
 */
#include "Scripts/Common/ImageInfo.h"

#include "engine/io/JsonReader.h"

namespace tailor {

namespace {

// A string field within the URL budget; anything else reads as empty.
std::string Field(const nlohmann::json& record, const char* key, size_t maxBytes) {
  std::optional<std::string> v = JsonReader::String(record, key);
  // The limit counts bytes, not characters, and is inclusive: 2048 bytes pass and 2049 give an
  // empty string, never a shortened address.
  return v && v->size() <= maxBytes ? *v : std::string();
}

}  // namespace

Result<std::vector<ImageInfo>> ImageInfo::LoadJson(const std::string& data) {
  // Checked before parsing, so an oversized reply costs no JSON tree.
  if (data.size() > kMaxReplyBytes)
    return Error{ErrorKind::OverBudget, "the reply is larger than " + std::to_string(kMaxReplyBytes) + " bytes"};
  std::string parseError;
  const nlohmann::json doc = JsonReader::Parse(data, &parseError);
  if (doc.is_discarded()) return Error{ErrorKind::NotReadable, parseError.empty() ? "the reply is not JSON" : parseError};
  if (!doc.is_object()) return Error{ErrorKind::WrongShape, "the reply is not a JSON object"};
  const auto results = doc.find("results");
  if (results == doc.end() || !results->is_array()) return Error{ErrorKind::WrongShape, "the reply has no \"results\" array"};
  if (results->size() > kMaxResults)
    return Error{ErrorKind::OverBudget, "the reply has " + std::to_string(results->size()) + " results, more than " +
                                            std::to_string(kMaxResults)};
  std::vector<ImageInfo> out;
  out.reserve(results->size());
  for (const nlohmann::json& record : *results) {
    ImageInfo info;
    if (record.is_object()) {
      info.thumbnail_url = Field(record, "thumbnail_url", kMaxUrlBytes);
      info.uuid = Field(record, "uuid", kMaxUrlBytes);
      info.file_url = Field(record, "file_url", kMaxUrlBytes);
      if (const auto tags = record.find("tags"); tags != record.end() && tags->is_array())
        for (const nlohmann::json& t : *tags) {
          // Only accepted tags count towards the limit, as skipped ones never reach the list.
          if (info.tags.size() == kMaxTags) break;
          if (t.is_string() && t.get_ref<const std::string&>().size() <= kMaxTagBytes)
            info.tags.push_back(t.get<std::string>());
        }
    }
    // Runs even for a record that is not an object, so an entry's index here equals its index in
    // "results".
    out.push_back(std::move(info));
  }
  return out;
}

void LoadObjects::SetLoadObjects(const std::string& url, RawImage* img) {
  _subUrl = url;
  _subImageComponent = img;
}

}  // namespace tailor
