#pragma once
// A scroll list: the `content` rectangle moves inside the viewport (the `viewport` rectangle, or
// this object's own) as the pointer drags it, keeps moving with decaying velocity after release
// (inertia) and springs back when pulled past an edge (elastic). Normalized positions run 0..1
// per axis: vertical 1 = top, 0 = bottom; horizontal 0 = left, 1 = right.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/EventData.h"
#include "engine/ui/UIEvent.h"

namespace tailor {

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  TAILOR_COMPONENT(ScrollRect)
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;        // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept per second
  UIEvent<Vector2> onValueChanged;
  Vector2 velocity;

  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 v);
  float horizontalNormalizedPosition() const;
  float verticalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v);
  void SetVerticalNormalizedPosition(float v);
  void StopMovement() { velocity = {}; }
  bool isDragging() const { return dragging_; }

  void OnInitializePotentialDrag(PointerEventData& d) override;
  void OnBeginDrag(PointerEventData& d) override;
  void OnDrag(PointerEventData& d) override;
  void OnEndDrag(PointerEventData& d) override;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void DumpFields(DumpWriter& w) const override;

 protected:
  struct Bounds {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
  };
  RectTransform* ViewRect() const;
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;  // in the view's local space, grown to at least the view's size
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 p);
  void SetNormalized(float v, int axis);
  float Normalized(int axis) const;

  bool dragging_ = false;
  Vector2 pointerStartLocal_;
  Vector2 contentStartPosition_;
  Vector2 prevPosition_;
  bool hasPrev_ = false;
};

}  // namespace tailor
