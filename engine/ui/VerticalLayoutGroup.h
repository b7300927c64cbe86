#pragma once
// Stacks the shown children (active self) from the top down, each at its own height, with
// padding around and spacing between them; children are stretched to the width inside the
// padding. For lists whose entries differ in height (a header per group with its own grid), and
// for a view under an optional header: `fillChild` takes the height the others leave, so it
// grows back when the header is hidden.
// Runs in the frame's layout step, which repeats while anything moves, so entries that resize
// themselves (in Update or in their own layout step) are placed at their new height in the frame
// that draws them.
#include "engine/core/Component.h"
#include "engine/ui/GridLayoutGroup.h"

namespace tailor {

class RectTransform;

class VerticalLayoutGroup : public Component {
  TAILOR_COMPONENT(VerticalLayoutGroup)
 public:
  RectOffset padding;
  float spacing = 0;
  Ref<RectTransform> fillChild;  // none: every child keeps its own height

  VerticalLayoutGroup() { AddRole(ComponentRole::Layout); }
  void SetLayout();

  void ApplyLayout() override { SetLayout(); }
  void DumpFields(DumpWriter& w) const override;
};

}  // namespace tailor
