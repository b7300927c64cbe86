#pragma once
// A whole texture, or a render target (what a camera drew), over the rectangle; uvRect picks the
// part of the source shown, in 0..1 of its size.
#include <memory>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace tailor {

class Texture;
class RenderTarget;

class RawImage : public Graphic {
  TAILOR_COMPONENT(RawImage)
 public:
  std::shared_ptr<Texture> texture;
  std::shared_ptr<RenderTarget> renderTexture;  // used when set, instead of `texture`
  Rect uvRect{0, 0, 1, 1};

  void Populate(DrawList& out, const Affine2D& xform, const ClipRect& clip, float alpha) const override;
  void DumpFields(DumpWriter& w) const override;
};

}  // namespace tailor
