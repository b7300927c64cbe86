#pragma once
// Work that a platform service hands back to the app: callbacks run on the main thread, in the
// frame's platform-callbacks phase, never inside the call that queued them. A delay is game time
// (Time), so a headless run at 1/60 s per frame sees the same frames every time.
//
// Every live queue is on one list that the phase walks in creation order; a queue leaves it when
// it is destroyed, so a queue that is gone runs nothing.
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
  // Runs everything of this queue that is due. Work queued meanwhile waits for a later frame.
  void Pump();
  size_t Pending() const;
  void Clear();

  // The platform-callbacks phase: pumps every live queue, and tells the engine when the next
  // delayed item is due so that a resting window wakes for it.
  static void PumpAll();

  struct State;  // opaque; shared with the list of live queues

 private:
  std::shared_ptr<State> s_;
};

}  // namespace tailor
