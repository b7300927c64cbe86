/*
 * Keeps a list of started routine chains and resumes each when its wait is over. Start runs a
 * routine to its first wait; from then on Tick tests the waits and PlanWake tells the engine when
 * to look again. Stopping only marks an entry dead, and Compact frees it once no tick is under way
 * and the routine is not running.
 */
#include "engine/core/StepRoutine.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace tailor {

namespace detail {
long long CurrentFrame() { return Time::frameCount; }
double CurrentTime() { return Time::timeAsDouble; }
}  // namespace detail

void Coroutine::promise_type::unhandled_exception() {
  try {
    // Raises the current exception again to learn its type. It ends here: the failed routine
    // counts as finished, and one awaiting it carries on.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Step routine failed: ") + e.what());
  } catch (...) {
    Log::Error("Step routine failed");
  }
}

namespace {
struct Entry {
  Component* owner;
  Coroutine routine;
  std::shared_ptr<detail::RoutineState> state;
  bool dead = false;
};

std::vector<std::unique_ptr<Entry>>& Entries() {
  static std::vector<std::unique_ptr<Entry>> e;
  return e;
}

// Resumes the routine chain once; its frames stay alive until the entry is dropped.
void Resume(Entry& e) {
  e.state->running = true;
  // Cleared before resuming, because the routine sets its next wait and leaf while it runs.
  e.state->wait = {};
  auto leaf = e.state->leaf;
  leaf.resume();
  e.state->running = false;
  if (e.state->done || e.state->stopRequested) e.dead = true;
}

bool WaitOver(const detail::RoutineWait& w) {
  using K = detail::RoutineWait::Kind;
  // A wait begun in frame 10 ends in frame 11 at the earliest, even if its condition already
  // holds.
  if (detail::CurrentFrame() <= w.frame) return false;
  switch (w.kind) {
    case K::None:
    case K::NextFrame:
      return true;
    case K::Until:
      // The margin absorbs rounding: for a wait until 2.0, a clock at 1.9999995 is enough.
      return detail::CurrentTime() + 1e-6 >= w.untilTime;
    case K::Poll:
      return !w.poll || w.poll();
  }
  return true;
}

bool g_ticking = false;

// Drops finished and stopped routines; during Tick only at its end, so indices stay valid.
void Compact() {
  if (g_ticking) return;
  auto& v = Entries();
  v.erase(std::remove_if(v.begin(), v.end(), [](const auto& e) { return e->dead && !e->state->running; }),
          v.end());
}
}  // namespace

RoutineHandle RoutineScheduler::Start(Component* owner, Coroutine routine) {
  if (!routine.Valid()) return {};
  auto entry = std::make_unique<Entry>();
  entry->owner = owner;
  entry->state = std::make_shared<detail::RoutineState>();
  entry->routine = std::move(routine);
  // Must be set before the first Resume, since the awaitables reach the shared state through root.
  entry->routine.Handle().promise().root = entry->state;
  entry->state->leaf = entry->routine.Handle();
  RoutineHandle handle(entry->state);
  // Stays valid if the routine starts others and the list grows, because the list holds pointers.
  Entry* raw = entry.get();
  Entries().push_back(std::move(entry));
  Resume(*raw);
  return handle;
}

void RoutineScheduler::StopAll(Component* owner) {
  for (auto& e : Entries())
    if (e->owner == owner && !e->dead) {
      e->state->stopRequested = true;
      e->dead = true;
    }
  Compact();
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  auto s = handle.State().lock();
  if (!s) return;
  for (auto& e : Entries())
    if (e->state == s) {
      e->state->stopRequested = true;
      e->dead = true;
    }
  Compact();
}

void RoutineScheduler::Tick() {
  auto& v = Entries();
  g_ticking = true;
  // Routines started during the tick are visited too, but the frame test holds them until the next
  // one.
  for (size_t i = 0; i < v.size(); ++i) {
    Entry* e = v[i].get();
    if (e->dead || e->state->running) continue;
    if (!WaitOver(e->state->wait)) continue;
    Resume(*e);
  }
  g_ticking = false;
  Compact();
}

void RoutineScheduler::PlanWake() {
  using K = detail::RoutineWait::Kind;
  for (auto& e : Entries()) {
    if (e->dead) continue;
    const detail::RoutineWait& w = e->state->wait;
    switch (w.kind) {
      case K::None:
      case K::NextFrame: Engine::RequestFrame(); break;
      case K::Until: Engine::WakeAt(w.untilTime); break;
      case K::Poll: Engine::PollSoon(); break;
    }
  }
}

size_t RoutineScheduler::RunningCount() {
  size_t n = 0;
  for (auto& e : Entries())
    if (!e->dead) ++n;
  return n;
}

void RoutineScheduler::Clear() {
  for (auto& e : Entries()) e->dead = true;
  Compact();
}

}  // namespace tailor
