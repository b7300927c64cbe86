#pragma once
// The colour tools' own art (drawn when their window or panel is first shown): the colour shapes
// (white, with soft anti-aliased edges), their outlines, the picker's drop bubble and its
// rounded pictures.
#include "engine/graphics/Sprite.h"

namespace tailor {

class ColourArt {
 public:
  static constexpr int kShapeCount = 10;
  // The shapes' names, in cell order: circle, heart, star, square, triangle, diamond, hexagon,
  // moon, cloud, bolt.
  static const char* ShapeName(int index);
  // A white shape on a transparent square of `size` pixels (none for an unknown index).
  static SpritePtr Shape(int index, int size);
  // The shape's outline in white, line width `width` pixels, on the same square.
  static SpritePtr ShapeOutline(int index, int size, float width);
  // The picker's drop bubble: a white drop on its point (w x h), with a faint edge.
  static SpritePtr DropBubble(int w, int h);
  // A white rounded rectangle drawn at exactly w x h pixels (not sliced), so that a material
  // drawing over it maps its whole width and height linearly.
  static SpritePtr RoundedPicture(int w, int h, float radius);
};

}  // namespace tailor
