/*
 * Maps a bundle address and version to a file name in one cache folder, and looks up, clears and
 * prunes the files there. Names are built from a hash of the address without its host, followed by
 * the version, so a lookup needs no index, only the file system. Downloads in progress share the
 * folder under temporary names that carry their process id, which is how pruning tells abandoned
 * files from live ones.
 */
#include "engine/io/BundleCache.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "engine/core/AppPaths.h"
#include "engine/core/Log.h"
#include "engine/io/BundleRequest.h"

namespace tailor {

namespace fs = std::filesystem;

namespace {
// FNV-1a: stable across builds, unlike std::hash, so cached names survive an update.
uint64_t Fnv1a(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}
// The process id in a temporary file's name ("<entry>.part-<pid>-<n>"), or 0.
long OwnerOf(const std::string& name) {
  // For "x.bundle.part-4711-2" this parses 4711. The dash after the number is required, so a
  // malformed name gives 0 and counts as having no owner.
  const size_t at = name.rfind(".part-");
  if (at == std::string::npos) return 0;
  const char* p = name.c_str() + at + 6;
  char* end = nullptr;
  const long pid = std::strtol(p, &end, 10);
  return end != p && *end == '-' && pid > 0 ? pid : 0;
}

// Signal 0 delivers nothing and only tests whether the process exists. EPERM means it exists but
// may not be signalled by this user, so it counts as running.
bool Running(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

}  // namespace

// After the scheme, "host:81/b.zip?v=2#top" gives "/b.zip?v=2", and "host?v=2" gives "/?v=2". Text
// without "://" keeps everything up to the fragment.
std::string BundleCache::ContentKey(const std::string& address) {
  std::string rest = address;
  if (const size_t scheme = rest.find("://"); scheme != std::string::npos) {
    rest = rest.substr(scheme + 3);
    const size_t start = rest.find_first_of("/?#");
    rest = start == std::string::npos ? std::string() : rest.substr(start);
  }
  if (const size_t hash = rest.find('#'); hash != std::string::npos) rest.resize(hash);
  if (rest.empty() || rest[0] != '/') rest.insert(0, "/");
  return rest;
}

std::string BundleCache::Dir() { return AppPaths::CacheDir() + "/bundles"; }

bool BundleCache::ready() { return AppPaths::EnsureDir(Dir()); }

std::string BundleCache::PathFor(const std::string& address, uint32_t version) {
  // The content key only picks the name through its hash: it never becomes part of a path.
  char name[64];
  // The hash is padded to 16 digits; FindCached relies on that fixed width.
  std::snprintf(name, sizeof name, "%016llx-%u.bundle",
                static_cast<unsigned long long>(Fnv1a(ContentKey(address))), version);
  return Dir() + "/" + name;
}

bool BundleCache::Has(const std::string& address, uint32_t version) {
  std::error_code ec;
  return fs::is_regular_file(PathFor(address, version), ec);
}

std::string BundleCache::FindCached(uint32_t version) {
  const std::string suffix = "-" + std::to_string(version) + ".bundle";
  std::error_code ec;
  std::string best;
  fs::file_time_type bestTime{};
  for (const auto& entry : fs::directory_iterator(Dir(), ec)) {
    const std::string name = entry.path().filename().string();
    // Comparing the length as well as the suffix keeps version 2 from matching "-12.bundle", and
    // leaves out temporary files.
    if (name.size() != 16 + suffix.size() || name.compare(16, suffix.size(), suffix) != 0) continue;
    std::error_code tec;
    const auto t = entry.last_write_time(tec);
    if (!tec && (best.empty() || t > bestTime)) {
      best = entry.path().string();
      bestTime = t;
    }
  }
  return best;
}

bool BundleCache::ClearCache() {
  std::error_code ec;
  fs::path dir = Dir();
  if (!fs::exists(dir, ec)) return true;
  bool ok = true;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    // Each entry has its own error code, so one that cannot be removed does not stop the rest.
    std::error_code rec;
    fs::remove_all(entry.path(), rec);
    if (rec) {
      Log::Error("Cannot remove cached bundle " + entry.path().string() + ": " + rec.message());
      ok = false;
    }
  }
  return ok && !ec;
}

void BundleCache::PruneExcept(const std::string& keepPath) {
  std::error_code ec;
  // Both paths are normalised as text, so a doubled slash or a "./" does not hide the file to
  // keep.
  const fs::path keep = fs::path(keepPath).lexically_normal();
  for (const auto& entry : fs::directory_iterator(Dir(), ec)) {
    const std::string name = entry.path().filename().string();
    const bool bundle = name.size() > 7 && name.compare(name.size() - 7, 7, ".bundle") == 0;
    const long owner = OwnerOf(name);
    // A download of this process or of another instance still running keeps its file.
    const bool staleTemp = owner != 0 && owner != ::getpid() && !Running(owner);
    // Files that are neither bundles nor abandoned downloads are left alone.
    if ((!bundle && !staleTemp) || entry.path().lexically_normal() == keep) continue;
    std::error_code rec;
    fs::remove(entry.path(), rec);
    if (rec) Log::Error("Cannot remove cached bundle " + entry.path().string() + ": " + rec.message());
  }
}

std::shared_ptr<BundleRequest> BundleCache::Request(const std::string& address, uint32_t version,
                                                    BundleRequest::Check check) {
  auto r = std::make_shared<BundleRequest>(address, version, std::move(check));
  r->Send();
  return r;
}

}  // namespace tailor
