// tailor-content-gen: draws the sample catalogue and writes the built-in content and the content
// server's tree.
//   tailor-content-gen --out DIR [--bundle-version N] [--app-version TEXT] [--ad-url URL]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content_gen/ContentWriter.h"

int main(int argc, char** argv) {
  tailor::gen::ContentOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (arg == "--out" && (v = value())) {
      options.outDir = v;
    } else if (arg == "--bundle-version" && (v = value())) {
      char* end = nullptr;
      unsigned long n = std::strtoul(v, &end, 10);
      if (!*v || *end || n > 0xFFFFFFFFul) {
        std::fprintf(stderr, "tailor-content-gen: --bundle-version wants an unsigned 32-bit number\n");
        return 2;
      }
      options.bundleVersion = uint32_t(n);
    } else if (arg == "--app-version" && (v = value())) {
      options.appVersionText = v;
    } else if (arg == "--ad-url" && (v = value())) {
      options.adUrl = v;
    } else {
      std::fprintf(stderr,
                   "usage: tailor-content-gen --out DIR [--bundle-version N] [--app-version TEXT] [--ad-url URL]\n");
      return 2;
    }
  }
  if (options.outDir.empty()) {
    std::fprintf(stderr, "tailor-content-gen: --out is required\n");
    return 2;
  }
  tailor::gen::ContentWriter writer(options);
  if (!writer.Run()) return 1;
  std::printf("tailor-content-gen: %d files under %s\n", writer.FilesWritten(), options.outDir.c_str());
  return 0;
}
