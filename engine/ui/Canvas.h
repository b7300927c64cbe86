#pragma once
// The root of a UI tree. A root canvas drawn on the screen scales its reference resolution to the
// screen: its RectTransform gets the size screen / scale and the local scale `scale`, placed so
// that its bottom-left corner is at (0, 0). World coordinates below it are then screen pixels,
// the same space as pointer positions.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tailor {

class Scene;

class Canvas : public Component {
  TAILOR_COMPONENT(Canvas)
 public:
  Vector2 referenceResolution{1080, 1920};
  // 0 matches the width, 1 the height, between blends them (on a log scale, so that a window
  // twice as wide and half as high keeps the scale at 0.5).
  float matchWidthOrHeight = 0.5f;
  // Root canvases draw in this order (then in root order); higher is on top.
  int sortingOrder = 0;

  // The factor from canvas units to pixels for a target of w x h.
  float ScaleFor(int width, int height) const;
  float scaleFactor() const { return scaleFactor_; }
  // Sizes and places the root rectangle over a target of w x h pixels. Writes only on change.
  void ApplyLayout(int width, int height);
  // True when no ancestor carries a canvas.
  bool isRootCanvas() const;

  Canvas();
  Canvas(const Canvas& o);
  ~Canvas() override;
  void Awake() override;
  void ApplyLayout() override;
  void DumpFields(DumpWriter& w) const override;

  // Root canvases of `scene` in tree order (active ones only).
  static std::vector<Canvas*> RootCanvases(Scene& scene);
  // Canvases shown on the screen, bottom first: root canvases without an off-screen camera,
  // by sortingOrder then tree order.
  static std::vector<Canvas*> ScreenCanvases(Scene& scene);
  static void ScreenCanvases(Scene& scene, std::vector<Canvas*>& out);  // fills `out`, reusing it

 private:
  void ApplyOwnLayout();
  float scaleFactor_ = 1;
};

}  // namespace tailor
