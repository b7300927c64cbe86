#pragma once
// Fades a whole subtree (alpha multiplies down the hierarchy) and can make it ignore the pointer.
#include "engine/core/Component.h"

namespace tailor {

class CanvasGroup : public Component {
  TAILOR_COMPONENT(CanvasGroup)
 public:
  CanvasGroup() { AddRole(ComponentRole::CanvasGroup); }
  float alpha = 1;
  bool blocksRaycasts = true;  // false: nothing below is hit by the pointer
  bool interactable = true;    // false: controls below do not react
  bool ignoreParentGroups = false;

  // The product of the alphas of the enabled groups from `go` up (stops at a group that ignores
  // its parents).
  static float EffectiveAlpha(const GameObject* go);
  static bool AllowsRaycasts(const GameObject* go);
  static bool AllowsInteraction(const GameObject* go);

  void DumpFields(DumpWriter& w) const override;
};

}  // namespace tailor
