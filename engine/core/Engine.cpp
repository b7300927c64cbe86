#include "engine/core/Engine.h"

#include <deque>

#include "engine/core/Scene.h"
#include "engine/core/StepRoutine.h"
#include "engine/core/Time.h"

namespace tailor {

namespace {
struct Hooks {
  std::deque<std::function<void()>> pre, post;
};
Hooks& H() {
  static Hooks h;
  return h;
}

// A hook may add hooks (a service's first use inside a tap): a deque keeps the running hook in
// place while it grows, and the walk re-reads the size. Hooks added meanwhile run from the next
// frame on.
void RunHooks(const std::deque<std::function<void()>>& hooks) {
  const size_t n = hooks.size();
  for (size_t i = 0; i < n && i < hooks.size(); ++i) hooks[i]();
}
}  // namespace

void Engine::AddPreUpdateHook(std::function<void()> hook) { H().pre.push_back(std::move(hook)); }
void Engine::AddPostFrameHook(std::function<void()> hook) { H().post.push_back(std::move(hook)); }
void Engine::ClearHooks() { H() = {}; }

void Engine::Frame(double dt) {
  Time::Advance(dt);
  if (Scene* s = SceneManager::GetActiveScene()) {
    s->RunStarts();
    RunHooks(H().pre);
    s->RunUpdates();
  }
  RoutineScheduler::Tick();
  if (Scene* s = SceneManager::GetActiveScene()) {
    s->RunLateUpdates();
    s->FlushDestroyed();
  }
  SceneManager::ApplyPendingLoad();
  RunHooks(H().post);
}

void Engine::Shutdown() {
  Application::isQuitting = true;
  if (Scene* s = SceneManager::GetActiveScene()) s->SendApplicationQuit();
  SceneManager::UnloadAll();
}

}  // namespace tailor
