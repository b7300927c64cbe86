#pragma once
// The content bundle cache: one file per (address, version) under the user's cache folder.
// A bundle is requested by address and version; the cache answers when it holds that version
// for that address, otherwise the bundle is downloaded, verified and stored. Only a complete
// download that opens as a sound archive is ever stored (written to a temporary file, then
// renamed), so a partial or damaged file is never used.
#include <cstdint>
#include <memory>
#include <string>

namespace tailor {

class BundleRequest;

class BundleCache {
 public:
  // True once the cache folder exists and can be used.
  static bool ready();
  static std::string Dir();
  static std::string PathFor(const std::string& address, uint32_t version);
  static bool Has(const std::string& address, uint32_t version);
  // A cached bundle of `version` for any address (the newest), or empty: what a start without
  // the version service can fall back on.
  static std::string FindCached(uint32_t version);
  // Removes every cached bundle; false when something could not be removed.
  static bool ClearCache();

  // Starts the request (already sent): `co_await Await(*req)`, then look at result().
  static std::shared_ptr<BundleRequest> Request(const std::string& address, uint32_t version);
};

}  // namespace tailor
