#pragma once
// A rectangle of a texture, with 9-slice borders, as UI images show it.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/graphics/Texture.h"

namespace tailor {

struct Sprite {
  TexturePtr texture;
  Rect rect;                    // in texture pixels, bottom-left origin
  float border[4] = {0, 0, 0, 0};  // left, bottom, right, top, in texture pixels
  float pixelsPerUnit = 100;
  std::string name;

  bool HasBorder() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }

  static std::shared_ptr<Sprite> Create(TexturePtr tex, Rect rect, float ppu = 100,
                                        const float* border4 = nullptr, std::string name = {});
  // The whole texture as a sprite.
  static std::shared_ptr<Sprite> Create(TexturePtr tex, float ppu = 100);
};
using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace tailor
