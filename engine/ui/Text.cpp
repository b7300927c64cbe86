/*
 * Draws a string by having TextRenderer append its quads, and keeps a copy in laid_. While the
 * text, style, rectangle, transform, clip and glyph generation all stay equal, Populate replays
 * that copy instead of laying the text out again.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/DumpWriter.h"
#include "engine/core/Transform.h"

namespace tailor {

namespace {
bool SameStyle(const TextStyle& a, const TextStyle& b) {
  return a.fontSize == b.fontSize && a.color == b.color && a.alignment == b.alignment && a.bold == b.bold &&
         a.wrap == b.wrap && a.lineSpacing == b.lineSpacing;
}
// The comparison is exact, so the slightest movement causes a new layout.
bool SameXform(const Affine2D& a, const Affine2D& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}
bool SameClip(const ClipRect& a, const ClipRect& b) {
  return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}
}  // namespace

TextStyle Text::Style(float alpha) const {
  TextStyle s;
  // Gives the renderer a usable size in any case. Populate tests the raw fontSize as well, so a
  // size of 0 draws nothing instead of text at size 1.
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
  Laid& l = laid_;
  // The colour, alpha included, is part of the style, so a fading text is laid out anew at each
  // step.
  if (l.glyphs == TextRenderer::GlyphGeneration() && l.text == text && SameStyle(l.style, s) && l.local == r &&
      SameXform(l.xform, xform) && SameClip(l.clip, clip)) {
    for (const QuadCmd& q : l.quads) out.Add(q);
    return;
  }
  // The list may already hold other graphics' quads; those from this index on belong to this text
  // and are the ones copied.
  const size_t first = out.size();
  TextRenderer::Append(out, text, s, r, xform, clip);
  l.text = text;
  l.style = s;
  l.local = r;
  l.xform = xform;
  l.clip = clip;
  // Read after Append, so that a generation changed during the layout is the one remembered.
  l.glyphs = TextRenderer::GlyphGeneration();
  l.quads.assign(out.commands().begin() + static_cast<std::ptrdiff_t>(first), out.commands().end());
}

void Text::DumpFields(DumpWriter& w) const {
  Graphic::DumpFields(w);
  w.Field("text", text);
  w.Field("fontSize", fontSize);
}

}  // namespace tailor
