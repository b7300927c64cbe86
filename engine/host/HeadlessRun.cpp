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

std::string Seconds(double s) {
  char buf[32];
  if (s >= 3600)
    std::snprintf(buf, sizeof buf, "%g h", s / 3600);
  else
    std::snprintf(buf, sizeof buf, "%g s", s);
  return buf;
}

HeadlessOutcome RunHeadlessFrames(const HeadlessRun& run) {
  HeadlessOutcome out;
  ScriptDriver* script = run.script;
  const bool until = !run.untilPath.empty();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(run.untilTimeout);
  // How the loop ended, when it ended before its work was done: the frame limit unless said.
  enum class End { Limit, Done, Quit, Stopped, Timeout } end = End::Limit;
  bool active = false;
  bool scriptDone = !script;
  for (long long i = 0; i < run.frameLimit; ++i) {
    if (!scriptDone) {
      const auto st = script->BeforeFrame();
      if (st == ScriptDriver::Status::Failed) {
        out.code = 3;
        out.error = script->error();
        return out;
      }
      if (st == ScriptDriver::Status::Quit) {
        end = End::Quit;
        break;
      }
      scriptDone = st == ScriptDriver::Status::Finished;
    }
    if (scriptDone && !until && i >= run.frames) {
      end = End::Done;
      break;
    }
    Engine::Frame(kHeadlessFrame);
    // Ready once the object is active and what opened it has finished animating.
    if (until && (active = IsActiveAt(run.untilPath)) && !Animating()) {
      end = End::Done;
      break;
    }
    if (Application::quitRequested || (run.stopRequested && run.stopRequested())) {
      end = End::Stopped;
      break;
    }
    if (until && std::chrono::steady_clock::now() >= deadline) {
      end = End::Timeout;
      break;
    }
  }
  // The loop ended with a script still under way or the object not ready: what was left was
  // not done, so the run failed, whatever ended it.
  if (end == End::Done || end == End::Quit) return out;
  const std::string limit = "the run reached its limit of " + std::to_string(run.frameLimit) + " frames (" +
                            Seconds(static_cast<double>(run.frameLimit) * kHeadlessFrame) + " of app time)";
  out.code = 3;
  if (script && !scriptDone) {
    // A script has no deadline of its own: the frame limit or a stop ended it.
    out.error = script->Unfinished(end == End::Stopped ? "the run was stopped" : limit);
  } else if (until) {
    const std::string when = end == End::Stopped ? "when the run stopped"
                             : end == End::Timeout ? "after " + Seconds(run.untilTimeout)
                                                   : "when " + limit;
    const char* state = active ? "' was active but an animation was still running " : "' was not active ";
    out.error = "'" + run.untilPath + state + when;
  } else {
    // Only a stop ends a run of --frames early; it did what it was asked until then.
    out.code = 0;
  }
  return out;
}

}  // namespace tailor
