#pragma once
// A control that calls its onClick listeners when tapped (pressed and released over it).
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace tailor {

class Button : public Selectable, public IPointerClickHandler {
  TAILOR_COMPONENT(Button)
 public:
  UIEvent<> onClick;
  void OnPointerClick(PointerEventData&) override;
};

}  // namespace tailor
