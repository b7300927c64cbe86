// tailor-content-gen: draws the sample catalogue and writes the built-in content and the content
// server's tree.
//   tailor-content-gen --out DIR [--bundle-version N] [--app-version TEXT] [--ad-url URL]
//                      [--public-url URL [--static-out DIR]]
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>

#include "content_gen/ContentWriter.h"
#include "engine/core/CommandLine.h"
#include "static_site/StaticSite.h"

// Binds each option to a field of ContentOptions, parses the command line and lets ContentWriter
// do the work. The exit code is 0 on success or for help, 1 when writing fails and 2 for a bad
// command line.
int main(int argc, char** argv) {
  tailor::gen::ContentOptions options;
  CLI::App app("Draws the sample catalogue and writes the built-in content and the content server's tree.",
               "tailor-content-gen");
  tailor::cli::Configure(app);
  app.add_option("--out", options.outDir, "the build folder: Resources/ and content/server/ are written under it")
      ->type_name("DIR")
      ->required();
  app.add_option("--bundle-version", options.bundleVersion, "version number of the content bundle")
      ->type_name("N")
      ->check(tailor::cli::Check(
          [](const std::string& s) {
            uint32_t v = 0;
            // from_chars takes no leading space or sign and reports overflow, and the pointer test
            // refuses trailing text: "12" passes, while "-1", "12x" and "4294967296" do not.
            auto r = std::from_chars(s.data(), s.data() + s.size(), v);
            return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
          },
          "an unsigned 32-bit number"));
  app.add_option("--app-version", options.appVersionText, "the app's version as the server's version file says it")
      ->type_name("TEXT");
  app.add_option("--ad-url", options.adUrl, "the address the house ad opens")->type_name("URL");
  CLI::Option* publicUrl =
      app.add_option("--public-url", options.publicUrl,
                     "also write a static deployment (files and an nginx.conf) for the site at this address")
          ->type_name("URL")
          ->check(tailor::cli::Check(tailor::site::ValidPublicUrl,
                                     "an http:// or https:// address of host and port, without a path"));
  // Giving this option without --public-url is a usage error, which is why the pointer to that
  // option was kept above.
  app.add_option("--static-out", options.staticOutDir,
                 "the static deployment's folder (default: content/static/ under --out)")
      ->type_name("DIR")
      ->needs(publicUrl);
  std::string error;
  // The program's own name is skipped, so the parser sees only the arguments.
  switch (tailor::cli::Parse(app, argc - 1, argv + 1, error)) {
    case tailor::cli::Parsed::Help:
      std::fputs(app.help().c_str(), stdout);
      return 0;
    case tailor::cli::Parsed::Error:
      std::fprintf(stderr, "tailor-content-gen: %s\nRun 'tailor-content-gen --help' for the options.\n", error.c_str());
      return 2;
    case tailor::cli::Parsed::Run:
      break;
  }
  // required() asks that the option be present, while its value can still be empty, for example
  // from an unset shell variable in quotes.
  if (options.outDir.empty()) {
    std::fprintf(stderr, "tailor-content-gen: --out needs a folder\n");
    return 2;
  }
  // Must come after the parse, since the options hold only their defaults until then.
  tailor::gen::ContentWriter writer(options);
  if (!writer.Run()) return 1;
  std::printf("tailor-content-gen: %d files under %s\n", writer.FilesWritten(), options.outDir.c_str());
  return 0;
}
