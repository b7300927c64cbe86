/*
 * Timed steps for showing, hiding and swapping windows, pairing the animator states "open" and
 * "close" with activation. Each coroutine wraps its raw pointers in Ref before the first wait and
 * fetches them again afterwards, so an object destroyed in between is skipped.
 */
#include "Scripts/Extensions.h"

namespace tailor {

// ---- Image operations ----------------------------------------------------------------------



// ---- Template composition ------------------------------------------------------------------



// ---- Window step routines ------------------------------------------------------------------
// This section's headers are included here so that it stays self-contained.
}  // namespace tailor
#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
namespace tailor {

namespace {
void PlayWindowState(GameObject* window, const char* state) {
  if (!window) return;
  if (auto* a = window->GetComponent<Animator>()) a->Play(state);
}
}  // namespace

Coroutine Extensions::SetActiveDelay(GameObject* _object, bool _isActive, float _timer) {
  Ref<GameObject> target(_object);
  co_await Seconds(_timer);
  if (GameObject* g = target.Get()) g->SetActive(_isActive);
}

// The new window opens 0.1 seconds after the old one starts closing, and the old one is hidden
// after the further delay: with 0.4, about 0.5 seconds from the start.
Coroutine Extensions::OpenNewWindow(GameObject* _oldWindow, GameObject* _newWindow, float delay) {
  Ref<GameObject> oldWindow(_oldWindow), newWindow(_newWindow);
  PlayWindowState(oldWindow.Get(), "close");
  co_await Seconds(0.1f);
  if (GameObject* n = newWindow.Get()) {
    if (!n->activeSelf()) n->SetActive(true);
    n->SetSiblingIndex(2);
    PlayWindowState(n, "open");
  }
  co_await Seconds(delay);
  if (GameObject* o = oldWindow.Get()) o->SetActive(false);
}

Coroutine Extensions::BlackPanelTrasition(Animator* _blackPanel, GameObject* firstObj, GameObject* secondObj) {
  Ref<Animator> panel(_blackPanel);
  Ref<GameObject> first(firstObj), second(secondObj);
  if (Animator* a = panel.Get()) a->Play("close");
  // The swap waits one frame after "close" starts, and "open" plays only once both objects have
  // changed over.
  co_await NextFrame{};
  if (GameObject* f = first.Get()) f->SetActive(false);
  if (GameObject* s = second.Get()) s->SetActive(true);
  if (Animator* a = panel.Get()) a->Play("open");
}


}  // namespace tailor
