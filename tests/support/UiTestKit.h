#pragma once
// Helpers for UI tests: build a scene from a lambda, run frames at 60 per second, and tap or
// drag on objects by feeding pointer events through Input, frame by frame, so that every
// gesture goes through the EventSystem exactly as a finger would.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/StepRoutine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace tailor::uitest {

constexpr double kFrame = 1.0 / 60.0;

// No scene, no queued input, no log lines, time at zero, the phone screen.
inline void ResetEngine() {
  SceneManager::UnloadAll();
  Log::Clear();
  Input::Clear();
  RoutineScheduler::Clear();
  Time::Reset();
  DeviceInfo::SetScreen(1080, 1920, 400);
}

// Registers `build` under `name` and loads it at once. The scene is active when this returns;
// its components have woken but not started (that happens in the first frame).
inline Scene* LoadScene(std::function<void(Scene&)> build, const std::string& name = "UiTestScene") {
  SceneManager::Register(name, std::move(build));
  SceneManager::LoadScene(name);
  SceneManager::ApplyPendingLoad();
  return SceneManager::GetActiveScene();
}

// Loads a scene already registered (an app scene) at once.
inline Scene* LoadRegisteredScene(const std::string& name) {
  if (!SceneManager::LoadScene(name)) return nullptr;
  SceneManager::ApplyPendingLoad();
  return SceneManager::GetActiveScene();
}

// The object at `path` in the active scene ("Canvas/MainWindow/Button"); fails the test when
// missing.
inline GameObject* FindOrFail(const std::string& path) {
  Scene* s = SceneManager::GetActiveScene();
  GameObject* g = s ? s->Find(path) : nullptr;
  EXPECT_NE(g, nullptr) << "no object at '" << path << "'";
  return g;
}

inline void RunFrames(int n = 1) {
  for (int i = 0; i < n; ++i) Engine::Frame(kFrame);
}
// Frames until `seconds` of game time have passed (rounded up to whole frames).
inline void RunSeconds(double seconds) {
  const int n = static_cast<int>(seconds / kFrame + 0.999);
  RunFrames(n);
}

// A root object with a Canvas (phone reference resolution) and an EventSystem beside it.
inline GameObject* MakeCanvas(const std::string& name = "Canvas", Vector2 reference = {1080, 1920}) {
  GameObject* es = GameObject::Create("EventSystem", nullptr, false);
  es->AddComponent<EventSystem>();
  GameObject* c = GameObject::Create(name);
  c->AddComponent<Canvas>()->referenceResolution = reference;
  return c;
}

// A child rectangle of `size` centred on its parent's centre plus `offset`.
inline GameObject* MakeRect(const std::string& name, GameObject* parent, Vector2 size, Vector2 offset = {}) {
  GameObject* g = GameObject::Create(name, parent);
  RectTransform* rt = g->rectTransform();
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(offset);
  return g;
}

// Centre of the object's rectangle in screen pixels.
inline Vector2 WorldCenter(const GameObject* go) {
  Vector3 c[4];
  go->rectTransform()->GetWorldCorners(c);
  return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

inline void Press(Vector2 p, int id = 0) { Input::Push({PointerPhase::Down, id, p}); }
inline void MoveTo(Vector2 p, int id = 0) { Input::Push({PointerPhase::Move, id, p}); }
inline void Release(Vector2 p, int id = 0) { Input::Push({PointerPhase::Up, id, p}); }

// Down, a frame, up, a frame.
inline void TapAt(Vector2 p) {
  Press(p);
  RunFrames(1);
  Release(p);
  RunFrames(1);
}
inline void Tap(const GameObject* go) {
  if (go) TapAt(WorldCenter(go));
}
inline void Tap(const std::string& path) { Tap(FindOrFail(path)); }

// True when a tap at the object's centre would land on it (or on one of its children): shown,
// a raycast target, and not covered by something drawn over it.
inline bool IsTappable(const GameObject* go) {
  Scene* s = SceneManager::GetActiveScene();
  if (!go || !s || !go->activeInHierarchy()) return false;
  GameObject* hit = EventSystem::RaycastTopmost(*s, WorldCenter(go));
  return hit && hit->IsChildOf(go);
}

// Down at `from`, `steps` moves (one per frame) to `to`, up at `to`, a frame after each.
inline void Drag(Vector2 from, Vector2 to, int steps = 10) {
  Press(from);
  RunFrames(1);
  for (int i = 1; i <= steps; ++i) {
    MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    RunFrames(1);
  }
  Release(to);
  RunFrames(1);
}
inline void DragObject(const GameObject* go, Vector2 delta, int steps = 10) {
  const Vector2 c = WorldCenter(go);
  Drag(c, c + delta, steps);
}

// Fixture: a clean engine before and after each test.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngine(); }
  void TearDown() override { ResetEngine(); }
};

}  // namespace tailor::uitest
