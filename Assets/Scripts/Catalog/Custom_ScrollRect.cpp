/*
 * Decides once, when a drag begins, whether this list or the enclosing one gets it. The later drag
 * and end events follow that choice, kept in routeToParent, even if the finger changes direction.
 */
#include "Scripts/Catalog/Custom_ScrollRect.h"

#include <cmath>

#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"

namespace tailor {

void Custom_ScrollRect::Start() {
  // The search starts at the parent object, so this list does not find itself.
  if (GameObject* p = gameObject()->parent()) parentScrollRect = p->GetComponentInParent<ScrollRect>();
}

void Custom_ScrollRect::OnInitializePotentialDrag(PointerEventData& d) {
  // Both lists are prepared, since the receiver is not chosen until the drag begins.
  if (ScrollRect* p = parentScrollRect.Get()) p->OnInitializePotentialDrag(d);
  ScrollRect::OnInitializePotentialDrag(d);
}

void Custom_ScrollRect::OnBeginDrag(PointerEventData& d) {
  // The whole movement since the press: one frame's step can point anywhere at the start.
  const Vector2 move = d.position - d.pressPosition;
  const float dx = std::fabs(move.x), dy = std::fabs(move.y);
  // With only horizontal scrolling, a move of (3, -10) gives 3 < 10 and goes to the parent; equal
  // distances stay here.
  if ((!horizontal && dx > dy) || (!vertical && dx < dy)) {
    routeToParent = true;
    if (ScrollRect* p = parentScrollRect.Get()) p->OnBeginDrag(d);
  } else {
    routeToParent = false;
    ScrollRect::OnBeginDrag(d);
  }
}

void Custom_ScrollRect::OnDrag(PointerEventData& d) {
  if (routeToParent) {
    if (ScrollRect* p = parentScrollRect.Get()) p->OnDrag(d);
  } else {
    ScrollRect::OnDrag(d);
  }
}

void Custom_ScrollRect::OnEndDrag(PointerEventData& d) {
  if (routeToParent) {
    if (ScrollRect* p = parentScrollRect.Get()) p->OnEndDrag(d);
  } else {
    ScrollRect::OnEndDrag(d);
  }
  // Reset only after the branch above has used it.
  routeToParent = false;
}

void Custom_ScrollRect::DumpFields(DumpWriter& w) const {
  ScrollRect::DumpFields(w);
  w.Field("routeToParent", routeToParent);
}

}  // namespace tailor
