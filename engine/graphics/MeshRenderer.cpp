/*
 * Reports the triangle count and whether a material is set to a dump, counting no mesh as zero.
 */
#include "engine/graphics/MeshRenderer.h"

#include "engine/core/DumpWriter.h"
#include "engine/graphics/Mesh.h"

namespace tailor {

void MeshRenderer::DumpFields(DumpWriter& w) const {
  w.Field("triangles", mesh ? static_cast<int>(mesh->TriangleCount()) : 0);
  w.Field("hasMaterial", static_cast<bool>(material));
}

}  // namespace tailor
