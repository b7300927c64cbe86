#pragma once
// Turns the host's pointer events into UI events. Each frame, before the updates, it drains
// Input (pointer events, typed text, keys), raycasts the topmost raycast target under each
// pointer and sends press, release, click, potential-drag, begin-drag, drag and end-drag to the
// first handler found walking up from the hit object. A drag starts once the pointer has moved
// `pixelDragThreshold` pixels from where it went down; a press whose drag went to another object
// gets its release at that moment and no click. Typed text and keys go to the selected object.
//
// It drives the frame's input phase (set when an event system first wakes): the phase processes
// the current event system only, so one that is gone, with its scene, is never reached.
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/EventData.h"

namespace tailor {

class Scene;
struct PointerEvent;

class EventSystem : public Component {
  TAILOR_COMPONENT(EventSystem)
 public:
  float pixelDragThreshold = 10;

  static EventSystem* current();

  // Drains the input queue and dispatches it; the input phase calls this.
  void Process();
  // The input phase: the current event system processes; with none, input waits.
  static void ProcessCurrent();
  void ProcessPointer(const PointerEvent& e);

  GameObject* currentSelectedGameObject() const { return selected_.Get(); }
  void SetSelectedGameObject(GameObject* go);
  bool IsPointerDown(int pointerId = 0) const { return pointers_.count(pointerId) > 0; }
  // This frame's keys that no selected object took: screen-wide keys such as the device's back
  // key, for the components that answer them in their updates.
  const std::vector<int>& unclaimedKeys() const { return unclaimed_; }

  // The topmost raycast target at `screen` in the canvases shown on screen; none if nothing.
  static GameObject* RaycastTopmost(Scene& scene, Vector2 screen);

  // First object from `go` up that has an active handler of kind `type`.
  static GameObject* FindHandlerObject(GameObject* go, EventTriggerType type);
  // Sends `type` to every active handler of that kind on `go`; false if there was none.
  static bool Execute(GameObject* go, EventTriggerType type, PointerEventData& data);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void DumpFields(DumpWriter& w) const override;

 private:
  void SelectFromPress(GameObject* hit);
  std::map<int, PointerEventData> pointers_;
  Ref<GameObject> selected_;
  std::vector<int> unclaimed_;
};

}  // namespace tailor
