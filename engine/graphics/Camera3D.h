#pragma once
// A perspective camera: renders the meshes of `root`'s active subtree (or, without a root, of
// every root object of its scene) into `targetTexture`, which a RawImage can show. It sits at its
// object's world position and looks down the object's local -z axis, y up (OpenGL conventions;
// the scene's Transform rotations are right-handed). A frame whose camera, meshes, materials,
// light and target are unchanged is not redrawn.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/graphics/CameraPass.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Rasterizer3D.h"

namespace tailor {

class RenderTarget;

// The two looks of a 3D view: a light one (pale background, bright light) and a dark one (deep
// background, dimmer and cooler light with stronger shading).
enum class Look3D { Light, Dark };

class Camera3D : public Component, public CameraPass {
  TAILOR_COMPONENT(Camera3D)
 public:
  std::shared_ptr<RenderTarget> targetTexture;
  Color backgroundColor{0, 0, 0, 0};
  float fieldOfView = 30;  // vertical, degrees
  float nearClip = 0.1f, farClip = 100;
  int depth = 0;  // lower renders first, 2D cameras and 3D cameras alike
  Light3D light;
  Ref<GameObject> root;
  // When set, the target takes this size at the camera's first draw, so that a view nobody opens
  // holds no pixels; the aspect ratio follows it from the start.
  int targetWidth = 0, targetHeight = 0;

  // Sets `light` and `backgroundColor` to the look.
  void SetLook(Look3D look);
  // Places the camera at `eye` looking at `target` (y up).
  void LookAt(glm::vec3 eye, glm::vec3 target);
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;  // for the target's aspect ratio

  // Draws now, whether or not anything changed.
  void Render();

  const Scene* PassScene() const override;
  int PassDepth() const override { return depth; }
  bool PassReady() const override;
  void RenderPass() override;

  void DumpFields(DumpWriter& w) const override;

 private:
  uint64_t Signature(const std::vector<MeshDraw3D>& draws) const;
  void Collect(std::vector<MeshDraw3D>& draws) const;
  uint64_t lastSignature_ = 0;
  uint64_t lastTargetVersion_ = 0;
  const RenderTarget* lastTarget_ = nullptr;
};

}  // namespace tailor
