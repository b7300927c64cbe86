#pragma once
// A static deployment of a content server's tree, for any static file server or CDN: the
// server's files as they are, the API replies as plain files with "{base}" written out as the
// public address, and an nginx server block beside them.
//
//   <out>/public/                         the document root
//     resources/...                       every file of the tree outside api/
//     api/current_asset_bundle/index.json the bundle reply, answered at /api/current_asset_bundle/
//     api/tutorial/android/index.json     the tutorial document, answered at /api/tutorial/android/
//   <out>/nginx.conf                      the trailing-slash locations of those replies; the date
//                                         and the search passed on to the dynamic service
//
// The search index (api/search.sqlite) stays out: the search and today's date remain with
// tailor-content-server processes, whose own --public-url makes their replies name this site.
#include <filesystem>
#include <string>

namespace tailor::site {

// The public folder's API replies, by the request path the app uses and their file below public/.
struct StaticReply {
  const char* route;   // "/api/current_asset_bundle/"
  const char* source;  // the server tree's file, "api/current_asset_bundle.json"
  const char* file;    // below public/, "api/current_asset_bundle/index.json"
};
inline constexpr StaticReply kStaticReplies[] = {
    {"/api/current_asset_bundle/", "api/current_asset_bundle.json", "api/current_asset_bundle/index.json"},
    {"/api/tutorial/android/", "api/tutorial_android.json", "api/tutorial/android/index.json"},
};

// Whether `url` can stand for "{base}": http:// or https://, a host, no trailing slash, nothing
// that would need escaping in JSON or in the nginx file.
bool ValidPublicUrl(const std::string& url);

// Writes the deployment of `serverTree` for `publicUrl` into `out`, which must exist (and be
// empty or prepared by the caller). Dot-named files are left out. False with `error` set when
// a file cannot be read, parsed or written. `files` counts what was written.
bool WriteStaticSite(const std::filesystem::path& serverTree, const std::filesystem::path& out,
                     const std::string& publicUrl, std::string* error, int* files = nullptr);

// The nginx server block for a site at `publicUrl` (its host names the server).
std::string NginxConfig(const std::string& publicUrl);

}  // namespace tailor::site
