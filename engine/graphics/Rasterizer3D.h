#pragma once
// The engine's 3D path: meshes drawn as triangles into a RenderTarget with a depth buffer, back
// faces culled, textures sampled bilinearly and perspective-correct, lit by one directional
// light plus an ambient term (one light value per triangle: the avatar is built from flat
// boxes). On the CPU, deterministic, usable headless.
//
// Surfaces are opaque to what lies behind them: a pixel of a surface replaces the background,
// and is its texture laid over its colour by the texture's alpha (a garment over the body).
// Textures are converted once per change (Texture::Id() and Version(); call Apply() after
// writing pixels, as for the 2D rasterizer).
#include <cstdint>
#include <span>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/graphics/Color.h"

namespace tailor {

class RenderTarget;
class Texture;
struct Mesh;

struct Light3D {
  glm::vec3 direction{0.35f, 0.55f, 1.0f};  // from a surface towards the light, world space
  Color ambient{0.55f, 0.55f, 0.55f, 1};
  Color diffuse{0.5f, 0.5f, 0.5f, 1};
};

struct MeshDraw3D {
  const Mesh* mesh = nullptr;
  glm::mat4 model{1.0f};
  const Texture* texture = nullptr;  // none: the colour alone
  Color color{1, 1, 1, 1};           // under the texture
};

struct Render3DStats {
  int trianglesDrawn = 0;   // reached the rasterizer (after culling and clipping)
  int trianglesCulled = 0;  // back faces and triangles behind the near plane
  int64_t pixelsWritten = 0;
};

class Rasterizer3D {
 public:
  // Clears `target` to `clear`, then draws every mesh seen through `viewProjection` (world to
  // clip space, OpenGL conventions: the visible depth range is -w..w). Meshes that fail
  // Mesh::Check() are skipped and logged.
  static void Render(RenderTarget& target, const glm::mat4& viewProjection, std::span<const MeshDraw3D> draws,
                     const Light3D& light, const Color& clear);
  static const Render3DStats& LastStats();
  // Drops the converted copies of textures (tests, memory pressure).
  static void ClearCaches();
};

}  // namespace tailor
