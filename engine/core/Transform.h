#pragma once
// Position, rotation and scale of an object relative to its parent; RectTransform adds the UI
// layout rectangle (anchors, pivot, anchored position, size). World matrices and rectangles are
// cached and recomputed only after some transform anywhere changed, so an unchanged frame reads
// them without walking up to the root.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tailor {

class Transform : public Component {
  TAILOR_COMPONENT(Transform)
 public:
  bool IsTransform() const override { return true; }
  bool IsRect() const { return isRect_; }

  // For a laid-out rectangle this is where the layout puts it, not a stored value.
  Vector3 localPosition() const;
  void SetLocalPosition(Vector3 p);
  Vector3 localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vector3 e);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);

  // World space.
  Vector3 position() const;
  void SetPosition(Vector3 world);
  Vector3 eulerAngles() const;  // sum of the local angles up the chain (good for 2D turns)
  Vector3 lossyScale() const;

  virtual Matrix4x4 LocalMatrix() const;
  const Matrix4x4& LocalToWorldMatrix() const;
  Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
  Vector3 TransformPoint(Vector3 p) const { return LocalToWorldMatrix().MultiplyPoint(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return WorldToLocalMatrix().MultiplyPoint(p); }

  Transform* parent() const;

  void DumpFields(DumpWriter& w) const override;

  // Bumped by every change that can move anything; caches compare against it.
  static uint64_t Generation() { return generation_; }
  static void Touch() { ++generation_; }

 protected:
  Vector3 localPosition_{};
  Vector3 localEuler_{};
  Vector3 localScale_{1, 1, 1};
  bool isRect_ = false;

 private:
  static inline uint64_t generation_ = 1;
  mutable Matrix4x4 worldCache_{};
  mutable uint64_t worldCacheGen_ = 0;
};

class RectTransform : public Transform {
  TAILOR_COMPONENT(RectTransform)
 public:
  enum class Axis { Horizontal, Vertical };
  RectTransform() { isRect_ = true; }

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetSizeDelta(Vector2 v);

  // Local rectangle relative to the pivot.
  Rect rect() const;
  Vector2 size() const { return {rect().width, rect().height}; }
  // Sets the width or height of rect() keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  void SetWidth(float w) { SetSizeWithCurrentAnchors(Axis::Horizontal, w); }
  void SetHeight(float h) { SetSizeWithCurrentAnchors(Axis::Vertical, h); }
  // Fills the parent: anchors 0..1, no offset.
  void Stretch();

  // World corners: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 out[4]) const;
  // The world rectangle's bounds (exact when not rotated).
  Rect WorldRect() const;

  Matrix4x4 LocalMatrix() const override;
  void DumpFields(DumpWriter& w) const override;

 private:
  Vector2 ParentSize() const;
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{};
  Vector2 sizeDelta_{100, 100};
  mutable Rect rectCache_{};
  mutable uint64_t rectCacheGen_ = 0;
};

}  // namespace tailor
