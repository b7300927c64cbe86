#pragma once
// The UI builders every screen shares, the app's scenes and the platform's own windows (ad
// overlays, the consent form) alike: placed rectangles, images, rounded cards with a soft
// shadow, texts and pill buttons, and the vector shapes they are drawn with. White shapes are
// meant to be tinted by the image colour. Nothing here knows whose screen it builds.
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"

typedef struct _cairo cairo_t;

namespace tailor {

class GameObject;
class Image;
class RawImage;
class Text;
class Button;
class Toast;

// Where a rectangle goes in its parent: anchors, pivot, anchored position and size delta.
struct Place {
  Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
  Vector2 position{}, size{100, 100};
  static Place Stretch(float inset = 0) { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset}}; }
  static Place Centre(Vector2 pos, Vector2 size) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size}; }
  // Centred on one point of the parent (anchor in 0..1).
  static Place At(Vector2 anchor, Vector2 pos, Vector2 size) { return {anchor, anchor, {0.5f, 0.5f}, pos, size}; }
  // A band along the top or bottom edge, full width.
  static Place Top(float height, float offset = 0) { return {{0, 1}, {1, 1}, {0.5f, 1}, {0, -offset}, {0, height}}; }
  static Place Bottom(float height, float offset = 0) { return {{0, 0}, {1, 0}, {0.5f, 0}, {0, offset}, {0, height}}; }
};

class UiKit {
 public:
  // ---- Shapes (made once per size) ----
  // A white rounded rectangle, 9-sliced so that any size keeps the corner radius.
  static SpritePtr RoundedRect(float radius);
  // A white disc of `diameter` pixels.
  static SpritePtr Circle(int diameter);
  // A soft shadow for a card of that radius: a blurred dark rounded rectangle, 9-sliced, 18
  // pixels of blur outside the card's edge.
  static SpritePtr Shadow(float radius);
  // A w x h texture painted by `paint` with cairo (top-left origin, as cairo counts).
  static TexturePtr Paint(int w, int h, const std::function<void(cairo_t*)>& paint);
  // Adds a rounded rectangle to the current path.
  static void RoundedPath(cairo_t* cr, double x, double y, double w, double h, double r);

  // ---- Objects ----
  static GameObject* MakeRect(const std::string& name, GameObject* parent, const Place& p, bool active = true);
  // An image of `color`; a sprite with borders is drawn 9-sliced.
  static Image* AddImage(GameObject* go, Color color, SpritePtr sprite = nullptr);
  static Image* MakeImage(const std::string& name, GameObject* parent, const Place& p, const SpritePtr& sprite,
                          Color color, bool sliced = false);
  static RawImage* AddRawImage(GameObject* go, TexturePtr texture, Color color = Color::White());
  // A rounded card; with `shadow`, its soft shadow is a sibling drawn just before it.
  static Image* MakeCard(const std::string& name, GameObject* parent, const Place& p, Color color, float radius,
                         bool shadow = false);
  // A text that lets taps through.
  static Text* AddText(GameObject* go, const std::string& text, float size, Color color,
                       TextAnchor align = TextAnchor::MiddleCenter, bool bold = false);
  static Text* MakeText(const std::string& name, GameObject* parent, const Place& p, const std::string& text,
                        float size, Color color, TextAnchor align = TextAnchor::MiddleCenter, bool bold = false);
  // A pill button with a centred bold label (its child "Text", none when the label is empty).
  static Button* MakeButton(const std::string& name, GameObject* parent, const Place& p, Color fill,
                            const std::string& label, float fontSize, Color labelColor);
  // A hidden toast (a pill of `fill` with a wrapped label, child "Text") centred on the bottom
  // edge of `parent`, `bottom` units above it; it lets every tap through.
  static Toast* MakeToast(const std::string& name, GameObject* parent, float bottom, Color fill, float fontSize,
                          Color labelColor);
};

}  // namespace tailor
