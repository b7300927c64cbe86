#pragma once
// Frames until a condition holds, for tests that wait on the network: replies take real time,
// so frames pause a little while requests are in flight, and the wait ends after `realSeconds`
// of wall time.
#include <chrono>
#include <functional>
#include <thread>

#include "engine/io/WebRequest.h"
#include "support/UiTestKit.h"

namespace tailor::uitest {

inline bool RunUntil(const std::function<bool()>& done, double realSeconds = 30) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
  while (!done() && std::chrono::steady_clock::now() < end) {
    RunFrames(1);
    if (WebRequest::ActiveCount() > 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return done();
}

// Whether the object at `path` of the active scene is shown (false when there is none).
inline bool ActiveAt(const std::string& path) {
  Scene* s = SceneManager::GetActiveScene();
  GameObject* g = s ? s->Find(path) : nullptr;
  return g && g->activeInHierarchy();
}

}  // namespace tailor::uitest
