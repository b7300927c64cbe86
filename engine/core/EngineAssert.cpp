/*
 * Turns a failed engine check into either an abort or a logged error, chosen by one process-wide
 * flag whose starting value depends on NDEBUG.
 */
#include "engine/core/EngineAssert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace tailor {

namespace {
#ifdef NDEBUG
bool g_fatal = false;
#else
bool g_fatal = true;
#endif
}  // namespace

bool EngineMisuse::Fatal() { return g_fatal; }
void EngineMisuse::SetFatal(bool fatal) { g_fatal = fatal; }

bool EngineAssert(bool ok, std::string_view what) {
  if (ok) return true;
  const std::string line = "Engine misuse: " + std::string(what);
  if (g_fatal) {
    // Written straight to stderr and flushed, because abort does not promise to flush open
    // streams.
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    std::abort();
  }
  Log::Error(line);
  return false;
}

}  // namespace tailor
