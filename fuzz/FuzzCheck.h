#pragma once
// What every fuzz target shares: a quiet log and a check that stops the run with a message.
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

#define FUZZ_CHECK(cond)                                                            \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

namespace tailor::fuzz {
inline void QuietLog() { Log::SetEcho(false); }
// Drops what a run logged: memory still held at the end of a run makes libFuzzer look for leaks
// after every run, which costs more than the run itself.
inline void EndRun() { Log::Clear(); }
}  // namespace tailor::fuzz
