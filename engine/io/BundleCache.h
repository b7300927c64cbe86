#pragma once
// The content bundle cache: one file per (content, version) under the user's cache folder.
// A bundle is requested by address and version; the cache answers when it holds that version
// of that content, otherwise the bundle is downloaded, verified and stored. The content is
// named by the address's path and query, not its scheme, host or port: the same bundle served
// from another port (the built-in server's, when its usual one is taken) is the same entry.
// Only a complete download that opens as a sound archive and passes the caller's check is ever
// stored (streamed to a temporary file, then renamed), so a partial or damaged file is never
// used.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/io/BundleRequest.h"

namespace tailor {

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
  // Removes every cached bundle but the one at `keepPath` (the current one), and temporary
  // files that no running download owns.
  static void PruneExcept(const std::string& keepPath);
  // What names the content of `address`: its path and query ("/bundles/catalog.zip").
  static std::string ContentKey(const std::string& address);

  // Starts the request (already sent): `co_await Await(*req)`, then look at result().
  static std::shared_ptr<BundleRequest> Request(const std::string& address, uint32_t version,
                                                BundleRequest::Check check = {});
};

}  // namespace tailor
