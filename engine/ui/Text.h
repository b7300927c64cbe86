#pragma once
// A UTF-8 label (Latin and Cyrillic) laid out in the rectangle.
#include <string>
#include <vector>

#include "engine/graphics/Font.h"
#include "engine/ui/Graphic.h"

namespace tailor {

class Text : public Graphic {
  TAILOR_COMPONENT(Text)
 public:
  Text() { color = Color(0x1A / 255.0f, 0x1A / 255.0f, 0x1A / 255.0f, 1); }

  std::string text;
  float fontSize = 36;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  bool wrap = true;
  float lineSpacing = 1;

  TextStyle Style(float alpha = 1) const;
  // Laid-out size in local units (wrapped at the rectangle's width).
  Vector2 PreferredSize() const;

  void Populate(DrawList& out, const Affine2D& xform, const ClipRect& clip, float alpha) const override;
  void DumpFields(DumpWriter& w) const override;

 private:
  // The glyph quads of the last layout and what it was made from: a label that did not change
  // since the last frame is copied, not laid out again.
  struct Laid {
    std::string text;
    TextStyle style;
    Rect local;
    Affine2D xform;
    ClipRect clip;
    uint64_t glyphs = 0;  // TextRenderer::GlyphGeneration() then
    std::vector<QuadCmd> quads;
  };
  mutable Laid laid_;
};

}  // namespace tailor
