#pragma once
// Keeps a scroll list's content as long as its shown children need: from the grid's cell size,
// spacing, padding and cells per line, or from the children's own sizes. Resizes in the frame's
// layout step whenever the number of children or of shown children changes (grid mode), so a
// list that opens is drawn at its final length.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/GridLayoutGroup.h"

namespace tailor {

class ScrollRect;
class RectTransform;
class Transform;
class MainSlider_Manager;

enum class TypeSizeGenerate { WITH_GRID_LAYOUT_GROUP = 0, WITH_CHILD_SIZE = 1 };

class ContentManagerSizeSlider : public Component {
  TAILOR_COMPONENT(ContentManagerSizeSlider)
 public:
  TypeSizeGenerate _TypeSizeGenerate = TypeSizeGenerate::WITH_GRID_LAYOUT_GROUP;
  bool CustomProperties = false;
  Ref<ScrollRect> ScrollRect_Component;
  Ref<GridLayoutGroup> gridLayout;
  Ref<RectTransform> rTransform;
  Ref<Transform> transformChilds;
  Ref<MainSlider_Manager> ms_Manager;
  float correctLength = 0;
  int CorrectTopPos = 0;
  RectOffset padding;
  Vector2 _spacing;
  int _allCountChild = 0;
  int _currentCountChildObj = 0;
  float _heightWindow = 0, _wightWindow = 0;
  float _startMinSize = 0;
  float _step = 0;
  bool isVertical = false, isHorizontal = false;

  void SetSliderSize();
  // Shown children of the counted container.
  int UpdateChildCount();

  ContentManagerSizeSlider() { AddRole(ComponentRole::Layout); }
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void ApplyLayout() override;
  void DumpFields(DumpWriter& w) const override;

 private:
  GameObject* CountedContainer() const;
  void RecordStartSize();
  bool startSizeRecorded_ = false;
};

}  // namespace tailor
