// The content server against clients that misbehave: floods, trickles, ranges, hidden files and
// forged Host headers. Each attack runs while an ordinary client must still be served.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "content_server/ContentServer.h"
#include "e2e/NetFixtures.h"
#include "engine/core/Log.h"
#include "engine/io/JsonReader.h"

namespace tailor {
namespace {

using namespace nettest;
using nlohmann::json;

class HostileClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = MakeTempDir("hostile");
    WriteFile(root / "ten.bin", "0123456789");
    WriteFile(root / "empty.bin", "");
    WriteFile(root / "hello.txt", "hello");
    WriteFile(root / ".env", "KEY=secret");
    WriteFile(root / ".git/config", "[core]");
    WriteFile(root / "resources/.hidden.png", "secret");
    WriteFile(root / "api/current_asset_bundle.json",
              R"({"version_android": 7, "asset_bundle_android": "{base}/resources/bundles/content7.zip"})");
  }
  void TearDown() override {
    server.Stop();
    fs::remove_all(root);
  }
  void StartServer(ContentServerOptions o = {}) {
    o.root = root.string();
    port = server.Start(o);
    ASSERT_GT(port, 0);
  }
  // An ordinary client, with the request library's usual limits.
  bool Served() {
    auto r = Fetch(server.BaseUrl() + "/hello.txt");
    return r->result() == WebResult::Success && r->text() == "hello";
  }

  fs::path root;
  ContentServer server;
  int port = 0;
};

// Reads until the peer closes or `patience` polls of 10 ms pass with nothing; true if it closed.
bool ClosedByPeer(int fd, int patience = 1500) {
  char buf[4096];
  for (int quiet = 0; quiet < patience;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 10) <= 0) {
      ++quiet;
      continue;
    }
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return true;
  }
  return false;
}

TEST_F(HostileClientTest, EndlessHeaderLinesAreCutOffWhileOthersAreServed) {
  StartServer();
  int fd = ConnectLoopback(port);
  ASSERT_GE(fd, 0);
  std::atomic<bool> cutOff{false};
  std::atomic<size_t> sent{0};
  // 64 MB of header lines: the server must hang up long before taking them all.
  std::thread flood([&] {
    std::string chunk = "GET /hello.txt HTTP/1.1\r\n";
    std::string lines;
    for (int i = 0; i < 2048; ++i) lines += "X-Filler-" + std::to_string(i) + ": aaaaaaaaaaaaaaaaaaaa\r\n";
    const size_t total = 64u << 20;
    while (sent < total) {
      const std::string& piece = sent == 0 ? chunk : lines;
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 5000) <= 0) break;  // nobody reads: the server has stopped taking bytes
      const ssize_t n = ::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
      if (n <= 0) {
        cutOff = true;
        break;
      }
      sent += static_cast<size_t>(n);
    }
  });
  EXPECT_TRUE(Served());
  flood.join();
  if (!cutOff) cutOff = ClosedByPeer(fd);
  ::close(fd);
  EXPECT_TRUE(cutOff) << sent << " bytes of headers taken";
  EXPECT_LT(sent, 64u << 20);
  EXPECT_TRUE(Served());
}

TEST_F(HostileClientTest, TricklingClientsHoldNoWorkerFromOthers) {
  StartServer();
  // More slow connections than the library's pool has workers, each a header byte at a time.
  std::vector<int> slow;
  for (int i = 0; i < 20; ++i) {
    int fd = ConnectLoopback(port);
    ASSERT_GE(fd, 0);
    FaultServer::Send(fd, "GET /hello.txt HTTP/1.1\r\nX-Slow: ");
    slow.push_back(fd);
  }
  std::atomic<bool> done{false};
  std::thread trickle([&] {
    while (!done) {
      for (int fd : slow) FaultServer::Send(fd, "a");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  {
    OptionsGuard guard;
    WebRequestOptions o = WebRequest::Options();
    // A held-up client gives up after 5 s instead of the usual 15 and 20.
    o.connectTimeoutSeconds = 5;
    o.stallTimeoutSeconds = 5;
    WebRequest::SetOptions(o);
    EXPECT_TRUE(Served());
    EXPECT_TRUE(Served());
  }
  done = true;
  trickle.join();
  for (int fd : slow) ::close(fd);
}

TEST_F(HostileClientTest, ARequestMustArriveWithinItsDeadline) {
  ContentServerOptions o;
  o.requestDeadline = std::chrono::milliseconds(300);
  StartServer(o);
  struct Case {
    const char* what;
    std::string head;  // sent first; then a byte every 20 ms, never finishing the request
  };
  const Case cases[] = {{"request line", "GET /hello"}, {"headers", "GET /hello.txt HTTP/1.1\r\nX-Slow: "}};
  for (const Case& c : cases) {
    int fd = ConnectLoopback(port);
    ASSERT_GE(fd, 0);
    FaultServer::Send(fd, c.head);
    bool closed = false;
    // 250 bytes at one per 20 ms would take 5 s: far past the deadline.
    for (int i = 0; i < 250 && !closed; ++i) {
      FaultServer::Send(fd, "a");
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) {
        char buf[512];
        closed = ::recv(fd, buf, sizeof buf, 0) <= 0;
      }
    }
    ::close(fd);
    EXPECT_TRUE(closed) << c.what;
  }
  EXPECT_TRUE(Served());
}

TEST_F(HostileClientTest, ConnectionsPastTheCapAreClosedAndTheServerRecovers) {
  ContentServerOptions o;
  o.maxConnections = 4;
  StartServer(o);
  std::vector<int> held;
  for (int i = 0; i < 4; ++i) {
    int fd = ConnectLoopback(port);
    ASSERT_GE(fd, 0);
    FaultServer::Send(fd, "GET /hello.txt HTTP/1.1\r\n");  // never finished
    held.push_back(fd);
  }
  // Held connections are running once one more is turned away; wait for that.
  bool refused = false;
  for (int i = 0; i < 100 && !refused; ++i) {
    int fd = ConnectLoopback(port);
    ASSERT_GE(fd, 0);
    FaultServer::Send(fd, "GET /hello.txt HTTP/1.1\r\nConnection: close\r\n\r\n");
    std::string reply;
    char buf[512];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) reply.append(buf, static_cast<size_t>(n));
    refused = reply.rfind("HTTP/1.1 503 Service Unavailable\r\n", 0) == 0;
    ::close(fd);
  }
  EXPECT_TRUE(refused);
  for (int fd : held) ::close(fd);
  bool servedAgain = false;
  // The server notices the closed ones on its own time: try for a few seconds.
  for (int i = 0; i < 500 && !servedAgain; ++i) {
    servedAgain = RawGet(port, "/hello.txt").find("hello") != std::string::npos;
    if (!servedAgain) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(servedAgain);
}

TEST_F(HostileClientTest, StopClosesIdleKeptAliveConnectionsAtOnce) {
  ContentServerOptions o;
  o.idleTimeout = std::chrono::minutes(10);
  StartServer(o);
  int fd = ConnectLoopback(port);
  ASSERT_GE(fd, 0);
  FaultServer::Send(fd, "GET /hello.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  std::string reply;
  char buf[512];
  while (reply.find("hello") == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 5000), 0) << reply;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    ASSERT_GT(n, 0) << reply;
    reply.append(buf, static_cast<size_t>(n));
  }
  // The connection is now idle and kept alive; stopping must not wait out the idle time.
  std::atomic<bool> stopped{false};
  std::thread stopper([&] {
    server.Stop();
    stopped = true;
  });
  for (int i = 0; i < 3000 && !stopped; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const bool stoppedInTime = stopped;
  if (!stoppedInTime) ::shutdown(fd, SHUT_RDWR);  // lets the test end either way
  stopper.join();
  EXPECT_TRUE(stoppedInTime);
  EXPECT_TRUE(ClosedByPeer(fd, 100));
  ::close(fd);
}

// A connection to the server on 127.0.0.1 from the loopback address `from` (all of 127/8 is
// loopback), so that one test can play clients at many addresses.
int ConnectFrom(int port, const std::string& from) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// What the peer sends until it closes, waiting at most `patienceMs` for each piece;
// `closed` tells whether it did close.
std::string ReadUntilClosed(int fd, bool& closed, int patienceMs = 3000) {
  std::string got;
  char buf[4096];
  closed = false;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, patienceMs) <= 0) return got;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) {
      closed = true;
      return got;
    }
    got.append(buf, static_cast<size_t>(n));
  }
}

TEST_F(HostileClientTest, SlowClientsLeaveRoomForOthersFromOneAddressOrMany) {
  ContentServerOptions o;
  o.maxConnectionsPerAddress = 8;
  StartServer(o);
  struct Case {
    const char* what;
    int addresses;  // the slow connections come from 127.0.0.2 onwards, in turn
    int turnedAway;  // how many of them are answered 503 at once
  };
  const int kSlow = 100;
  const Case cases[] = {{"one address", 1, kSlow - 8}, {"many addresses", kSlow, 0}};
  for (const Case& c : cases) {
    std::vector<int> slow;
    for (int i = 0; i < kSlow; ++i) {
      int fd = ConnectFrom(port, "127.0.0." + std::to_string(2 + i % c.addresses));
      ASSERT_GE(fd, 0) << c.what;
      FaultServer::Send(fd, "GET /hello.txt HTTP/1.1\r\nX-Slow: ");
      slow.push_back(fd);
    }
    {
      OptionsGuard guard;
      WebRequestOptions wo = WebRequest::Options();
      wo.connectTimeoutSeconds = 5;
      wo.stallTimeoutSeconds = 5;
      WebRequest::SetOptions(wo);
      EXPECT_TRUE(Served()) << c.what;
    }
    int busy = 0;
    for (int fd : slow) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0) continue;  // still held, unanswered
      bool closed = false;
      const std::string reply = ReadUntilClosed(fd, closed);
      EXPECT_TRUE(closed) << c.what;
      if (reply.rfind("HTTP/1.1 503 Service Unavailable\r\n", 0) == 0) ++busy;
    }
    EXPECT_EQ(busy, c.turnedAway) << c.what;
    for (int fd : slow) ::close(fd);
  }
}

TEST_F(HostileClientTest, OversizedRequestsAreAnsweredThenClosed) {
  StartServer();
  std::string manyLines;
  for (int i = 0; i < 200; ++i) manyLines += "X-Line-" + std::to_string(i) + ": a\r\n";
  struct Case {
    const char* what;
    std::string request;
    const char* status;
  };
  const Case cases[] = {
      {"request line", "GET /" + std::string(100 * 1024, 'a') + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
       "HTTP/1.1 414 URI Too Long"},
      {"search key", "GET /api/search/" + std::string(1024 * 1024, 'k') + "/ HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
       "HTTP/1.1 414 URI Too Long"},
      {"header", "GET /hello.txt HTTP/1.1\r\nX-Big: " + std::string(100 * 1024, 'b') + "\r\n\r\n",
       "HTTP/1.1 431 Request Header Fields Too Large"},
      {"header lines", "GET /hello.txt HTTP/1.1\r\n" + manyLines + "\r\n",
       "HTTP/1.1 431 Request Header Fields Too Large"},
  };
  for (const Case& c : cases) {
    // RawExchange returns once the server closes.
    const std::string reply = RawExchange(port, c.request);
    EXPECT_EQ(reply.substr(0, reply.find("\r\n")), c.status) << c.what;
    EXPECT_NE(reply.find("\r\nConnection: close\r\n"), std::string::npos) << c.what;
  }
  // Just under the limits still passes.
  EXPECT_NE(RawGet(port, "/hello.txt?" + std::string(4000, 'q')).find("\r\n\r\nhello"), std::string::npos);
  EXPECT_TRUE(Served());
}

TEST_F(HostileClientTest, AMalformedRequestLineIsAnsweredAndClosedAtOnce) {
  ContentServerOptions o;
  // Only the answer can end these connections: no budget runs out during the test.
  o.requestDeadline = std::chrono::minutes(10);
  o.idleTimeout = std::chrono::minutes(10);
  StartServer(o);
  // Each is sent without the blank line that ends a head: the request line alone is enough.
  const char* lines[] = {
      "GARBAGE\r\n",
      "GET /hello.txt\r\n",
      "GET /hello.txt HTTP/9.9\r\n",
      "BREW /hello.txt HTTP/1.1\r\n",
      "GET /hello.txt HTTP/1.1 more\r\n",
      "GET  /hello.txt HTTP/1.1\r\n",
      "GET /hello.txt HTTP/1.1\n",
  };
  for (const char* line : lines) {
    int fd = ConnectLoopback(port);
    ASSERT_GE(fd, 0);
    FaultServer::Send(fd, std::string(line) + "Host: 127.0.0.1\r\n");
    bool closed = false;
    const std::string reply = ReadUntilClosed(fd, closed);
    ::close(fd);
    EXPECT_EQ(reply.substr(0, reply.find("\r\n")), "HTTP/1.1 400 Bad Request") << line;
    EXPECT_TRUE(closed) << line;
  }
  EXPECT_TRUE(Served());
}

// Status line, Content-Range and body of a raw GET with the given extra header lines.
struct Reply {
  std::string status, contentRange, contentLength, body;
};
Reply Get(int port, const std::string& target, const std::string& extra, const char* method = "GET") {
  const std::string raw = RawExchange(
      port, std::string(method) + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extra + "\r\n");
  Reply r;
  const size_t headEnd = raw.find("\r\n\r\n");
  if (headEnd == std::string::npos) return r;
  std::string head = raw.substr(0, headEnd + 2);
  r.status = head.substr(0, head.find("\r\n"));
  auto header = [&](const std::string& name) {
    const size_t at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos) return std::string("(none)");
    const size_t from = at + name.size() + 4;
    return head.substr(from, head.find("\r\n", from) - from);
  };
  r.contentRange = header("Content-Range");
  r.contentLength = header("Content-Length");
  r.body = raw.substr(headEnd + 4);
  return r;
}

TEST_F(HostileClientTest, RangesAreAnsweredWholeOrNotAtAll) {
  StartServer();
  struct Case {
    const char* target;
    const char* range;  // the Range header, or empty for none
    const char* status;
    const char* contentRange;
    const char* body;
  };
  const Case cases[] = {
      {"/ten.bin", "", "HTTP/1.1 200 OK", "(none)", "0123456789"},
      {"/ten.bin", "bytes=0-3", "HTTP/1.1 206 Partial Content", "bytes 0-3/10", "0123"},
      {"/ten.bin", "bytes=0-99", "HTTP/1.1 206 Partial Content", "bytes 0-9/10", "0123456789"},
      {"/ten.bin", "bytes=8-", "HTTP/1.1 206 Partial Content", "bytes 8-9/10", "89"},
      {"/ten.bin", "bytes=-3", "HTTP/1.1 206 Partial Content", "bytes 7-9/10", "789"},
      {"/ten.bin", "bytes=-30", "HTTP/1.1 206 Partial Content", "bytes 0-9/10", "0123456789"},
      {"/ten.bin", "bytes=9-9", "HTTP/1.1 206 Partial Content", "bytes 9-9/10", "9"},
      {"/ten.bin", "bytes=10-20", "HTTP/1.1 416 Range Not Satisfiable", "bytes */10", "Range Not Satisfiable"},
      {"/ten.bin", "bytes=99999999999-", "HTTP/1.1 416 Range Not Satisfiable", "bytes */10", "Range Not Satisfiable"},
      {"/ten.bin", "bytes=-0", "HTTP/1.1 416 Range Not Satisfiable", "bytes */10", "Range Not Satisfiable"},
      {"/empty.bin", "bytes=0-0", "HTTP/1.1 416 Range Not Satisfiable", "bytes */0", "Range Not Satisfiable"},
      {"/ten.bin", "bytes=9223372036854775807-", "HTTP/1.1 416 Range Not Satisfiable", "bytes */10",
       "Range Not Satisfiable"},
      {"/ten.bin", "bytes=99999999999999999999999-", "HTTP/1.1 416 Range Not Satisfiable", "bytes */10",
       "Range Not Satisfiable"},
      // Ends and lengths past what a number holds reach the end of the file.
      {"/ten.bin", "bytes=2-99999999999999999999999", "HTTP/1.1 206 Partial Content", "bytes 2-9/10", "23456789"},
      {"/ten.bin", "bytes=-99999999999999999999999", "HTTP/1.1 206 Partial Content", "bytes 0-9/10", "0123456789"},
      // The unit's name is matched in any case; another unit, or a range that cannot be read, is
      // ignored and the whole file sent.
      {"/ten.bin", "BYTES=0-1", "HTTP/1.1 206 Partial Content", "bytes 0-1/10", "01"},
      {"/ten.bin", "Bytes=8-", "HTTP/1.1 206 Partial Content", "bytes 8-9/10", "89"},
      {"/ten.bin", "items=0-1", "HTTP/1.1 200 OK", "(none)", "0123456789"},
      {"/ten.bin", "bytes=5-2", "HTTP/1.1 200 OK", "(none)", "0123456789"},
      {"/ten.bin", "bytes=a-b", "HTTP/1.1 200 OK", "(none)", "0123456789"},
      {"/ten.bin", "bytes=", "HTTP/1.1 200 OK", "(none)", "0123456789"},
      {"/ten.bin", "bytes=0-1, 0-1, 0-1, x", "HTTP/1.1 200 OK", "(none)", "0123456789"},
      // Several ranges at once are answered with the whole file.
      {"/ten.bin", "bytes=0-0,2-3", "HTTP/1.1 200 OK", "(none)", "0123456789"},
      {"/ten.bin", "bytes=0-1, 0-1, 0-1", "HTTP/1.1 200 OK", "(none)", "0123456789"},
      // The JSON replies are always whole.
      {"/api/current_asset_bundle/", "bytes=0-3", "HTTP/1.1 200 OK", "(none)", nullptr},
  };
  for (const Case& c : cases) {
    const std::string extra = *c.range ? std::string("Range: ") + c.range + "\r\n" : "";
    Reply r = Get(port, c.target, extra);
    EXPECT_EQ(r.status, c.status) << c.target << " " << c.range;
    EXPECT_EQ(r.contentRange, c.contentRange) << c.target << " " << c.range;
    if (c.body) {
      EXPECT_EQ(r.body, c.body) << c.target << " " << c.range;
      EXPECT_EQ(r.contentLength, std::to_string(r.body.size())) << c.target << " " << c.range;
    }
  }
  // HEAD announces the range's length and sends nothing.
  Reply head = Get(port, "/ten.bin", "Range: bytes=2-5\r\n", "HEAD");
  EXPECT_EQ(head.status, "HTTP/1.1 206 Partial Content");
  EXPECT_EQ(head.contentRange, "bytes 2-5/10");
  EXPECT_EQ(head.contentLength, "4");
  EXPECT_EQ(head.body, "");
}

TEST_F(HostileClientTest, DotNamedFilesAreNeverServed) {
  fs::create_symlink(root / ".env", root / "resources/visible.txt");
  StartServer();
  struct Case {
    const char* target;
    const char* status;
  };
  const Case cases[] = {
      {"/.env", "HTTP/1.1 404 Not Found"},
      {"/%2eenv", "HTTP/1.1 404 Not Found"},
      {"/.git/config", "HTTP/1.1 404 Not Found"},
      {"/resources/.hidden.png", "HTTP/1.1 404 Not Found"},
      {"/resources/visible.txt", "HTTP/1.1 404 Not Found"},  // a link to a hidden file
      {"/hello.txt", "HTTP/1.1 200 OK"},
  };
  for (const Case& c : cases) {
    Reply r = Get(port, c.target, "");
    EXPECT_EQ(r.status, c.status) << c.target;
    EXPECT_EQ(r.body.find("secret"), std::string::npos) << c.target;
    EXPECT_EQ(r.body.find("[core]"), std::string::npos) << c.target;
  }
}

TEST_F(HostileClientTest, RepliesNameTheServersOwnAddressWhateverTheHostHeaderSays) {
  StartServer();
  const std::string expected = server.BaseUrl() + "/resources/bundles/content7.zip";
  for (const char* host : {"evil.example", "evil.example:80", "127.0.0.1:1", "[::1]:9"}) {
    const std::string raw = RawExchange(port, "GET /api/current_asset_bundle/ HTTP/1.1\r\nHost: " + std::string(host) +
                                                  "\r\nConnection: close\r\n\r\n");
    const size_t body = raw.find("\r\n\r\n");
    ASSERT_NE(body, std::string::npos) << host;
    json doc = JsonReader::Parse(raw.substr(body + 4));
    EXPECT_EQ(doc["asset_bundle_android"], expected) << host;
  }
  // A configured public address is what the replies name.
  server.Stop();
  ContentServerOptions o;
  o.publicUrl = "https://content.example";
  StartServer(o);
  auto r = Fetch(server.BaseUrl() + "/api/current_asset_bundle/");
  EXPECT_EQ(JsonReader::Parse(r->text())["asset_bundle_android"], "https://content.example/resources/bundles/content7.zip");
}

TEST(ContentServerPort, ATakenPortFallsBackToAFreeOneWithAnInfoLine) {
  fs::path dir = MakeTempDir("port");
  ContentServer first;
  const int taken = first.Start(dir.string());
  ASSERT_GT(taken, 0);
  ContentServerOptions o;
  o.root = dir.string();
  o.port = taken;
  o.fallBackToFreePort = true;
  ContentServer second;
  Log::Clear();
  const int port = second.Start(o);
  EXPECT_GT(port, 0);
  EXPECT_NE(port, taken);
  for (const LogLine& line : Log::Lines()) EXPECT_EQ(line.level, LogLevel::Info) << line.text;
  EXPECT_TRUE(Log::Contains("port " + std::to_string(taken) + " is taken"));
  second.Stop();
  // Without the fallback a taken port stays an error.
  o.fallBackToFreePort = false;
  Log::Clear();
  EXPECT_EQ(second.Start(o), 0);
  EXPECT_EQ(Log::Lines().back().level, LogLevel::Error);
  first.Stop();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tailor
