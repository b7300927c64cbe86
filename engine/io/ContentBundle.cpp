/*
 * Opens a zip archive through libzip, checks it whole before handing it out, then serves its
 * entries as bytes, text, textures or sprites. Both loaders go through CheckAll, which reads the
 * entries once and fills the name index; a failure there yields no bundle. Later loads find the
 * entry number through Impl::Find and read the entry again in LoadBytes, with the same checks.
 * Picture loads first ask ImagePrefetch for a finished result, so a prefetch and its load must
 * build the same key.
 */
#include "engine/io/ContentBundle.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/io/ImagePrefetch.h"
#include "engine/io/ImageCodec.h"

namespace tailor {

namespace {

std::string Lower(std::string s) {
  // The unsigned char parameter matters: bytes from 0x80 up, as in UTF-8 names, could otherwise
  // reach tolower as negative values, which is undefined.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

struct Archive {
  zip_t* zip = nullptr;
  ~Archive() {
    // zip_discard closes the archive without trying to write anything back, and also releases the
    // source it was opened from.
    if (zip) zip_discard(zip);
  }
};

// Opens the archive read from `src` (none: its creation failed with `zerr`); takes `src`.
bool OpenSource(zip_source_t* src, zip_error_t& zerr, const std::string& what, Archive& out, std::string* error) {
  if (!src) {
    if (error) *error = what + zip_error_strerror(&zerr);
    zip_error_fini(&zerr);
    return false;
  }
  // On success the archive owns src; on failure it still belongs to the caller, hence the
  // zip_source_free below. ZIP_CHECKCONS makes libzip compare the local headers with the central
  // directory and refuse archives where they disagree.
  out.zip = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
  if (!out.zip) {
    if (error) *error = std::string("not a readable archive: ") + zip_error_strerror(&zerr);
    zip_source_free(src);
    zip_error_fini(&zerr);
    return false;
  }
  zip_error_fini(&zerr);
  return true;
}

// Opens `bytes` (which must outlive the archive) read-only.
bool OpenArchive(std::span<const uint8_t> bytes, Archive& out, std::string* error) {
  if (bytes.empty()) {
    if (error) *error = "empty bundle";
    return false;
  }
  zip_error_t zerr;
  zip_error_init(&zerr);
  // The 0 tells libzip not to free the buffer: it stays the caller's and is read in place.
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerr);
  return OpenSource(src, zerr, "", out, error);
}

// Opens the archive file at `path` read-only, reading it from the file as entries are asked for.
bool OpenArchiveFile(const std::string& path, Archive& out, std::string* error) {
  zip_error_t zerr;
  zip_error_init(&zerr);
  // Start 0 and length -1 select the whole file.
  zip_source_t* src = zip_source_file_create(path.c_str(), 0, -1, &zerr);
  return OpenSource(src, zerr, "cannot open " + path + ": ", out, error);
}

// Reads entry `index` to its end (which is when libzip checks the CRC). With `keep`, the bytes
// are returned in it. At most `maxBytes` are accepted, whatever the entry's header claims.
bool ReadEntry(zip_t* zip, zip_uint64_t index, uint64_t maxBytes, std::vector<uint8_t>* keep,
               uint64_t* readBytes, std::string* error) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(zip, index, 0, &st) != 0) {
    if (error) *error = std::string("bad entry: ") + zip_strerror(zip);
    return false;
  }
  // A cheap refusal on the declared size, before anything is inflated. It also bounds the reserve
  // below, which trusts that size. An entry that declares too little is caught by the running
  // total in the loop.
  if ((st.valid & ZIP_STAT_SIZE) && st.size > maxBytes) {
    if (error) *error = "entry too large";
    return false;
  }
  zip_file_t* f = zip_fopen_index(zip, index, 0);
  if (!f) {
    if (error) *error = std::string("cannot open entry: ") + zip_strerror(zip);
    return false;
  }
  if (keep) {
    keep->clear();
    if (st.valid & ZIP_STAT_SIZE) keep->reserve(static_cast<size_t>(st.size));
  }
  uint8_t buf[64 * 1024];
  uint64_t total = 0;
  bool ok = true;
  for (;;) {
    zip_int64_t n = zip_fread(f, buf, sizeof buf);
    if (n < 0) {
      if (error) *error = std::string("damaged entry: ") + zip_file_strerror(f);
      ok = false;
      break;
    }
    if (n == 0) break;
    total += static_cast<uint64_t>(n);
    // Tested before the block is kept, so an entry with a false header costs at most one 64 KiB
    // block of inflating beyond the limit, and none of that block is stored.
    if (total > maxBytes) {
      if (error) *error = "entry too large";
      ok = false;
      break;
    }
    if (keep) keep->insert(keep->end(), buf, buf + n);
  }
  // An error already reported by the loop is left as it is; closing only adds its own when the
  // reading went well.
  if (zip_fclose(f) != 0 && ok) {
    if (error) *error = "damaged entry";
    ok = false;
  }
  if (ok && (st.valid & ZIP_STAT_SIZE) && total != st.size) {
    if (error) *error = "entry shorter than its header says";
    ok = false;
  }
  if (readBytes) *readBytes = total;
  return ok;
}

// Checks every entry; fills `index` with name -> entry number when given.
bool CheckAll(zip_t* zip, const BundleLimits& limits, std::unordered_map<std::string, zip_uint64_t>* index,
              std::string* error) {
  zip_int64_t count = zip_get_num_entries(zip, 0);
  if (count < 0 || static_cast<uint64_t>(count) > limits.maxEntries) {
    if (error) *error = "too many entries";
    return false;
  }
  uint64_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (!name) {
      if (error) *error = "entry without a name";
      return false;
    }
    uint64_t got = 0;
    std::string why;
    // An entry may use its own limit or what is left of the total, whichever is less. With the
    // default limits, after 900 MiB the next entry may hold 124 MiB, not 256. As got never exceeds
    // the budget on success, total stays within maxTotalBytes and the subtraction cannot wrap.
    uint64_t budget = std::min(limits.maxEntryBytes, limits.maxTotalBytes - total);
    if (!ReadEntry(zip, static_cast<zip_uint64_t>(i), budget, nullptr, &got, &why)) {
      if (error) *error = std::string(name) + ": " + why;
      return false;
    }
    total += got;
    std::string n = name;
    // Directory entries, whose names end in a slash, are read and counted but not indexed. For a
    // repeated name emplace keeps the first entry.
    if (index && !n.empty() && n.back() != '/') index->emplace(n, static_cast<zip_uint64_t>(i));
  }
  return true;
}

}  // namespace

struct ContentBundle::Impl {
  std::vector<uint8_t> bytes;
  // Must stay declared after bytes: members are destroyed in reverse order, so the archive is
  // closed before the buffer it reads from is freed.
  Archive archive;
  BundleLimits limits;
  std::unordered_map<std::string, zip_uint64_t> byName;
  std::unordered_map<std::string, zip_uint64_t> byLowerName;

  // The exact name wins, so two entries that differ only in case can both be reached by their own
  // spelling. The pointer refers into the maps and is valid until Unload() clears them.
  const zip_uint64_t* Find(const std::string& name) const {
    auto it = byName.find(name);
    if (it != byName.end()) return &it->second;
    auto lt = byLowerName.find(Lower(name));
    return lt != byLowerName.end() ? &lt->second : nullptr;
  }
};

ContentBundle::ContentBundle() : impl_(std::make_unique<Impl>()) {}
ContentBundle::~ContentBundle() = default;

bool ContentBundle::Verify(std::span<const uint8_t> bytes, std::string* error, const BundleLimits& limits) {
  Archive a;
  if (!OpenArchive(bytes, a, error)) return false;
  return CheckAll(a.zip, limits, nullptr, error);
}

ContentBundlePtr ContentBundle::LoadFromMemory(std::vector<uint8_t> bytes, std::string* error,
                                               const BundleLimits& limits) {
  ContentBundlePtr b(new ContentBundle());
  Impl& s = *b->impl_;
  // Moved into its final place before opening, because libzip keeps pointing at this buffer for
  // the life of the archive.
  s.bytes = std::move(bytes);
  s.limits = limits;
  if (!OpenArchive(s.bytes, s.archive, error)) return nullptr;
  if (!CheckAll(s.archive.zip, limits, &s.byName, error)) return nullptr;
  for (const auto& [name, i] : s.byName) s.byLowerName.emplace(Lower(name), i);
  return b;
}

ContentBundlePtr ContentBundle::LoadFromFile(const std::string& path, std::string* error,
                                             const BundleLimits& limits) {
  // The archive stays in its file: a large bundle costs no memory, and the open file keeps
  // reading the same content if the path is renamed or removed meanwhile.
  ContentBundlePtr b(new ContentBundle());
  Impl& s = *b->impl_;
  s.limits = limits;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    if (error) *error = "cannot open " + path;
    return nullptr;
  }
  if (!OpenArchiveFile(path, s.archive, error)) return nullptr;
  if (!CheckAll(s.archive.zip, limits, &s.byName, error)) return nullptr;
  // When names differ only in case, the first one met keeps the lowercase key; the map has no
  // fixed order, so which one that is must not be relied on.
  for (const auto& [name, i] : s.byName) s.byLowerName.emplace(Lower(name), i);
  return b;
}

bool ContentBundle::Contains(const std::string& name) const { return impl_->archive.zip && impl_->Find(name); }

std::vector<std::string> ContentBundle::AssetNames() const {
  std::vector<std::string> names;
  if (!impl_->archive.zip) return names;
  for (const auto& [name, i] : impl_->byName) names.push_back(name);
  // The map's order is unspecified; sorting gives callers the same list each time.
  std::sort(names.begin(), names.end());
  return names;
}

// An unknown name, or an unloaded bundle, gives nullopt silently; a failed read is also logged.
// The entry is inflated anew on each call, under the per-entry limit the bundle was loaded with.
std::optional<std::vector<uint8_t>> ContentBundle::LoadBytes(const std::string& name) const {
  Impl& s = *impl_;
  if (!s.archive.zip) return std::nullopt;
  const zip_uint64_t* i = s.Find(name);
  if (!i) return std::nullopt;
  std::vector<uint8_t> out;
  std::string why;
  if (!ReadEntry(s.archive.zip, *i, s.limits.maxEntryBytes, &out, nullptr, &why)) {
    Log::Error("Bundle asset '" + name + "': " + why);
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> ContentBundle::LoadText(const std::string& name) const {
  auto bytes = LoadBytes(name);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// The bundle's address separates equal names in different bundles. The name goes in as the caller
// spelled it, not as Find matched it: prefetching Face.png and then loading face.png reaches the
// same entry but gives two keys, so the load decodes for itself.
std::string ContentBundle::PrefetchKey(const std::string& name, const ImageBudget& budget) const {
  // The budget is part of the key: a picture decoded for one use is not handed to another.
  return "bundle:" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ":" + std::to_string(budget.useSide) + ":" +
         std::to_string(budget.maxSide) + ":" + std::to_string(budget.maxPixels) + ":" + name;
}

void ContentBundle::PrefetchTexture(const std::string& name, const ImageBudget& budget) const {
  // The archive is read here, on the caller's thread; only the decoding moves to a worker.
  auto bytes = LoadBytes(name);
  if (!bytes) return;
  // The closure owns the bytes and gives them away when called, so it can supply them only once.
  ImagePrefetch::Start(PrefetchKey(name, budget), [b = std::move(*bytes)]() mutable { return std::move(b); },
                       budget);
}

TexturePtr ContentBundle::LoadTexture(const std::string& name, const ImageBudget& budget) const {
  DecodeResult d;
  // A prefetched result replaces both the read and the decode; if that decode failed, it is
  // reported below like a failure here.
  if (auto ready = ImagePrefetch::Take(PrefetchKey(name, budget))) {
    d = std::move(*ready);
  } else {
    auto bytes = LoadBytes(name);
    if (!bytes) return nullptr;
    d = ImageCodec::Decode(*bytes, budget);
  }
  if (!d) {
    Log::Error("Bundle asset '" + name + (d.overBudget ? "' skipped: " : "' is not an image: ") + d.error);
    return nullptr;
  }
  d.texture->name = name;
  return d.texture;
}

// The reduction's key after the @ keeps these results apart from the full picture and from other
// blocks or sizes. A decode failure is not logged here but returned, with the asset's name put in
// front of its error.
DecodeResult ContentBundle::LoadTextureReduced(const std::string& name, const ImageReduction& reduction,
                                               const ImageBudget& budget) const {
  DecodeResult d;
  if (auto ready = ImagePrefetch::Take(PrefetchKey(name, budget) + "@" + reduction.Key())) {
    d = std::move(*ready);
  } else {
    auto bytes = LoadBytes(name);
    if (!bytes) return {};
    d = ImageCodec::DecodeReduced(*bytes, reduction, budget);
  }
  if (d) d.texture->name = name;
  else d.error = "bundle asset '" + name + "': " + d.error;
  return d;
}

void ContentBundle::PrefetchTextureReduced(const std::string& name, const ImageReduction& reduction,
                                           const ImageBudget& budget) const {
  auto bytes = LoadBytes(name);
  if (!bytes) return;
  ImagePrefetch::Start(PrefetchKey(name, budget) + "@" + reduction.Key(), [b = std::move(*bytes)]() mutable { return std::move(b); },
                       [reduction, budget](std::span<const uint8_t> bytes) {
                         return ImageCodec::DecodeReduced(bytes, reduction, budget);
                       });
}

ImageHeader ContentBundle::ProbeTexture(const std::string& name) const {
  auto bytes = LoadBytes(name);
  if (!bytes) {
    ImageHeader none;
    none.error = "no bundle asset '" + name + "'";
    return none;
  }
  return ImageCodec::Probe(*bytes);
}

SpritePtr ContentBundle::LoadSprite(const std::string& name, const ImageBudget& budget) const {
  TexturePtr t = LoadTexture(name, budget);
  if (!t) return nullptr;
  SpritePtr s = Sprite::Create(t);
  if (s) s->name = name;
  return s;
}

// The archive is closed before its bytes are released, since it may still read from them. Clearing
// the pointer keeps the destructor from discarding it again and makes a second call harmless;
// shrink_to_fit asks for the memory back, which clear() alone keeps.
void ContentBundle::Unload() {
  Impl& s = *impl_;
  if (s.archive.zip) zip_discard(s.archive.zip);
  s.archive.zip = nullptr;
  s.byName.clear();
  s.byLowerName.clear();
  s.bytes.clear();
  s.bytes.shrink_to_fit();
}

// The span points into the bundle's own buffer, so it must not be used after Unload() or once the
// bundle is gone.
std::span<const uint8_t> ContentBundle::RawBytes() const { return impl_->bytes; }

bool ContentBundle::Loaded() const { return impl_->archive.zip != nullptr; }

}  // namespace tailor
