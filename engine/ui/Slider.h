#pragma once
// A value in [minValue, maxValue] set by pressing or dragging along the slider. The fill
// rectangle's anchors stretch to the value and the handle's anchors sit at it.
#include "engine/core/Math.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace tailor {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  TAILOR_COMPONENT(Slider)
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  UIEvent<float> onValueChanged;

  float value() const { return value_; }
  // Clamps (and rounds for whole numbers); notifies when the value changed. Not-a-number is
  // ignored.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float n);

  void OnPointerDown(PointerEventData& d) override;
  void OnDrag(PointerEventData& d) override;
  void OnInitializePotentialDrag(PointerEventData& d) override;

  void OnEnable() override;
  void Start() override;
  void DumpFields(DumpWriter& w) const override;

 private:
  float ClampValue(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& d);
  bool Horizontal() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft; }
  bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
  float value_ = 0;
};

}  // namespace tailor
