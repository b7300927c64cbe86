/*
 * Builds sprites from a texture and a rectangle, replacing unusable numbers: a pixels-per-unit
 * that is not positive becomes 100, and a border that is not positive becomes 0.
 */
#include "engine/graphics/Sprite.h"

namespace tailor {

std::shared_ptr<Sprite> Sprite::Create(TexturePtr tex, Rect rect, float ppu, const float* border4,
                                       std::string name) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(tex);
  s->rect = rect;
  s->pixelsPerUnit = ppu > 0 ? ppu : 100;
  if (border4)
    for (int i = 0; i < 4; ++i) s->border[i] = border4[i] > 0 ? border4[i] : 0;
  s->name = std::move(name);
  return s;
}

std::shared_ptr<Sprite> Sprite::Create(TexturePtr tex, float ppu) {
  // Size and name are read before the texture pointer is moved away; a null texture gives an empty
  // rectangle and name.
  Rect r{0, 0, tex ? static_cast<float>(tex->Width()) : 0.f, tex ? static_cast<float>(tex->Height()) : 0.f};
  std::string name = tex ? tex->name : std::string();
  return Create(std::move(tex), r, ppu, nullptr, std::move(name));
}

}  // namespace tailor
