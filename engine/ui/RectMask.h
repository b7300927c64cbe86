#pragma once
// Clips the drawing of its subtree to its own rectangle; the pointer does not hit the clipped
// parts either.
#include "engine/core/Component.h"

namespace tailor {

class RectMask : public Component {
  TAILOR_COMPONENT(RectMask)
 public:
  RectMask() { AddRole(ComponentRole::RectMask); }
};

}  // namespace tailor
