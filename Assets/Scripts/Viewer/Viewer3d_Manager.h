#pragma once
// The 3D preview: the avatar models, a selector button per model, the drag that turns the
// chosen model about its vertical axis, and the light and dark looks (the "dark" parameter of
// `anim`, which a LightLook on the 3D camera follows).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tailor {

class Animator;
class Camera;

class Viewer3d_Manager : public Component {
  TAILOR_COMPONENT(Viewer3d_Manager)
 public:
  std::vector<Ref<GameObject>> models;  // [0] is "Roblox standart char"
  std::vector<Ref<GameObject>> buttons;  // one per model; the first child is its "selected" mark
  Ref<GameObject> TargetModel;
  Ref<Animator> anim;
  Vector2 mouseSpeed;
  Vector2 oldMousePos;
  bool ModelRotateIsReady = false;
  // The main screen's orthographic 2D camera: the drag is measured in its world units (its view
  // spans 2 * orthographicSize of them over the screen's height), whether it is on or off.
  Ref<Camera> camera2D;

  void Awake() override;
  void Update() override;

  void ButtonSwither(int num);
  void RotateModel();
  void AllModelRotateIdentity();
  void SwitchLightMode();

  // The pointer's screen position in the 2D camera's world units.
  Vector2 ScreenToWorld(Vector2 screen) const;

  void DumpFields(DumpWriter& w) const override;

 private:
  bool wasDown_ = false;
};

}  // namespace tailor
