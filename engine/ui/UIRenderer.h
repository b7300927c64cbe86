#pragma once
// The UI's render pass. The host calls RenderScene once per frame after Engine::Frame: the ready
// camera passes (the UI's 2D cameras and the 3D cameras) render into their targets first, by
// depth; then every screen canvas, bottom first, is drawn into `screen` (cleared to white).
#include "engine/graphics/Color.h"

namespace tailor {

class Scene;
class GameObject;
class RenderTarget;
class DrawList;
struct Affine2D;
struct ClipRect;

class UIRenderer {
 public:
  static void RenderScene(Scene& scene, RenderTarget& screen);
  // Appends the graphics of `root`'s active subtree in draw order (depth first, siblings in
  // order). `view` maps world space to target pixels; canvas groups multiply `alpha`, rect masks
  // narrow `clip`.
  static void AppendTree(DrawList& out, GameObject* root, const Affine2D& view, const ClipRect& clip, float alpha);
  static inline Color screenClearColor{1, 1, 1, 1};
};

}  // namespace tailor
