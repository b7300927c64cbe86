#pragma once
// Keeps another object (typically a scene root off every canvas, such as what off-screen cameras
// draw) active exactly while this component's object is active in the hierarchy, so that work
// belonging to a window costs nothing while the window is closed.
#include "engine/core/Component.h"

namespace tailor {

class ActiveLink : public Component {
  TAILOR_COMPONENT(ActiveLink)
 public:
  Ref<GameObject> target;

  void OnEnable() override { Set(true); }
  void OnDisable() override { Set(false); }

 private:
  void Set(bool active) {
    if (GameObject* t = target.Get(); t && t->activeSelf() != active) t->SetActive(active);
  }
};

}  // namespace tailor
