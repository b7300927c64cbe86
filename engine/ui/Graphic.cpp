/*
 * Default hit test, draw colour and dump fields for UI graphics that do not override them.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/core/DumpWriter.h"
#include "engine/core/Transform.h"

namespace tailor {

bool Graphic::HitsLocal(Vector2 local) const {
  RectTransform* rt = rectTransform();
  if (!rt) return false;
  const Rect r = rt->rect();
  // Negated comparisons reject NaN sizes as well as empty ones.
  if (!(r.width > 0) || !(r.height > 0)) return false;
  return r.Contains(local);
}

Color Graphic::DrawColor(float alpha) const {
  Color c = color * stateTint;
  c.a *= alpha;
  return c;
}

void Graphic::DumpFields(DumpWriter& w) const {
  w.Field("color", color);
  w.Field("raycastTarget", raycastTarget);
}

}  // namespace tailor
