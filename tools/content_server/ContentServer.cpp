#include "content_server/ContentServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/socket.h>

#include "engine/core/Log.h"
#include "engine/io/JsonReader.h"

namespace tailor {

namespace fs = std::filesystem;
using nlohmann::json;

struct ContentServer::Impl {
  ContentServerOptions options;
  fs::path root;  // canonical
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  int port = 0;
  bool tls = false;

  void Handle(const httplib::Request& req, httplib::Response& res);
  void ServeFile(const httplib::Request& req, httplib::Response& res);
  void ServeJsonFile(const httplib::Request& req, httplib::Response& res, const char* relPath);
  void ServeSearch(const httplib::Request& req, httplib::Response& res, const std::string& key);
  void ServeDate(httplib::Response& res);
  std::string Base(const httplib::Request& req) const;
};

namespace {

constexpr size_t kMaxApiFileBytes = 16u << 20;
constexpr size_t kMaxSearchKey = 256;

void SetText(httplib::Response& res, int status, const std::string& text) {
  res.status = status;
  res.set_content(text, "text/plain; charset=utf-8");
}

void SetJson(httplib::Response& res, const json& doc) {
  res.status = 200;
  res.set_content(doc.dump(), "application/json; charset=utf-8");
}

bool ReadFile(const fs::path& path, size_t maxBytes, std::string& out) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (ec || size > maxBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.resize(static_cast<size_t>(size));
  in.read(out.data(), static_cast<std::streamsize>(size));
  return static_cast<size_t>(in.gcount()) == size;
}

std::string ContentType(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".json") return "application/json; charset=utf-8";
  if (ext == ".txt") return "text/plain; charset=utf-8";
  if (ext == ".mp4") return "video/mp4";
  if (ext == ".webm") return "video/webm";
  return "application/octet-stream";
}

// Replaces "{base}" in every string of the document.
void FillBase(json& node, const std::string& base) {
  if (node.is_string()) {
    std::string s = node.get<std::string>();
    for (size_t at = s.find("{base}"); at != std::string::npos; at = s.find("{base}", at + base.size()))
      s.replace(at, 6, base);
    node = s;
  } else if (node.is_array() || node.is_object()) {
    for (auto& child : node) FillBase(child, base);
  }
}

bool InsideRoot(const fs::path& root, const fs::path& p) {
  auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
  return r == root.end();
}

bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool PercentDecode(const std::string& in, std::string& out) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    if (i + 2 >= in.size() || hex(in[i + 1]) < 0 || hex(in[i + 2]) < 0) return false;
    out += static_cast<char>(hex(in[i + 1]) * 16 + hex(in[i + 2]));
    i += 2;
  }
  return out.find('\0') == std::string::npos;
}

std::string Today() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%d.%m.%Y", &tm);
  return buf;
}

}  // namespace

bool ContentServer::ValidDate(const std::string& t) {
  if (t.size() != 10 || t[2] != '.' || t[5] != '.') return false;
  std::string d = t.substr(0, 2), m = t.substr(3, 2), y = t.substr(6, 4);
  if (!AllDigits(d) || !AllDigits(m) || !AllDigits(y)) return false;
  int day = std::stoi(d), month = std::stoi(m), year = std::stoi(y);
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  return day <= days;
}

bool ContentServer::WildcardMatch(const std::string& pattern, const std::string& text) {
  // Greedy match with one backtrack point: linear in practice, never exponential.
  auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  size_t p = 0, t = 0, star = std::string::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] != '*' && lower(pattern[p]) == lower(text[t])) {
      ++p, ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (star != std::string::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string ContentServer::Impl::Base(const httplib::Request& req) const {
  std::string scheme = tls ? "https://" : "http://";
  // The Host header names the address the client used; it is echoed only when it looks like
  // a host[:port], otherwise the bound address stands in.
  std::string host = req.get_header_value("Host");
  bool plain = !host.empty() && host.size() <= 255 &&
               std::all_of(host.begin(), host.end(), [](unsigned char c) {
                 return std::isalnum(c) || c == '.' || c == ':' || c == '-' || c == '[' || c == ']';
               });
  if (!plain) host = options.bindAddress + ":" + std::to_string(port);
  return scheme + host;
}

void ContentServer::Impl::ServeFile(const httplib::Request& req, httplib::Response& res) {
  const std::string& path = req.path;  // already percent-decoded by the server
  // Every segment is checked after decoding, so "%2e%2e" and "..%2f" count as "..".
  bool bad = path.empty() || path[0] != '/' || path.find('\0') != std::string::npos ||
             path.find('\\') != std::string::npos;
  fs::path rel;
  std::stringstream segments(path);
  for (std::string seg; !bad && std::getline(segments, seg, '/');) {
    if (seg.empty()) continue;
    if (seg == "." || seg == "..") bad = true;
    else rel /= seg;
  }
  if (bad) return SetText(res, 400, "Bad path");
  std::error_code ec;
  fs::path full = fs::weakly_canonical(root / rel, ec);
  // Canonical form resolves symbolic links too, so a link out of the tree is refused.
  if (ec || !InsideRoot(root, full)) return SetText(res, 403, "Forbidden");
  if (!fs::is_regular_file(full, ec)) return SetText(res, 404, "Not Found");
  auto size = fs::file_size(full, ec);
  auto in = std::make_shared<std::ifstream>(full, std::ios::binary);
  if (ec || !*in) return SetText(res, 500, "Cannot read file");
  res.status = 200;
  // Streamed in pieces: a large bundle never sits whole in memory once per connection.
  res.set_content_provider(static_cast<size_t>(size), ContentType(full),
                           [in](size_t offset, size_t length, httplib::DataSink& sink) {
                             char buf[64 * 1024];
                             in->clear();
                             in->seekg(static_cast<std::streamoff>(offset));
                             in->read(buf, static_cast<std::streamsize>(std::min(length, sizeof buf)));
                             std::streamsize got = in->gcount();
                             return got > 0 && sink.write(buf, static_cast<size_t>(got));
                           });
}

void ContentServer::Impl::ServeJsonFile(const httplib::Request& req, httplib::Response& res,
                                        const char* relPath) {
  fs::path file = root / relPath;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return SetText(res, 404, "Not Found");
  std::string text, error;
  if (!ReadFile(file, kMaxApiFileBytes, text)) return SetText(res, 500, "Cannot read file");
  json doc = JsonReader::Parse(text, &error);
  if (doc.is_discarded()) {
    Log::Error(std::string("content-server: ") + relPath + ": " + error);
    return SetText(res, 500, "Bad server data");
  }
  FillBase(doc, Base(req));
  SetJson(res, doc);
}

void ContentServer::Impl::ServeSearch(const httplib::Request& req, httplib::Response& res,
                                      const std::string& key) {
  if (key.empty() || key.size() > kMaxSearchKey) return SetText(res, 400, "Bad search key");
  long page = 1;
  if (req.has_param("page")) {
    std::string p = req.get_param_value("page");
    if (!AllDigits(p) || p.size() > 9) return SetText(res, 400, "Bad page");
    page = std::stol(p);
    if (page < 1) return SetText(res, 400, "Bad page");
  }
  json results = json::array();
  size_t total = 0;
  fs::path file = root / "api/search_index.json";
  std::error_code ec;
  if (fs::is_regular_file(file, ec)) {
    std::string text, error;
    if (!ReadFile(file, kMaxApiFileBytes, text)) return SetText(res, 500, "Cannot read file");
    json index = JsonReader::Parse(text, &error);
    if (!index.is_object() || !index.contains("results") || !index["results"].is_array()) {
      Log::Error("content-server: api/search_index.json: " + (error.empty() ? "no results array" : error));
      return SetText(res, 500, "Bad server data");
    }
    size_t first = static_cast<size_t>(page - 1) * kSearchPageSize;
    for (const json& rec : index["results"]) {
      if (!rec.is_object()) continue;
      auto tags = rec.find("tags");
      if (tags == rec.end() || !tags->is_array()) continue;
      bool hit = std::any_of(tags->begin(), tags->end(), [&](const json& tag) {
        return tag.is_string() && WildcardMatch(key, tag.get<std::string>());
      });
      if (!hit) continue;
      if (total >= first && results.size() < static_cast<size_t>(kSearchPageSize)) results.push_back(rec);
      ++total;
    }
  }
  FillBase(results, Base(req));
  SetJson(res, json{{"count", total}, {"page", page}, {"results", std::move(results)}});
}

void ContentServer::Impl::ServeDate(httplib::Response& res) {
  SetJson(res, json{{"current_date", options.date.empty() ? Today() : options.date}});
}

void ContentServer::Impl::Handle(const httplib::Request& req, httplib::Response& res) {
  if (req.method != "GET" && req.method != "HEAD") return SetText(res, 405, "Method Not Allowed");
  const std::string& p = req.path;
  auto is = [&](const char* route) { return p == route || p + "/" == route; };
  if (is("/api/current_asset_bundle/")) return ServeJsonFile(req, res, "api/current_asset_bundle.json");
  if (is("/api/get_current_date/")) return ServeDate(res);
  if (is("/api/tutorial/android/")) return ServeJsonFile(req, res, "api/tutorial_android.json");
  static const std::string kSearch = "/api/search/";
  if (p.rfind(kSearch, 0) == 0) {
    // The key is one segment of the raw target, decoded here, so an encoded "/" stays in it.
    std::string raw = req.target.substr(0, req.target.find('?'));
    if (raw.rfind(kSearch, 0) != 0) return SetText(res, 400, "Bad search key");
    raw = raw.substr(kSearch.size());
    if (!raw.empty() && raw.back() == '/') raw.pop_back();
    if (raw.find('/') != std::string::npos) return SetText(res, 404, "Not Found");
    std::string key;
    if (!PercentDecode(raw, key)) return SetText(res, 400, "Bad search key");
    return ServeSearch(req, res, key);
  }
  ServeFile(req, res);
}

ContentServer::ContentServer() : impl_(std::make_unique<Impl>()) {}
ContentServer::~ContentServer() { Stop(); }

int ContentServer::Start(const std::string& root, int port) {
  ContentServerOptions o;
  o.root = root;
  o.port = port;
  return Start(o);
}

int ContentServer::Start(const ContentServerOptions& options) {
  Stop();
  Impl& s = *impl_;
  std::error_code ec;
  if (options.root.empty() || !fs::is_directory(options.root, ec)) {
    Log::Error("content-server: no content folder at '" + options.root + "'");
    return 0;
  }
  if (!options.date.empty() && !ValidDate(options.date)) {
    Log::Error("content-server: the date must be dd.MM.yyyy, got '" + options.date + "'");
    return 0;
  }
  if (options.tlsCert.empty() != options.tlsKey.empty()) {
    Log::Error("content-server: HTTPS needs both a certificate and a key");
    return 0;
  }
  if (options.port < 0 || options.port > 65535) {
    Log::Error("content-server: bad port " + std::to_string(options.port));
    return 0;
  }
  s.options = options;
  s.root = fs::canonical(options.root, ec);
  s.tls = !options.tlsCert.empty();
  if (s.tls)
    s.server = std::make_unique<httplib::SSLServer>(options.tlsCert.c_str(), options.tlsKey.c_str());
  else
    s.server = std::make_unique<httplib::Server>();
  if (!s.server->is_valid()) {
    Log::Error("content-server: cannot load the certificate or key");
    s.server.reset();
    return 0;
  }
  // Requests are bodiless GETs: a small cap keeps uploads from filling memory.
  s.server->set_payload_max_length(64 * 1024);
  s.server->set_read_timeout(10, 0);
  // Stop() waits for idle keep-alive connections, so they are kept only briefly.
  s.server->set_keep_alive_timeout(1);
  // SO_REUSEADDR only: the library's default also sets SO_REUSEPORT, which would let a second
  // server silently share a busy port instead of failing.
  s.server->set_socket_options([](int sock) {
    int one = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  });
  s.server->set_write_timeout(10, 0);
  // A reply goes out in several writes (headers, then the body); held back for the peer's
  // delayed acknowledgement, each small reply would wait about 40 ms.
  s.server->set_tcp_nodelay(true);
  Impl* self = &s;
  s.server->set_pre_routing_handler([self](const httplib::Request& req, httplib::Response& res) {
    self->Handle(req, res);
    return httplib::Server::HandlerResponse::Handled;
  });
  s.server->set_logger([](const httplib::Request& req, const httplib::Response& res) {
    Log::Info("content-server: " + req.remote_addr + " " + req.method + " " + req.target + " " +
              std::to_string(res.status) + " " +
              std::to_string(std::max(res.body.size(), res.content_length_)));
  });
  if (options.port == 0) {
    s.port = s.server->bind_to_any_port(options.bindAddress);
  } else {
    s.port = s.server->bind_to_port(options.bindAddress, options.port) ? options.port : -1;
  }
  if (s.port <= 0) {
    Log::Error("content-server: cannot listen on " + options.bindAddress + ":" + std::to_string(options.port));
    s.server.reset();
    s.port = 0;
    return 0;
  }
  httplib::Server* server = s.server.get();
  s.thread = std::thread([server] { server->listen_after_bind(); });
  // stop() before the loop has started would be lost, so Start returns only once it runs.
  for (int i = 0; i < 5000 && !server->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Log::Info("content-server: serving " + s.root.string() + " at " + BaseUrl());
  return s.port;
}

void ContentServer::Stop() {
  Impl& s = *impl_;
  if (!s.server) return;
  s.server->stop();
  if (s.thread.joinable()) s.thread.join();
  s.server.reset();
  s.port = 0;
}

bool ContentServer::Running() const { return impl_->server && impl_->server->is_running(); }
int ContentServer::Port() const { return impl_->port; }

std::string ContentServer::BaseUrl() const {
  return std::string(impl_->tls ? "https://" : "http://") + impl_->options.bindAddress + ":" +
         std::to_string(impl_->port);
}

}  // namespace tailor
