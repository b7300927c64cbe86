/*
 * Add queues a downloaded picture; Show, run on enable or by Add on an active object, decodes the
 * queue and hands each living image its sprite.
 */
#include "Scripts/Online/PicturesWhenShown.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/graphics/Sprite.h"

namespace tailor {

void PicturesWhenShown::Add(Image* image, std::vector<uint8_t> bytes, const ImageBudget& budget, std::string failed) {
  pending_.push_back({image, std::move(bytes), budget, std::move(failed)});
  if (gameObject() && gameObject()->activeInHierarchy()) Show();
}

void PicturesWhenShown::Show() {
  // The queue is emptied first, so each picture is tried once, even a failing one.
  for (Picture& p : std::exchange(pending_, {})) {
    DecodeResult r = ImageCodec::Decode(p.bytes, p.budget);
    if (!r) {
      Log::Error(p.failed + r.error);
      continue;
    }
    if (Image* img = p.image.Get()) img->sprite = Sprite::Create(r.texture);
  }
}

}  // namespace tailor
