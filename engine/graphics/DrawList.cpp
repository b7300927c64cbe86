#include "engine/graphics/DrawList.h"

#include "engine/graphics/Sprite.h"

namespace tailor {
Affine2D Affine2D::Rotate(float degrees) {
  const float r = degrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
  return {c, s, -s, c, 0, 0};
}
Affine2D Affine2D::FromMatrix(const Matrix4x4& m) {
  return {m.m[0][0], m.m[1][0], m.m[0][1], m.m[1][1], m.m[0][3], m.m[1][3]};
}
ClipRect ClipRect::Intersect(const ClipRect& o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}
void DrawList::AddRect(Rect, const Affine2D&, Color, const ClipRect&) {}
void DrawList::AddSprite(const Sprite&, Rect, const Affine2D&, Color, const ClipRect&, FilterMode,
                         std::shared_ptr<Material>) {}
void DrawList::AddSliced(const Sprite&, Rect, const Affine2D&, Color, float, const ClipRect&,
                         std::shared_ptr<Material>, float) {}
void DrawList::AddFilled(const Sprite&, Rect, const Affine2D&, Color, FillMethod, int, float,
                         const ClipRect&, bool, std::shared_ptr<Material>) {}
}  // namespace tailor
