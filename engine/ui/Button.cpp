/*
 * Passes a click on to onClick while the button is active, enabled and interactable.
 */
#include "engine/ui/Button.h"

namespace tailor {

void Button::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace tailor
