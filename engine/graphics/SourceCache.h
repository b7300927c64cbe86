#pragma once
// Compositor-ready copies of textures, made once per texture change: premultiplied 0xAARRGGBB
// top row first (optionally with a colour tint baked in, which avoids the compositor's slow
// component-alpha path), or the alpha channel alone for coverage masks. Internal to
// engine/graphics.
#include <cstdint>

#include "engine/graphics/Color.h"

namespace tailor {

class Texture;
class RenderTarget;

enum class SourceKind : uint8_t { Premultiplied, Alpha };

class SourceCache {
 public:
  // A pixman image over the converted pixels of `tex`; tint channels multiply the colour
  // (255 = unchanged). The image stays valid until the next Sweep.
  static void* Get(const Texture& tex, SourceKind kind, Color32 tint = {255, 255, 255, 255});
  // A tinted premultiplied copy of a render target's pixels.
  static void* GetTinted(const RenderTarget& rt, Color32 tint);
  // Whether the block [x0, x1) x [y0, y1) of `tex` is one colour (returned straight in `out`);
  // remembered per texture version, so stretched plain areas (card centres) draw as fills.
  static bool Uniform(const Texture& tex, int x0, int y0, int x1, int y1, Color32& out);
  // False when this version of `tex` is known to have a translucent pixel: opaque pictures are
  // sampled where they lie instead of being copied, and the draw that finds otherwise (by the
  // sampled alpha) marks it, so that later draws go straight to the premultiplied copy.
  static bool MaybeOpaque(const Texture& tex);
  static void MarkTranslucent(const Texture& tex);
  // An image derived from sources (a picture resampled to its on-screen size), made by `make`
  // into a w x h premultiplied image the first time the same key is asked for twice: a picture
  // drawn once is not worth a copy. Null when there is no copy (yet), or when `make` fails.
  static void* GetDerived(const uint64_t key[4], int w, int h, bool opaque, bool (*make)(void* img, const void* ctx),
                          const void* ctx);
  // The derived image kept under `key`, or null; asks for nothing to be made.
  static void* FindDerived(const uint64_t key[4]);
  // Drops the premultiplied copy of `tex` with `tint`, once what draws it is kept elsewhere.
  static void Forget(const Texture& tex, Color32 tint);
  // Called once per rendered frame: forgets copies nobody used for a while.
  static void Sweep();
  static void Clear();
  static size_t Bytes();
};

}  // namespace tailor
