// The command-line program around the server: options, then serve until SIGINT or SIGTERM.
#include <charconv>
#include <csignal>
#include <cstdio>

#include "content_server/ContentServer.h"
#include "engine/core/CommandLine.h"

namespace tailor {

// Exits with 0 after help or a stop by signal, 1 when Start returns 0, and 2 when the options are
// refused. Nothing listens until every option has passed its check.
int ContentServer::Main(int argc, char** argv) {
  ContentServerOptions o;
  CLI::App app("Serves a content tree over HTTP, or HTTPS with a certificate and key, until SIGINT or SIGTERM.",
               "tailor-content-server");
  cli::Configure(app);
  app.add_option("--root", o.root, "the content tree to serve")->type_name("DIR")->required();
  app.add_option("--port", o.port, "the port to listen on (0: any free port; the address is printed)")
      ->type_name("N")
      ->required()
      ->check(cli::Check(
          [](const std::string& s) {
            // from_chars skips no leading spaces and stops at the first character that is no
            // digit, so the end pointer must reach the end of the text: "80a" stops at the "a" and
            // is refused. "70000" parses but fails the range, and a number too long for an int
            // sets r.ec.
            int v = -1;
            auto r = std::from_chars(s.data(), s.data() + s.size(), v);
            return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && v >= 0 && v <= 65535;
          },
          "a port number from 0 to 65535"));
  app.add_option("--bind", o.bindAddress, "the address to listen on (default 127.0.0.1)")->type_name("ADDR");
  CLI::Option* cert = app.add_option("--tls-cert", o.tlsCert, "serve HTTPS with this certificate (PEM)")->type_name("FILE");
  CLI::Option* key = app.add_option("--tls-key", o.tlsKey, "the certificate's private key (PEM)")->type_name("FILE");
  // Each option needs the other, so a certificate without its key, or a key without its
  // certificate, ends as a parse error before the server starts.
  cert->needs(key);
  key->needs(cert);
  app.add_option("--public-url", o.publicUrl,
                 "the address written into replies, e.g. behind a load balancer (default: the address listened on)")
      ->type_name("URL")
      ->check(cli::Check(
          [](const std::string& s) {
            const bool scheme = s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0;
            // The index just past "://", 8 for an https address, so the size test below demands at
            // least one character of host. Without "://" the sum wraps round to a small number,
            // which does no harm because scheme is then false.
            const size_t host = s.find("://") + 3;
            for (char c : s)
              if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '\\' || c == 0x7f) return false;
            return scheme && s.size() > host && s.back() != '/' && s.size() <= 512;
          },
          "an http:// or https:// address without a trailing slash"));
  app.add_flag("--static", o.staticFiles,
               "files only, as a static host serves them: no API, no address filling; a path ending in / "
               "answers its folder's index.json");
  app.add_option("--date", o.date, "answer this as today's date (default: the clock)")
      ->type_name("dd.MM.yyyy")
      ->check(cli::Check(ValidDate, "a date written dd.MM.yyyy"));
  std::string error;
  switch (cli::Parse(app, argc - 1, argv + 1, error)) {
    case cli::Parsed::Help:
      std::fputs(app.help().c_str(), stdout);
      return 0;
    case cli::Parsed::Error:
      std::fprintf(stderr, "tailor-content-server: %s\nRun 'tailor-content-server --help' for the options.\n",
                   error.c_str());
      return 2;
    case cli::Parsed::Run:
      break;
  }
  // Blocked before the server threads exist, so only sigwait below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  ContentServer server;
  if (server.Start(o) == 0) return 1;
  // Printed only after Start, since port 0 gets its real number there. The flush matters when
  // stdout is a pipe: the line would otherwise sit in the buffer while the process waits for a
  // signal.
  std::printf("%s\n", server.BaseUrl().c_str());
  std::fflush(stdout);
  int sig = 0;
  // A signal that arrived after the mask was set, even during Start, stays pending, and this call
  // then returns at once.
  sigwait(&stopSignals, &sig);
  server.Stop();
  return 0;
}

}  // namespace tailor
