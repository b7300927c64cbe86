#pragma once
// What the frame's renderer needs of a camera, whatever it draws (the UI's 2D cameras, the 3D
// cameras): every live pass is listed here, and before the screen is drawn the passes of the
// scene that are ready render into their targets, lowest depth first.
#include <vector>

namespace tailor {

class Scene;

class CameraPass {
 public:
  CameraPass();
  CameraPass(const CameraPass&);
  CameraPass& operator=(const CameraPass&) = delete;
  virtual ~CameraPass();

  static const std::vector<CameraPass*>& All();

  virtual const Scene* PassScene() const = 0;
  virtual int PassDepth() const = 0;
  // Enabled, active in the hierarchy and with a target to draw into.
  virtual bool PassReady() const = 0;
  virtual void RenderPass() = 0;

  // The passes of `scene` that are ready, by depth (stable: equal depths keep creation order).
  // `out` is reused so that a frame allocates nothing.
  static void ReadyPasses(const Scene& scene, std::vector<CameraPass*>& out);
};

}  // namespace tailor
