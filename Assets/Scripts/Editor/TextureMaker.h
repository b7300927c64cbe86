#pragma once
// The editor's painter: paints body parts, places stickers and builds the clothing texture.
// For now it only joins its companions; the editor's work arrives with the editor.
#include <vector>

#include "engine/core/Component.h"

namespace tailor {

class Manager;
class Content_Loader;

// The view being edited.
enum class DrawMode { FRONT = 0, BACK = 1, SIDE = 2 };

class TextureMaker : public Component {
  TAILOR_COMPONENT(TextureMaker)
 public:
  void Awake() override;
  void Update() override;
  void DumpFields(DumpWriter& w) const override;

  Ref<Manager> manager;
  Ref<Content_Loader> cLoader;
  DrawMode _DrawMode = DrawMode::FRONT;
  // The editor's front/back toggle: T-shirts have only a front.
  Ref<GameObject> ChangeModeButton;
  // Per texture group, its catalogue cells in number order once the group has been opened.
  std::vector<std::vector<Ref<GameObject>>> ObjectsTextureButtons;
};

}  // namespace tailor
