#pragma once
// The main window's two tab rows as one header over the catalogue lists: the icon row scrolls
// away with the list until only the pill row is left, which then stays at the top; scrolling
// back to the top brings the icon row back. The lists run under the header and reserve its
// height above their first line, so cells move exactly with the finger. Runs in the layout step,
// after the lists moved their content this frame.
#include <vector>

#include "engine/core/Component.h"

namespace tailor {

class CanvasGroup;
class RectTransform;
class ScrollRect;

class TabRowsCollapse : public Component {
  TAILOR_COMPONENT(TabRowsCollapse)
 public:
  Ref<RectTransform> iconRow;   // hung from the top
  Ref<RectTransform> pillRow;   // hung from the top, `pillTop` down while the header is open
  Ref<RectTransform> backdrop;  // the opaque band behind both rows, `openHeight` high when open
  Ref<CanvasGroup> iconFade;    // fades the icon row as it goes
  std::vector<Ref<ScrollRect>> lists;  // the shown one drives the header
  float pillTop = 0;
  float openHeight = 0;
  float collapseDistance = 0;  // how far the list scrolls until only the pill row is left

  TabRowsCollapse() { AddRole(ComponentRole::Layout); }
  // How far the header is collapsed now, 0 (open) to collapseDistance.
  float Collapsed() const;
  void ApplyLayout() override;
};

}  // namespace tailor
