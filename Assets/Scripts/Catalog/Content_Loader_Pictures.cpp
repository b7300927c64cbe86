// Where the content's pictures are found (the built-in resource path and the bundle's asset
// name of each kind of item), how they are read, and the index of what the content holds, which
// bounds every list the generation makes.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Common/PictureBudgets.h"
#include "engine/core/Log.h"
#include "engine/io/ImageCodec.h"
#include "engine/io/Resources.h"

namespace tailor {

namespace {

const char* kKindFolders[2] = {"1.Shirt", "2.Pants"};

// Built-in folders listed for the content index at most (as many as a bundle may hold).
constexpr size_t kMaxIndexedFiles = 100000;

// A content name as the index keys it: lower case, without a picture's extension.
std::string IndexName(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* ext : {".png", ".jpg", ".jpeg"}) {
    const size_t n = std::strlen(ext);
    if (name.size() > n && name.compare(name.size() - n, n, ext) == 0) {
      name.resize(name.size() - n);
      break;
    }
  }
  return name;
}

}  // namespace

// ---- Content pictures -----------------------------------------------------------------------

Content_Loader::ContentPath Content_Loader::PreviewPath(int catalog, const std::string& n) const {
  const std::string mask = std::string(kKindFolders[catalog]) + "/mask" + n;
  return {pathInMaskFromResources + "/" + mask + "/preview_img", "assets/resources/masks/" + mask + "/preview_img.png",
          PictureBudgets::Preview};
}

Content_Loader::ContentPath Content_Loader::StickerPath(const std::string& group, const std::string& n) {
  const std::string file = group + "/sticker" + n;
  return {"Stickers/" + file, "assets/resources/stickers/" + file + ".png", PictureBudgets::Sticker};
}

Content_Loader::ContentPath Content_Loader::BeltPicturePath(const std::string& n) {
  const std::string file = "Belts/temp_" + n;
  return {"Stickers/" + file, "assets/resources/stickers/" + file + ".png", PictureBudgets::BeltPicture};
}

Content_Loader::ContentPath Content_Loader::WrapperPath(const std::string& group, const std::string& n) {
  const std::string file = group + "/wrapper" + n;
  return {"Wrappers/" + file, "assets/resources/wrappers/" + file + ".png", PictureBudgets::WrapperSheet};
}

// Built-in textures are listed by folder instead (see GenerateTexture); only the bundle names them.
Content_Loader::ContentPath Content_Loader::TexturePath(const std::string& group, const std::string& n) {
  return {"", "assets/resources/textures/" + group + "/tex" + n + ".png", PictureBudgets::CatalogTexture};
}

TexturePtr Content_Loader::LoadContentTexture(const ContentPath& path, bool optional) const {
  TexturePtr t;
  ++contentLookups_;
  const std::string& name = Type_Load == TypeLoad::LOCAL ? path.local : path.bundle;
  if (Type_Load == TypeLoad::LOCAL)
    t = Resources::LoadTexture(name, path.budget);
  else if (assetBundle && (!optional || assetBundle->Contains(name)))
    t = assetBundle->LoadTexture(name, path.budget);
  if (!t && !optional) Log::Error("Missing picture \"" + name + "\": item skipped");
  return t;
}

DecodeResult Content_Loader::LoadContentReduced(const ContentPath& path, const ImageReduction& reduction) const {
  ++contentLookups_;
  if (Type_Load == TypeLoad::LOCAL) return Resources::LoadTextureReduced(path.local, reduction, path.budget);
  if (assetBundle) return assetBundle->LoadTextureReduced(path.bundle, reduction, path.budget);
  return {};
}

SpritePtr Content_Loader::LoadContentSprite(const ContentPath& path, bool optional) const {
  TexturePtr t = LoadContentTexture(path, optional);
  if (!t) return nullptr;
  SpritePtr s = Sprite::Create(t);
  s->name = t->name;
  return s;
}

// ---- Content index and prefetch -----------------------------------------------------------

void Content_Loader::PrefetchPictures() const {
  auto prefetch = [this](const ContentPath& path) {
    ++contentLookups_;
    if (Type_Load == TypeLoad::LOCAL)
      Resources::PrefetchTexture(path.local, path.budget);
    else if (assetBundle)
      assetBundle->PrefetchTexture(path.bundle, path.budget);
  };
  // The slowest first: the wrapper cells' fronts (each reads a whole sheet), then what the first
  // frames show.
  const ImageReduction front = WrapperCellFront();
  for (size_t i = 0; i < _json->GroupWrapperNames.size() && i < _json->CountWrapperInGroup.size(); ++i) {
    const std::string& group = _json->GroupWrapperNames[i];
    const int count = ItemLimit(_json->CountWrapperInGroup[i], WrapperPath(group, "#"));
    for (int n = 0; n < count; ++n) {
      const ContentPath path = WrapperPath(group, std::to_string(n));
      ++contentLookups_;
      if (Type_Load == TypeLoad::LOCAL)
        Resources::PrefetchTextureReduced(path.local, front, path.budget);
      else if (assetBundle)
        assetBundle->PrefetchTextureReduced(path.bundle, front, path.budget);
    }
  }
  for (int c = 0; c < 2; ++c)
    for (int n = 0; n < maskCounts_[c]; ++n) prefetch(PreviewPath(c, std::to_string(n)));
  for (size_t i = 0; i < _json->GroupStickerNames.size() && i < _json->CountStickersInGroup.size(); ++i) {
    const std::string& group = _json->GroupStickerNames[i];
    const int count = ItemLimit(_json->CountStickersInGroup[i], StickerPath(group, "#"));
    for (int n = 0; n < count; ++n) prefetch(StickerPath(group, std::to_string(n)));
  }
}

void Content_Loader::IndexContent() {
  presentItems_.clear();
  std::vector<std::string> names;
  if (Type_Load == TypeLoad::LOCAL) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root = Resources::Root();
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end && names.size() < kMaxIndexedFiles; it.increment(ec))
      if (it->is_regular_file(ec)) names.push_back(it->path().lexically_relative(root).generic_string());
  } else if (assetBundle) {
    names = assetBundle->AssetNames();
  }
  // Every run of digits in a name is a possible item number; the name with "#" in its place is
  // the pattern it counts for. Numbers the generation would never reach are not noted.
  for (const std::string& raw : names) {
    const std::string name = IndexName(raw);
    for (size_t i = 0; i < name.size();) {
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < name.size() && std::isdigit(static_cast<unsigned char>(name[j]))) ++j;
      const size_t digits = j - i;
      // Only the way the number is written in a path counts: no leading zero, nothing too long.
      if (digits <= 9 && (digits == 1 || name[i] != '0')) {
        const int n = std::stoi(name.substr(i, digits));
        if (n < JsonObj::kMaxItemsInList) {
          int& top = presentItems_[name.substr(0, i) + "#" + name.substr(j)];
          top = std::max(top, n + 1);
        }
      }
      i = j;
    }
  }
}

int Content_Loader::ItemLimit(int count, const ContentPath& pattern) const {
  const auto it = presentItems_.find(IndexName(Type_Load == TypeLoad::LOCAL ? pattern.local : pattern.bundle));
  const int present = it == presentItems_.end() ? 0 : it->second;
  return std::clamp(std::min(count, present), 0, JsonObj::kMaxItemsInList);
}

}  // namespace tailor
