/*
 * Runs one frame as a fixed sequence of phases, some handed to registered drivers and the others
 * to the active scene or the routine scheduler. Along the way, requests for further work gather in
 * one record, which is published at the end for whoever decides when the next frame runs.
 */
#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/StepRoutine.h"
#include "engine/core/Time.h"

namespace tailor {

namespace {
constexpr int kPhases = static_cast<int>(FramePhase::Count);
Engine::PhaseDriver g_drivers[kPhases] = {};
FramePhase g_phase = FramePhase::Count;
Engine::Rest g_collecting, g_last;

void Drive(FramePhase p) {
  g_phase = p;
  // A phase without a driver is passed over.
  if (Engine::PhaseDriver d = g_drivers[static_cast<int>(p)]) d();
}

template <class F>
void InScene(FramePhase p, F&& f) {
  g_phase = p;
  // Looked up again for each phase, because the active scene can change within a frame.
  if (Scene* s = SceneManager::GetActiveScene()) f(*s);
}
}  // namespace

void Engine::SetDriver(FramePhase phase, PhaseDriver driver) {
  if (phase == FramePhase::Count) return;
  g_drivers[static_cast<int>(phase)] = driver;
}

Engine::PhaseDriver Engine::Driver(FramePhase phase) {
  return phase == FramePhase::Count ? nullptr : g_drivers[static_cast<int>(phase)];
}

const char* Engine::PhaseName(FramePhase phase) {
  static constexpr const char* kNames[kPhases + 1] = {
      "input",  "network poll", "platform callbacks", "starts", "update", "routines", "late update",
      "destroy", "scene change", "layout",            "render", "present", "between frames"};
  // Count selects the extra last name, used between frames.
  return kNames[std::min(static_cast<int>(phase), kPhases)];
}

FramePhase Engine::CurrentPhase() { return g_phase; }

void Engine::RequestFrame() { g_collecting.busy = true; }
// The earliest time wins: requests for 5 and then 3 leave 3.
void Engine::WakeAt(double time) { g_collecting.wakeAt = std::min(g_collecting.wakeAt, time); }
void Engine::PollSoon() { g_collecting.poll = true; }
Engine::Rest Engine::NextWake() { return g_last; }

void Engine::Frame(double dt) {
  g_collecting = {};
  Time::Advance(dt);
  Drive(FramePhase::Input);
  Drive(FramePhase::NetworkPoll);
  Drive(FramePhase::PlatformCallbacks);
  InScene(FramePhase::Starts, [](Scene& s) { s.RunStarts(); });
  InScene(FramePhase::Update, [](Scene& s) { s.RunUpdates(); });
  g_phase = FramePhase::Routines;
  RoutineScheduler::Tick();
  InScene(FramePhase::LateUpdate, [](Scene& s) { s.RunLateUpdates(); });
  InScene(FramePhase::Destroy, [](Scene& s) { s.FlushDestroyed(); });
  g_phase = FramePhase::SceneChange;
  if (SceneManager::ApplyPendingLoad()) g_collecting.busy = true;  // the new scene's starts are due
  InScene(FramePhase::Layout, [](Scene& s) { s.RunLayout(); });
  Drive(FramePhase::Render);
  Drive(FramePhase::Present);
  g_phase = FramePhase::Count;
  RoutineScheduler::PlanWake();
  if (Scene* s = SceneManager::GetActiveScene(); s && s->HasPendingWork()) g_collecting.busy = true;
  // Must stay last: a request made after this copy would be cleared when the next frame begins.
  g_last = g_collecting;
}

void Engine::Shutdown() {
  Application::isQuitting = true;
  // The quit message goes out before unloading, while the components that receive it still exist.
  if (Scene* s = SceneManager::GetActiveScene()) s->SendApplicationQuit();
  SceneManager::UnloadAll();
}

}  // namespace tailor
