#pragma once
// Pictures of the desktop test ads, drawn once in code: rounded cards, the close button, the
// creatives' gradients, app icons and the AdChoices mark. White shapes are meant to be tinted.
#include <string>

#include "engine/core/Math.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"

namespace tailor {

class GameObject;
class Image;
class RawImage;
class Text;
class Button;

class TestAdArt {
 public:
  // A white rounded rectangle, 9-sliced so that any size keeps the corner radius (canvas units).
  static SpritePtr RoundedRect(float radius);
  static SpritePtr Circle(int diameter);
  // A white cross on transparent, for the close button.
  static SpritePtr Cross(int size);
  // `top` to `bottom`, to be stretched over a rectangle.
  static TexturePtr VerticalGradient(Color top, Color bottom);
  // A made-up app's icon: a rounded square in two colours with a simple emblem (0..2).
  static TexturePtr AppIcon(int size, Color a, Color b, int emblem);
  // The AdChoices mark: a small triangle with an "i" in it.
  static TexturePtr AdChoicesLogo(int size);

  // Small builders for the platform's own windows (ad overlays, the consent form). Rectangles
  // are placed by anchors (min = max: a point of the parent), pivot, position and size.
  static GameObject* MakeRect(const std::string& name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                              Vector2 pivot, Vector2 position, Vector2 size);
  static GameObject* MakeStretch(const std::string& name, GameObject* parent, float inset = 0);
  static Image* AddImage(GameObject* go, Color color, SpritePtr sprite = nullptr);
  static RawImage* AddRawImage(GameObject* go, TexturePtr texture, Color color = Color::White());
  static Text* AddText(GameObject* go, const std::string& text, float size, Color color,
                       TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = false);
  // A rounded button with a centred label (its child "Text").
  static Button* MakeButton(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                            Vector2 size, Color fill, const std::string& label, float fontSize, Color labelColor);
};

}  // namespace tailor
