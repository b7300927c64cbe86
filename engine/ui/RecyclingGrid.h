#pragma once
// A long grid that keeps cells only for the items on screen or near it. The items are numbered
// 0..count-1 in the grid's order; an item that comes within `margin` of the scroll view gets a
// cell (one handed back by an item that left, else a clone of `cellTemplate`) and `bind` fills
// it; an item that leaves has `unbind` empty its cell, which waits hidden for the next. A few
// places of the order may hold a cell of their own (PlaceFixed), which takes its place only
// while it is shown. The GridLayoutGroup on the same object gives the geometry: with this
// component on, the cells go to their place in the order, not their order among the children,
// and a ContentManagerSizeSlider of the list counts the places, not the children.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tailor {

class GridLayoutGroup;
class ScrollRect;

class RecyclingGrid : public Component {
  TAILOR_COMPONENT(RecyclingGrid)
 public:
  // Whose view decides what is near (its viewport, else its own rectangle).
  Ref<ScrollRect> scroll;
  Ref<GameObject> cellTemplate;
  // Kept live beyond each side of the view, in view lengths: enough that a fling does not
  // outrun it, little enough that the cells off screen cost next to nothing.
  float margin = 0.25f;
  std::function<void(GameObject* cell, int item)> bind;
  std::function<void(GameObject* cell, int item)> unbind;

  RecyclingGrid() { AddRole(ComponentRole::Layout); }

  // The items; every live cell is handed back first.
  void SetCount(int count);
  // More items after the last (a list that pages on): the items there keep their cells, so a
  // finger on one of them, or what its cell is doing, is not cut off. A smaller count is SetCount.
  void Extend(int count);
  int count() const { return count_; }
  // A cell of its own at `position` of the order (items and such cells before it counted).
  void PlaceFixed(int position, GameObject* cell);
  // Places of the order taken: the items and the shown cells of their own.
  int places() const;
  // The place of an item in the order; -1 when there is no such item.
  int PlaceOf(int item) const;
  GameObject* CellOf(int item) const;
  // The place a cell (live, or of its own and shown) takes; -1 when it takes none.
  int PlaceOfCell(const GameObject* cell) const;
  int ItemOf(const GameObject* cell) const;
  int liveCells() const { return static_cast<int>(live_.size()); }
  int waitingCells() const { return static_cast<int>(pool_.size()); }
  // Every live cell bound again: what the items show changed.
  void Rebind();
  // Scrolls so that the item's line starts the view (as near as the content allows) and gives
  // it a cell at once.
  void ScrollTo(int item);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void ApplyLayout() override;
  void DumpFields(DumpWriter& w) const override;

 private:
  struct Live {
    Ref<GameObject> cell;
    int item;
  };
  struct Fixed {
    int position;
    Ref<GameObject> cell;
    bool shown;
  };
  GridLayoutGroup* Grid() const;
  // The order as places: an item number, or -1 - k for the fixed cell k.
  void BuildPlaces();
  bool FixedChanged() const;
  // The view's extent along the grid's lines axis in layout terms (down or right from the
  // grid's top-left corner); false without a view.
  bool ViewExtent(bool rows, float& from, float& to) const;
  void Release(size_t liveIndex);
  void HandBackAll();
  // A cell for `item`: one waiting, else a new clone; placed, shown and bound.
  GameObject* Bring(int item, const std::function<void(GameObject*)>& placeIt = nullptr);

  int count_ = 0;
  std::vector<Fixed> fixed_;
  std::vector<int> places_;
  std::vector<int> placeOfItem_;
  std::vector<Live> live_;
  std::vector<Ref<GameObject>> pool_;
  bool dirty_ = true;           // the places need building
  bool placesChanged_ = false;  // built since the last layout pass
  // What the last pass saw: the same again places nothing.
  float lastFrom_ = 0, lastTo_ = 0;
  Rect lastRect_{};
};

}  // namespace tailor
