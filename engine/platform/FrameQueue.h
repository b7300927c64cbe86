#pragma once
// Work that a platform service hands back to the app: callbacks run on the main thread, from a
// pre-update hook, never inside the call that queued them. A delay is game time (Time), so a
// headless run at 1/60 s per frame sees the same frames every time.
//
// The hook is installed on first use, and again after the engine's hooks were cleared. It holds
// only a weak handle to the queue, so a queue that is gone runs nothing.
#include <cstddef>
#include <functional>
#include <memory>

namespace tailor {

class FrameQueue {
 public:
  FrameQueue();
  ~FrameQueue();
  FrameQueue(const FrameQueue&) = delete;
  FrameQueue& operator=(const FrameQueue&) = delete;

  // Runs `fn` on the first frame after this one on which `delaySeconds` of game time have passed.
  void Post(std::function<void()> fn, double delaySeconds = 0);
  // Runs everything that is due; the hook calls it. Work queued meanwhile waits for a later frame.
  void Pump();
  size_t Pending() const;
  void Clear();

 private:
  struct State;
  void EnsureHook();
  std::shared_ptr<State> s_;
};

}  // namespace tailor
