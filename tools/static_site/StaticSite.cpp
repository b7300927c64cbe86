/*
 * Turns a content server's tree into a folder that a plain web server can answer from.
 * WriteStaticSite checks the address first, then copies the tree's files into public/, writes the
 * fixed API replies with the address filled in, and ends with the nginx configuration. The
 * kStaticReplies table drives both the reply files and their nginx locations, so the two stay in
 * step. The first failure ends the run and leaves in place what was already written.
 */
#include "static_site/StaticSite.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "content_server/BaseAddress.h"

namespace tailor::site {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {


// Replaces whatever out held. An empty file reads as empty text and counts as success;
// WriteStaticSite then refuses it at the JSON parse.
bool Read(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// An error in making the folder is not reported by itself: the open then fails, and the stream's
// state carries that to the result. Closing before the test flushes the last bytes, so a full disk
// also gives false.
bool Write(const fs::path& path, const std::string& text) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), std::streamsize(text.size()));
  out.close();
  return bool(out);
}

// Tests every component, so "resources/.cache/a.png" is hidden although its own name has no dot.
// The path must be relative to the tree, or a dot-named folder above the root would hide
// everything.
bool Hidden(const fs::path& rel) {
  for (const fs::path& part : rel)
    if (!part.empty() && part.native()[0] == '.') return true;
  return false;
}

// The host of scheme://host[:port].
std::string Host(const std::string& url) {
  // An IPv6 host has colons of its own, so it is cut after its bracket and not at the first colon:
  // "[::1]:8443" gives "[::1]", while "cdn:8080" gives "cdn".
  std::string host = url.substr(url.find("://") + 3);
  if (!host.empty() && host[0] == '[') return host.substr(0, host.find(']') + 1);
  return host.substr(0, host.find(':'));
}

}  // namespace

// The address goes unescaped into nginx.conf, so this list of allowed characters is what keeps
// spaces, quotes, semicolons and braces out of the directives there. A slash is not on it either,
// which refuses both a path and a trailing slash.
bool ValidPublicUrl(const std::string& url) {
  const bool http = url.rfind("http://", 0) == 0, https = url.rfind("https://", 0) == 0;
  if ((!http && !https) || url.size() > 512) return false;
  const std::string rest = url.substr(http ? 7 : 8);
  if (rest.empty() || rest[0] == ':') return false;
  // Only scheme, host and port: the app puts its paths right after the address.
  for (char c : rest) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' ||
                    c == ']' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Does not check publicUrl itself; WriteStaticSite has done so before calling it. The scheme picks
// the listen lines, and the host, without its port, names the server and the certificate files.
std::string NginxConfig(const std::string& publicUrl) {
  const bool https = publicUrl.rfind("https://", 0) == 0;
  std::string host = Host(publicUrl);
  std::string c;
  c += "# Tailor content for " + publicUrl + ", written by tailor-content-gen.\n";
  c += "# Put this server block in nginx's http section (e.g. /etc/nginx/conf.d/tailor.conf) and the\n";
  c += "# public/ folder beside it at the root below.\n";
  c += "#\n";
  c += "# Today's date and the search stay dynamic: tailor-content-server processes on the search\n";
  c += "# index, started with --public-url " + publicUrl + ", one line per process in the upstream.\n";
  c += "upstream tailor_dynamic {\n";
  c += "    server 127.0.0.1:8081;\n";
  c += "    # server 127.0.0.1:8082;\n";
  c += "}\n\n";
  c += "server {\n";
  if (https) {
    c += "    listen 443 ssl;\n";
    c += "    ssl_certificate     /etc/ssl/certs/" + host + ".pem;\n";
    c += "    ssl_certificate_key /etc/ssl/private/" + host + ".key;\n";
  } else {
    c += "    listen 80;\n";
  }
  c += "    server_name " + host + ";\n";
  c += "    root /srv/tailor/public;\n\n";
  c += "    # The API replies the app asks for with a trailing slash, as plain files.\n";
  for (const StaticReply& r : kStaticReplies) {
    c += std::string("    location = ") + r.route + " {\n";
    // The empty map switches off nginx's types by file extension, so the default type below, with
    // its charset, applies to these .json files.
    c += "        types { }\n";
    c += "        default_type \"application/json; charset=utf-8\";\n";
    c += std::string("        try_files /") + r.file + " =404;\n";
    c += "    }\n";
  }
  c += "\n    # Answered per request.\n";
  c += "    location = /api/get_current_date/ {\n";
  // With no path after the upstream's name, nginx passes the request path on unchanged, so the
  // dynamic service sees the same routes as the app asks for.
  c += "        proxy_pass http://tailor_dynamic;\n";
  c += "    }\n";
  c += "    location /api/search/ {\n";
  c += "        proxy_pass http://tailor_dynamic;\n";
  c += "    }\n\n";
  c += "    # The files: pictures, texts, the content bundle and the tutorial's videos.\n";
  c += "    location /resources/ {\n";
  c += "        try_files $uri =404;\n";
  c += "    }\n";
  // nginx prefers an exact location, then the longest matching prefix, so only paths that none of
  // the blocks above match end here.
  c += "    location / {\n";
  c += "        return 404;\n";
  c += "    }\n";
  c += "}\n";
  return c;
}

bool WriteStaticSite(const fs::path& serverTree, const fs::path& out, const std::string& publicUrl,
                     std::string* error, int* files) {
  int written = 0;
  // Returns false so that each caller can report and leave in one statement. The count is set on
  // failure too, and tells how many files were finished before it.
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    if (files) *files = written;
    return false;
  };
  if (!ValidPublicUrl(publicUrl)) return fail("not an address of scheme, host and port: " + publicUrl);
  const fs::path pub = out / "public";
  std::error_code ec;
  // Sorted, so that a failure always names the same file.
  std::vector<fs::path> all;
  // Stepping with increment(ec) reports a folder that cannot be read through ec and not by an
  // exception. The loop then ends, and the test after it turns the error into a failure, so a
  // partial list is never copied.
  for (auto it = fs::recursive_directory_iterator(serverTree, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file()) all.push_back(fs::relative(it->path(), serverTree));
  if (ec) return fail(serverTree.string() + ": " + ec.message());
  std::sort(all.begin(), all.end());
  // Only the first component is compared with "api": "api/search.sqlite" is skipped, but
  // "resources/api/a.png" is copied.
  for (const fs::path& rel : all) {
    // The API's own files are replaced by the replies below; the index is the search service's.
    if (Hidden(rel) || *rel.begin() == "api") continue;
    fs::create_directories((pub / rel).parent_path(), ec);
    // ec is tested before the copy because copy_file would overwrite the folder's error. Existing
    // files are replaced, but files that have since left the tree are not removed from public/.
    if (ec || !fs::copy_file(serverTree / rel, pub / rel, fs::copy_options::overwrite_existing, ec))
      return fail("cannot copy " + rel.string() + ": " + ec.message());
    ++written;
  }
  for (const StaticReply& r : kStaticReplies) {
    std::string text;
    if (!Read(serverTree / r.source, text)) return fail(std::string("cannot read ") + r.source);
    // With exceptions turned off, bad JSON comes back as a discarded value. The ordered type keeps
    // the keys in the order of the source file.
    ordered_json doc = ordered_json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail(std::string(r.source) + " is not JSON");
    FillBase(doc, publicUrl);
    if (!Write(pub / r.file, doc.dump(2) + "\n")) return fail(std::string("cannot write ") + r.file);
    ++written;
  }
  if (!Write(out / "nginx.conf", NginxConfig(publicUrl))) return fail("cannot write nginx.conf");
  // The configuration counts as well: five copied files and the two replies make eight.
  ++written;
  if (files) *files = written;
  return true;
}

}  // namespace tailor::site
