#pragma once
// Base of the controls: whether the control reacts (interactable, and no canvas group above
// forbids it), the colour tint of its target graphic while pressed or disabled, and the press
// scale the renderer draws the control and its children at while the finger is down (drawn
// only: layout, hit tests and animations keep the control's real size).
#include "engine/core/Component.h"
#include "engine/graphics/Color.h"
#include "engine/ui/EventData.h"

namespace tailor {

class Graphic;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  Selectable() { AddRole(ComponentRole::Pressable); }
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // defaults to the graphic on the same object
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float pressedScale = 0.95f;

  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }
  // The scale the control is drawn at now: pressedScale while pressed, else 1.
  float DrawScale() const;

  void OnPointerDown(PointerEventData&) override;
  void OnPointerUp(PointerEventData&) override;

  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;
  void DumpFields(DumpWriter& w) const override;

 protected:
  void ApplyTint();
  bool pressed_ = false;
};

}  // namespace tailor
