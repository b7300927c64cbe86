#pragma once
// The content service: static files under a root folder plus the small JSON API the app reads.
// Runs on its own thread (one pool of connection threads inside), so the app can host it
// in-process and tests can start it on a free port:
//
//   ContentServer server;
//   int port = server.Start(root);   // 0 = any free port on 127.0.0.1; returns 0 on failure
//   ...
//   server.Stop();
//
// Tree layout read by the API (every file optional; a missing one answers 404):
//   api/current_asset_bundle.json   the content bundle version and address
//   api/search.sqlite               the search index (SearchIndex.h) behind /api/search/{key}/?page=N
//   api/tutorial_android.json       the tutorial document
// In the JSON replies the text "{base}" stands for this server's own address
// ("http://127.0.0.1:PORT"), so a tree works on any port.
//
// With `staticFiles` it is a plain file server, as a CDN would be: no API, no "{base}", and a
// path ending in "/" answers that folder's index.json (how a static deployment holds the API
// replies, see static_site/StaticSite.h).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace tailor {

struct ContentServerOptions {
  std::string root;
  int port = 0;                          // 0: a free port
  std::string bindAddress = "127.0.0.1";
  std::string tlsCert, tlsKey;           // both set: HTTPS
  std::string date;                      // "dd.MM.yyyy" answered as today's date; empty: the clock
  // The address written into replies for "{base}"; empty: the address the client connected to.
  std::string publicUrl;
  bool staticFiles = false;  // files only (see above)
  // A taken `port` is not fatal: any free port serves instead (noted in the log).
  bool fallBackToFreePort = false;

  // What one client may hold of the server. Past a time budget the connection is closed
  // unanswered; past a size or count it is answered (414, 431, 503) and closed.
  std::chrono::milliseconds requestDeadline{10000};  // to send one whole request
  std::chrono::milliseconds idleTimeout{5000};       // between requests on a kept-alive connection
  std::chrono::milliseconds writeTimeout{10000};     // a client that takes nothing of the reply
  int maxConnections = 256;                          // more are answered 503 at once
  // Connections one client address may hold at a time, so that one slow or greedy client
  // cannot take every place from the others; more are answered 503 at once.
  int maxConnectionsPerAddress = 32;
};

class ContentServer {
 public:
  // A search page: {"page": N, "results": [{"thumbnail_url", "uuid", "file_url", "tags", "name"}]},
  // SearchIndex::kPageSize records; past the last record an empty "results". A page must be a
  // number from 1 to SearchIndex::kMaxPage (400 otherwise); without the index file the reply
  // is 503, with one that cannot be read as an index 500; the reason is logged.
  static constexpr int kSearchPageSize = 10;

  ContentServer();
  ~ContentServer();  // stops
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  // The port it listens on, or 0 when it cannot start (the reason is logged).
  int Start(const std::string& root, int port = 0);
  int Start(const ContentServerOptions& options);
  void Stop();

  bool Running() const;
  int Port() const;
  std::string BaseUrl() const;  // scheme://bind:port

  // Whether `text` is a real calendar date written as dd.MM.yyyy.
  static bool ValidDate(const std::string& text);
  // Case-insensitive match where '*' stands for any run of characters (how searches were
  // answered from a JSON file before the index; the search benchmark's baseline).
  static bool WildcardMatch(const std::string& pattern, const std::string& text);

  // Where a percent-decoded request path leads under `root` (canonical): status 200 and the
  // file, or the status that refuses it (400 malformed, 403 out of the tree, 404 missing or
  // hidden). Dot-named files and folders are never served.
  struct FileLookup {
    int status = 404;
    std::filesystem::path file;
  };
  static FileLookup ResolveFile(const std::filesystem::path& root, const std::string& path);

  // One byte range of a file of `size` bytes, read from a Range header. Anything but a single
  // well-formed range in bytes (the unit's name in any case) is ignored: the whole file is sent.
  // Positions too long for a number count as past any file.
  struct ByteRange {
    bool requested = false;    // a single range was asked for
    bool satisfiable = false;  // it overlaps the file
    uint64_t first = 0, last = 0;
  };
  static ByteRange ParseRange(const std::string& header, uint64_t size);

  // Decodes %XX escapes; false on a broken escape or a NUL.
  static bool PercentDecode(const std::string& in, std::string& out);

  // The command-line program: tailor-content-server --root DIR --port N [...]
  static int Main(int argc, char** argv);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tailor
