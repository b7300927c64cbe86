/*
 * Sets up the avatar models with a camera and changes what they wear. Build comes first, since the
 * other methods work on the models and camera it fills in. The models share one set of materials,
 * so DressAvatar changes the clothes of all of them, shown or hidden.
 */
#include "Scripts/Viewer/AvatarStage.h"

#include <cmath>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera3D.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderTarget.h"

namespace tailor {

namespace {
constexpr float kMiddle = AvatarModels::kHeight * 0.5f;
}

AvatarStage AvatarStage::Build(const AvatarMaterials& materials, int width, int height, GameObject* parent) {
  AvatarStage s;
  s.root = GameObject::Create("Avatar Stage", parent, false);
  GameObject* holder = GameObject::Create("Models", s.root, false);
  s.models = AvatarModels::BuildModels(materials, holder);
  GameObject* cam = GameObject::Create("Camera 3D", s.root, false);
  s.camera = cam->AddComponent<Camera3D>();
  // The pixels come with the first draw: the preview may never be opened in a run.
  s.target = std::make_shared<RenderTarget>(1, 1);
  s.camera->targetTexture = s.target;
  s.camera->targetWidth = width;
  s.camera->targetHeight = height;
  s.camera->root = holder;
  s.camera->SetLook(Look3D::Light);
  s.SetPitch(0);
  return s;
}

void AvatarStage::SelectModel(int index) {
  // An index out of range keeps the shown model and `current` as they were.
  if (index < 0 || index >= static_cast<int>(models.size())) return;
  for (size_t i = 0; i < models.size(); ++i) models[i]->SetActive(static_cast<int>(i) == index);
  current = index;
}

// Sets the angle and does not add to it: Turn(30) twice leaves the model at 30 degrees.
void AvatarStage::Turn(float yawDegrees) {
  if (current < 0 || current >= static_cast<int>(models.size())) return;
  // A turn about +y by a negative angle moves the front towards -x, the avatar's right.
  models[static_cast<size_t>(current)]->transform()->SetLocalEulerAngles({0, -yawDegrees, 0});
}

void AvatarStage::SetPitch(float degrees) {
  // The camera moves on a circle around the middle at y = 2.6: pitch 0 puts it at z = 13, pitch 30
  // at y = 9.1 and z of about 11.26.
  const float p = degrees * Mathf::Deg2Rad;
  camera->LookAt({0, kMiddle + kDistance * std::sin(p), kDistance * std::cos(p)}, {0, kMiddle, 0});
}

void AvatarStage::SetDark(bool dark) { camera->SetLook(dark ? Look3D::Dark : Look3D::Light); }

TexturePtr AvatarStage::Snapshot() {
  camera->Render();
  return target->ToTexture();
}

void DressAvatar(const AvatarMaterials& m, GarmentKind kind, const TexturePtr& garmentTemplate) {
  const bool limbsAreLegs = kind == GarmentKind::PANTS;
  // For a T-shirt both limb materials get null, which also takes off the sleeves or trousers of an
  // earlier garment.
  const bool limbs = kind != GarmentKind::TSHIRT;
  if (m.body) m.body->SetTexture("_MainTex", garmentTemplate);
  if (m.hands) m.hands->SetTexture("_MainTex", limbs && !limbsAreLegs ? garmentTemplate : nullptr);
  if (m.legs) m.legs->SetTexture("_MainTex", limbs && limbsAreLegs ? garmentTemplate : nullptr);
}

}  // namespace tailor
