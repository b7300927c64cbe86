#include "content_server/ContentServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <string_view>
#include <mutex>
#include <sstream>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include "content_server/BaseAddress.h"
#include "content_server/SearchIndex.h"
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
  std::unique_ptr<SearchIndex> search;  // api/search.sqlite, read-only, shared by all connections
  // Readable once stopping: wakes every connection that waits on its client.
  int stopPipe[2] = {-1, -1};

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
static_assert(ContentServer::kSearchPageSize == SearchIndex::kPageSize);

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


bool InsideRoot(const fs::path& root, const fs::path& p) {
  auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
  return r == root.end();
}

bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

void ClosePipe(int (&fds)[2]) {
  for (int& fd : fds) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

std::string Today() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%d.%m.%Y", &tm);
  return buf;
}

// ---- Connections ------------------------------------------------------------------------------
// The library reads a request with a timeout per read only, keeps every header line and has a
// fixed pool of workers, so one client could grow memory without end or hold every worker with
// a byte now and then. Each connection here gets its own thread (up to a cap, and a smaller cap
// per client address) and a stream that reads the request's head itself, against a deadline
// and size limits, before the library parses it.

constexpr size_t kMaxRequestLine = 8 * 1024;  // with its line end; longer is answered 414
constexpr size_t kMaxHeadBytes = 16 * 1024;   // request line and headers together; more is 431
constexpr int kMaxHeadLines = 100;
constexpr size_t kMaxRequestsPerConnection = 100;
// After an error reply, what the client still sends is read and dropped for a while: closing
// with unread bytes would reset the connection and could lose the reply on the client's side.
constexpr size_t kMaxDrainBytes = 4u << 20;
constexpr std::chrono::milliseconds kDrainTime{1000};

using Clock = std::chrono::steady_clock;

struct Budget {
  std::chrono::milliseconds requestDeadline, idleTimeout, writeTimeout;
  int stopFd;
};

// "METHOD SP target SP HTTP/1.x CRLF", as the library will parse it.
bool WellFormedRequestLine(std::string_view line) {
  if (line.size() < 2 || line.substr(line.size() - 2) != "\r\n") return false;
  line.remove_suffix(2);
  const size_t a = line.find(' ');
  if (a == std::string_view::npos) return false;
  const size_t b = line.find(' ', a + 1);
  if (b == std::string_view::npos || line.find(' ', b + 1) != std::string_view::npos) return false;
  static const std::string_view kMethods[] = {"GET",     "HEAD",    "POST",  "PUT",   "DELETE",
                                              "CONNECT", "OPTIONS", "TRACE", "PATCH", "PRI"};
  const std::string_view method = line.substr(0, a), target = line.substr(a + 1, b - a - 1),
                         version = line.substr(b + 1);
  if (std::find(std::begin(kMethods), std::end(kMethods), method) == std::end(kMethods)) return false;
  if (target.empty()) return false;
  for (char c : target)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
  return version == "HTTP/1.1" || version == "HTTP/1.0";
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A whole reply that closes the connection, for requests refused before they are parsed.
std::string ClosingReply(int status, const char* reason) {
  const std::string body = reason;
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

class ClientStream final : public httplib::Stream {
 public:
  ClientStream(int sock, SSL* ssl, const Budget& budget) : sock_(sock), ssl_(ssl), budget_(budget) {}

  enum class Head { Ready, Gone, LineTooLong, TooLarge, Malformed };

  // Waits for the first byte of the next request; false when idle too long, closed or stopping.
  bool AwaitRequest() {
    if (available() > 0) return true;
    return WaitFor(POLLIN, Clock::now() + budget_.idleTimeout);
  }
  // Reads the request line and headers up to the blank line, within the request's deadline.
  // A malformed request line is known as soon as it ends, without waiting for the headers.
  Head ReadHead() {
    deadline_ = Clock::now() + budget_.requestDeadline;
    head_.clear();
    headPos_ = 0;
    range_.clear();
    size_t lineStart = 0;
    int lines = 0;
    for (;;) {
      if (begin_ == end_ && Fill() <= 0) return Head::Gone;
      const char c = buffer_[begin_++];
      head_ += c;
      if (lineStart == 0 && head_.size() > kMaxRequestLine) return Head::LineTooLong;
      if (head_.size() > kMaxHeadBytes) return Head::TooLarge;
      if (c != '\n') continue;
      const std::string_view line(head_.data() + lineStart, head_.size() - lineStart);
      const bool requestLine = lineStart == 0;
      lineStart = head_.size();
      if (requestLine) {
        if (!WellFormedRequestLine(line)) return Head::Malformed;
      } else if (line == "\r\n") {
        break;
      } else if (++lines > kMaxHeadLines) {
        return Head::TooLarge;
      }
    }
    TakeRange();
    return Head::Ready;
  }
  // The Range header, taken out of the head: the library answers any Range it cannot parse
  // itself with a bare 416, while the handler ignores what it does not understand.
  const std::string& Range() const { return range_; }

  // Sends a whole closing reply, then drops what the client still sends for a while.
  void Reject(const std::string& reply) {
    if (write(reply.data(), reply.size()) < 0) return;
    if (!ssl_) ::shutdown(sock_, SHUT_WR);
    const auto until = Clock::now() + kDrainTime;
    for (size_t dropped = 0; dropped < kMaxDrainBytes && WaitFor(POLLIN, until);) {
      const ssize_t n = ::recv(sock_, buffer_, sizeof buffer_, 0);
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) break;
      if (n > 0) dropped += static_cast<size_t>(n);
    }
    begin_ = end_ = 0;
    refused_ = true;
  }
  // Past a budget: nothing more is read or written on this connection.
  bool Refused() const { return refused_; }

  bool is_readable() const override {
    return headPos_ < head_.size() || available() > 0 || WaitFor(POLLIN, deadline_);
  }
  bool is_writable() const override { return !refused_ && WaitFor(POLLOUT, Clock::now() + budget_.writeTimeout); }

  ssize_t read(char* ptr, size_t size) override {
    if (refused_) return -1;
    if (headPos_ < head_.size()) {
      const size_t give = std::min(size, head_.size() - headPos_);
      std::memcpy(ptr, head_.data() + headPos_, give);
      headPos_ += give;
      return static_cast<ssize_t>(give);
    }
    if (begin_ == end_) {
      const ssize_t n = Fill();
      if (n <= 0) return n;
    }
    const size_t give = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_ + begin_, give);
    begin_ += give;
    return static_cast<ssize_t>(give);
  }

  ssize_t write(const char* ptr, size_t size) override {
    size_t done = 0;
    while (!refused_ && done < size) {
      const ssize_t n = Send(ptr + done, size - done);
      if (n < 0) return -1;
      done += static_cast<size_t>(n);
    }
    return refused_ ? -1 : static_cast<ssize_t>(done);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(false, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Address(true, ip, port); }
  socket_t socket() const override { return sock_; }

 private:
  ssize_t Refuse() {
    refused_ = true;
    return -1;
  }
  size_t available() const { return (end_ - begin_) + (ssl_ ? static_cast<size_t>(SSL_pending(ssl_)) : 0); }

  // Moves every Range header line out of the head; more than one leaves none (ignored).
  void TakeRange() {
    int found = 0;
    size_t at = head_.find("\r\n") + 2;
    while (at < head_.size()) {
      const size_t end = head_.find("\r\n", at) + 2;
      const std::string_view line(head_.data() + at, end - at - 2);
      const size_t colon = line.find(':');
      if (colon != std::string_view::npos && EqualsNoCase(line.substr(0, colon), "Range")) {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        range_ = ++found == 1 ? std::string(value) : std::string();
        head_.erase(at, end - at);
      } else {
        at = end;
      }
    }
  }

  // True once the socket is ready for `events`; false at `until` or when the server stops.
  bool WaitFor(short events, Clock::time_point until) const {
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p[2] = {{sock_, events, 0}, {budget_.stopFd, POLLIN, 0}};
      const int n = ::poll(p, 2, static_cast<int>(std::min<long long>(left, 1000)));
      if (n < 0 && errno != EINTR) return false;
      if (p[1].revents) return false;
      if (n > 0 && p[0].revents) return true;
    }
  }

  // Reads what has arrived into the buffer, waiting within the request's deadline.
  ssize_t Fill() {
    begin_ = end_ = 0;
    for (;;) {
      if (Clock::now() >= deadline_) return Refuse();
      ssize_t n;
      short want = POLLIN;
      if (ssl_) {
        const int r = SSL_read(ssl_, buffer_, sizeof buffer_);
        if (r > 0) {
          end_ = static_cast<size_t>(r);
          return r;
        }
        const int e = SSL_get_error(ssl_, r);
        if (e == SSL_ERROR_ZERO_RETURN) return 0;
        if (e == SSL_ERROR_WANT_WRITE) want = POLLOUT;
        else if (e != SSL_ERROR_WANT_READ) return -1;
      } else {
        n = ::recv(sock_, buffer_, sizeof buffer_, 0);
        if (n >= 0) {
          end_ = static_cast<size_t>(n);
          return n;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
      }
      if (!WaitFor(want, deadline_)) return Refuse();
    }
  }

  ssize_t Send(const char* ptr, size_t size) {
    for (;;) {
      short want = POLLOUT;
      if (ssl_) {
        const int r = SSL_write(ssl_, ptr, static_cast<int>(std::min<size_t>(size, 1 << 20)));
        if (r > 0) return r;
        const int e = SSL_get_error(ssl_, r);
        if (e == SSL_ERROR_WANT_READ) want = POLLIN;
        else if (e != SSL_ERROR_WANT_WRITE) return -1;
      } else {
        const ssize_t n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
      }
      if (!WaitFor(want, Clock::now() + budget_.writeTimeout)) return -1;
    }
  }

  void Address(bool local, std::string& ip, int& port) const {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    ip.clear();
    port = -1;
    if ((local ? ::getsockname(sock_, reinterpret_cast<sockaddr*>(&a), &len)
               : ::getpeername(sock_, reinterpret_cast<sockaddr*>(&a), &len)) != 0)
      return;
    char text[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET) {
      const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
      ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
      port = ntohs(v4->sin_port);
    } else if (a.ss_family == AF_INET6) {
      const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
      ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
      port = ntohs(v6->sin6_port);
    }
    ip = text;
  }

  int sock_;
  SSL* ssl_;
  const Budget& budget_;
  char buffer_[4096];
  size_t begin_ = 0, end_ = 0;
  Clock::time_point deadline_ = Clock::now();
  bool refused_ = false;
  std::string head_;  // the request's head, handed on to the library from headPos_
  size_t headPos_ = 0;
  std::string range_;
};

// The client's address as text ("" when unknown), which the per-address cap counts by.
std::string PeerAddress(int sock) {
  sockaddr_storage a{};
  socklen_t len = sizeof a;
  if (::getpeername(sock, reinterpret_cast<sockaddr*>(&a), &len) != 0) return {};
  char text[INET6_ADDRSTRLEN] = {};
  if (a.ss_family == AF_INET)
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&a)->sin_addr, text, sizeof text);
  else if (a.ss_family == AF_INET6)
    ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&a)->sin6_addr, text, sizeof text);
  return text;
}

// Turns a connection away on the acceptor's thread: a plain 503 if it fits the socket's buffer
// at once (nothing here may wait on the client), then closed.
void TurnAway(int sock, bool plain) {
  if (plain) {
    char drop[4096];
    while (::recv(sock, drop, sizeof drop, MSG_DONTWAIT) > 0) {
    }
    static const std::string kBusy = [] {
      std::string r = ClosingReply(503, "Service Unavailable");
      return r.insert(r.find("\r\n") + 2, "Retry-After: 1\r\n");
    }();
    [[maybe_unused]] ssize_t n = ::send(sock, kBusy.data(), kBusy.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(sock, SHUT_WR);
    while (::recv(sock, drop, sizeof drop, MSG_DONTWAIT) > 0) {
    }
  }
  ::close(sock);
}

// One thread per connection, at most `max` at a time and `perAddress` for one client address.
// The library hands each accepted socket to enqueue(); the decision is made right there, on
// the acceptor's thread, so a connection turned away never takes a thread.
class ConnectionThreads final : public httplib::TaskQueue {
 public:
  ConnectionThreads(int max, int perAddress) : max_(max), perAddress_(perAddress) {}
  ~ConnectionThreads() override { shutdown(); }

  // The queue whose enqueue() is running on this thread, if any.
  static ConnectionThreads* Accepting() { return accepting_; }

  void enqueue(std::function<void()> fn) override {
    accepting_ = this;
    fn();  // calls Admit() with the socket
    accepting_ = nullptr;
  }
  // Runs `serve` on a thread of its own, or turns the connection away when the server or the
  // client's address holds all it may.
  void Admit(int sock, bool plain, std::function<void()> serve) {
    std::string address = PeerAddress(sock);
    std::unique_lock lock(mutex_);
    Reap();
    int& held = perAddress_held_[address];
    if (static_cast<int>(workers_.size()) >= max_ || held >= perAddress_) {
      if (held == 0) perAddress_held_.erase(address);
      lock.unlock();
      TurnAway(sock, plain);
      return;
    }
    ++held;
    auto& w = workers_.emplace_back();
    w.address = std::move(address);
    Worker* self = &w;
    w.thread = std::thread([self, serve = std::move(serve)] {
      serve();
      self->done = true;
    });
  }
  void shutdown() override {
    std::lock_guard lock(mutex_);
    for (auto& w : workers_)
      if (w.thread.joinable()) w.thread.join();
    workers_.clear();
    perAddress_held_.clear();
  }

 private:
  struct Worker {
    std::thread thread;
    std::string address;
    std::atomic<bool> done{false};
  };
  void Reap() {
    for (auto it = workers_.begin(); it != workers_.end();) {
      if (it->done) {
        it->thread.join();
        auto held = perAddress_held_.find(it->address);
        if (held != perAddress_held_.end() && --held->second <= 0) perAddress_held_.erase(held);
        it = workers_.erase(it);
      } else {
        ++it;
      }
    }
  }
  static inline thread_local ConnectionThreads* accepting_ = nullptr;
  const int max_, perAddress_;
  std::mutex mutex_;
  std::list<Worker> workers_;
  std::map<std::string, int> perAddress_held_;
};

// Serves one connection: TLS handshake when `ctx` is set, then requests until the client is
// idle too long, asks to close, breaks a budget or the server stops.
template <class ProcessRequest>
void ServeConnection(int sock, SSL_CTX* ctx, const Budget& budget, ProcessRequest&& process) {
  {
    // A client that has gone makes a write raise SIGPIPE inside the TLS library; here it is an error.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
    SSL* ssl = nullptr;
    bool ready = true;
    if (ctx) {
      ssl = SSL_new(ctx);
      ready = ssl && SSL_set_fd(ssl, sock) == 1;
      const auto until = Clock::now() + budget.requestDeadline;
      while (ready) {
        const int r = SSL_accept(ssl);
        if (r == 1) break;
        const int e = SSL_get_error(ssl, r);
        const short want = e == SSL_ERROR_WANT_READ ? POLLIN : e == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd p[2] = {{sock, want, 0}, {budget.stopFd, POLLIN, 0}};
        ready = want != 0 && left > 0 && ::poll(p, 2, static_cast<int>(left)) > 0 && !p[1].revents && p[0].revents;
      }
    }
    if (ready) {
      ClientStream stream(sock, ssl, budget);
      for (size_t served = 0; stream.AwaitRequest();) {
        const ClientStream::Head head = stream.ReadHead();
        if (head == ClientStream::Head::Gone) break;
        if (head == ClientStream::Head::LineTooLong) {
          stream.Reject(ClosingReply(414, "URI Too Long"));
          break;
        }
        if (head == ClientStream::Head::TooLarge) {
          stream.Reject(ClosingReply(431, "Request Header Fields Too Large"));
          break;
        }
        if (head == ClientStream::Head::Malformed) {
          // The rest of the stream cannot be read as requests either.
          stream.Reject(ClosingReply(400, "Bad Request"));
          break;
        }
        const bool last = ++served >= kMaxRequestsPerConnection;
        bool closed = false;
        if (!process(stream, last, closed) || closed || last || stream.Refused()) break;
      }
    }
    if (ssl) {
      if (ready) SSL_shutdown(ssl);
      SSL_free(ssl);
    }
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
}

template <class Base>
class GuardedServer final : public Base {
 public:
  template <class... Args>
  GuardedServer(const Budget& budget, int maxConnections, int perAddress, Args&&... args)
      : Base(std::forward<Args>(args)...), budget_(budget) {
    this->new_task_queue = [maxConnections, perAddress] { return new ConnectionThreads(maxConnections, perAddress); };
  }
  // The library listens with a backlog of 5, so a burst of clients waits a second for a resent
  // SYN; listening again on the bound socket widens the queue.
  void WidenBacklog(int backlog) { ::listen(this->svr_sock_, backlog); }

 private:
  bool process_and_close_socket(socket_t sock) override {
    constexpr bool kTls = std::is_base_of_v<httplib::SSLServer, Base>;
    ConnectionThreads* threads = ConnectionThreads::Accepting();
    if (!threads) {
      ::close(sock);
      return false;
    }
    threads->Admit(sock, !kTls, [this, sock] {
      SSL_CTX* ctx = nullptr;
      if constexpr (kTls) ctx = this->ssl_context();
      ServeConnection(sock, ctx, budget_, [this](ClientStream& stream, bool last, bool& closed) {
        return this->process_request(stream, last, closed, [&stream](httplib::Request& req) {
          // Ranges are answered by the handler, which knows the file's size.
          req.ranges.clear();
          if (!stream.Range().empty()) req.set_header("Range", stream.Range());
        });
      });
    });
    return true;
  }
  Budget budget_;
};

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
  if (!options.publicUrl.empty()) return options.publicUrl;
  // Never the Host header: a client must not choose the addresses written into the replies.
  std::string host = options.bindAddress;
  if (host.empty() || host == "0.0.0.0" || host == "::") host = req.local_addr;
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  return std::string(tls ? "https://" : "http://") + host + ":" + std::to_string(port);
}

bool ContentServer::PercentDecode(const std::string& in, std::string& out) {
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

ContentServer::FileLookup ContentServer::ResolveFile(const fs::path& root, const std::string& path) {
  // Every segment is checked after decoding, so "%2e%2e" and "..%2f" count as "..".
  if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos ||
      path.find('\\') != std::string::npos)
    return {400, {}};
  fs::path rel;
  bool hidden = false;
  std::stringstream segments(path);
  for (std::string seg; std::getline(segments, seg, '/');) {
    if (seg.empty()) continue;
    if (seg == "." || seg == "..") return {400, {}};
    // Dot-named entries are the tree's own business (version control, editor state, keys).
    if (seg[0] == '.') hidden = true;
    rel /= seg;
  }
  if (hidden) return {404, {}};
  std::error_code ec;
  fs::path full = fs::weakly_canonical(root / rel, ec);
  // Canonical form resolves symbolic links too, so a link out of the tree is refused.
  if (ec || !InsideRoot(root, full)) return {403, {}};
  // A link inside the tree may still name a dot-named entry.
  for (auto it = std::next(full.begin(), std::distance(root.begin(), root.end())); it != full.end(); ++it)
    if (!it->empty() && it->native()[0] == '.') return {404, {}};
  if (!fs::is_regular_file(full, ec)) return {404, {}};
  return {200, full};
}

ContentServer::ByteRange ContentServer::ParseRange(const std::string& header, uint64_t size) {
  ByteRange r;
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // Any run of digits is a position; one past what 64 bits hold stays at the largest value,
  // which is past the end of any file.
  auto number = [](const std::string& s, uint64_t& v) {
    if (!AllDigits(s)) return false;
    v = 0;
    for (char c : s) {
      const uint64_t digit = static_cast<uint64_t>(c - '0');
      if (v > (UINT64_MAX - digit) / 10) {
        v = UINT64_MAX;
        return true;
      }
      v = v * 10 + digit;
    }
    return true;
  };
  if (lower(header.substr(0, 6)) != "bytes=") return r;
  std::string spec = header.substr(6);
  auto trim = [](std::string& s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(0, 1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  };
  trim(spec);
  const size_t dash = spec.find('-');
  if (dash == std::string::npos || spec.find(',') != std::string::npos) return r;
  const std::string a = spec.substr(0, dash), b = spec.substr(dash + 1);
  uint64_t first = 0, last = 0;
  if (a.empty()) {
    // "-N": the last N bytes.
    if (!number(b, last)) return r;
    r.requested = true;
    if (last == 0 || size == 0) return r;
    r.satisfiable = true;
    r.first = size - std::min(last, size);
    r.last = size - 1;
    return r;
  }
  if (!number(a, first)) return r;
  if (b.empty()) {
    last = UINT64_MAX;
  } else if (!number(b, last) || last < first) {
    return r;
  }
  r.requested = true;
  if (first >= size) return r;
  r.satisfiable = true;
  r.first = first;
  r.last = std::min(last, size - 1);
  return r;
}

void ContentServer::Impl::ServeFile(const httplib::Request& req, httplib::Response& res) {
  // req.path is already percent-decoded by the server.
  const bool folder = options.staticFiles && !req.path.empty() && req.path.back() == '/';
  const FileLookup found = ResolveFile(root, folder ? req.path + "index.json" : req.path);
  if (found.status == 400) return SetText(res, 400, "Bad path");
  if (found.status == 403) return SetText(res, 403, "Forbidden");
  if (found.status != 200) return SetText(res, 404, "Not Found");
  std::error_code ec;
  const uint64_t size = fs::file_size(found.file, ec);
  auto in = std::make_shared<std::ifstream>(found.file, std::ios::binary);
  if (ec || !*in) return SetText(res, 500, "Cannot read file");
  uint64_t first = 0, length = size;
  res.status = 200;
  if (req.has_header("Range")) {
    const ByteRange range = ParseRange(req.get_header_value("Range"), size);
    if (range.requested && !range.satisfiable) {
      res.set_header("Content-Range", "bytes */" + std::to_string(size));
      return SetText(res, 416, "Range Not Satisfiable");
    }
    if (range.requested) {
      first = range.first;
      length = range.last - range.first + 1;
      res.status = 206;
      res.set_header("Content-Range", "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) +
                                          "/" + std::to_string(size));
    }
  }
  res.set_header("Accept-Ranges", "bytes");
  // Streamed in pieces: a large bundle never sits whole in memory once per connection.
  res.set_content_provider(static_cast<size_t>(length), ContentType(found.file),
                           [in, first](size_t offset, size_t length, httplib::DataSink& sink) {
                             char buf[64 * 1024];
                             in->clear();
                             in->seekg(static_cast<std::streamoff>(first + offset));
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
    if (page < 1 || page > SearchIndex::kMaxPage) return SetText(res, 400, "Bad page");
  }
  SearchIndex::Page found = search->Find(key, static_cast<int>(page));
  if (found.status != SearchIndex::Status::Ok) {
    Log::Error("content-server: search index " + search->Path() + ": " + found.error);
    if (found.status == SearchIndex::Status::Unavailable) return SetText(res, 503, "Search index unavailable");
    return SetText(res, 500, "Search index damaged");
  }
  const std::string base = Base(req);
  auto address = [&base](const std::string& url) {
    return url.rfind("{base}", 0) == 0 ? base + url.substr(6) : url;
  };
  json results = json::array();
  for (const SearchRecord& r : found.records)
    results.push_back({{"thumbnail_url", address(r.thumbnailUrl)},
                       {"uuid", r.uuid},
                       {"file_url", address(r.fileUrl)},
                       {"tags", r.tags},
                       {"name", r.name}});
  SetJson(res, json{{"page", page}, {"results", std::move(results)}});
}

void ContentServer::Impl::ServeDate(httplib::Response& res) {
  SetJson(res, json{{"current_date", options.date.empty() ? Today() : options.date}});
}

void ContentServer::Impl::Handle(const httplib::Request& req, httplib::Response& res) {
  if (req.method != "GET" && req.method != "HEAD") return SetText(res, 405, "Method Not Allowed");
  const std::string& p = req.path;
  if (options.staticFiles) return ServeFile(req, res);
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
    if (!ContentServer::PercentDecode(raw, key)) return SetText(res, 400, "Bad search key");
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
  s.search = std::make_unique<SearchIndex>((s.root / "api/search.sqlite").string());
  s.tls = !options.tlsCert.empty();
  if (::pipe2(s.stopPipe, O_CLOEXEC) != 0) {
    Log::Error("content-server: cannot create a pipe");
    return 0;
  }
  const Budget budget{options.requestDeadline, options.idleTimeout, options.writeTimeout, s.stopPipe[0]};
  const int maxConnections = std::max(1, options.maxConnections);
  const int perAddress = std::max(1, options.maxConnectionsPerAddress);
  if (s.tls)
    s.server = std::make_unique<GuardedServer<httplib::SSLServer>>(budget, maxConnections, perAddress,
                                                                   options.tlsCert.c_str(), options.tlsKey.c_str());
  else
    s.server = std::make_unique<GuardedServer<httplib::Server>>(budget, maxConnections, perAddress);
  if (!s.server->is_valid()) {
    Log::Error("content-server: cannot load the certificate or key");
    s.server.reset();
    ClosePipe(s.stopPipe);
    return 0;
  }
  // Requests are bodiless GETs: a small cap keeps uploads from filling memory.
  s.server->set_payload_max_length(64 * 1024);
  // SO_REUSEADDR only: the library's default also sets SO_REUSEPORT, which would let a second
  // server silently share a busy port instead of failing.
  s.server->set_socket_options([](int sock) {
    int one = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  });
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
    if (s.port <= 0 && options.fallBackToFreePort) {
      s.port = s.server->bind_to_any_port(options.bindAddress);
      if (s.port > 0)
        Log::Info("content-server: port " + std::to_string(options.port) + " is taken; using " +
                  std::to_string(s.port));
    }
  }
  if (s.port <= 0) {
    Log::Error("content-server: cannot listen on " + options.bindAddress + ":" + std::to_string(options.port));
    s.server.reset();
    ClosePipe(s.stopPipe);
    s.port = 0;
    return 0;
  }
  if (auto* plain = dynamic_cast<GuardedServer<httplib::Server>*>(s.server.get())) plain->WidenBacklog(maxConnections);
  if (auto* secure = dynamic_cast<GuardedServer<httplib::SSLServer>*>(s.server.get())) secure->WidenBacklog(maxConnections);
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
  // Wakes connections waiting on their clients (idle keep-alive ones too) so they close now.
  const char byte = 1;
  [[maybe_unused]] ssize_t n = ::write(s.stopPipe[1], &byte, 1);
  s.server->stop();
  if (s.thread.joinable()) s.thread.join();
  s.server.reset();
  ClosePipe(s.stopPipe);
  s.port = 0;
}

bool ContentServer::Running() const { return impl_->server && impl_->server->is_running(); }
int ContentServer::Port() const { return impl_->port; }

std::string ContentServer::BaseUrl() const {
  return std::string(impl_->tls ? "https://" : "http://") + impl_->options.bindAddress + ":" +
         std::to_string(impl_->port);
}

}  // namespace tailor
