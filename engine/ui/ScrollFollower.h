#pragma once
// Keeps an object at a fixed offset from a scroll view's content along the scrolling axis, so a
// header outside the content (not one of its laid-out children) scrolls with it as if it were
// its first item. Runs in the layout step, after the scroll view moved its content this frame.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tailor {

class RectTransform;

class ScrollFollower : public Component {
  TAILOR_COMPONENT(ScrollFollower)
 public:
  Ref<RectTransform> content;
  Vector2 offset;  // this object's anchored position while the content is at rest (0, 0)

  ScrollFollower() { AddRole(ComponentRole::Layout); }
  void ApplyLayout() override;
};

}  // namespace tailor
