#pragma once
// Puts a mesh with a material at its object's place in the 3D world. The material's "_MainTex"
// is laid over its "_Color" (white when unset). The mesh is shared and never changed in place:
// to change a shape, assign another mesh.
#include <memory>

#include "engine/core/Component.h"
#include "engine/graphics/Material.h"

namespace tailor {

struct Mesh;

class MeshRenderer : public Component {
  TAILOR_COMPONENT(MeshRenderer)
 public:
  std::shared_ptr<const Mesh> mesh;
  MaterialPtr material;

  void DumpFields(DumpWriter& w) const override;
};

}  // namespace tailor
