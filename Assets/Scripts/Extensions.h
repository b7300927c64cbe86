#pragma once
// Static helpers shared by the app: image operations, the clothing template composition and
// the step routines that change windows.
#include <string>
#include <vector>

#include "engine/core/StepRoutine.h"
#include "engine/graphics/Texture.h"

namespace tailor {

class GameObject;

class Extensions {
 public:
  // ---- Image operations --------------------------------------------------------------------
  // (image operations go here)

  // ---- Template composition ----------------------------------------------------------------
  // (template composition goes here)

  // ---- Window step routines ----------------------------------------------------------------
  // (window routines go here)
};

}  // namespace tailor
