#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/DumpWriter.h"
#include "engine/core/Transform.h"

namespace tailor {

TextStyle Text::Style(float alpha) const {
  TextStyle s;
  s.fontSize = std::isfinite(fontSize) && fontSize > 0 ? fontSize : 1.0f;
  s.color = DrawColor(alpha);
  s.alignment = alignment;
  s.bold = bold;
  s.wrap = wrap;
  s.lineSpacing = std::isfinite(lineSpacing) ? lineSpacing : 1.0f;
  return s;
}

Vector2 Text::PreferredSize() const {
  RectTransform* rt = rectTransform();
  const float w = rt ? rt->rect().width : 0.0f;
  return TextRenderer::Measure(text, Style(), w > 0 ? w : 0.0f);
}

void Text::Populate(DrawList& out, const Affine2D& xform, const ClipRect& clip, float alpha) const {
  if (text.empty()) return;
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const Rect r = rt->rect();
  if (!(r.width > 0) || !(r.height > 0) || !std::isfinite(r.x) || !std::isfinite(r.y)) return;
  const TextStyle s = Style(alpha);
  if (!(s.color.a > 0) || !(fontSize > 0)) return;
  TextRenderer::Append(out, text, s, r, xform, clip);
}

void Text::DumpFields(DumpWriter& w) const {
  Graphic::DumpFields(w);
  w.Field("text", text);
  w.Field("fontSize", fontSize);
}

}  // namespace tailor
