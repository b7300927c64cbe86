#pragma once
// The 3D view canvas: the turning avatar on a soft background that follows the light and dark
// looks, the model selector row, the light switch, a Back button ("button: Back", bound by
// whoever opens the view) and the view's fade panel.
#include "Scripts/Viewer/AvatarStage.h"

namespace tailor {

class Animator;
class GameObject;
class Localization;
class Viewer3d_Manager;
struct LayoutMetrics;

struct ViewerCanvas {
  GameObject* canvas = nullptr;
  Viewer3d_Manager* viewer = nullptr;
  Animator* fade = nullptr;  // "BlackPanel", inactive until the view is shown
  AvatarStage stage;
};

// Builds "3DViewCanvas" and the avatar stage it shows (a root "Avatar Stage"), dressed in
// `materials`. The Viewer3d_Manager goes on `host` (the canvas when none).
ViewerCanvas Build3DViewCanvas(const LayoutMetrics& m, const AvatarMaterials& materials, Localization* loc,
                               GameObject* host = nullptr);

}  // namespace tailor
