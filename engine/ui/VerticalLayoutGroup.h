#pragma once
// Stacks the shown children (active self) from the top down, each at its own height, with
// padding around and spacing between them; children are stretched to the width inside the
// padding. For lists whose entries differ in height (a header per group with its own grid).
// Runs after the updates every frame, so entries that resize themselves in Update are placed
// at their new height in the same frame.
#include "engine/core/Component.h"
#include "engine/ui/GridLayoutGroup.h"

namespace tailor {

class VerticalLayoutGroup : public Component {
  TAILOR_COMPONENT(VerticalLayoutGroup)
 public:
  RectOffset padding;
  float spacing = 0;

  void SetLayout();

  void OnEnable() override { SetLayout(); }
  void LateUpdate() override { SetLayout(); }
  void DumpFields(DumpWriter& w) const override;
};

}  // namespace tailor
