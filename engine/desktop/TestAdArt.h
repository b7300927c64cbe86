#pragma once
// Pictures of the desktop test ads, drawn once in code: the close button, the creatives'
// gradients, app icons and the AdChoices mark (cards, texts and buttons come from UiKit).
#include <string>

#include "engine/core/Math.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"

namespace tailor {

class TestAdArt {
 public:
  // A white cross on transparent, for the close button.
  static SpritePtr Cross(int size);
  // `top` to `bottom`, to be stretched over a rectangle.
  static TexturePtr VerticalGradient(Color top, Color bottom);
  // A made-up app's icon: a rounded square in two colours with a simple emblem (0..2).
  static TexturePtr AppIcon(int size, Color a, Color b, int emblem);
  // The AdChoices mark: a small triangle with an "i" in it.
  static TexturePtr AdChoicesLogo(int size);
};

}  // namespace tailor
