#pragma once
// Reading what the 3D camera drew at a point of a part, with the light set so that every colour
// comes out as its texture has it.
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera3D.h"
#include "engine/graphics/RenderTarget.h"

namespace tailor::uitest {

struct UnlitProbe {
  Color32 colour;
  Vector2 at;  // where on the camera's picture, 0..1 from the bottom-left
};

// The camera's picture at the point `local` of `part` (in the part's own space), rendered unlit,
// and where on the picture that point is; the camera's light is put back and the picture
// rendered again with it.
inline UnlitProbe UnlitAt(Camera3D* cam, GameObject* part, Vector3 local) {
  const Light3D saved = cam->light;
  cam->light.ambient = {1, 1, 1, 1};
  cam->light.diffuse = {0, 0, 0, 1};
  cam->Render();
  const Vector3 w = part->transform()->TransformPoint(local);
  const glm::vec4 clip = cam->ProjectionMatrix() * cam->ViewMatrix() * glm::vec4(w.x, w.y, w.z, 1);
  const Vector2 at{(clip.x / clip.w + 1) * 0.5f, (clip.y / clip.w + 1) * 0.5f};
  const int x = static_cast<int>(at.x * static_cast<float>(cam->targetTexture->Width()));
  const int y = static_cast<int>(at.y * static_cast<float>(cam->targetTexture->Height()));
  const Color32 got = cam->targetTexture->GetPixel32(x, y);
  cam->light = saved;
  cam->Render();
  return {got, at};
}

inline Color32 UnlitPixel(Camera3D* cam, GameObject* part, Vector3 local) { return UnlitAt(cam, part, local).colour; }

}  // namespace tailor::uitest
