#include "engine/io/BundleCache.h"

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
}  // namespace

std::string BundleCache::Dir() { return AppPaths::CacheDir() + "/bundles"; }

bool BundleCache::ready() { return AppPaths::EnsureDir(Dir()); }

std::string BundleCache::PathFor(const std::string& address, uint32_t version) {
  // The address only picks the name through its hash: it never becomes part of a path.
  char name[64];
  std::snprintf(name, sizeof name, "%016llx-%u.bundle", static_cast<unsigned long long>(Fnv1a(address)),
                version);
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
    std::error_code rec;
    fs::remove_all(entry.path(), rec);
    if (rec) {
      Log::Error("Cannot remove cached bundle " + entry.path().string() + ": " + rec.message());
      ok = false;
    }
  }
  return ok && !ec;
}

std::shared_ptr<BundleRequest> BundleCache::Request(const std::string& address, uint32_t version) {
  auto r = std::make_shared<BundleRequest>(address, version);
  r->Send();
  return r;
}

}  // namespace tailor
