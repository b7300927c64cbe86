#include "engine/core/Engine.h"

#include "engine/core/Scene.h"
#include "engine/core/StepRoutine.h"
#include "engine/core/Time.h"

namespace tailor {

namespace {
struct Hooks {
  std::vector<std::function<void()>> pre, post;
};
Hooks& H() {
  static Hooks h;
  return h;
}
}  // namespace

void Engine::AddPreUpdateHook(std::function<void()> hook) { H().pre.push_back(std::move(hook)); }
void Engine::AddPostFrameHook(std::function<void()> hook) { H().post.push_back(std::move(hook)); }
void Engine::ClearHooks() { H() = {}; }

void Engine::Frame(double dt) {
  Time::Advance(dt);
  if (Scene* s = SceneManager::GetActiveScene()) {
    s->RunStarts();
    for (auto& h : H().pre) h();
    s->RunUpdates();
  }
  RoutineScheduler::Tick();
  if (Scene* s = SceneManager::GetActiveScene()) {
    s->RunLateUpdates();
    s->FlushDestroyed();
  }
  SceneManager::ApplyPendingLoad();
  for (auto& h : H().post) h();
}

void Engine::Shutdown() {
  Application::isQuitting = true;
  if (Scene* s = SceneManager::GetActiveScene()) s->SendApplicationQuit();
  SceneManager::UnloadAll();
}

}  // namespace tailor
