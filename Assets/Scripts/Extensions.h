#pragma once
// Static helpers shared by the app: image operations, the clothing template composition and
// the step routines that change windows.
#include <string>
#include <vector>

#include "engine/core/StepRoutine.h"
#include "engine/graphics/Texture.h"

namespace tailor {

class GameObject;

class Extensions {
 public:
  // ---- Image operations --------------------------------------------------------------------
  // (image operations go here)

  // ---- Template composition ----------------------------------------------------------------
  // (template composition goes here)

  // ---- Window step routines ----------------------------------------------------------------
  // Started by a component (StartCoroutine) and stopped with it. The objects are held weakly
  // from the first step on, so one destroyed meanwhile is skipped. (`class Animator` names the
  // engine's tailor::Animator without an include here.)

  // After `_timer` seconds, sets `_object` active or inactive.
  static Coroutine SetActiveDelay(GameObject* _object, bool _isActive, float _timer);
  // "close" on the old window's animator; 0.1 s later the new window is shown, moved to child
  // position 2 of its parent and plays "open"; `delay` seconds after that the old one is hidden.
  static Coroutine OpenNewWindow(GameObject* _oldWindow, GameObject* _newWindow, float delay);
  // "close" on the fade panel; one frame later `firstObj` is hidden and `secondObj` shown (each
  // only when given) and the panel plays "open".
  static Coroutine BlackPanelTrasition(class Animator* _blackPanel, GameObject* firstObj, GameObject* secondObj);
};

}  // namespace tailor
