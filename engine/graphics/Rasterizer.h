#pragma once
// The engine's GPU: draws DrawLists into RenderTargets on the CPU, deterministically, with
// pixman doing the compositing. Each target remembers what was last drawn into it, so a frame
// that changed nothing costs a list comparison and a frame that changed a little redraws only
// the changed area.
//
// Sources are converted to the compositor's premultiplied format once per texture change, keyed
// by Texture::Id() and Version(): after writing pixels, call Texture::Apply() (as with a GPU
// upload) or the old pixels keep being drawn. Pictures drawn scaled are kept resampled while
// their on-screen scale and sub-pixel position hold; opaque textures composite as copies and
// one-colour blocks as fills. An opaque picture drawn scaled, untinted and unfaded is sampled
// where it lies, with no converted copy (a texture drawn once, such as a resize, costs about
// the sampling alone).
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/Color.h"

namespace tailor {

class RenderTarget;
class DrawList;
struct QuadCmd;
class Texture;

struct RenderStats {
  int64_t redrawnPixels = 0;  // area cleared and redrawn
  int dirtyRects = 0;         // rectangles redrawn
  int quadsDrawn = 0;         // quad draws issued (a quad crossing two rectangles counts twice)
  bool fullRedraw = false;
};

class Rasterizer {
 public:
  // Draws `list` over `clear` into `target`. Redraws only what differs from the previous list
  // drawn into the same target (an unchanged list costs almost nothing).
  static void Render(RenderTarget& target, const DrawList& list, const Color& clear);
  // Draws every command over what is there, no clear and no change tracking (one-off blits).
  static void Draw(RenderTarget& target, const DrawList& list);
  // Forgets what was drawn into `target`; its next Render redraws all of it.
  static void Invalidate(const RenderTarget& target);
  static const RenderStats& LastStats();
  // The rectangles (bottom-left origin, disjoint) the last Render into `target` redrew; no pixel
  // outside them changed. Empty for a target never rendered or forgotten.
  static const std::vector<RectInt>& LastDirty(const RenderTarget& target);

  // Pixel bounds (bottom-left origin, half-open) a quad can touch in a target of w x h: the
  // transformed rect, intersected with its clip and the target. Empty for degenerate input.
  static RectInt QuadBounds(const QuadCmd& q, int w, int h);

  // Draws one quad into `target`, limited to `box` (pixels, bottom-left, half-open), with
  // `source` in place of the quad's texture when given. The default compositing of "UI/Default".
  static void DrawQuadDefault(RenderTarget& target, const QuadCmd& q, RectInt box,
                              const Texture* source, const Color& tint);
  // Drops cached premultiplied copies of textures (tests, memory pressure).
  static void ClearCaches();
  // Bytes held by the compositor's copies of textures (converted and resampled).
  static size_t CacheBytes();
};

}  // namespace tailor
