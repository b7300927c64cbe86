/*
 * Turns press state and interactability into a tint on the target graphic and a draw scale.
 * LateUpdate repeats the tint, so a change in `interactable` or in a canvas group needs no
 * notification.
 */
#include "engine/ui/Selectable.h"

#include <cmath>

#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace tailor {

bool Selectable::IsInteractable() const {
  return interactable && gameObject() && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::OnPointerDown(PointerEventData&) {
  pressed_ = IsInteractable();
  ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  ApplyTint();
}

float Selectable::DrawScale() const {
  // Interactability is asked again here: a control disabled while held is drawn at full size
  // although pressed_ is still set.
  if (!pressed_ || !enabled() || !IsInteractable()) return 1;
  return std::isfinite(pressedScale) && pressedScale > 0 ? pressedScale : 1;
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  ApplyTint();
}

void Selectable::OnDisable() {
  pressed_ = false;
  ApplyTint();
}

void Selectable::LateUpdate() { ApplyTint(); }

void Selectable::ApplyTint() {
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  // Disabled wins over pressed.
  const Color want = !IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
  if (!(g->stateTint == want)) g->stateTint = want;
}

void Selectable::DumpFields(DumpWriter& w) const { w.Field("interactable", interactable); }

}  // namespace tailor
