/*
 * Routes queued pointer, text and key input to UI components. Process empties the input queues,
 * settles the layout, passes the pointer events to ProcessPointer, then gives text and keys to the
 * selected object. ProcessPointer raycasts the scene, finds handlers by walking towards the root,
 * and keeps a record per pressed pointer id, so that later moves and the release reach the objects
 * chosen at the press. Handlers may switch the system off or destroy objects during an event, so
 * objects are held by Ref and the pointer table is searched again after calls.
 */
#include "engine/ui/EventSystem.h"

#include <cmath>

#include "engine/core/DumpWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"

namespace tailor {

namespace {
// The system that the input phase drives. Disabling it does not clear this, so a disabled current
// system still drains the input until another one is enabled.
Ref<EventSystem> g_current;

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Local point of `screen` in `t`'s space; false when the transform cannot be inverted.
// The point of the object's own plane (local z = 0) drawn at `screen`. Only the plane's part of
// the matrix is solved: an object flattened in depth (z scale 0) or turned about its vertical
// axis is still hit where it is drawn, where a full inverse would be singular or off.
bool ToLocal(const Transform* t, Vector2 screen, Vector2& local) {
  // Subtracts the translation, then solves the 2x2 system by Cramer's rule. With a = d = 2, b = c
  // = 0, translation (10, 20) and screen (30, 60): x = 20, y = 40, det = 4, local = (10, 20).
  const Matrix4x4& m = t->LocalToWorldMatrix();
  const float a = m.m[0][0], b = m.m[0][1], c = m.m[1][0], d = m.m[1][1];
  const float det = a * d - b * c;
  // Negated so that a NaN determinant is rejected along with one near zero.
  if (!(std::abs(det) > 1e-12f)) return false;
  const float x = screen.x - m.m[0][3], y = screen.y - m.m[1][3];
  local = {(d * x - b * y) / det, (a * y - c * x) / det};
  return Finite(local);
}

// Looks only at masks on `go` itself; RaycastTree asks at each level, so a point outside an
// ancestor's mask never reaches the descendants.
bool InsideMask(const GameObject* go, Vector2 screen) {
  for (auto* m : go->GetComponents<RectMask>()) {
    if (!m->enabled()) continue;
    RectTransform* rt = go->rectTransform();
    if (!rt) continue;
    Vector2 local;
    if (!ToLocal(rt, screen, local)) return false;
    const Rect r = rt->rect();
    if (!r.Contains(local)) return false;
  }
  return true;
}

// Topmost hit in the subtree: later siblings and children draw over earlier ones.
GameObject* RaycastTree(GameObject* go, Vector2 screen) {
  if (!go->activeInHierarchy()) return nullptr;
  for (auto* cg : go->GetComponents<CanvasGroup>())
    if (cg->enabled() && !cg->blocksRaycasts) return nullptr;
  if (!InsideMask(go, screen)) return nullptr;
  // Children come before the object's own graphics and run from last to first, so the first hit
  // can be returned without comparing candidates.
  for (int i = go->childCount(); i-- > 0;)
    if (GameObject* hit = RaycastTree(go->GetChild(i), screen)) return hit;
  for (auto* g : go->GetComponents<Graphic>()) {
    if (!g->enabled() || !g->raycastTarget) continue;
    Vector2 local;
    if (ToLocal(g->transform(), screen, local) && g->HitsLocal(local)) return go;
  }
  return nullptr;
}

// Null unless `c` implements I, is active and enabled, and wants `type` right now. The last test
// lets a component implement an interface yet decline the event, as EventTrigger does according to
// its entries.
template <class I>
I* AsHandler(Component* c, EventTriggerType type) {
  auto* h = dynamic_cast<I*>(c);
  if (!h || !c->isActiveAndEnabled() || !h->WantsPointerEvent(type)) return nullptr;
  return h;
}

bool HasHandler(Component* c, EventTriggerType type) {
  switch (type) {
    case EventTriggerType::PointerDown: return AsHandler<IPointerDownHandler>(c, type);
    case EventTriggerType::PointerUp: return AsHandler<IPointerUpHandler>(c, type);
    case EventTriggerType::PointerClick: return AsHandler<IPointerClickHandler>(c, type);
    case EventTriggerType::InitializePotentialDrag: return AsHandler<IInitializePotentialDragHandler>(c, type);
    case EventTriggerType::BeginDrag: return AsHandler<IBeginDragHandler>(c, type);
    case EventTriggerType::Drag: return AsHandler<IDragHandler>(c, type);
    case EventTriggerType::EndDrag: return AsHandler<IEndDragHandler>(c, type);
  }
  return false;
}

// Precondition: HasHandler(c, type) holds at the moment of the call, because the AsHandler result
// is used without a null test.
void Send(Component* c, EventTriggerType type, PointerEventData& d) {
  switch (type) {
    case EventTriggerType::PointerDown: AsHandler<IPointerDownHandler>(c, type)->OnPointerDown(d); break;
    case EventTriggerType::PointerUp: AsHandler<IPointerUpHandler>(c, type)->OnPointerUp(d); break;
    case EventTriggerType::PointerClick: AsHandler<IPointerClickHandler>(c, type)->OnPointerClick(d); break;
    case EventTriggerType::InitializePotentialDrag:
      AsHandler<IInitializePotentialDragHandler>(c, type)->OnInitializePotentialDrag(d);
      break;
    case EventTriggerType::BeginDrag: AsHandler<IBeginDragHandler>(c, type)->OnBeginDrag(d); break;
    case EventTriggerType::Drag: AsHandler<IDragHandler>(c, type)->OnDrag(d); break;
    case EventTriggerType::EndDrag: AsHandler<IEndDragHandler>(c, type)->OnEndDrag(d); break;
  }
}
}  // namespace

EventSystem* EventSystem::current() { return g_current.Get(); }

void EventSystem::Awake() {
  if (!g_current) g_current = this;
  // The driver is static and looks up the current system at each call, so the registration holds
  // no pointer to this instance.
  Engine::SetDriver(FramePhase::Input, &EventSystem::ProcessCurrent);
}

void EventSystem::ProcessCurrent() {
  if (EventSystem* es = g_current.Get()) es->Process();
}

void EventSystem::OnEnable() {
  // An active current system keeps its place; only a missing or inactive one is replaced.
  if (!g_current || !g_current->isActiveAndEnabled()) g_current = this;
}

void EventSystem::OnDisable() {
  // A press in progress must not leave a control looking pressed.
  for (auto& [id, d] : pointers_) {
    if (GameObject* p = d.pointerPress.Get()) Execute(p, EventTriggerType::PointerUp, d);
    if (d.dragging)
      if (GameObject* g = d.pointerDrag.Get()) Execute(g, EventTriggerType::EndDrag, d);
  }
  // Later moves and releases of these pointers find no record and are ignored.
  pointers_.clear();
}

void EventSystem::OnDestroy() {
  if (g_current.Get() == this) g_current = nullptr;
}

GameObject* EventSystem::RaycastTopmost(Scene& scene, Vector2 screen) {
  if (!Finite(screen)) return nullptr;
  std::vector<Canvas*> canvases = Canvas::ScreenCanvases(scene);
  // Walked from the back, so when two canvases are hit the later one in the list wins.
  for (size_t i = canvases.size(); i-- > 0;)
    if (GameObject* hit = RaycastTree(canvases[i]->gameObject(), screen)) return hit;
  return nullptr;
}

GameObject* EventSystem::FindHandlerObject(GameObject* go, EventTriggerType type) {
  // The nearest object wins, so an inner control takes an event before its container. A null `go`,
  // from a raycast that hit nothing, gives null.
  for (GameObject* g = go; g; g = g->parent())
    for (auto& c : g->components())
      if (HasHandler(c.get(), type)) return g;
  return nullptr;
}

bool EventSystem::Execute(GameObject* go, EventTriggerType type, PointerEventData& data) {
  if (!go) return false;
  // Snapshot: a handler may add or remove components.
  std::vector<Ref<Component>> comps;
  for (auto& c : go->components())
    if (HasHandler(c.get(), type)) comps.emplace_back(c.get());
  bool any = false;
  // Tested again right before each send, because an earlier handler may have destroyed or disabled
  // a component in the snapshot.
  for (auto& r : comps)
    if (Component* c = r.Get(); c && HasHandler(c, type)) {
      Send(c, type, data);
      any = true;
    }
  return any;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  GameObject* old = selected_.Get();
  if (old == go) return;
  // Stored before OnDeselect runs, so a handler that asks for the selection sees the new object.
  selected_ = go;
  if (old)
    for (auto* h : old->GetComponents<ISelectHandler>()) h->OnDeselect();
  // OnDeselect may have changed the selection again; that nested call has notified its own target,
  // so `go` is skipped.
  if (go && selected_.Get() == go)
    for (auto* h : go->GetComponents<ISelectHandler>()) h->OnSelect();
}

void EventSystem::SelectFromPress(GameObject* hit) {
  GameObject* target = nullptr;
  for (GameObject* g = hit; g && !target; g = g->parent())
    for (auto* h : g->GetComponents<ISelectHandler>())
      if (auto* c = dynamic_cast<Component*>(h); c && c->isActiveAndEnabled()) {
        target = g;
        break;
      }
  // A press with no select handler above it, or on empty space, passes null and clears the
  // selection, which ends the edit in a focused input field.
  SetSelectedGameObject(target);
}

void EventSystem::ProcessPointer(const PointerEvent& e) {
  Scene* scene = gameObject() ? gameObject()->scene() : nullptr;
  if (!scene) return;
  // A release with a broken position still goes on, since the press must be ended and its record
  // removed; it then uses the last stored position.
  const Vector2 pos = Finite(e.position) ? e.position : Vector2{};
  if (!Finite(e.position) && e.phase != PointerPhase::Up) return;  // a broken position hits nothing
  switch (e.phase) {
    case PointerPhase::Down: {
      if (auto it = pointers_.find(e.pointerId); it != pointers_.end()) {
        // A second down without an up: finish the first press quietly.
        PointerEventData old = it->second;
        pointers_.erase(it);
        if (GameObject* p = old.pointerPress.Get()) Execute(p, EventTriggerType::PointerUp, old);
        if (old.dragging)
          if (GameObject* g = old.pointerDrag.Get()) Execute(g, EventTriggerType::EndDrag, old);
      }
      PointerEventData d;
      d.pointerId = e.pointerId;
      d.position = d.pressPosition = pos;
      GameObject* hit = RaycastTopmost(*scene, pos);
      d.pointerCurrentRaycast = d.pointerPressRaycast = hit;
      d.eligibleForClick = true;
      // Selection changes before the press is sent, so a field that loses focus has ended its edit
      // by the time the pressed control reacts.
      SelectFromPress(hit);
      // Down, click and drag targets are looked up separately and may be three objects: a button
      // in a scroll list can take the click while the list takes the drag.
      GameObject* pressed = FindHandlerObject(hit, EventTriggerType::PointerDown);
      if (pressed) Execute(pressed, EventTriggerType::PointerDown, d);
      // The click goes to the click handler under the press, even when the press went to
      // another object above it (a tap area inside a button).
      GameObject* click = FindHandlerObject(hit, EventTriggerType::PointerClick);
      d.pointerClick = click;
      if (!pressed) pressed = click;
      d.pointerPress = pressed;
      GameObject* drag = FindHandlerObject(hit, EventTriggerType::Drag);
      d.pointerDrag = drag;
      if (drag) Execute(drag, EventTriggerType::InitializePotentialDrag, d);
      // Stored after the handlers have run. If one switched the system off, OnDisable has already
      // cleared the table and no record may be added.
      if (isActiveAndEnabled()) pointers_[e.pointerId] = d;
      break;
    }
    case PointerPhase::Move: {
      auto it = pointers_.find(e.pointerId);
      if (it == pointers_.end()) return;  // hovering: nothing listens to it
      // Handlers work on a copy: one may switch the event system off, which clears the table.
      PointerEventData d = it->second;
      // Measured from the last stored position: moves from x 100 to 104 to 109 give deltas of 4
      // and 5.
      d.delta = pos - d.position;
      d.position = pos;
      d.pointerCurrentRaycast = RaycastTopmost(*scene, pos);
      GameObject* drag = d.pointerDrag.Get();
      if (!drag) {
        it->second = d;
        return;
      }
      if (!d.dragging) {
        // Distance from the press point, so slow moves add up. With a threshold of 10 and a press
        // at (0, 0), (6, 6) is about 8.5 and waits, while (8, 6) is exactly 10 and begins the
        // drag.
        const float moved = (pos - d.pressPosition).Magnitude();
        if (!d.useDragThreshold || moved >= pixelDragThreshold) {
          Execute(drag, EventTriggerType::BeginDrag, d);
          d.dragging = true;
          // OnDisable read the stored record, where dragging was still false, and so sent no
          // EndDrag.
          if (!isActiveAndEnabled()) {
            // Switched off by the begin handler: the gesture ends here, the drag with it.
            Execute(drag, EventTriggerType::EndDrag, d);
            return;
          }
        }
      }
      if (d.dragging) {
        GameObject* press = d.pointerPress.Get();
        // Clearing pointerPress keeps the Up case from releasing the object a second time. An
        // object that is both pressed and dragged stays pressed until the pointer goes up.
        if (press && press != drag) {
          Execute(press, EventTriggerType::PointerUp, d);
          d.pointerPress = nullptr;
        }
        // A drag taken by another object than the one that would click cancels the tap.
        if (d.pointerClick.Get() != drag) d.eligibleForClick = false;
        if ((drag = d.pointerDrag.Get())) Execute(drag, EventTriggerType::Drag, d);
      }
      // `it` may be invalid after the handlers. If the record is gone, the copy is dropped so that
      // the gesture is not revived.
      if (auto again = pointers_.find(e.pointerId); again != pointers_.end()) again->second = d;
      break;
    }
    case PointerPhase::Up: {
      auto it = pointers_.find(e.pointerId);
      if (it == pointers_.end()) return;
      PointerEventData d = it->second;
      // Erased before any handler runs, so IsPointerDown is already false during the release,
      // click and end of drag.
      pointers_.erase(it);
      if (Finite(e.position)) {
        d.delta = pos - d.position;
        d.position = pos;
      }
      GameObject* hit = RaycastTopmost(*scene, d.position);
      d.pointerCurrentRaycast = hit;
      GameObject* press = d.pointerPress.Get();
      if (press) Execute(press, EventTriggerType::PointerUp, d);
      GameObject* clickTarget = FindHandlerObject(hit, EventTriggerType::PointerClick);
      GameObject* click = d.pointerClick.Get();
      // The release must land under the click handler found at the press. Sliding off a button and
      // back still clicks, unless another object took the drag.
      if (click && click == clickTarget && d.eligibleForClick) {
        d.clickCount = 1;
        Execute(click, EventTriggerType::PointerClick, d);
      }
      if (d.dragging)
        if (GameObject* g = d.pointerDrag.Get()) Execute(g, EventTriggerType::EndDrag, d);
      break;
    }
  }
}

void EventSystem::Process() {
  // Taken before the early returns below, so input that arrives while the system is inactive is
  // not replayed later.
  std::vector<PointerEvent> events = Input::TakePointerEvents();
  std::string text = Input::TakeText();
  std::vector<int> keys = Input::TakeKeys();
  unclaimed_.clear();
  if (!isActiveAndEnabled()) return;  // input while the UI is switched off is dropped
  Scene* scene = gameObject() ? gameObject()->scene() : nullptr;
  if (!scene) return;
  // Hits are tested against the settled layout, also after changes made between frames.
  if (!events.empty()) scene->RunLayout();
  Ref<EventSystem> self(this);
  for (const PointerEvent& e : events) {
    if (!self) return;
    ProcessPointer(e);
  }
  GameObject* sel = selected_.Get();
  // A selected object that has become hidden is deselected first, so this frame's keys count as
  // unclaimed.
  if (sel && !sel->activeInHierarchy()) {
    SetSelectedGameObject(nullptr);
    sel = nullptr;
  }
  // Keys go either to unclaimed_ or to the selected object's handlers, not to both. The clear
  // gives the moved-from vector a known empty state for the test below.
  if (!sel || sel->GetComponents<ISelectHandler>().empty()) {
    unclaimed_ = std::move(keys);
    keys.clear();
  }
  if (sel && (!text.empty() || !keys.empty())) {
    Ref<GameObject> selRef(sel);
    for (auto* h : sel->GetComponents<ISelectHandler>()) {
      if (!text.empty()) h->OnTextInput(text);
      for (int k : keys) {
        if (!selRef) return;
        h->OnKey(k);
      }
    }
  }
}

void EventSystem::DumpFields(DumpWriter& w) const {
  if (GameObject* s = selected_.Get()) w.Field("selected", s->Path());
  w.Field("pointersDown", static_cast<int>(pointers_.size()));
}

}  // namespace tailor
