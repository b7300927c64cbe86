// The content server: static tree, JSON API, containment in its root, HTTPS.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>

#include "content_server/ContentServer.h"
#include "e2e/NetFixtures.h"
#include "engine/core/Log.h"
#include "engine/io/JsonReader.h"

namespace tailor {
namespace {

using namespace nettest;
using nlohmann::json;

// Runs a content server against small temporary trees and checks its replies over real
// connections. The fixture gives each of its tests a fresh directory. A test calls StartServer
// before it fetches, because BaseUrl and port are only useful once the server is up. GetJson and
// Fetch go through the web client, while RawGet talks to the port directly. The later tests work
// without the fixture: they check the date and wildcard helpers, refused setups, the command line,
// HTTPS, and the separate program run as a child process.
class ContentServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The secret lies in base and the served root is base/tree, so a single ".." step from the
    // root would reach it.
    base = MakeTempDir("srv");
    root = base / "tree";
    WriteFile(base / "secret.txt", "TOP-SECRET");
    WriteFile(root / "resources/vestra_android/versionApp.txt", "1,6");
    // "{base}" is a placeholder that the server fills with its own address when it replies; the
    // bundle test below compares the filled-in result.
    WriteFile(root / "api/current_asset_bundle.json",
              R"({"version_android": 7, "asset_bundle_android": "{base}/resources/bundles/content7.zip"})");
    WriteFile(root / "api/tutorial_android.json", R"({"menu": [{"title": "Start", "image": "{base}/t/1.png"}]})");
  }
  // The server stops first, so it no longer serves the tree while the directory is being deleted.
  void TearDown() override {
    server.Stop();
    fs::remove_all(base);
  }
  // A failed ASSERT returns from this helper only, so the calling test goes on even when the
  // server did not start.
  void StartServer(const std::string& date = "") {
    ContentServerOptions o;
    o.root = root.string();
    o.date = date;
    port = server.Start(o);
    ASSERT_GT(port, 0);
  }
  // EXPECT does not stop here, so the text is still parsed after a failed request; the message
  // then names the path that failed.
  json GetJson(const std::string& path) {
    auto r = Fetch(server.BaseUrl() + path);
    EXPECT_EQ(r->result(), WebResult::Success) << path << ": " << r->error();
    return JsonReader::Parse(r->text());
  }

  fs::path base, root;
  ContentServer server;
  int port = 0;
};

TEST_F(ContentServerTest, ServesStaticFilesAndLogsEveryRequest) {
  StartServer();
  // The log is shared by the whole process. Clearing it after the start means the lines found
  // below come from these two requests.
  Log::Clear();
  auto r = Fetch(server.BaseUrl() + "/resources/vestra_android/versionApp.txt");
  EXPECT_EQ(r->result(), WebResult::Success) << r->error();
  EXPECT_EQ(r->text(), "1,6");
  auto missing = Fetch(server.BaseUrl() + "/resources/vestra_android/none.txt");
  // An HTTP failure shows up as the status line in error(), and the missing file must be logged
  // with its 404 just like a hit.
  EXPECT_EQ(missing->error(), "HTTP/1.1 404 Not Found");
  EXPECT_TRUE(Log::Contains("GET /resources/vestra_android/versionApp.txt 200"));
  EXPECT_TRUE(Log::Contains("GET /resources/vestra_android/none.txt 404"));
}

TEST_F(ContentServerTest, NeverServesAPathOutsideItsRoot) {
  // Both links have names inside the root and targets outside it, so checking the text of the path
  // is not enough: "/resources/uplink/secret.txt" has no ".." yet resolves to base/secret.txt.
  fs::create_symlink(base / "secret.txt", root / "resources/link.txt");
  fs::create_directory_symlink(base, root / "resources/uplink");
  StartServer();
  // The spellings mix plain and percent-encoded dots and slashes in both letter cases,
  // backslashes, a doubled slash, the two links and an encoded null byte. For example,
  // "/resources/%2e%2e%2f%2e%2e%2fsecret.txt" decodes to "/resources/../../secret.txt", which
  // climbs from tree/resources to base.
  const char* attacks[] = {
      "/../secret.txt",
      "/resources/../../secret.txt",
      "/%2e%2e/secret.txt",
      "/%2E%2E/secret.txt",
      "/..%2fsecret.txt",
      "/%2e%2e%2fsecret.txt",
      "/resources/%2e%2e%2f%2e%2e%2fsecret.txt",
      "/resources/..%2F..%2Fsecret.txt",
      "/..\\secret.txt",
      "/%2e%2e%5csecret.txt",
      "//../secret.txt",
      "/./../secret.txt",
      "/resources/link.txt",
      "/resources/uplink/secret.txt",
      "/resources/%00../../secret.txt",
  };
  for (const char* target : attacks) {
    std::string reply = RawGet(port, target);
    // An empty reply would pass both checks below without proving anything, so it is ruled out
    // first.
    ASSERT_FALSE(reply.empty()) << target;
    EXPECT_EQ(reply.find("TOP-SECRET"), std::string::npos) << target;
    // rfind with position 0 looks only at the start of the string, so it returns 0 exactly when
    // the reply begins with this prefix.
    EXPECT_NE(reply.rfind("HTTP/1.1 200", 0), 0u) << target << "\n" << reply;
  }
  // The same raw client does get files that are inside.
  std::string ok = RawGet(port, "/resources/vestra_android/%76ersionApp.txt");
  // %76 is "v", so this also shows that the server decodes escapes, and that the refusals above
  // are not just a failure to decode.
  EXPECT_EQ(ok.rfind("HTTP/1.1 200", 0), 0u) << ok;
  EXPECT_NE(ok.find("1,6"), std::string::npos);
}

TEST_F(ContentServerTest, BundleInfoAndTutorialComeFromTheTreeWithTheServersAddress) {
  StartServer();
  json info = GetJson("/api/current_asset_bundle/");
  EXPECT_EQ(info["version_android"], 7);
  EXPECT_EQ(info["asset_bundle_android"], server.BaseUrl() + "/resources/bundles/content7.zip");
  json tutorial = GetJson("/api/tutorial/android/");
  EXPECT_EQ(tutorial["menu"][0]["image"], server.BaseUrl() + "/t/1.png");

  // The same address has just been served, so a 404 now shows that the server looks at the tree
  // again for each such request.
  fs::remove(root / "api/current_asset_bundle.json");
  auto gone = Fetch(server.BaseUrl() + "/api/current_asset_bundle/");
  EXPECT_EQ(gone->error(), "HTTP/1.1 404 Not Found");
  // This is well-formed JSON, but nested 200 arrays deep. The server must answer 500 for it rather
  // than pass it on or crash.
  WriteFile(root / "api/tutorial_android.json", std::string(200, '[') + std::string(200, ']'));
  auto deep = Fetch(server.BaseUrl() + "/api/tutorial/android/");
  EXPECT_EQ(deep->result(), WebResult::ProtocolError);
  EXPECT_EQ(deep->responseCode(), 500);
}

TEST_F(ContentServerTest, DateIsTheOverrideOrToday) {
  StartServer("31.12.2026");
  EXPECT_EQ(GetJson("/api/get_current_date/")["current_date"], "31.12.2026");
  // The same object is started again after Stop, this time without a date.
  server.Stop();
  StartServer();
  std::string today = GetJson("/api/get_current_date/")["current_date"].get<std::string>();
  // Only the form is checked, not the day itself, so the test cannot fail by running across
  // midnight.
  EXPECT_TRUE(ContentServer::ValidDate(today)) << today;
}

TEST(ContentServerDates, OnlyRealDatesInDayMonthYear) {
  struct Case { const char* text; bool valid; };
  // Day and month need two digits and the year four, and the day must exist: 2024 is a leap year
  // and 2023 is not, and April ends at 30.
  const Case cases[] = {{"31.12.2026", true}, {"29.02.2024", true}, {"29.02.2023", false},
                        {"31.04.2026", false}, {"00.01.2026", false}, {"01.13.2026", false},
                        {"1.1.2026", false},   {"2026-12-31", false}, {"31.12.26", false},
                        {"3a.12.2026", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(ContentServer::ValidDate(c.text), c.valid) << c.text;
  ContentServer s;
  ContentServerOptions o;
  o.root = fs::temp_directory_path().string();
  o.date = "2026-12-31";
  // The root exists, so the badly written date alone must make Start return 0 and leave the server
  // stopped.
  EXPECT_EQ(s.Start(o), 0);
  EXPECT_FALSE(s.Running());
}

TEST(ContentServerWildcards, StarMatchesAnyRunIgnoringCase) {
  // The table below keeps a pointer into this string, so it must live as long as the cases do.
  const std::string sixtyAs(60, 'a');
  struct Case { const char* pattern; const char* text; bool match; };
  // A star may match nothing, and two in a row act like one. The last case has no "b" to find:
  // plain backtracking could try 487635 ways to place four a's among sixty before giving up.
  const Case cases[] = {{"*", "", true},          {"*", "anything", true},     {"*Shirt*", "Red SHIRT x", true},
                        {"*Shirt*", "Shir", false}, {"shirt", "Shirt", true},   {"shirt", "Shirts", false},
                        {"a*b*c", "aXXbYYc", true}, {"a*b*c", "aXXbYY", false}, {"**a", "ba", true},
                        {"*a*a*a*a*b", sixtyAs.c_str(), false}};
  for (const Case& c : cases)
    EXPECT_EQ(ContentServer::WildcardMatch(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
}

TEST(ContentServerStart, RefusesBadSetups) {
  ContentServer s;
  EXPECT_EQ(s.Start("/nonexistent/tailor/tree"), 0);
  ContentServerOptions o;
  o.root = fs::temp_directory_path().string();
  o.tlsCert = "/nonexistent/cert.pem";  // a key is missing
  EXPECT_EQ(s.Start(o), 0);
  o.tlsKey = "/nonexistent/key.pem";  // both named, neither readable
  EXPECT_EQ(s.Start(o), 0);
  // Two servers cannot share one port.
  ContentServer first;
  // The first server holds a port of its own; asking for that same port must fail for the second
  // and leave the first one's port unchanged.
  int port = first.Start(o.root);
  ASSERT_GT(port, 0);
  EXPECT_EQ(s.Start(o.root, port), 0);
  EXPECT_EQ(first.Port(), port);
}

TEST(ContentServerCommandLine, RefusesBadArgumentsWithCodeTwo) {
  auto run = [](std::vector<std::string> args) {
    // The program name goes in before any pointer is taken, since inserting moves the strings that
    // argv points to.
    args.insert(args.begin(), "tailor-content-server");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ::testing::internal::CaptureStderr();
    const int code = ContentServer::Main(static_cast<int>(argv.size()), argv.data());
    return std::make_pair(code, ::testing::internal::GetCapturedStderr());
  };
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;  // part of what it prints
  };
  // Code 2 means the arguments themselves were refused, given either as "--name value" or
  // "--name=value". 65536 is one past the highest port. The last two rows are well formed, down to
  // the leap day in 2028, but name a root that does not exist, so they end with 1.
  const std::vector<Case> cases = {
      {{}, 2, "--root is required"},
      {{"--root", "/tmp"}, 2, "--port is required"},
      {{"--root", "/tmp", "--port"}, 2, "--port needs a value"},
      {{"--root", "/tmp", "--port", "x"}, 2, "--port: needs a port number from 0 to 65535, got 'x'"},
      {{"--root=/tmp", "--port=65536"}, 2, "got '65536'"},
      {{"--root", "/tmp", "--port", "-1"}, 2, "got '-1'"},
      {{"--root", "/tmp", "--port", "0", "--what"}, 2, "not expected: --what"},
      {{"--root", "/tmp", "--port", "0", "--tls-cert", "c.pem"}, 2, "--tls-cert requires --tls-key"},
      {{"--root", "/tmp", "--port=0", "--tls-key=k.pem"}, 2, "--tls-key requires --tls-cert"},
      {{"--root", "/tmp", "--port", "0", "--date", "31.02.2026"}, 2, "--date: needs a date written dd.MM.yyyy"},
      {{"--root", "/tmp", "--port", "0", "--public-url", "ftp://cdn"}, 2, "--public-url: needs an http:// or https://"},
      {{"--root", "/tmp", "--port=0", "--public-url=https://cdn/"}, 2, "without a trailing slash"},
      {{"--root", "/tmp", "--port=0", "--public-url=http://a b"}, 2, "--public-url: needs"},
      {{"--root", "/nonexistent/x", "--port", "0"}, 1, ""},
      {{"--root=/nonexistent/x", "--port=0", "--date=29.02.2028"}, 1, ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    auto [code, err] = run(c.args);
    EXPECT_EQ(code, c.code) << shown << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << shown << "-> " << err;
  }
  ::testing::internal::CaptureStdout();
  // Help is a success and goes to standard output. run captures only standard error, so the two
  // captures do not clash.
  EXPECT_EQ(run({"--help"}).first, 0);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("--root DIR"), std::string::npos);
}

// ---- HTTPS ------------------------------------------------------------------------------------

// A self-signed certificate for `san` ("IP:127.0.0.1", "DNS:name") made with the openssl tool.
bool MakeCertificate(const fs::path& dir, const std::string& san) {
  // -nodes leaves the key without a passphrase, so it can be loaded with nobody there to type one.
  std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=tailor-test"
                    " -addext subjectAltName=" + san +
                    " -keyout '" + (dir / "key.pem").string() + "' -out '" + (dir / "cert.pem").string() +
                    "' >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

TEST(ContentServerTls, TrustedOnlyThroughTheConfiguredCaFile) {
  struct Case {
    const char* san;
    bool setCa;
    WebResult result;
  };
  // The certificate must be both trusted and issued for the address used. The third case has the
  // right CA file but a name that does not cover 127.0.0.1.
  const Case cases[] = {{"IP:127.0.0.1", true, WebResult::Success},
                        {"IP:127.0.0.1", false, WebResult::ConnectionError},
                        {"DNS:other.example", true, WebResult::ConnectionError}};  // wrong name
  for (const Case& c : cases) {
    OptionsGuard guard;
    fs::path dir = MakeTempDir("tls");
    WriteFile(dir / "tree/hello.txt", "over tls");
    ASSERT_TRUE(MakeCertificate(dir, c.san));
    ContentServer server;
    ContentServerOptions o;
    o.root = (dir / "tree").string();
    o.tlsCert = (dir / "cert.pem").string();
    o.tlsKey = (dir / "key.pem").string();
    ASSERT_GT(server.Start(o), 0);
    EXPECT_EQ(server.BaseUrl().rfind("https://", 0), 0u);
    // Being self-signed, the certificate serves as its own CA file. The setting belongs to the
    // class, not to one request, so it has to be in place before Fetch.
    WebRequest::SetCaFile(c.setCa ? (dir / "cert.pem").string() : std::string());
    auto r = Fetch(server.BaseUrl() + "/hello.txt");
    EXPECT_EQ(r->result(), c.result) << c.san << " ca=" << c.setCa << ": " << r->error();
    if (c.result == WebResult::Success) {
      EXPECT_EQ(r->text(), "over tls");
    } else {
      EXPECT_TRUE(r->text().empty());
    }
    // Plain HTTP to the TLS port gets nothing usable either.
    std::string plain = server.BaseUrl().replace(0, 5, "http");
    EXPECT_NE(Fetch(plain + "/hello.txt")->result(), WebResult::Success);
    server.Stop();
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace tailor

namespace tailor {
namespace {

// The program itself: started with a free port, it prints its address, serves, and ends on
// SIGTERM.
TEST(ContentServerProgram, ServesUntilTerminated) {
  using namespace nettest;
  fs::path dir = MakeTempDir("prog");
  WriteFile(dir / "hello.txt", "from the program");
  WriteFile(dir / "api/current_asset_bundle.json", R"({"asset_bundle_android": "{base}/b.zip"})");
  std::string exe = std::string(TAILOR_BINARY_DIR) + "/tools/tailor-content-server";
  // A program that was not built stops the test here with its path, instead of showing up later as
  // a child that exits with 127.
  ASSERT_TRUE(fs::exists(exe)) << exe;
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child sends its standard output into the pipe and becomes the program. If execl fails,
  // _exit ends it at once, without running the test process's exit handlers or the remaining
  // tests.
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    std::string root = dir.string();
    ::execl(exe.c_str(), exe.c_str(), "--root", root.c_str(), "--port", "0", "--date", "25.11.2026",
            "--public-url=https://cdn.example", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string line;
  char c;
  // Reads one byte at a time up to the first newline. Only polls that bring nothing are counted,
  // so the wait is at most about 200 times 50 ms, or 10 seconds.
  for (int i = 0; i < 200 && line.find('\n') == std::string::npos;) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) {
      ++i;
      continue;
    }
    // Read returns 0 once the child has ended, which works only because the parent closed its own
    // copy of the write end.
    if (::read(out[0], &c, 1) != 1) break;
    line += c;
  }
  ::close(out[0]);
  while (!line.empty() && line.back() == '\n') line.pop_back();
  // The printed line, stripped of its newline, is used as the base address for the requests below.
  EXPECT_EQ(line.rfind("http://127.0.0.1:", 0), 0u) << line;
  auto hello = Fetch(line + "/hello.txt");
  EXPECT_EQ(hello->text(), "from the program") << hello->error();
  auto date = Fetch(line + "/api/get_current_date/");
  EXPECT_EQ(date->text(), R"({"current_date":"25.11.2026"})");
  // Replies name the public address, not the one the program listens on.
  auto bundle = Fetch(line + "/api/current_asset_bundle/");
  EXPECT_NE(bundle->text().find(R"("https://cdn.example/b.zip")"), std::string::npos) << bundle->text();
  ::kill(pid, SIGTERM);
  int status = 0;
  pid_t done = 0;
  // WNOHANG makes waitpid return 0 while the child still runs, so this allows about 500 times 10
  // ms, or 5 seconds, for a clean end.
  for (int i = 0; i < 500 && done == 0; ++i) {
    done = ::waitpid(pid, &status, WNOHANG);
    if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A child that ignores SIGTERM is killed and reaped so that it does not outlive the test. done
  // stays 0, so the check below still fails.
  if (done == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  EXPECT_EQ(done, pid);
  // WIFEXITED is false for a process killed by a signal, so the program must handle SIGTERM itself
  // and return 0.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tailor
