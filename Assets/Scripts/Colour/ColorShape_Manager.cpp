/*
 * Keeps one chosen colour in step across the shape cells and the last shape sticker, and builds
 * sticker sprites from the cells' pictures. A tint goes to the Image on an object's first child,
 * and objects without one are passed over. The visible sprite pixels are white, so a later colour
 * change needs a new tint and not a new sprite.
 */
#include "Scripts/Colour/ColorShape_Manager.h"

#include <string>

#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"

namespace tailor {

namespace {
Image* ChildImage(GameObject* go) {
  GameObject* c = go && go->childCount() > 0 ? go->GetChild(0) : nullptr;
  return c ? c->GetComponent<Image>() : nullptr;
}
}  // namespace

void ColorShape_Manager::SetTargetColor(Color col) {
  // Stored first because SerColorAllShapes reads the member, not the argument.
  targetColor = col;
  SerColorAllShapes();
  if (Image* pic = ChildImage(targetSticker.Get())) pic->color = col;
}

void ColorShape_Manager::SerColorAllShapes() {
  for (const auto& cell : allShapesObjCase)
    if (Image* img = ChildImage(cell.Get())) img->color = targetColor;
}

SpritePtr ColorShape_Manager::GetShapeSprite(int num) const {
  if (num < 0 || static_cast<size_t>(num) >= allShapesObjCase.size()) {
    Log::Error("No colour shape " + std::to_string(num));
    return nullptr;
  }
  const Image* img = ChildImage(allShapesObjCase[static_cast<size_t>(num)].Get());
  const TexturePtr s = img && img->sprite ? img->sprite->texture : nullptr;
  if (!s || s->Empty()) {
    Log::Error("Colour shape " + std::to_string(num) + " has no picture");
    return nullptr;
  }
  // The texture starts with undefined contents, so the loops below must write the clear pixels as
  // well as the white ones. Alpha 255 gives white; 254 already gives clear.
  auto out = Texture::CreateUninitialized(s->Width(), s->Height());
  const Color32 opaque{255, 255, 255, 255};
  const Color32 clear = Color{targetColor.r, targetColor.g, targetColor.b, 0}.ToColor32();
  // Only a fully opaque pixel counts: the shape's soft edge is dropped.
  for (int x = 0; x < s->Width(); ++x)
    for (int y = 0; y < s->Height(); ++y) out->SetPixel32(x, y, s->GetPixel32(x, y).a == 255 ? opaque : clear);
  out->Apply();
  return Sprite::Create(out);  // the whole picture, pivot at its centre
}

void ColorShape_Manager::DumpFields(DumpWriter& w) const {
  w.Field("targetColor", targetColor);
  w.Field("hasTargetSticker", targetSticker.Get() != nullptr);
}

}  // namespace tailor
