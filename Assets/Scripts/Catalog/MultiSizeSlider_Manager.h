#pragma once
// A list whose height follows a grid inside it: the grid is as high as its shown cells (one
// cell height each, plus the grid's padding) and this rectangle grows to hold it, in the frame's
// layout step.
#include <vector>

#include "engine/core/Component.h"

namespace tailor {

class RectTransform;

struct PaddingHeigh {
  float Bottom = 0;
};

class MultiSizeSlider_Manager : public Component {
  TAILOR_COMPONENT(MultiSizeSlider_Manager)
 public:
  PaddingHeigh padding;
  Ref<RectTransform> childTransform;  // the grid whose children are listed
  std::vector<Ref<RectTransform>> childObjects;
  Ref<RectTransform> mainRectTransform;
  float startSizeY = 0;
  int inActiveObjectsCount = 0;
  int countChildObjects_Temp = 0;

  int countChildObjects() const { return countChildObjects_Temp; }
  // Stores the cell count and resizes at once.
  void countChildObjects(int value);

  MultiSizeSlider_Manager() { AddRole(ComponentRole::Layout); }
  void Awake() override;
  void ApplyLayout() override;
  void DumpFields(DumpWriter& w) const override;

 private:
  void Resize();
};

}  // namespace tailor
