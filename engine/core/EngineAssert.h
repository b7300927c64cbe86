#pragma once
// Misuse of the engine: a call it cannot honour (a second transform on an object, a transform
// destroyed on its own, an object moved under its own child). Such faults hide when the engine
// logs and carries on, so debug and test builds stop at once, where the fault is; a release
// build logs the misuse and the call is refused.
//
//   if (!EngineAssert(!transform_, "a second transform")) return nullptr;
#include <string_view>

namespace tailor {

// True when `ok`; otherwise reports `what` and returns false, or aborts when misuse is fatal.
bool EngineAssert(bool ok, std::string_view what);

struct EngineMisuse {
  // Fatal by default in builds without NDEBUG; test programs make it fatal in every build.
  static bool Fatal();
  static void SetFatal(bool fatal);
};

}  // namespace tailor
