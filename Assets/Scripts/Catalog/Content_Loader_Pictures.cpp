// Where the content's pictures are found (the built-in resource path and the bundle's asset
// name of each kind of item), how they are read, and the index of what the content holds, which
// bounds every list the generation makes.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Common/Children.h"
#include "Scripts/Common/PictureBudgets.h"
#include "engine/core/Log.h"
#include "engine/io/ImageCodec.h"
#include "engine/io/Resources.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RecyclingGrid.h"
#include "engine/ui/ScrollRect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace tailor {

namespace {

const char* kKindFolders[2] = {"1.Shirt", "2.Pants"};

// Designs of each list decoded ahead at start: more than the first screen shows on any layout.
constexpr int kPrefetchedDesigns = 24;

// Built-in folders listed for the content index at most (as many as a bundle may hold), and the
// most the folder's own list of them may take.
constexpr size_t kMaxIndexedFiles = 100000;
constexpr size_t kMaxIndexBytes = 16u << 20;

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

Content_Loader::ContentPath Content_Loader::WrapperFrontPath(const std::string& group, const std::string& n) {
  const std::string file = group + "/wrapper" + n + "_front";
  return {"Wrappers/" + file, "assets/resources/wrappers/" + file + ".png", PictureBudgets::WrapperFront};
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

ImageReduction Content_Loader::FrontOfSmallFront(const ImageReduction& front) {
  const RectInt face = WrapperCollection::FaceRect(0);
  // Only the whole front face has a small stand-in, and it is not enlarged.
  if (front.region.x != face.x || front.region.y != face.y || front.region.width != face.width ||
      front.region.height != face.height || front.width > kWrapperFrontSide || front.height > kWrapperFrontSide)
    return {};
  return {{0, 0, kWrapperFrontSide, kWrapperFrontSide}, front.width, front.height};
}

DecodeResult Content_Loader::LoadWrapperCellPicture(const std::string& group, const std::string& n,
                                                    const ImageReduction& front) const {
  const ContentPath sheet = WrapperPath(group, n);
  if (const ImageReduction small = FrontOfSmallFront(front); small.width > 0) {
    DecodeResult r = LoadContentReduced(WrapperFrontPath(group, n), small);
    if (r && r.sourceWidth == kWrapperFrontSide && r.sourceHeight == kWrapperFrontSide) {
      // The sheet is what the wrapper is used with: it must be there and within its budget, as
      // when the cells were cut from it; its header says so without decoding it.
      ++contentLookups_;
      const ImageHeader h = Type_Load == TypeLoad::LOCAL ? Resources::ProbeTexture(sheet.local)
                            : assetBundle                ? assetBundle->ProbeTexture(sheet.bundle)
                                                         : ImageHeader{ImageKind::Unknown, 0, 0, "no content bundle"};
      if (!h || h.width > sheet.budget.maxSide || h.height > sheet.budget.maxSide ||
          int64_t{h.width} * h.height > sheet.budget.maxPixels)
        return {};
      r.sourceWidth = h.width, r.sourceHeight = h.height;
      return r;
    }
    // A small front that does not read, or of another size: the sheet's own front instead.
  }
  return LoadContentReduced(sheet, front);
}

SpritePtr Content_Loader::NamedSprite(const TexturePtr& t) {
  if (!t) return nullptr;
  SpritePtr s = Sprite::Create(t);
  s->name = t->name;
  return s;
}

SpritePtr Content_Loader::LoadContentSprite(const ContentPath& path, bool optional) const {
  return NamedSprite(LoadContentTexture(path, optional));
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
  // The stickers', textures' and wrappers' pictures wait until their cells are shown; of the
  // designs, those the list the first screen shows first shows (the rest are read as they are
  // scrolled to).
  for (int c = 0; c < 2; ++c) {
    // Only the list the first screen shows: the other makes its cells when it is opened.
    const GameObject* grid = parentCatalogs[static_cast<size_t>(c)].Get();
    const RecyclingGrid* rg = grid ? grid->GetComponent<RecyclingGrid>() : nullptr;
    if (rg && rg->scroll && !rg->scroll->gameObject()->activeSelf()) continue;
    // Read as the cells will ask: a preview larger than its cell at the cell's size.
    const int side = DesignCellSide(c);
    for (int n = 0; n < std::min(maskCounts_[c], kPrefetchedDesigns); ++n) {
      const ContentPath path = PreviewPath(c, std::to_string(n));
      const ImageReduction fit = PreviewFit(ProbeContent(path), side);
      if (fit.width == 0) {
        prefetch(path);
        continue;
      }
      ++contentLookups_;
      if (Type_Load == TypeLoad::LOCAL)
        Resources::PrefetchTextureReduced(path.local, fit, path.budget);
      else if (assetBundle)
        assetBundle->PrefetchTextureReduced(path.bundle, fit, path.budget);
    }
  }
}

bool Content_Loader::PictureFits(const ContentPath& path) const {
  ++contentLookups_;
  const ImageHeader h = Type_Load == TypeLoad::LOCAL ? Resources::ProbeTexture(path.local)
                        : assetBundle                ? assetBundle->ProbeTexture(path.bundle)
                                                     : ImageHeader{ImageKind::Unknown, 0, 0, "no content bundle"};
  return h && h.width <= path.budget.maxSide && h.height <= path.budget.maxSide &&
         int64_t{h.width} * h.height <= path.budget.maxPixels;
}

void Content_Loader::IndexContent() {
  presentItems_.clear();
  presentNames_.clear();
  std::vector<std::string> names;
  if (Type_Load == TypeLoad::LOCAL) {
    // The folder's own list of its files when it ships one; else (a folder put together by
    // hand) the folder is walked.
    if (const std::optional<std::string> list = Resources::LoadText(kContentIndex);
        list && list->size() <= kMaxIndexBytes) {
      for (size_t at = 0; at < list->size() && names.size() < kMaxIndexedFiles;) {
        size_t end = list->find('\n', at);
        if (end == std::string::npos) end = list->size();
        if (end > at) names.push_back(list->substr(at, end - at));
        at = end + 1;
      }
    } else {
      if (list) Log::Error("The content's file list is over " + std::to_string(kMaxIndexBytes) + " bytes: the folder is walked");
      namespace fs = std::filesystem;
      std::error_code ec;
      const fs::path root = Resources::Root();
      for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
           !ec && it != end && names.size() < kMaxIndexedFiles; it.increment(ec))
        if (it->is_regular_file(ec)) names.push_back(it->path().lexically_relative(root).generic_string());
    }
  } else if (assetBundle) {
    names = assetBundle->AssetNames();
  }
  // Every run of digits in a name is a possible item number; the name with "#" in its place is
  // the pattern it counts for. Numbers the generation would never reach are not noted.
  presentNames_.reserve(names.size());
  std::string key;  // one buffer for every pattern: thousands of names at the list cap
  for (const std::string& raw : names) {
    const std::string& name = *presentNames_.insert(IndexName(raw)).first;
    for (size_t i = 0; i < name.size();) {
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) {
        ++i;
        continue;
      }
      size_t j = i;
      int n = 0;
      while (j < name.size() && std::isdigit(static_cast<unsigned char>(name[j]))) {
        if (j - i < 9) n = n * 10 + (name[j] - '0');
        ++j;
      }
      const size_t digits = j - i;
      // Only the way the number is written in a path counts: no leading zero, nothing too long.
      if (digits <= 9 && (digits == 1 || name[i] != '0') && n < JsonObj::kMaxItemsInList) {
        key.assign(name, 0, i);
        key += '#';
        key.append(name, j, std::string::npos);
        int& top = presentItems_[key];
        top = std::max(top, n + 1);
      }
      i = j;
    }
  }
}

bool Content_Loader::ContentHas(const ContentPath& path) const {
  return presentNames_.count(IndexName(Type_Load == TypeLoad::LOCAL ? path.local : path.bundle)) != 0;
}

ImageHeader Content_Loader::ProbeContent(const ContentPath& path) const {
  ++contentLookups_;
  return Type_Load == TypeLoad::LOCAL ? Resources::ProbeTexture(path.local)
         : assetBundle                ? assetBundle->ProbeTexture(path.bundle)
                                      : ImageHeader{ImageKind::Unknown, 0, 0, "no content bundle"};
}

ImageReduction Content_Loader::PreviewFit(const ImageHeader& h, int side) {
  const int longer = std::max(h.width, h.height);
  // JPEGs are read smaller by their own budget; a PNG no larger than its cell is read whole.
  if (!h || side <= 0 || longer <= side || h.kind != ImageKind::Png) return {};
  const double scale = static_cast<double>(side) / longer;
  return {{0, 0, h.width, h.height},
          std::max(1, static_cast<int>(std::lround(h.width * scale))),
          std::max(1, static_cast<int>(std::lround(h.height * scale)))};
}

int Content_Loader::DesignCellSide(int c) const {
  // The size the picture is drawn at in its cell (the template's picture), so that a preview
  // read at it is drawn pixel for pixel, with no resized copy; else the grid's cell size.
  GameObject* grid = parentCatalogs[static_cast<size_t>(c & 1)].Get();
  if (const GameObject* p = Child(Child(grid, 0), 0); const RectTransform* pic = p ? p->rectTransform() : nullptr) {
    const Rect r = pic->rect();
    if (r.width > 0 && r.height > 0) return static_cast<int>(std::ceil(std::max(r.width, r.height)));
  }
  const GridLayoutGroup* g = grid ? grid->GetComponent<GridLayoutGroup>() : nullptr;
  return g ? static_cast<int>(std::ceil(std::max(g->cellSize.x, g->cellSize.y))) : 0;
}

TexturePtr Content_Loader::CellPicture(PictureCache& cache, const ContentPath& path, int side) {
  const std::string& key = Type_Load == TypeLoad::LOCAL ? path.local : path.bundle;
  return cache.Get(key, [&]() -> TexturePtr {
    // A picture larger than its cell is read at the cell's size: the cache holds what is shown.
    const ImageHeader h = ProbeContent(path);
    if (!h) return nullptr;
    const ImageReduction fit = PreviewFit(h, side);
    return fit.width > 0 ? LoadContentReduced(path, fit).texture : LoadContentTexture(path, true);
  });
}

SpritePtr Content_Loader::DesignPreview(int c, int n, int side) {
  return NamedSprite(CellPicture(previews_, PreviewPath(c, std::to_string(n)), side));
}

int Content_Loader::ItemLimit(int count, const ContentPath& pattern) const {
  const auto it = presentItems_.find(IndexName(Type_Load == TypeLoad::LOCAL ? pattern.local : pattern.bundle));
  const int present = it == presentItems_.end() ? 0 : it->second;
  return std::clamp(std::min(count, present), 0, JsonObj::kMaxItemsInList);
}

}  // namespace tailor
