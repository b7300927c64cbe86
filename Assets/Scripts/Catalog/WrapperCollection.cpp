/*
 * Hands out textures by name from sheets read on demand. Add enters a code and its derived face
 * names in one map, and Get follows that map to a wrapper, then returns the sheet or a face cut
 * from it. Both caches are weak pointers, so they keep no picture alive themselves.
 */
#include "Scripts/Catalog/WrapperCollection.h"

#include "Scripts/Common/Extensions.h"
#include "engine/core/Log.h"

namespace tailor {

// The rectangles reach exactly the minimum sheet size: Back ends at 1024 + 512 = 1536, Up Side at
// 512 + 256 = 768. An index outside 0..4 gives an empty rectangle.
RectInt WrapperCollection::FaceRect(int face) {
  static constexpr RectInt kRects[5] = {
      {256, 0, 512, 512},    // Front
      {1024, 0, 512, 512},   // Back
      {0, 0, 256, 512},      // L Side
      {768, 0, 256, 512},    // R Side
      {256, 512, 512, 256},  // Up Side
  };
  return face >= 0 && face < 5 ? kRects[face] : RectInt{};
}

bool WrapperCollection::Add(const std::string& code, SheetReader read) {
  if (names_.count(code)) return false;
  // With "AFront" already a code, adding "A" must fail, or its Front entry would overwrite that
  // one.
  for (const char* face : kFaceNames)
    if (names_.count(code + face)) return false;
  const size_t index = wrappers_.size();
  wrappers_.push_back({code, std::move(read), {}, {}});
  names_[code] = {index, -1};
  for (int f = 0; f < 5; ++f) names_[code + kFaceNames[static_cast<size_t>(f)]] = {index, f};
  return true;
}

TexturePtr WrapperCollection::Sheet(Wrapper& w) {
  if (TexturePtr held = w.sheet.lock()) return held;
  TexturePtr sheet = w.read ? w.read() : nullptr;
  if (!sheet) {
    Log::Error("Wrapper sheet \"" + w.code + "\" cannot be read");
    return nullptr;
  }
  if (sheet->Width() < kSheetWidth || sheet->Height() < kSheetHeight) {
    Log::Error("Wrapper sheet \"" + w.code + "\" is smaller than 1536 x 768");
    return nullptr;
  }
  w.sheet = sheet;
  return sheet;
}

TexturePtr WrapperCollection::Get(const std::string& name) {
  auto it = names_.find(name);
  if (it == names_.end()) return nullptr;
  Wrapper& w = wrappers_[it->second.first];
  const int face = it->second.second;
  if (face < 0) return Sheet(w);
  if (TexturePtr held = w.faces[static_cast<size_t>(face)].lock()) return held;
  // This local pointer keeps the sheet alive during the cut.
  TexturePtr sheet = Sheet(w);
  if (!sheet) return nullptr;
  const RectInt r = FaceRect(face);
  TexturePtr cut = Extensions::GetFragmentImage(
      sheet, {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width), static_cast<float>(r.height)});
  w.faces[static_cast<size_t>(face)] = cut;
  return cut;
}

}  // namespace tailor
