#pragma once
// Binds pointer events on its object to listeners (usually members of app components). It only
// claims the kinds of event it has entries for, so a tap area with a click entry inside a scroll
// list still lets the list scroll.
#include <vector>

#include "engine/ui/EventData.h"
#include "engine/ui/UIEvent.h"

namespace tailor {

class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
  TAILOR_COMPONENT(EventTrigger)
 public:
  struct Entry {
    EventTriggerType eventID;
    UIEvent<PointerEventData&> callback;
  };
  std::vector<Entry> triggers;

  // The callback of the entry for `type`, made when missing.
  UIEvent<PointerEventData&>& Get(EventTriggerType type);
  template <class T>
  void AddListener(EventTriggerType type, T* target, void (T::*member)()) {
    Get(type).AddListener(target, [member](T* t, PointerEventData&) { (t->*member)(); });
  }
  template <class T>
  void AddListener(EventTriggerType type, T* target, void (T::*member)(PointerEventData&)) {
    Get(type).AddListener(target, member);
  }

  bool WantsPointerEvent(EventTriggerType type) const override;
  void OnPointerDown(PointerEventData& d) override { Fire(EventTriggerType::PointerDown, d); }
  void OnPointerUp(PointerEventData& d) override { Fire(EventTriggerType::PointerUp, d); }
  void OnPointerClick(PointerEventData& d) override { Fire(EventTriggerType::PointerClick, d); }
  void OnInitializePotentialDrag(PointerEventData& d) override { Fire(EventTriggerType::InitializePotentialDrag, d); }
  void OnBeginDrag(PointerEventData& d) override { Fire(EventTriggerType::BeginDrag, d); }
  void OnDrag(PointerEventData& d) override { Fire(EventTriggerType::Drag, d); }
  void OnEndDrag(PointerEventData& d) override { Fire(EventTriggerType::EndDrag, d); }

 private:
  void Fire(EventTriggerType type, PointerEventData& d);
};

}  // namespace tailor
