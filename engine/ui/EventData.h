#pragma once
// What the event system tells UI components about a pointer (mouse or finger), and the handler
// interfaces components implement to receive it. Handlers are found by walking up from the object
// under the pointer, so a press on a button's label reaches the button.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace tailor {

class GameObject;

enum class EventTriggerType {
  PointerDown,
  PointerUp,
  PointerClick,
  InitializePotentialDrag,
  BeginDrag,
  Drag,
  EndDrag,
};

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;       // screen pixels, bottom-left origin
  Vector2 delta;          // movement since the previous event of this pointer
  Vector2 pressPosition;  // where the pointer went down
  Ref<GameObject> pointerCurrentRaycast;  // object under the pointer now
  Ref<GameObject> pointerPressRaycast;    // object under the pointer when it went down
  Ref<GameObject> pointerPress;           // the object that received the press
  Ref<GameObject> pointerDrag;            // the object that receives drag events
  bool dragging = false;
  bool eligibleForClick = false;
  bool useDragThreshold = true;
  int clickCount = 0;
};

// A component may implement any of these; the event system calls the first one found walking up
// the hierarchy from the object under the pointer. `WantsPointerEvent` lets a component that
// implements several (the event trigger) claim only the kinds it handles.
class IPointerEventTarget {
 public:
  virtual ~IPointerEventTarget() = default;
  virtual bool WantsPointerEvent(EventTriggerType) const { return true; }
};
class IPointerDownHandler : public virtual IPointerEventTarget {
 public:
  virtual void OnPointerDown(PointerEventData&) = 0;
};
class IPointerUpHandler : public virtual IPointerEventTarget {
 public:
  virtual void OnPointerUp(PointerEventData&) = 0;
};
class IPointerClickHandler : public virtual IPointerEventTarget {
 public:
  virtual void OnPointerClick(PointerEventData&) = 0;
};
class IInitializePotentialDragHandler : public virtual IPointerEventTarget {
 public:
  virtual void OnInitializePotentialDrag(PointerEventData&) = 0;
};
class IBeginDragHandler : public virtual IPointerEventTarget {
 public:
  virtual void OnBeginDrag(PointerEventData&) = 0;
};
class IDragHandler : public virtual IPointerEventTarget {
 public:
  virtual void OnDrag(PointerEventData&) = 0;
};
class IEndDragHandler : public virtual IPointerEventTarget {
 public:
  virtual void OnEndDrag(PointerEventData&) = 0;
};
// Keyboard focus: the selected object gets typed text and keys.
class ISelectHandler : public virtual IPointerEventTarget {
 public:
  virtual void OnSelect() = 0;
  virtual void OnDeselect() = 0;
  virtual void OnTextInput(const std::string&) {}
  virtual void OnKey(int) {}
};

}  // namespace tailor
