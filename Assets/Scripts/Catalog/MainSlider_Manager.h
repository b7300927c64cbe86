#pragma once
// The main slider around the catalogue: its height follows the selected catalogue's content, and
// its parent's animator follows the buttons row through the float parameter "pos slider".
#include "engine/core/Component.h"

namespace tailor {

class RectTransform;
class Animator;

class MainSlider_Manager : public Component {
  TAILOR_COMPONENT(MainSlider_Manager)
 public:
  Ref<RectTransform> ChildContainerSelected;  // content of the catalogue shown now
  Ref<RectTransform> buttonsTransform;        // its height on screen drives "pos slider"
  Ref<RectTransform> rectTransform;           // own rectangle
  Ref<Animator> anim;                         // the parent's animator
  float startSizeY = 0;

  // Own height = the selected content's height + |local y of the content's parent|.
  void ResizeHeight();

  void Awake() override;
  void Update() override;
  void DumpFields(DumpWriter& w) const override;
};

}  // namespace tailor
