/*
 * Numbers items and fixed cells into one list of places, then on a layout pass gives cells only to
 * the items whose lines fall in the view and its margins. Changing the count or adding a fixed
 * cell just marks the list stale; the next place query or ApplyLayout rebuilds it. Cells move
 * between the live list and the waiting pool: Release hides and pools one, Bring takes one back or
 * clones the template. ApplyLayout releases before it brings, and ScrollTo moves the content first
 * and then runs that same pass.
 */
#include "engine/ui/RecyclingGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/ScrollRect.h"

namespace tailor {

namespace {
// No list holds more: a count past it is cut to it.
constexpr int kMaxItems = 1 << 20;
}  // namespace

GridLayoutGroup* RecyclingGrid::Grid() const { return GetComponent<GridLayoutGroup>(); }

// Marking the places stale makes the next pass place everything again, even if view and rectangle
// are as the last pass saw them.
void RecyclingGrid::OnEnable() {
  if (GridLayoutGroup* g = Grid()) g->placedByItems = true;
  dirty_ = true;
}

// Live cells stay live and bound; only the placing goes back to the layout group.
void RecyclingGrid::OnDisable() {
  if (GridLayoutGroup* g = Grid()) g->placedByItems = false;
}

// Drops the references only: unbind is not called for cells still live.
void RecyclingGrid::OnDestroy() {
  live_.clear();
  pool_.clear();
}

// The cells go back before the count changes, so unbind still runs under the old count.
void RecyclingGrid::SetCount(int count) {
  HandBackAll();
  count_ = std::clamp(count, 0, kMaxItems);
  dirty_ = true;
}

// Items keep their numbers, so the live entries stay valid and only their places are worked out
// again.
void RecyclingGrid::Extend(int count) {
  if (count < count_) return SetCount(count);
  count_ = std::min(count, kMaxItems);
  dirty_ = true;
}

void RecyclingGrid::PlaceFixed(int position, GameObject* cell) {
  if (!cell) return;
  Fixed f{std::max(position, 0), Ref<GameObject>(cell), cell->activeSelf()};
  // Upper bound puts a cell after those of equal position, so cells sharing a position keep the
  // order they were added in. The insertion shifts the indices that places_ encodes, hence the
  // rebuild.
  const auto at = std::upper_bound(fixed_.begin(), fixed_.end(), f.position,
                                   [](int p, const Fixed& x) { return p < x.position; });
  fixed_.insert(at, f);
  dirty_ = true;
}

// Compares each fixed cell with the state BuildPlaces noted, which catches cells shown or hidden
// from outside. A cell that no longer exists counts as hidden.
bool RecyclingGrid::FixedChanged() const {
  for (const Fixed& f : fixed_) {
    const GameObject* c = f.cell.Get();
    if ((c && c->activeSelf()) != f.shown) return true;
  }
  return false;
}

// With 3 items and a shown fixed cell at position 1, places_ becomes {0, -1, 1, 2} and
// placeOfItem_ {0, 2, 3}. If that cell is hidden it still uses up position 1 but adds no place,
// giving {0, 1, 2}.
void RecyclingGrid::BuildPlaces() {
  for (Fixed& f : fixed_) f.shown = f.cell && f.cell->activeSelf();
  places_.clear();
  placeOfItem_.assign(static_cast<size_t>(count_), -1);
  // The order: a fixed cell at its position among items and fixed cells; those past the end
  // come last. Only the shown ones take a place.
  size_t k = 0;
  int item = 0;
  for (int position = 0; item < count_ || k < fixed_.size(); ++position) {
    if (k < fixed_.size() && (fixed_[k].position <= position || item >= count_)) {
      if (fixed_[k].shown) places_.push_back(-1 - static_cast<int>(k));
      ++k;
      continue;
    }
    placeOfItem_[static_cast<size_t>(item)] = static_cast<int>(places_.size());
    places_.push_back(item++);
  }
  dirty_ = false;
  // Kept apart from dirty_ because a query may rebuild between passes, and the next pass must
  // still learn of it.
  placesChanged_ = true;
}

int RecyclingGrid::places() const {
  if (dirty_ || FixedChanged()) const_cast<RecyclingGrid*>(this)->BuildPlaces();
  return static_cast<int>(places_.size());
}

int RecyclingGrid::PlaceOf(int item) const {
  places();
  return item >= 0 && item < count_ ? placeOfItem_[static_cast<size_t>(item)] : -1;
}

GameObject* RecyclingGrid::CellOf(int item) const {
  for (const Live& l : live_)
    if (l.item == item) return l.cell.Get();
  return nullptr;
}

// Live cells are found through their item, fixed ones by scanning the places. A hidden fixed cell
// or a waiting one is in neither, so it gives -1.
int RecyclingGrid::PlaceOfCell(const GameObject* cell) const {
  if (!cell) return -1;
  if (const int item = ItemOf(cell); item >= 0) return PlaceOf(item);
  places();
  for (size_t p = 0; p < places_.size(); ++p)
    if (const int e = places_[p]; e < 0 && fixed_[static_cast<size_t>(-1 - e)].cell.Get() == cell) return static_cast<int>(p);
  return -1;
}

int RecyclingGrid::ItemOf(const GameObject* cell) const {
  for (const Live& l : live_)
    if (l.cell.Get() == cell) return l.item;
  return -1;
}

// The entry leaves live_ before unbind runs, so CellOf no longer finds the item from inside the
// callback. A destroyed cell is dropped without unbind or pooling. Erasing shifts later entries,
// so callers looping over live_ go from the back.
void RecyclingGrid::Release(size_t i) {
  Live l = live_[i];
  live_.erase(live_.begin() + static_cast<std::ptrdiff_t>(i));
  GameObject* cell = l.cell.Get();
  if (!cell) return;
  if (unbind) unbind(cell, l.item);
  cell->SetActive(false);
  pool_.push_back(l.cell);
}

GameObject* RecyclingGrid::Bring(int item, const std::function<void(GameObject*)>& placeIt) {
  GameObject* cell = nullptr;
  while (!pool_.empty() && !pool_.back()) pool_.pop_back();
  if (!pool_.empty()) {
    cell = pool_.back().Get();
    pool_.pop_back();
  } else if (GameObject* t = cellTemplate.Get()) {
    cell = Instantiate(t, gameObject());
  }
  if (!cell) return nullptr;
  // Listed before bind runs, so bind can already look the cell up with CellOf or ItemOf.
  live_.push_back({Ref<GameObject>(cell), item});
  // Placed before it is shown, so that it never appears where it last was.
  if (placeIt) placeIt(cell);
  cell->SetActive(true);
  if (bind) bind(cell, item);
  return cell;
}

void RecyclingGrid::HandBackAll() {
  while (!live_.empty()) Release(live_.size() - 1);
}

// bind runs during the walk over live_, so it must not add or remove live cells, as SetCount or
// ScrollTo would.
void RecyclingGrid::Rebind() {
  for (const Live& l : live_)
    if (GameObject* c = l.cell.Get(); c && bind) bind(c, l.item);
}

// Takes the span of the view's four corners in the grid's own space. With the grid's top at y 0
// and view corners at y -300 and -900, rows give from 300 and to 900.
bool RecyclingGrid::ViewExtent(bool rows, float& from, float& to) const {
  ScrollRect* sr = scroll.Get();
  RectTransform* view = sr ? (sr->viewport ? sr->viewport.Get() : sr->rectTransform()) : nullptr;
  RectTransform* self = rectTransform();
  if (!view || !self) return false;
  Vector3 corners[4];
  view->GetWorldCorners(corners);
  const Matrix4x4 toSelf = self->WorldToLocalMatrix();
  const Rect r = self->rect();
  from = std::numeric_limits<float>::max();
  to = -std::numeric_limits<float>::max();
  for (const Vector3& w : corners) {
    const Vector3 p = toSelf.MultiplyPoint(w);
    // Layout terms: right from the left edge, down from the top edge.
    const float v = rows ? r.yMax() - p.y : p.x - r.xMin();
    from = std::fmin(from, v);
    to = std::fmax(to, v);
  }
  return std::isfinite(from) && std::isfinite(to);
}

void RecyclingGrid::ApplyLayout() {
  GridLayoutGroup* g = Grid();
  RectTransform* self = rectTransform();
  if (!self) return;
  if (dirty_ || FixedChanged()) BuildPlaces();
  if (!g) {
    // Nothing to place them by: every item has a cell, where the cell puts itself.
    if (!placesChanged_) return;
    placesChanged_ = false;
    for (size_t i = live_.size(); i-- > 0;)
      if (live_[i].item >= count_ || !live_[i].cell) Release(i);
    for (int item = 0; item < count_; ++item)
      if (!CellOf(item) && !Bring(item)) break;
    return;
  }
  const bool rebuilt = placesChanged_;
  placesChanged_ = false;
  const int n = static_cast<int>(places_.size());
  const Rect r = self->rect();
  const GridLayoutGroup::Geometry geo = g->GeometryFor(n, r);
  float from = 0, to = 0;
  const bool rows = geo.horizontal;
  // Without a view every item is near.
  const bool viewed = ViewExtent(rows, from, to);
  // A quarter of the float range keeps the sums below finite, and the clamps then take in every
  // line.
  if (!viewed) from = -std::numeric_limits<float>::max() / 4, to = std::numeric_limits<float>::max() / 4;
  if (!rebuilt && from == lastFrom_ && to == lastTo_ && r == lastRect_) return;
  lastFrom_ = from, lastTo_ = to, lastRect_ = r;

  // The lines within the view and its margins, as the layout counts them.
  const float room = viewed ? (to - from) * std::fmax(margin, 0.0f) : 0.0f;
  const float step = rows ? geo.step.y : geo.step.x;
  const float start = rows ? geo.start.y : geo.start.x;
  const bool flip = rows ? geo.flipY : geo.flipX;
  const int across = rows ? geo.linesY : geo.linesX;
  int first = 0, last = -1;
  if (n > 0 && step > 0) {
    const double lo = std::floor((from - room - start) / step);
    const double hi = std::floor((to + room - start) / step);
    first = static_cast<int>(std::clamp(lo, 0.0, static_cast<double>(geo.lines - 1)));
    last = static_cast<int>(std::clamp(hi, -1.0, static_cast<double>(geo.lines - 1)));
    if (flip) {
      // A flipped corner counts lines from the far edge: of 10 lines, 1 to 3 as measured become 6
      // to 8.
      const int a = across - 1 - last, b = across - 1 - first;
      first = std::max(a, 0), last = std::min(b, geo.lines - 1);
    }
  } else if (n > 0) {
    last = geo.lines - 1;  // no step to measure by: every line
  }
  const int firstPlace = first * geo.perLine;
  const int endPlace = last < first ? firstPlace : std::min(n, (last + 1) * geo.perLine);

  // Cells whose item left the range (or the list) go back first, so the newcomers reuse them.
  for (size_t i = live_.size(); i-- > 0;) {
    const int item = live_[i].item;
    // An item past a reduced count gets -1, which lies below any range, so its cell is released.
    const int place = item < count_ ? placeOfItem_[static_cast<size_t>(item)] : -1;
    if (place < firstPlace || place >= endPlace || !live_[i].cell) Release(i);
  }
  auto put = [&](GameObject* cell, int place) {
    RectTransform* k = cell->rectTransform();
    if (!k) return;
    const Vector2 pos = geo.Place(place, k->pivot());
    // Anchors go first because the position is measured from the top-left corner they fix. Each
    // value is written only if it differs, leaving an unmoved cell untouched.
    if (k->anchorMin() != Vector2(0, 1) || k->anchorMax() != Vector2(0, 1)) k->SetAnchors({0, 1}, {0, 1});
    if (k->sizeDelta() != geo.cell) k->SetSizeDelta(geo.cell);
    if (k->anchoredPosition() != pos) k->SetAnchoredPosition(pos);
  };
  for (int place = firstPlace; place < endPlace; ++place) {
    const int entry = places_[static_cast<size_t>(place)];
    if (entry < 0) continue;
    GameObject* cell = CellOf(entry);
    if (!cell) {
      cell = Bring(entry, [&](GameObject* c) { put(c, place); });
      if (!cell) break;
    }
    // A new cell was already put before it was shown; this second call restores whatever bind may
    // have changed.
    put(cell, place);
  }
  // Cells of their own keep their place wherever it is: there are few, and they hold what was
  // put into them.
  for (int place = 0; place < n; ++place)
    if (const int entry = places_[static_cast<size_t>(place)]; entry < 0)
      if (GameObject* c = fixed_[static_cast<size_t>(-1 - entry)].cell.Get()) put(c, place);
}

void RecyclingGrid::ScrollTo(int item) {
  ScrollRect* sr = scroll.Get();
  GridLayoutGroup* g = Grid();
  RectTransform* self = rectTransform();
  RectTransform* content = sr ? sr->content.Get() : nullptr;
  // Also brings the places up to date before the geometry is taken from their number.
  const int place = PlaceOf(item);
  if (!g || !self || !content || place < 0) return;
  const GridLayoutGroup::Geometry geo = g->GeometryFor(places(), self->rect());
  const bool rows = geo.horizontal;
  float from = 0, to = 0;
  if (!ViewExtent(rows, from, to)) return;
  const Vector2 corner = geo.Corner(place);
  // The distance to move, in the grid's terms, carried into the content's parent's.
  const float delta = (rows ? corner.y : corner.x) - from;
  const Rect r = self->rect();
  // Two points delta apart are carried into the parent's space, so scale and rotation between the
  // two are allowed for. If the line is at 550 and the view starts at 300, delta is 250; unscaled,
  // the second point lies 250 lower and the content moves up by 250.
  const Vector3 a = self->TransformPoint({r.xMin(), r.yMax(), 0});
  const Vector3 b = self->TransformPoint(rows ? Vector3{r.xMin(), r.yMax() - delta, 0} : Vector3{r.xMin() + delta, r.yMax(), 0});
  Transform* parent = content->parent();
  const Vector3 pa = parent ? parent->InverseTransformPoint(a) : a;
  const Vector3 pb = parent ? parent->InverseTransformPoint(b) : b;
  Vector2 pos = content->anchoredPosition();
  pos.x -= pb.x - pa.x;
  pos.y -= pb.y - pa.y;
  // Leftover fling velocity would otherwise carry the content away from the item.
  sr->StopMovement();
  content->SetAnchoredPosition(pos);
  // Not past the content's ends.
  if (rows)
    sr->SetVerticalNormalizedPosition(std::clamp(sr->verticalNormalizedPosition(), 0.0f, 1.0f));
  else
    sr->SetHorizontalNormalizedPosition(std::clamp(sr->horizontalNormalizedPosition(), 0.0f, 1.0f));
  ApplyLayout();
}

void RecyclingGrid::DumpFields(DumpWriter& w) const {
  w.Field("count", count_);
  w.Field("liveCells", liveCells());
  w.Field("waitingCells", waitingCells());
  std::vector<std::string> fixed;
  // These are the positions asked for, not the places the cells take.
  for (const Fixed& f : fixed_) fixed.push_back(std::to_string(f.position));
  w.Field("fixedPositions", fixed);
}

}  // namespace tailor
