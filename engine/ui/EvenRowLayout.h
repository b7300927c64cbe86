#pragma once
// Lays the shown children (active self) side by side across the whole width, each as wide as
// the others, `spacing` apart, full height: a row whose entries share the room however many
// there are (the progress lines of a picture set).
#include "engine/core/Component.h"

namespace tailor {

class EvenRowLayout : public Component {
  TAILOR_COMPONENT(EvenRowLayout)
 public:
  float spacing = 0;

  EvenRowLayout() { AddRole(ComponentRole::Layout); }
  void SetLayout();
  void ApplyLayout() override { SetLayout(); }
};

}  // namespace tailor
