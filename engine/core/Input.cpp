/*
 * Buffers pointer events, text and keys between the code that pushes them and the code that takes
 * them. Each take hands over a whole queue and leaves it empty, so a second reader gets nothing.
 */
#include "engine/core/Input.h"

#include <utility>

namespace tailor {

namespace {
struct InputQueue {
  std::vector<PointerEvent> pointer;
  std::string text;
  std::vector<int> keys;
};
InputQueue& Q() {
  static InputQueue q;
  return q;
}
}  // namespace

void Input::Push(const PointerEvent& e) {
  Q().pointer.push_back(e);
  // The polled state changes at once, ahead of the queued events being taken.
  mousePosition = e.position;
  if (e.phase == PointerPhase::Down) pointerDown = true;
  if (e.phase == PointerPhase::Up) pointerDown = false;
}
void Input::PushText(const std::string& utf8) { Q().text += utf8; }
void Input::PushKey(int key) { Q().keys.push_back(key); }
std::vector<PointerEvent> Input::TakePointerEvents() { return std::exchange(Q().pointer, {}); }
std::string Input::TakeText() { return std::exchange(Q().text, {}); }
std::vector<int> Input::TakeKeys() { return std::exchange(Q().keys, {}); }
// Empties the queues but keeps the polled pointer state.
void Input::Clear() { Q() = {}; }

}  // namespace tailor
