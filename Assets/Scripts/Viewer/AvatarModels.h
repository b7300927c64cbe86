#pragma once
// The 3D avatars of the preview, built from boxes: a head with a face, the torso, two arms and
// two legs. The torso, arm and leg faces are mapped onto the clothing template exactly as the
// avatar platform reads it: limb block A (x 19..280) dresses the avatar's right arm or leg,
// block B (x 308..569) its left; the torso side at x 165 is its right side, the one at x 361 its
// left; up is up on every face. Shirts dress the torso and arms, pants the torso and legs, so the
// models share three materials: body, hands and legs (the texture build sets their "_MainTex").
//
// World units: one unit is 64 template pixels (a torso is 2 x 2 x 1). An avatar stands on y = 0
// facing +z; its right side is at -x.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/Material.h"

namespace tailor {

class GameObject;
struct Mesh;

struct AvatarMaterials {
  MaterialPtr body, hands, legs;
};

// The six faces of a box as rectangles of its texture (pixels, bottom-left origin). "left" is
// the +x face, "right" the -x face (the avatar's own left and right).
struct BoxFaces {
  RectInt front, back, left, right, top, bottom;
};

class AvatarModels {
 public:
  static constexpr int kModelCount = 3;
  static constexpr float kHeight = 5.2f;  // feet to the top of the head

  // Model 0 is "Roblox standart char".
  static const char* ModelName(int index);
  // The three materials, undressed: the skin colour and no texture.
  static AvatarMaterials CreateMaterials();
  // Model `index` under `parent` (a root of the current scene when none), dressed in `m`. Its
  // first child "Rig" holds the parts; every model but 0 has on it a PoseAnimator that knows
  // "null", "Walk" and "Move pos".
  static GameObject* BuildModel(int index, const AvatarMaterials& m, GameObject* parent = nullptr);
  // All models in order; model 0 active, the others inactive.
  static std::vector<GameObject*> BuildModels(const AvatarMaterials& m, GameObject* parent = nullptr);

  // Template faces of the torso and the two limb blocks.
  static const BoxFaces& TorsoFaces();
  static const BoxFaces& RightLimbFaces();  // block A
  static const BoxFaces& LeftLimbFaces();   // block B

  // A box from `min` to `max` whose faces show `faces` of a texture of texW x texH. Texture
  // coordinates stop half a texel inside each rectangle, so bilinear sampling never reads a
  // neighbouring face.
  static std::shared_ptr<Mesh> BoxMesh(Vector3 min, Vector3 max, const BoxFaces& faces, int texW, int texH);
};

}  // namespace tailor
