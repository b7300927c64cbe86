#pragma once
// Renders the subtree of its object into `targetTexture`. With orthographicSize > 0 the view is
// centred on the object's local origin and shows 2 * orthographicSize local units vertically
// (the width follows the target's aspect); otherwise the object's rectangle fills the target.
// With `root` set, the camera shows that subtree (and frames it by its transform and rectangle)
// instead of its own: several cameras, each in its own switchable group, can then show one
// subtree into different targets. Enabled cameras render every frame before the screen (an
// unchanged subtree costs a list comparison, not a redraw); Render() draws on demand.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/graphics/CameraPass.h"
#include "engine/graphics/Color.h"

namespace tailor {

class RenderTarget;
struct Affine2D;

class Camera : public Component, public CameraPass {
  TAILOR_COMPONENT(Camera)
 public:
  std::shared_ptr<RenderTarget> targetTexture;
  Color backgroundColor{0, 0, 0, 0};
  float orthographicSize = 0;
  int depth = 0;  // lower renders first
  Ref<GameObject> root;  // none: the camera's own object

  Camera();
  Camera(const Camera& o);
  ~Camera() override;
  // Every live camera (of any scene), so that the frame finds them without a search.
  static const std::vector<Camera*>& All();

  void Render();
  // What the camera shows: `root` when set and alive, else its own object.
  GameObject* Subject() const;
  // The map from world space to target pixels.
  Affine2D ViewMatrix() const;
  void DumpFields(DumpWriter& w) const override;

  const Scene* PassScene() const override;
  int PassDepth() const override { return depth; }
  bool PassReady() const override;
  void RenderPass() override { Render(); }
};

}  // namespace tailor
