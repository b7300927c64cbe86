#pragma once
// A scroll list inside another one: a drag that goes along an axis this list does not scroll is
// handed to the enclosing list, so a horizontal row inside a vertical page scrolls the page when
// the finger moves mostly up or down.
#include "engine/ui/ScrollRect.h"

namespace tailor {

class Custom_ScrollRect : public ScrollRect {
  TAILOR_COMPONENT(Custom_ScrollRect)
 public:
  Ref<ScrollRect> parentScrollRect;
  bool routeToParent = false;

  void Start() override;
  void OnInitializePotentialDrag(PointerEventData& d) override;
  void OnBeginDrag(PointerEventData& d) override;
  void OnDrag(PointerEventData& d) override;
  void OnEndDrag(PointerEventData& d) override;
  void DumpFields(DumpWriter& w) const override;
};

}  // namespace tailor
