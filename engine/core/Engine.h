#pragma once
// One frame, the same for the window and the headless runner, in a fixed order of named phases:
//
//   input → network poll → platform callbacks → starts → update → step routines → late update
//   → destroy → scene change → layout → render → present
//
// Core runs the scene's phases itself (starts to layout). The phases that belong to modules above
// core (the event system, web requests, platform callback queues, the renderer, the window) are
// driven through one function per phase, set by the module that owns it; setting it again
// replaces it, so nothing accumulates and nothing outlives what it drives.
//
// Layout runs after destruction and scene changes, so the frame drawn shows the settled layout of
// what is left; it repeats until a pass moves nothing (see Scene::RunLayout).
//
// The frame also collects what the window needs to rest: whether anything animates, the game
// time at which something is due, and whether something waits on another thread or the network.
#include <cstdint>

namespace tailor {

enum class FramePhase : uint8_t {
  Input,
  NetworkPoll,
  PlatformCallbacks,
  Starts,
  Update,
  Routines,
  LateUpdate,
  Destroy,
  SceneChange,
  Layout,
  Render,
  Present,
  Count
};

class Engine {
 public:
  using PhaseDriver = void (*)();

  // Runs one frame of `dt` seconds: every phase, in order.
  static void Frame(double dt);
  // Quit steps, then the scene is torn down.
  static void Shutdown();

  // The driver of a module's phase (Input, NetworkPoll, PlatformCallbacks, Render, Present);
  // none runs nothing. Core's own phases take no driver.
  static void SetDriver(FramePhase phase, PhaseDriver driver);
  static PhaseDriver Driver(FramePhase phase);
  static const char* PhaseName(FramePhase phase);
  // The phase running now (Count between frames).
  static FramePhase CurrentPhase();

  // --- rest -----------------------------------------------------------------------------------
  // Something moves on its own (a tween, a scroll's inertia): the next frame runs at the frame
  // rate. Called during a frame, for the frame after it.
  static void RequestFrame();
  // Something is due at game time `time` (a timed wait, a delayed callback).
  static void WakeAt(double time);
  // Something waits on another thread or the network: look again soon.
  static void PollSoon();

  struct Rest {
    bool busy = false;          // run the next frame at the frame rate
    bool poll = false;          // waiting on outside work: look again at a modest rate
    double wakeAt = 1e300;      // game time of the next deadline (huge: none)
  };
  // What the last frame asked of the next one.
  static Rest NextWake();
};

}  // namespace tailor
