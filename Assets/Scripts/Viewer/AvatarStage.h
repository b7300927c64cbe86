#pragma once
// The avatars with a camera that frames them: what the preview command draws, and the 3D view's
// scene content. The camera orbits the avatar's middle; the model turns about its own axis.
#include <memory>
#include <vector>

#include "Scripts/Viewer/AvatarModels.h"
#include "engine/graphics/Texture.h"

namespace tailor {

class Camera3D;
class GameObject;
class RenderTarget;

enum class GarmentKind { SHIRT, PANTS, TSHIRT };

class AvatarStage {
 public:
  static constexpr float kDistance = 13.0f;  // camera to the avatar's middle, units

  // "Avatar Stage" under `parent` (a root of the current scene when none): every model (model
  // 0 shown) and a camera drawing into a width x height target.
  static AvatarStage Build(const AvatarMaterials& materials, int width, int height, GameObject* parent = nullptr);

  // Shows model `index` alone.
  void SelectModel(int index);
  // Turns the shown model about its vertical axis: positive degrees turn its front towards its
  // own right side (90 shows its left side).
  void Turn(float yawDegrees);
  // Raises the camera by `degrees` above the avatar's middle (negative: below).
  void SetPitch(float degrees);
  void SetDark(bool dark);
  // Draws now and returns the picture.
  TexturePtr Snapshot();

  GameObject* root = nullptr;
  std::vector<GameObject*> models;
  Camera3D* camera = nullptr;
  std::shared_ptr<RenderTarget> target;
  int current = 0;
};

// Puts a garment picture on the avatar's materials: a shirt template dresses the torso and arms,
// pants the torso and legs, a T-shirt template the torso only; the other materials are undressed.
void DressAvatar(const AvatarMaterials& materials, GarmentKind kind, const TexturePtr& garmentTemplate);

}  // namespace tailor
