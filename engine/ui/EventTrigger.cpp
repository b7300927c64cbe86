#include "engine/ui/EventTrigger.h"

namespace tailor {

UIEvent<PointerEventData&>& EventTrigger::Get(EventTriggerType type) {
  for (auto& e : triggers)
    if (e.eventID == type) return e.callback;
  triggers.push_back({type, {}});
  return triggers.back().callback;
}

bool EventTrigger::WantsPointerEvent(EventTriggerType type) const {
  for (auto& e : triggers)
    if (e.eventID == type) return true;
  // A drag needs its begin to be delivered; claiming drags means claiming the whole gesture.
  if (type == EventTriggerType::Drag || type == EventTriggerType::InitializePotentialDrag)
    for (auto& e : triggers)
      if (e.eventID == EventTriggerType::BeginDrag || e.eventID == EventTriggerType::EndDrag) return true;
  return false;
}

void EventTrigger::Fire(EventTriggerType type, PointerEventData& d) {
  // By index: a listener may add entries (Invoke copies its listeners before calling them).
  for (size_t i = 0; i < triggers.size(); ++i)
    if (triggers[i].eventID == type) triggers[i].callback.Invoke(d);
}

}  // namespace tailor
