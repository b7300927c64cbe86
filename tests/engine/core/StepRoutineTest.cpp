// Step routines: waits, nesting, stopping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace tailor {
namespace {

// Checks that step routines run at once up to their first wait, go on by frames, nested routines
// or seconds, and end when their owner is stopped, deactivated or destroyed. The tests start a
// routine on the Runner of a freshly loaded scene, move time on with Frames, and read g_trace or a
// counter to see how far the routine got. SetUp has to load the scene before it can look up the
// runner.
class Runner : public Component {
  TAILOR_COMPONENT(Runner)
};

std::vector<std::string> g_trace;

Coroutine Inner() {
  g_trace.push_back("inner start " + std::to_string(Time::frameCount));
  co_await NextFrame();
  g_trace.push_back("inner end " + std::to_string(Time::frameCount));
}

Coroutine Outer() {
  g_trace.push_back("outer start " + std::to_string(Time::frameCount));
  co_await Inner();
  g_trace.push_back("after inner " + std::to_string(Time::frameCount));
  co_await Seconds(0.25f);
  g_trace.push_back("after 0.25s " + std::to_string(Time::frameCount));
}

// The first tick comes at the start, so n frames later the count is n + 1. The counter must
// outlive the last frame that resumes the routine.
Coroutine Forever(int* ticks) {
  for (;;) {
    ++*ticks;
    co_await NextFrame();
  }
}

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_trace.clear();
    Time::Reset();
    SceneManager::UnloadAll();
    SceneManager::Register("R", [](Scene&) { GameObject::Create("Host")->AddComponent<Runner>(); });
    SceneManager::LoadScene("R");
    runner = SceneManager::GetActiveScene()->Find("Host")->GetComponent<Runner>();
  }
  void TearDown() override {
    SceneManager::UnloadAll();
    SceneManager::ClearRegistry();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Frame(1.0 / 60);
  }
  Runner* runner = nullptr;
};

TEST_F(RoutineTest, RunsAtOnceThenResumesByFramesNestedRoutinesAndSeconds) {
  runner->StartCoroutine(Outer());
  EXPECT_EQ(g_trace, (std::vector<std::string>{"outer start 0", "inner start 0"}));
  Frames(1);
  EXPECT_EQ(g_trace.back(), "after inner 1");  // the outer routine goes on in the same frame
  // Frame 1 began the wait, so 0.25 s * 60 = 15 more frames are due: after 14 of them, at frame
  // 15, it still waits.
  Frames(14);
  EXPECT_EQ(g_trace.back(), "after inner 1");
  Frames(1);  // 15 frames of 1/60 s = 0.25 s
  EXPECT_EQ(g_trace.back(), "after 0.25s 16");
  EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(RoutineTest, DeactivationAndStopAllEndRoutines) {
  int ticks = 0;
  runner->StartCoroutine(Forever(&ticks));
  Frames(3);
  EXPECT_EQ(ticks, 4);
  runner->gameObject()->SetActive(false);
  Frames(3);
  EXPECT_EQ(ticks, 4);
  // Making the object active again does not revive the routine. The new one adds its first tick, 4
  // to 5, and is stopped before a frame can add another.
  runner->gameObject()->SetActive(true);
  RoutineHandle h = runner->StartCoroutine(Forever(&ticks));
  EXPECT_TRUE(h.Running());
  runner->StopAllCoroutines();
  EXPECT_FALSE(h.Running());
  Frames(2);
  EXPECT_EQ(ticks, 5);
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
  int ticks = 0;
  runner->gameObject()->SetActive(false);
  RoutineHandle h = runner->StartCoroutine(Forever(&ticks));
  // A refused start hands back a handle that is not running, and the body never reaches its first
  // line.
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(ticks, 0);
}

Coroutine StopsItself(Runner* r, int* after) {
  co_await NextFrame();
  r->StopAllCoroutines();
  ++*after;  // runs on until the next wait, which never resumes
  co_await NextFrame();
  ++*after;
}

TEST_F(RoutineTest, ARoutineMayStopItsOwnerRoutines) {
  int after = 0;
  runner->StartCoroutine(StopsItself(runner, &after));
  Frames(3);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(RoutineTest, DestroyingTheOwnerEndsItsRoutines) {
  int ticks = 0;
  runner->StartCoroutine(Forever(&ticks));
  Object::Destroy(runner->gameObject());
  Frames(3);
  EXPECT_EQ(ticks, 2);  // the frame of the destroy still ran it
  EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

}  // namespace
}  // namespace tailor
