#pragma once
// A sprite (or a solid colour when there is none) drawn over the rectangle: stretched, 9-sliced
// or partly filled.
#include <memory>

#include "engine/graphics/DrawList.h"
#include "engine/ui/Graphic.h"

namespace tailor {

struct Sprite;

class Image : public Graphic {
  TAILOR_COMPONENT(Image)
 public:
  enum class Type { Simple, Sliced, Filled };

  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  bool preserveAspect = false;
  float pixelsPerUnitMultiplier = 1;  // Sliced: larger values make the borders thinner
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  float fillAmount = 1;  // 0..1
  bool fillClockwise = true;

  // Sizes the rectangle to the sprite's pixels at 100 pixels per unit.
  void SetNativeSize();

  void Populate(DrawList& out, const Affine2D& xform, const ClipRect& clip, float alpha) const override;
  void DumpFields(DumpWriter& w) const override;
};

}  // namespace tailor
