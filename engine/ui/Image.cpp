/*
 * Turns the rectangle, tint and sprite into draw commands. Populate leaves early when nothing
 * would show, draws a plain quad when there is no texture, and otherwise fits the aspect ratio and
 * picks the sprite call by type. SetNativeSize works the other way and sizes the rectangle from
 * the sprite.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/core/DumpWriter.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Sprite.h"

namespace tailor {

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !sprite || !(sprite->pixelsPerUnit > 0)) return;
  // A sprite 64 pixels wide at 50 pixels per unit gives k = 2 and a width of 128.
  const float k = 100.0f / sprite->pixelsPerUnit;
  rt->SetWidth(sprite->rect.width * k);
  rt->SetHeight(sprite->rect.height * k);
}

void Image::Populate(DrawList& out, const Affine2D& xform, const ClipRect& clip, float alpha) const {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  if (!(r.width > 0) || !(r.height > 0) || !std::isfinite(r.x) || !std::isfinite(r.y)) return;
  const Color tint = DrawColor(alpha);
  if (!(tint.a > 0)) return;
  const bool hasTexture = sprite && sprite->texture && !sprite->texture->Empty();
  if (!hasTexture) {
    // A filled image without a sprite still shows its fill (progress bars made of a colour).
    if (type == Type::Filled) {
      const float amount = std::isfinite(fillAmount) ? Mathf::Clamp01(fillAmount) : 0.0f;
      if (amount <= 0) return;
      // Origin 1 fills from the far edge: width 200 at 0.25 gives w = 50 and moves x by 150. Other
      // fill methods have no branch here and keep the whole rectangle.
      if (fillMethod == FillMethod::Horizontal) {
        const float w = r.width * amount;
        if (fillOrigin == 1) r.x += r.width - w;
        r.width = w;
      } else if (fillMethod == FillMethod::Vertical) {
        const float h = r.height * amount;
        if (fillOrigin == 1) r.y += r.height - h;
        r.height = h;
      }
    }
    QuadCmd q;
    q.local = r;
    q.transform = xform;
    q.tint = tint;
    q.clip = clip;
    q.material = material;
    out.Add(q);
    return;
  }
  if (preserveAspect && type != Type::Sliced && sprite->rect.width > 0 && sprite->rect.height > 0) {
    const float sa = sprite->rect.width / sprite->rect.height;
    const float ra = r.width / r.height;
    // Shrinks the side with slack and lets the pivot share the slack out. A 2:1 sprite in a 100 x
    // 100 rectangle gets h = 50, and a pivot y of 0.5 moves r.y by 25.
    if (sa > ra) {
      const float h = r.width / sa;
      r.y += (r.height - h) * rt->pivot().y;
      r.height = h;
    } else {
      const float w = r.height * sa;
      r.x += (r.width - w) * rt->pivot().x;
      r.width = w;
    }
  }
  switch (type) {
    case Type::Simple:
      out.AddSprite(*sprite, r, xform, tint, clip, sprite->texture->filterMode, material);
      break;
    case Type::Sliced: {
      const float m = std::isfinite(pixelsPerUnitMultiplier) && pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.0f;
      // Without borders there is nothing to slice, so the sprite is stretched as in Simple.
      if (sprite->HasBorder())
        out.AddSliced(*sprite, r, xform, tint, m, clip, material);
      else
        out.AddSprite(*sprite, r, xform, tint, clip, sprite->texture->filterMode, material);
      break;
    }
    case Type::Filled: {
      const float amount = std::isfinite(fillAmount) ? Mathf::Clamp01(fillAmount) : 0.0f;
      if (amount <= 0) break;
      out.AddFilled(*sprite, r, xform, tint, fillMethod, fillOrigin, amount, clip, fillClockwise, material);
      break;
    }
  }
}

void Image::DumpFields(DumpWriter& w) const {
  Graphic::DumpFields(w);
  if (sprite) w.Field("sprite", sprite->name);
  if (type == Type::Filled) w.Field("fillAmount", fillAmount);
}

}  // namespace tailor
