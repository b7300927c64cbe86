#pragma once
// The app's own vector art, drawn once at scene build: rounded cards, pills, circles and the
// line icons of the menus, as sprites that stay crisp in both layouts.
#include <string>

#include "engine/graphics/Sprite.h"

namespace tailor {

enum class Icon {
  Shirt, Pants, TShirt, Home, Lookbook, Learn, Star, Mark,
  // The editor's tools and bars.
  Plus, None, Back, Cube, Brush, Sticker, Layers, Palette, Belt, Shapes, Pencil, Shade,
  // The avatar's front/back turn.
  Turn,
  // A sticker frame's delete and confirm handles.
  Cross, Check,
  // The sticker search field.
  Search
};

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
  // A white rounded card with its soft shadow baked inside the sprite's edge (`margin` pixels),
  // 9-sliced: for cells of a layout, where a sibling shadow would take a slot of its own.
  static SpritePtr ShadowedCard(float radius, int margin);
  // A white ring of `diameter` pixels and line width `width`.
  static SpritePtr Ring(int diameter, float width);
  // A disc of the hue circle (full saturation), for the colour picker's entry.
  static SpritePtr HueDisc(int diameter);
  // The clothing-kind pill: accent when chosen, surface grey otherwise (drawn in its colour,
  // shown untinted), 9-sliced.
  static SpritePtr KindPill(bool selected);
  // A white band of `height` pixels that fades from opaque at the top to clear at the bottom:
  // the shading over a list scrolled under the edge above it.
  static SpritePtr TopShade(int height);
  // A white rounded frame of line width `width`, 9-sliced so it outlines a rectangle of any size.
  static SpritePtr Frame(float radius, float width);
  // The avatar's face on a transparent square of `size` pixels, in its own colours (show it
  // untinted): two eyes, a smile and soft cheeks.
  static SpritePtr AvatarFace(int size);
  // The avatar's hair, a cap with a fringe over the top of a square head of `size` pixels.
  static SpritePtr AvatarHair(int size);
};

}  // namespace tailor
