#pragma once
// The colour shapes: shape cells that become stickers in a colour chosen from the colour cells
// beside them. It keeps the chosen colour, tints the shape cells with it, makes a shape's sticker
// picture and recolours the last shape sticker when the colour changes.
#include <vector>

#include "engine/core/Component.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Sprite.h"

namespace tailor {

class ColorShape_Manager : public Component {
  TAILOR_COMPONENT(ColorShape_Manager)
 public:
  std::vector<Ref<GameObject>> allShapesObjCase;  // shape cells; child 0 of each shows the shape
  Color targetColor{1, 1, 1, 1};
  Ref<GameObject> targetSticker;  // the last shape sticker, or none

  void SetTargetColor(Color col);
  // The sticker picture of shape `num`: opaque white where the shape is fully opaque, clear
  // elsewhere (its colour comes from the sticker's tint). None for an unknown shape.
  SpritePtr GetShapeSprite(int num) const;
  void SerColorAllShapes();
  void SetStickerColor(GameObject* sticker) { targetSticker = sticker; }
  Color GetTargetColor() const { return targetColor; }

  void DumpFields(DumpWriter& w) const override;
};

}  // namespace tailor
