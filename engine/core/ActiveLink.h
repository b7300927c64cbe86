#pragma once
// Keeps another object (typically a scene root off every canvas, such as what off-screen cameras
// draw) active exactly while this component's object is active in the hierarchy, so that work
// belonging to a window costs nothing while the window is closed. With `whileActive` false the
// target is hidden while this object shows instead (a control that a window replaces).
#include "engine/core/Component.h"

namespace tailor {

class ActiveLink : public Component {
  TAILOR_COMPONENT(ActiveLink)
 public:
  Ref<GameObject> target;
  bool whileActive = true;

  void OnEnable() override { Set(whileActive); }
  void OnDisable() override { Set(!whileActive); }

 private:
  void Set(bool active) {
    if (GameObject* t = target.Get(); t && t->activeSelf() != active) t->SetActive(active);
  }
};

}  // namespace tailor
