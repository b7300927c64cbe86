/*
 * Turns one rectangle into a single textured quad for the draw list. Early checks drop a rectangle
 * without area or a tint without alpha; then a source is chosen, and its size scales uvRect from
 * fractions to texels.
 */
#include "engine/ui/RawImage.h"

#include <cmath>

#include "engine/core/DumpWriter.h"
#include "engine/core/Transform.h"
#include "engine/graphics/DrawList.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Texture.h"

namespace tailor {

void RawImage::Populate(DrawList& out, const Affine2D& xform, const ClipRect& clip, float alpha) const {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const Rect r = rt->rect();
  // Written as !(x > 0) so that a not-a-number size is rejected too.
  if (!(r.width > 0) || !(r.height > 0) || !std::isfinite(r.x) || !std::isfinite(r.y)) return;
  QuadCmd q;
  q.local = r;
  q.transform = xform;
  q.tint = DrawColor(alpha);
  q.clip = clip;
  q.material = material;
  if (!(q.tint.a > 0)) return;
  float sw = 0, sh = 0;
  // A render target wins only while it has a size; otherwise the texture is tried. With neither,
  // the quad is still added, as plain tint with zero uv.
  if (renderTexture && renderTexture->Width() > 0 && renderTexture->Height() > 0) {
    q.renderTexture = renderTexture;
    q.filter = renderTexture->filterMode;
    sw = static_cast<float>(renderTexture->Width());
    sh = static_cast<float>(renderTexture->Height());
  } else if (texture && !texture->Empty()) {
    q.texture = texture;
    q.filter = texture->filterMode;
    sw = static_cast<float>(texture->Width());
    sh = static_cast<float>(texture->Height());
  }
  Rect uv = uvRect;
  if (!std::isfinite(uv.x) || !std::isfinite(uv.y) || !std::isfinite(uv.width) || !std::isfinite(uv.height))
    uv = {0, 0, 1, 1};
  // On a 200 x 100 source, uvRect {0.5, 0, 0.5, 1} becomes {100, 0, 100, 100}.
  q.uv = {uv.x * sw, uv.y * sh, uv.width * sw, uv.height * sh};
  out.Add(q);
}

void RawImage::DumpFields(DumpWriter& w) const {
  Graphic::DumpFields(w);
  w.Field("hasTexture", static_cast<bool>(texture) || static_cast<bool>(renderTexture));
  if (texture) {
    w.Field("textureSize", Vector2(static_cast<float>(texture->Width()), static_cast<float>(texture->Height())));
    if (!texture->name.empty()) w.Field("texture", texture->name);
  }
}

}  // namespace tailor
