#pragma once
// The app's own vector art, drawn once at scene build: rounded cards, pills, circles and the
// line icons of the menus, as sprites that stay crisp in both layouts.
#include <string>

#include "engine/graphics/Sprite.h"

namespace tailor {

enum class Icon { Shirt, Pants, TShirt, Home, Lookbook, Learn, Star, Mark };

class UiArt {
 public:
  // A white rounded rectangle, 9-sliced so any size keeps the corner radius.
  static SpritePtr RoundedRect(float radius);
  // A white circle of `diameter` pixels.
  static SpritePtr Circle(int diameter);
  // A white line icon on a transparent square of `size` pixels (tint it with the image colour).
  static SpritePtr IconSprite(Icon icon, int size);
  // A soft shadow under a card: a blurred dark rounded rectangle, 9-sliced.
  static SpritePtr Shadow(float radius);
};

}  // namespace tailor
