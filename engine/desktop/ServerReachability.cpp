/*
 * Answers whether one of a set of servers accepts TCP connections, without making the asker wait.
 * Each question parses the current base addresses, hands them to a worker thread under a mutex and
 * returns the atomic result of the last finished round. The first question with a usable address
 * starts the worker, which then repeats rounds with a pause between them until the destructor sets
 * the stop flag and joins it.
 */
#include "engine/desktop/ServerReachability.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace tailor {

struct ServerReachability::Shared {
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<std::pair<std::string, int>> targets;  // guarded by mutex
  bool stop = false;                                  // guarded by mutex
  // Atomic because the worker stores it and the main thread loads it without holding the mutex.
  std::atomic<int> result{static_cast<int>(NetworkReachability::Unknown)};
  std::thread worker;
  // Set in the constructor, before the worker exists, and not changed afterwards, so the worker
  // reads them without the lock.
  double connectTimeout = 1, pause = 0.5;
};

namespace {

// One TCP connection attempt, given up after `timeout` seconds.
bool CanConnect(const std::string& host, int port, double timeout) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0 || !list) return false;
  bool ok = false;
  for (addrinfo* a = list; a && !ok; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    int rc = connect(fd, a->ai_addr, a->ai_addrlen);
    if (rc == 0) {
      ok = true;
    } else if (errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      // The wait applies to each resolved address in turn: a timeout of 1.0 gives each one up to
      // 1000 ms.
      if (poll(&p, 1, static_cast<int>(timeout * 1000)) == 1) {
        int err = 0;
        socklen_t len = sizeof err;
        // A refused connection also ends the poll, so the socket's pending error tells success
        // from failure.
        ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
      }
    }
    close(fd);
  }
  freeaddrinfo(list);
  return ok;
}

void Probe(const std::shared_ptr<ServerReachability::Shared>& s) {
  std::unique_lock lock(s->mutex);
  while (!s->stop) {
    // Works on a copy so that the lock is free during the connection attempts and Current() can
    // replace the list meanwhile.
    const auto targets = s->targets;
    lock.unlock();
    bool any = false;
    for (const auto& [host, port] : targets)
      if ((any = CanConnect(host, port, s->connectTimeout))) break;
    s->result = static_cast<int>(any ? NetworkReachability::ReachableViaLocalAreaNetwork
                                     : NetworkReachability::NotReachable);
    lock.lock();
    // The predicate ends the pause early on stop and sees a stop that was set while the lock was
    // released.
    s->wake.wait_for(lock, std::chrono::duration<double>(s->pause), [&] { return s->stop; });
  }
}

}  // namespace

ServerReachability::ServerReachability(TargetSource source, double connectTimeoutSeconds, double pauseSeconds)
    : source_(std::move(source)), shared_(std::make_shared<Shared>()) {
  shared_->connectTimeout = connectTimeoutSeconds;
  shared_->pause = pauseSeconds;
}

ServerReachability::~ServerReachability() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
  }
  shared_->wake.notify_all();
  // The worker checks the flag between rounds, so this waits for a round in progress. It is not
  // joinable when no question ever had a usable address.
  if (shared_->worker.joinable()) shared_->worker.join();
}

NetworkReachability ServerReachability::Current() {
  const Targets t = source_ ? source_() : Targets{true, {}};
  std::vector<std::pair<std::string, int>> parsed;
  if (!t.offline)
    for (const std::string& url : t.urls) {
      std::string host;
      int port = 0;
      if (ParseHostPort(url, &host, &port)) parsed.emplace_back(host, port);
    }
  if (parsed.empty()) return NetworkReachability::NotReachable;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->targets = std::move(parsed);
  }
  // The answer is the last probe's as it stood when asked: read before a first probe is started,
  // so the first answer is always "not known yet", however soon that probe ends.
  const auto answer = static_cast<NetworkReachability>(shared_->result.load());
  if (!shared_->worker.joinable()) shared_->worker = std::thread(Probe, shared_);
  return answer;
}

bool ServerReachability::ParseHostPort(const std::string& url, std::string* host, int* port) {
  size_t start;
  int defaultPort;
  if (url.rfind("http://", 0) == 0) {
    start = 7;
    defaultPort = 80;
  } else if (url.rfind("https://", 0) == 0) {
    start = 8;
    defaultPort = 443;
  } else {
    return false;
  }
  const size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  std::string h = authority;
  int p = defaultPort;
  const size_t close = authority.rfind(']');
  const size_t colon = authority.rfind(':');
  // A colon inside brackets belongs to an IPv6 address: "[::1]" keeps the default port, while
  // "[::1]:8080" gives 8080.
  if (colon != std::string::npos && (close == std::string::npos || colon > close)) {
    const std::string digits = authority.substr(colon + 1);
    // Five digits at most keep the number within what atoi can return; the range check then
    // refuses values such as 70000.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    p = std::atoi(digits.c_str());
    if (p < 1 || p > 65535) return false;
    h = authority.substr(0, colon);
  }
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  if (h.empty()) return false;
  *host = h;
  *port = p;
  return true;
}

}  // namespace tailor
