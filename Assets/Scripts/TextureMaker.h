#pragma once
// The editor's painter: paints body parts, places stickers and builds the clothing texture.
// For now it only joins its companions; the editor's work arrives with the editor.
#include "engine/core/Component.h"

namespace tailor {

class Manager;
class Content_Loader;

class TextureMaker : public Component {
  TAILOR_COMPONENT(TextureMaker)
 public:
  void Awake() override;
  void DumpFields(DumpWriter& w) const override;

  Ref<Manager> manager;
  Ref<Content_Loader> cLoader;
};

}  // namespace tailor
