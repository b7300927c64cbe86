#pragma once
// The frame pipeline shared by the window and the headless host:
// time, start steps, updates, step routines, late updates, destruction, scene change, render.
#include <functional>
#include <vector>

namespace tailor {

class Engine {
 public:
  // Runs one frame of `dt` seconds.
  static void Frame(double dt);
  // Quit steps, then the scene is torn down.
  static void Shutdown();

  // Called at the start of every frame's updates (the event system drains input here) and after
  // the frame's logic (the renderer). Registered by the modules that need them.
  static void AddPreUpdateHook(std::function<void()> hook);
  static void AddPostFrameHook(std::function<void()> hook);
  static void ClearHooks();
};

}  // namespace tailor
