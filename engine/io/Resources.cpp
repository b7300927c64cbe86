/*
 * Turns extensionless resource paths into files below a root folder and loads them as text,
 * textures or sprites. Named lookups refuse paths that could climb out of the root, then try a
 * fixed list of extensions. A prefetch starts reading and decoding on a worker under a key built
 * from the found file, and the matching load rebuilds that key to collect the result, decoding on
 * the spot when there is none. Prefetches and the loads that collect them belong on one thread,
 * because the table of pending entries has no lock. Folder listing decodes directly, in natural
 * name order.
 */
#include "engine/io/Resources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/io/ImageCodec.h"
#include "engine/io/ImagePrefetch.h"

namespace tailor {

namespace fs = std::filesystem;

namespace {

// Empty means no root was set, and Root() then searches for one.
std::string g_root;

// Order is precedence: with both a.json and a.txt present, "a" loads a.json.
constexpr const char* kTextExts[] = {".json", ".txt", ".bytes"};
constexpr const char* kImageExts[] = {".png", ".jpg", ".jpeg"};
constexpr size_t kMaxTextBytes = 64u << 20;

fs::path ExeDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

// `path` split into plain segments below the root; nullopt when it could leave the root.
std::optional<fs::path> Relative(const std::string& path) {
  // A leading slash matters because joining an absolute path with / would replace the root. An
  // embedded NUL would cut the name short when it reaches the system.
  if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos ||
      path.find('\0') != std::string::npos)
    return std::nullopt;
  fs::path rel;
  std::stringstream ss(path);
  for (std::string seg; std::getline(ss, seg, '/');) {
    if (seg.empty()) continue;
    // Dot segments refuse the whole path instead of being resolved, so "a/../b" fails even though
    // it would stay inside the root.
    if (seg == "." || seg == "..") return std::nullopt;
    rel /= seg;
  }
  if (rel.empty()) return std::nullopt;
  return rel;
}

// Returns the first regular file among the candidates. The extension is appended, not substituted,
// so "icon.v2" looks for "icon.v2.png", and a path already ending in ".png" looks for ".png.png".
template <size_t N>
std::optional<fs::path> FindFile(const std::string& path, const char* const (&exts)[N]) {
  auto rel = Relative(path);
  if (!rel) return std::nullopt;
  fs::path base = fs::path(Resources::Root()) / *rel;
  std::error_code ec;
  for (const char* ext : exts) {
    fs::path p = base;
    p += ext;
    if (fs::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

// Ignores case, unlike FindFile, which appends the lower-case extensions as written.
bool HasExt(const fs::path& p, const char* const (&exts)[3]) {
  std::string e = p.extension().string();
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::any_of(std::begin(exts), std::end(exts), [&](const char* x) { return e == x; });
}

TexturePtr DecodeFile(const fs::path& p, const ImageBudget& budget) {
  DecodeResult d = ImageCodec::DecodeFile(p.string(), budget);
  if (!d) {
    Log::Error("Built-in image " + p.string() + " cannot be read: " + d.error);
    return nullptr;
  }
  d.texture->name = p.stem().string();
  return d.texture;
}

// Passes null through, so a failed load can be chained straight into it.
SpritePtr SpriteOf(TexturePtr t) {
  if (!t) return nullptr;
  SpritePtr s = Sprite::Create(t);
  if (s) s->name = t->name;
  return s;
}

}  // namespace

// Takes effect at the next lookup, as Root() is worked out on each call. Prefetch keys contain the
// full file path, so a picture prefetched under the old root is not found by a load under a new
// one.
void Resources::SetRoot(const std::string& dir) { g_root = dir; }

std::string Resources::Root() {
  if (!g_root.empty()) return g_root;
  std::error_code ec;
  fs::path exe = ExeDir();
  if (!exe.empty()) {
    for (const char* sub : {"Resources", "Assets/Resources"})
      if (fs::is_directory(exe / sub, ec)) return (exe / sub).string();
  }
  return std::string(TAILOR_SOURCE_DIR) + "/Assets/Resources";
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
  auto file = FindFile(path, kTextExts);
  if (!file) return std::nullopt;
  std::error_code ec;
  // The size is checked before reading, so an oversized file is never pulled into memory.
  auto size = fs::file_size(*file, ec);
  if (ec || size > kMaxTextBytes) {
    Log::Error("Built-in text " + file->string() + " cannot be read");
    return std::nullopt;
  }
  std::ifstream in(*file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A failed open sets the fail bit without end-of-file and ends here; an empty file gives an
  // empty string, not nullopt.
  if (!in.good() && !in.eof()) return std::nullopt;
  return text;
}

TexturePtr Resources::LoadTexture(const std::string& path, const ImageBudget& budget) {
  auto file = FindFile(path, kImageExts);
  if (!file) return nullptr;
  // Take hands an entry over once and waits if it is still decoding. The picture was decoded
  // within the prefetch's budget, so the `budget` passed here applies only to the direct decode
  // below. A failed prefetch is reported, not retried.
  if (auto ready = ImagePrefetch::Take("res:" + file->string())) {
    if (!*ready) {
      Log::Error("Built-in image " + file->string() + " cannot be read: " + ready->error);
      return nullptr;
    }
    ready->texture->name = file->stem().string();
    return ready->texture;
  }
  return DecodeFile(*file, budget);
}

namespace {
// Read in one piece of the file's size: a vector grown byte by byte would hold up to twice
// the file while it grows, on every worker decoding ahead at once.
std::vector<uint8_t> ReadWhole(const fs::path& p) {
  // Opening at the end makes tellg() give the file size.
  std::ifstream in(p, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff size = in.tellg();
  if (size <= 0) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
  return bytes;
}
}  // namespace

void Resources::PrefetchTexture(const std::string& path, const ImageBudget& budget) {
  auto file = FindFile(path, kImageExts);
  if (!file) return;
  // The path is captured by value because the read may run on a worker after this function has
  // returned. If the key is already pending, the earlier request and its budget stay.
  ImagePrefetch::Start("res:" + file->string(), [p = *file] { return ReadWhole(p); }, budget);
}

DecodeResult Resources::LoadTextureReduced(const std::string& path, const ImageReduction& reduction,
                                           const ImageBudget& budget) {
  auto file = FindFile(path, kImageExts);
  if (!file) return {};
  DecodeResult r;
  // The reduction is part of the key, so blocks of one picture stay apart: region 0,0,512,512
  // reduced to 64 x 64 ends in "@0,0,512,512>64x64". PrefetchTextureReduced must build the same
  // string.
  if (auto ready = ImagePrefetch::Take("res:" + file->string() + "@" + reduction.Key())) {
    r = std::move(*ready);
  } else {
    const std::vector<uint8_t> bytes = ReadWhole(*file);
    r = ImageCodec::DecodeReduced(bytes, reduction, budget);
  }
  // Failures go back to the caller in `error` with the file name in front; nothing is logged here.
  if (r) r.texture->name = file->stem().string();
  else r.error = file->string() + ": " + r.error;
  return r;
}

void Resources::PrefetchTextureReduced(const std::string& path, const ImageReduction& reduction,
                                       const ImageBudget& budget) {
  auto file = FindFile(path, kImageExts);
  if (!file) return;
  ImagePrefetch::Start("res:" + file->string() + "@" + reduction.Key(), [p = *file] { return ReadWhole(p); },
                       [reduction, budget](std::span<const uint8_t> bytes) {
                         return ImageCodec::DecodeReduced(bytes, reduction, budget);
                       });
}

ImageHeader Resources::ProbeTexture(const std::string& path) {
  auto file = FindFile(path, kImageExts);
  if (!file) {
    ImageHeader none;
    none.error = "no picture " + path;
    return none;
  }
  return ImageCodec::ProbeFile(file->string());
}

SpritePtr Resources::LoadSprite(const std::string& path, const ImageBudget& budget) {
  return SpriteOf(LoadTexture(path, budget));
}

std::vector<SpritePtr> Resources::LoadAllSprites(const std::string& folder, const ImageBudget& budget) {
  std::vector<SpritePtr> out;
  auto rel = Relative(folder);
  if (!rel) return out;
  fs::path dir = fs::path(Root()) / *rel;
  std::vector<fs::path> files;
  std::error_code ec;
  // Lists direct children only. With the error code, a missing folder gives an empty loop instead
  // of an exception.
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file(ec) && HasExt(e.path(), kImageExts)) files.push_back(e.path());
  // Directory iteration has no specified order, so sorting is what makes the result repeatable.
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    return NaturalLess(a.filename().string(), b.filename().string());
  });
  for (const fs::path& f : files)
    if (SpritePtr s = SpriteOf(DecodeFile(f, budget))) out.push_back(s);
  return out;
}

// Compares digit runs by value and other characters by byte, so "tex2" comes before "tex10".
bool Resources::NaturalLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      size_t i0 = i, j0 = j;
      while (i0 < a.size() && a[i0] == '0') ++i0;
      while (j0 < b.size() && b[j0] == '0') ++j0;
      size_t i1 = i0, j1 = j0;
      while (i1 < a.size() && digit(a[i1])) ++i1;
      while (j1 < b.size() && digit(b[j1])) ++j1;
      // With leading zeros skipped, the longer run is the larger number: "2" against "10" is 1
      // digit against 2. Nothing is converted to an integer, so long runs cannot overflow.
      if (i1 - i0 != j1 - j0) return i1 - i0 < j1 - j0;
      int c = a.compare(i0, i1 - i0, b, j0, j1 - j0);
      if (c != 0) return c < 0;
      i = i1;
      j = j1;
    } else {
      // Compared unsigned, so bytes from 0x80 up sort after ASCII whether or not char is signed.
      if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
      ++i, ++j;
    }
  }
  // At least one name is used up here, so the one with nothing left comes first: "tex" before
  // "tex1".
  if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
  return a < b;  // ties such as "tex01" and "tex1": plain order keeps it total
}

}  // namespace tailor
