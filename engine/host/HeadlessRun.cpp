#include "engine/host/HeadlessRun.h"

#include <chrono>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/host/ScriptDriver.h"
#include "engine/ui/Animator.h"

namespace tailor {

namespace {
constexpr double kHeadlessFrame = 1.0 / 60.0;

bool IsActiveAt(const std::string& path) {
  Scene* s = SceneManager::GetActiveScene();
  GameObject* go = s ? s->Find(path) : nullptr;
  return go && go->activeInHierarchy();
}

// An active animator still on its way to the end of a state (a looping state has no end): the
// frame shows an in-between picture.
bool Animating() {
  Scene* s = SceneManager::GetActiveScene();
  if (!s) return false;
  for (const Animator* a : s->FindObjectsOfType<Animator>()) {
    const AnimState* st = a->FindState(a->currentState());
    if (st && st->drivenBy.empty() && !st->loop && a->normalizedTime() < 1) return true;
  }
  return false;
}
}  // namespace

HeadlessOutcome RunHeadlessFrames(const HeadlessRun& run) {
  HeadlessOutcome out;
  ScriptDriver* script = run.script;
  const bool until = !run.untilPath.empty();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(run.untilTimeout);
  bool ready = false;
  bool scriptDone = !script;
  bool stopped = false;
  for (long long i = 0; i < run.frameLimit; ++i) {
    if (!scriptDone) {
      const auto st = script->BeforeFrame();
      if (st == ScriptDriver::Status::Failed) {
        out.code = 3;
        out.error = script->error();
        return out;
      }
      if (st == ScriptDriver::Status::Quit) break;
      scriptDone = st == ScriptDriver::Status::Finished;
    }
    if (scriptDone && !until && i >= run.frames) break;
    Engine::Frame(kHeadlessFrame);
    // Ready once the object is active and what opened it has finished animating.
    if (until && (ready = IsActiveAt(run.untilPath)) && !Animating()) break;
    if (Application::quitRequested || (run.stopRequested && run.stopRequested())) {
      stopped = true;
      break;
    }
    if (until && std::chrono::steady_clock::now() >= deadline) break;
  }
  if (until && !ready) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", run.untilTimeout);
    out.code = 3;
    out.error = "'" + run.untilPath + "' was not active " +
                (stopped ? std::string("when the run stopped") : "after " + std::string(seconds) + " s");
  }
  return out;
}

}  // namespace tailor
