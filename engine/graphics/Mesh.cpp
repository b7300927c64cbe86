/*
 * Appends flat quads to a mesh's parallel vertex lists and checks that the lists and indices
 * agree.
 */
#include "engine/graphics/Mesh.h"

#include <glm/geometric.hpp>

namespace tailor {

void Mesh::AddQuad(const glm::vec3 (&corners)[4], const glm::vec2 (&uv)[4]) {
  const auto base = static_cast<uint32_t>(positions.size());
  // Corners 0, 1 and 3 must not lie on one line, or the cross product has no direction to
  // normalise.
  const glm::vec3 n = glm::normalize(glm::cross(corners[1] - corners[0], corners[3] - corners[0]));
  for (int i = 0; i < 4; ++i) {
    positions.push_back(corners[i]);
    normals.push_back(n);
    uvs.push_back(uv[i]);
  }
  // With 4 vertices already present this adds 4, 5, 6 and 4, 6, 7.
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

std::string Mesh::Check() const {
  if (normals.size() != positions.size() || uvs.size() != positions.size())
    return "positions, normals and texture coordinates differ in number";
  if (indices.size() % 3 != 0) return "index count is not a multiple of three";
  for (uint32_t i : indices)
    if (i >= positions.size()) return "index " + std::to_string(i) + " past the last vertex";
  return {};
}

}  // namespace tailor
