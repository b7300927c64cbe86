// The desktop's reachability probe: which addresses it understands, and what it answers for a
// server that listens, one that does not, and no server at all.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/desktop/ServerReachability.h"

namespace tailor {
namespace {

TEST(ServerReachability, ParsesHostAndPortOfBaseAddresses) {
  const struct {
    const char* url;
    bool ok;
    const char* host;
    int port;
  } cases[] = {
      {"http://127.0.0.1:47800", true, "127.0.0.1", 47800},
      {"http://127.0.0.1:47800/api", true, "127.0.0.1", 47800},
      {"https://content.example.com", true, "content.example.com", 443},
      {"http://example.com/path?q=1", true, "example.com", 80},
      {"http://user:pw@example.com:8080/", true, "example.com", 8080},
      {"http://[::1]:9000", true, "::1", 9000},
      {"https://[::1]", true, "::1", 443},
      {"http://example.com:0", false, "", 0},
      {"http://example.com:65536", false, "", 0},
      {"http://example.com:99999999999", false, "", 0},
      {"http://example.com:8a", false, "", 0},
      {"http://example.com:", false, "", 0},
      {"http://:80", false, "", 0},
      {"ftp://example.com", false, "", 0},
      {"", false, "", 0},
      {"example.com:80", false, "", 0},
  };
  for (const auto& c : cases) {
    std::string host = "unchanged";
    int port = -1;
    EXPECT_EQ(ServerReachability::ParseHostPort(c.url, &host, &port), c.ok) << c.url;
    if (c.ok) {
      EXPECT_EQ(host, c.host) << c.url;
      EXPECT_EQ(port, c.port) << c.url;
    } else {
      EXPECT_EQ(host, "unchanged") << c.url;
    }
  }
}

// A listening socket on a free loopback port; closing it makes the port refuse connections.
struct Listener {
  int fd = -1;
  int port = 0;
  Listener() {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd, 8);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  void Close() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  ~Listener() { Close(); }
};

// Asks until the answer is `want` or 10 s of real time have gone (the probe runs on its own
// thread; this only bounds a broken probe).
bool AnswersWithin(ServerReachability& r, NetworkReachability want) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    if (r.Current() == want) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(ServerReachability, ReachableWhileOneServerListensAndNotOnceItStops) {
  Listener server;
  ASSERT_GT(server.port, 0);
  const std::string up = "http://127.0.0.1:" + std::to_string(server.port);
  ServerReachability r([&] { return ServerReachability::Targets{false, {"not an address", up}}; }, 1.0, 0.01);
  // The first answer is not known yet: asking never waits for the network.
  EXPECT_EQ(r.Current(), NetworkReachability::Unknown);
  EXPECT_TRUE(AnswersWithin(r, NetworkReachability::ReachableViaLocalAreaNetwork));
  server.Close();
  EXPECT_TRUE(AnswersWithin(r, NetworkReachability::NotReachable));
}

// The first question starts the probe, and its answer is read before the probe may have run: a
// probe of a listening loopback server is quick enough to beat the read on a busy or slow
// machine, so each of many fresh probes is asked once.
TEST(ServerReachability, TheFirstAnswerIsUnknownHoweverQuickTheProbe) {
  Listener server;
  ASSERT_GT(server.port, 0);
  const std::string up = "http://127.0.0.1:" + std::to_string(server.port);
  int known = 0;
  for (int i = 0; i < 200; ++i) {
    ServerReachability r([&] { return ServerReachability::Targets{false, {up}}; }, 1.0, 0.01);
    if (r.Current() != NetworkReachability::Unknown) ++known;
  }
  EXPECT_EQ(known, 0) << "of 200 first answers";
}

TEST(ServerReachability, OfflineOrWithoutServersNothingIsReachableAtOnce) {
  Listener server;
  const std::string up = "http://127.0.0.1:" + std::to_string(server.port);
  const struct {
    const char* what;
    ServerReachability::Targets targets;
  } cases[] = {
      {"offline, even with a server that listens", {true, {up}}},
      {"no server configured", {false, {"", "", ""}}},
      {"no usable address", {false, {"mailto:someone"}}},
  };
  for (const auto& c : cases) {
    ServerReachability r([&] { return c.targets; });
    EXPECT_EQ(r.Current(), NetworkReachability::NotReachable) << c.what;
  }
}

}  // namespace
}  // namespace tailor
