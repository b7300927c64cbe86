#pragma once
// Pointer input as the host delivers it: a queue of press, move and release events in screen
// pixels from the bottom-left, plus text typed this frame. The event system drains it.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace tailor {

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
  PointerPhase phase;
  int pointerId = 0;  // 0 is the mouse / first finger
  Vector2 position;
};

class Input {
 public:
  static void Push(const PointerEvent& e);
  static void PushText(const std::string& utf8);
  static void PushKey(int key);  // engine key codes below
  static std::vector<PointerEvent> TakePointerEvents();
  static std::string TakeText();
  static std::vector<int> TakeKeys();
  static void Clear();

  // Last known pointer state, for code that polls.
  static inline Vector2 mousePosition{};
  static inline bool pointerDown = false;

  static constexpr int KeyBackspace = 8;
  static constexpr int KeyReturn = 13;
  static constexpr int KeyEscape = 27;
  static constexpr int KeyLeft = 1001;
  static constexpr int KeyRight = 1002;
  static constexpr int KeyDelete = 1003;
};

}  // namespace tailor
