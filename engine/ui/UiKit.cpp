/*
 * Paints white or black shapes with cairo, wraps them as sprites and builds UI objects that use
 * them. Paint converts cairo's pixels; the shape functions call it once per size and keep the
 * sprite in a function-local cache, so callers share one sprite and must not alter it for a single
 * use. The Make builders place an object through MakeRect and then add components, while the Add
 * ones work on an object the caller already has.
 */
#include "engine/ui/UiKit.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toast.h"

namespace tailor {

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

// Cairo draws premultiplied rows top-down; textures are straight RGBA stored bottom-up.
TexturePtr UiKit::Paint(int w, int h, const std::function<void(cairo_t*)>& paint) {
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surf);
  paint(cr);
  cairo_destroy(cr);
  // Pending drawing must be finished before the pixel memory is read directly.
  cairo_surface_flush(surf);
  auto tex = Texture::Create(w, h);
  const unsigned char* data = cairo_image_surface_get_data(surf);
  const int stride = cairo_image_surface_get_stride(surf);
  // cairo gives null pixels for a surface it could not create, and the loop then copies nothing.
  // Rows are stepped by the stride, which may exceed w * 4 bytes.
  for (int y = 0; data && y < h; ++y) {
    const auto* src = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    Color32* dst = tex->Row(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = src[x];
      const uint8_t a = p >> 24;
      // Divides the alpha back out, rounding to nearest: alpha 128 with a stored 64 gives (64 *
      // 255 + 64) / 128 = 128. Zero alpha yields 0, which avoids dividing by it.
      auto un = [a](uint32_t c) -> uint8_t { return a ? static_cast<uint8_t>((c * 255 + a / 2) / a) : 0; };
      dst[x] = {un((p >> 16) & 255), un((p >> 8) & 255), un(p & 255), a};
    }
  }
  // The pixel pointer belongs to the surface, so it is released only after the last row is copied.
  cairo_surface_destroy(surf);
  tex->Apply();
  return tex;
}

void UiKit::RoundedPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Starts a separate subpath, so no line runs in from a point already on the path. cairo joins
  // the arcs with straight edges, clockwise from the top right because y grows downwards. r must
  // not exceed half of w or h, or the corners cross.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

SpritePtr UiKit::RoundedRect(float radius) {
  static std::map<float, SpritePtr> cache;
  if (auto it = cache.find(radius); it != cache.end()) return it->second;
  const int r = static_cast<int>(std::ceil(radius));
  // Radius 12 gives a 28 pixel square with borders of 13, leaving 2 pixels in the middle to
  // stretch. The extra pixel in each border keeps the curve out of the stretched part.
  const int size = 2 * r + 4;
  auto tex = Paint(size, size, [&](cairo_t* cr) {
    RoundedPath(cr, 0, 0, size, size, radius);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
  });
  const float b = static_cast<float>(r + 1);
  const float border[4] = {b, b, b, b};
  return cache[radius] = Sprite::Create(tex, Rect{0, 0, static_cast<float>(size), static_cast<float>(size)}, 100,
                                        border, "rounded");
}

SpritePtr UiKit::Shadow(float radius) {
  static std::map<float, SpritePtr> cache;
  if (auto it = cache.find(radius); it != cache.end()) return it->second;
  const int blur = 18;
  const int r = static_cast<int>(std::ceil(radius));
  // Radius 12 gives 2 * (12 + 18) + 4 = 64 pixels with borders of 31, which hold both blur and
  // corner.
  const int size = 2 * (r + blur) + 4;
  auto tex = Paint(size, size, [&](cairo_t* cr) {
    // Concentric rounded rectangles with falling alpha approximate a gaussian shadow.
    for (int i = blur; i >= 0; --i) {
      // The largest rectangle comes first with alpha 0.004, the card-sized one last with 0.026.
      // Each fill blends over the earlier ones, so the shadow darkens inwards.
      const double t = static_cast<double>(i) / blur;
      RoundedPath(cr, blur - i, blur - i, size - 2.0 * (blur - i), size - 2.0 * (blur - i), radius + i);
      cairo_set_source_rgba(cr, 0, 0, 0, 0.022 * (1 - t) * (1 - t) + 0.004);
      cairo_fill(cr);
    }
  });
  const float b = static_cast<float>(r + blur + 1);
  const float border[4] = {b, b, b, b};
  return cache[radius] = Sprite::Create(tex, Rect{0, 0, static_cast<float>(size), static_cast<float>(size)}, 100,
                                        border, "shadow");
}

SpritePtr UiKit::Circle(int diameter) {
  static std::map<int, SpritePtr> cache;
  if (auto it = cache.find(diameter); it != cache.end()) return it->second;
  auto tex = Paint(diameter, diameter, [&](cairo_t* cr) {
    cairo_arc(cr, diameter / 2.0, diameter / 2.0, diameter / 2.0, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
  });
  return cache[diameter] = Sprite::Create(tex, 100);
}

GameObject* UiKit::MakeRect(const std::string& name, GameObject* parent, const Place& p, bool active) {
  GameObject* go = GameObject::Create(name, parent);
  RectTransform* rt = go->rectTransform();
  rt->SetAnchors(p.anchorMin, p.anchorMax);
  rt->SetPivot(p.pivot);
  rt->SetAnchoredPosition(p.position);
  rt->SetSizeDelta(p.size);
  if (!active) go->SetActive(false);
  return go;
}

Image* UiKit::AddImage(GameObject* go, Color color, SpritePtr sprite) {
  auto* img = go->AddComponent<Image>();
  img->color = color;
  if (sprite) {
    img->type = sprite->HasBorder() ? Image::Type::Sliced : Image::Type::Simple;
    img->sprite = std::move(sprite);
  }
  return img;
}

Image* UiKit::MakeImage(const std::string& name, GameObject* parent, const Place& p, const SpritePtr& sprite,
                        Color color, bool sliced) {
  auto* img = MakeRect(name, parent, p)->AddComponent<Image>();
  img->sprite = sprite;
  img->color = color;
  img->type = sliced ? Image::Type::Sliced : Image::Type::Simple;
  return img;
}

RawImage* UiKit::AddRawImage(GameObject* go, TexturePtr texture, Color color) {
  auto* img = go->AddComponent<RawImage>();
  img->texture = std::move(texture);
  img->color = color;
  return img;
}

Image* UiKit::MakeCard(const std::string& name, GameObject* parent, const Place& p, Color color, float radius,
                       bool shadow) {
  if (shadow) {
    Place s = p;
    // y grows upwards here, so the shadow drops by 6. The blur of 18 on each side then adds 36 to
    // both dimensions, evenly while the pivot is centred.
    s.position = s.position + Vector2(0, -6);
    // The shadow sprite carries its blur outside the card's edge.
    s.size = s.size + Vector2(36, 36);
    // Not a raycast target, so the margin outside the card does not catch taps.
    MakeImage(name + " shadow", parent, s, Shadow(radius), {1, 1, 1, 1}, true)->raycastTarget = false;
  }
  return MakeImage(name, parent, p, RoundedRect(radius), color, true);
}

Text* UiKit::AddText(GameObject* go, const std::string& text, float size, Color color, TextAnchor align, bool bold) {
  auto* t = go->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->alignment = align;
  t->bold = bold;
  t->raycastTarget = false;
  return t;
}

Text* UiKit::MakeText(const std::string& name, GameObject* parent, const Place& p, const std::string& text,
                      float size, Color color, TextAnchor align, bool bold) {
  return AddText(MakeRect(name, parent, p), text, size, color, align, bold);
}

Button* UiKit::MakeButton(const std::string& name, GameObject* parent, const Place& p, Color fill,
                          const std::string& label, float fontSize, Color labelColor) {
  GameObject* go = MakeRect(name, parent, p);
  // Half the shorter side makes the ends round: 300 by 80 gives radius 40. The size delta is the
  // real size only while the anchors coincide, so this needs a Place that does not stretch.
  AddImage(go, fill, RoundedRect(std::min(p.size.x, p.size.y) / 2));
  auto* button = go->AddComponent<Button>();  // after the image: it tints it while pressed
  if (!label.empty())
    MakeText("Text", go, Place::Stretch(), label, fontSize, labelColor, TextAnchor::MiddleCenter, true);
  return button;
}

Toast* UiKit::MakeToast(const std::string& name, GameObject* parent, float bottom, Color fill, float fontSize,
                        Color labelColor) {
  // 400 by 96 is only a starting size, as Toast::Show sets both dimensions from the message.
  Place p{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, bottom}, {400, 96}};
  GameObject* go = MakeRect(name, parent, p);
  AddImage(go, fill, RoundedRect(48));
  auto* group = go->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  group->interactable = false;
  go->AddComponent<Animator>()->AddWindowStates();
  auto* toast = go->AddComponent<Toast>();
  // The inset makes the label 56 narrower than the pill, while Show by default allows 112, so the
  // wrapped text has slack at the sides.
  toast->label = MakeText("Text", go, Place::Stretch(28), "", fontSize, labelColor, TextAnchor::MiddleCenter, false);
  // Hidden at the end, so the first Show finds the object inactive and plays the opening state.
  go->SetActive(false);
  return toast;
}

}  // namespace tailor
