#pragma once
// A triangle mesh: one position, normal and texture coordinate per vertex, three indices per
// triangle. A triangle is front-facing when its corners run counter-clockwise as seen by the
// viewer; texture coordinates count from the texture's bottom-left corner, 0..1.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace tailor {

struct Mesh {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<uint32_t> indices;

  // A flat quad: corners bottom-left, bottom-right, top-right, top-left as seen from the side it
  // faces, with their texture coordinates in the same order; two triangles.
  void AddQuad(const glm::vec3 (&corners)[4], const glm::vec2 (&uv)[4]);
  size_t TriangleCount() const { return indices.size() / 3; }
  // Why the mesh cannot be drawn (attribute lists of different lengths, an index out of range,
  // indices not a multiple of three), or empty when it can.
  std::string Check() const;
};

}  // namespace tailor
