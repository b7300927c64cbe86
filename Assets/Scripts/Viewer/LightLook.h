#pragma once
// Keeps a 3D camera in the look that an animator's "dark" parameter names: the light look while
// it is false, the dark look while it is true. A backdrop image, when given, takes the camera's
// background colour, so the picture and the screen around it read as one; texts over it turn
// light on the dark look.
#include <vector>

#include "engine/core/Component.h"

namespace tailor {

class Animator;
class Camera3D;
class Image;
class Text;

class LightLook : public Component {
  TAILOR_COMPONENT(LightLook)
 public:
  Ref<Animator> anim;
  Ref<Camera3D> camera;
  Ref<Image> backdrop;
  std::vector<Ref<Text>> texts;

  void OnEnable() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  void Apply();
  int shown_ = -1;  // the look last set: 0 light, 1 dark
};

}  // namespace tailor
