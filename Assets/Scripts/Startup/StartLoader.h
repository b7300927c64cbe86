#pragma once
// The start scene's only behaviour: pick the layout as soon as the scene starts.
#include "engine/core/Component.h"

namespace tailor {

class StartLoader : public Component {
  TAILOR_COMPONENT(StartLoader)
 public:
  void Start() override;
};

}  // namespace tailor
