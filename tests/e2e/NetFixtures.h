#pragma once
// Helpers for the network tests: temporary trees, a bounded request driver, a raw HTTP client
// that sends request lines unchanged, and a raw-socket server that misbehaves on purpose.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/WebRequest.h"

namespace tailor::nettest {

namespace fs = std::filesystem;

inline fs::path MakeTempDir(const std::string& tag) {
  std::random_device rd;
  fs::path p = fs::temp_directory_path() / ("tailor-" + tag + "-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(rd()));
  fs::create_directories(p);
  return p;
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The request lines ("GET <path> <status>") the content server logged, in the order it answered.
inline std::vector<std::string> ServedRequests() {
  std::vector<std::string> out;
  for (const LogLine& l : Log::Lines()) {
    if (l.text.rfind("content-server:", 0) != 0) continue;
    const size_t get = l.text.find(" GET ");
    if (get == std::string::npos) continue;
    const size_t status = l.text.find(' ', l.text.find(' ', get + 5) + 1);
    out.push_back(l.text.substr(get + 1, status - get - 1));
  }
  return out;
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Polls until the request is done: at most `maxPolls` polls 5 ms apart (about 15 s).
inline bool Drive(WebRequest& req, int maxPolls = 3000) {
  for (int i = 0; i < maxPolls && !req.isDone(); ++i) {
    WebRequest::PollAll();
    if (!req.isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return req.isDone();
}

inline WebRequestPtr Fetch(const std::string& url, ReplyKind kind = ReplyKind::Text) {
  WebRequestPtr r = kind == ReplyKind::Texture  ? WebRequest::GetTexture(url)
                    : kind == ReplyKind::Bundle ? WebRequest::GetBundle(url)
                                                : WebRequest::Get(url);
  r->SendWebRequest();
  Drive(*r);
  return r;
}

// Restores the process-wide request options after a test changed them.
struct OptionsGuard {
  WebRequestOptions saved = WebRequest::Options();
  ~OptionsGuard() { WebRequest::SetOptions(saved); }
};

inline int ConnectLoopback(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Sends `request` exactly as given and returns everything the server sends until it closes
// (or 5 s pass).
inline std::string RawExchange(int port, const std::string& request) {
  int fd = ConnectLoopback(port);
  if (fd < 0) return {};
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string reply;
  char buf[4096];
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    reply.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return reply;
}

inline std::string RawGet(int port, const std::string& target) {
  return RawExchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

// A server on 127.0.0.1 that reads one request per connection and lets `reply` write anything
// to the socket (or hold it open until the server stops).
class FaultServer {
 public:
  // reply(fd, requestText, stopping): write to fd; may wait on `stopping`.
  using Reply = std::function<void(int, const std::string&, const std::atomic<bool>&)>;

  explicit FaultServer(Reply reply) : reply_(std::move(reply)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 16);
    socklen_t len = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~FaultServer() {
    stopping_ = true;
    thread_.join();
    ::close(listen_);
  }
  int port() const { return port_; }
  std::string Url(const std::string& path = "/") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int connections() const { return connections_; }

  // Sleeps in small steps until the server stops (at most 20 s).
  static void HoldOpen(const std::atomic<bool>& stopping) {
    for (int i = 0; i < 2000 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  static void Send(int fd, const std::string& s) { ::send(fd, s.data(), s.size(), MSG_NOSIGNAL); }

 private:
  void Run() {
    while (!stopping_) {
      pollfd p{listen_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int fd = ::accept(listen_, nullptr, nullptr);
      if (fd < 0) continue;
      ++connections_;
      std::string request;
      char buf[2048];
      for (int i = 0; i < 200 && request.find("\r\n\r\n") == std::string::npos; ++i) {
        pollfd q{fd, POLLIN, 0};
        if (::poll(&q, 1, 10) <= 0) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      reply_(fd, request, stopping_);
      ::close(fd);
    }
  }

  Reply reply_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

}  // namespace tailor::nettest
