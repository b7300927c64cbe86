#pragma once
// A component: behaviour attached to a GameObject, with the engine's lifecycle steps.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/StepRoutine.h"

namespace tailor {

class GameObject;
class Transform;
class RectTransform;
class DumpWriter;

// What the frame's tree walks look for on an object (drawing, fading, clipping, layout), so that
// they pass over everything else without a cast.
enum class ComponentRole : uint8_t { Graphic = 1, CanvasGroup = 2, RectMask = 4, Layout = 8, Pressable = 16, Canvas = 32 };

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& o);
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  RectTransform* rectTransform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  // Active in hierarchy and enabled.
  bool isActiveAndEnabled() const;

  // Lifecycle steps, run by the engine; nothing else calls them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  // The base steps do nothing and say so: the scene stops calling them on this component, so
  // that a frame costs the components that update, not all that exist.
  virtual void Update() { life.noUpdate = true; }
  virtual void LateUpdate() { life.noLateUpdate = true; }
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}

  // Step routines owned by this component; deactivating its object stops them.
  RoutineHandle StartCoroutine(Coroutine routine);
  void StopCoroutine(const RoutineHandle& h) { RoutineScheduler::Stop(h); }
  void StopAllCoroutines();

  template <class T>
  T* GetComponent() const;

  virtual const char* TypeName() const = 0;
  virtual std::unique_ptr<Component> Clone() const = 0;
  // The fields worth seeing in a scene dump.
  virtual void DumpFields(DumpWriter&) const {}
  // Transforms are not ordinary components: exactly one per object, created with it.
  virtual bool IsTransform() const { return false; }
  bool HasRole(ComponentRole r) const { return (roles_ & static_cast<uint8_t>(r)) != 0; }
  uint8_t roles() const { return roles_; }

  // Layout step, for components with the Layout role: size and place rectangles from the current
  // sizes. The frame runs it parents first, after the late updates, and again while it moves
  // anything, so that the frame drawn shows the settled layout. Write only what changed.
  virtual void ApplyLayout() {}

  // Engine bookkeeping.
  struct LifeState {
    bool awoken = false;
    bool enabledNow = false;  // OnEnable ran and OnDisable has not
    bool started = false;
    bool destroyQueued = false;
    bool noUpdate = false;      // its Update is the base one
    bool noLateUpdate = false;  // its LateUpdate is the base one
    bool updateParked = false, lateParked = false;   // out of the step lists while switched off
    size_t registryIndex = 0;
  } life;

 protected:
  void AddRole(ComponentRole r) { roles_ |= static_cast<uint8_t>(r); }

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  uint8_t roles_ = 0;
};

// Declares the boilerplate every concrete component needs.
#define TAILOR_COMPONENT(Type)                                                        \
 public:                                                                              \
  const char* TypeName() const override { return #Type; }                             \
  std::unique_ptr<::tailor::Component> Clone() const override {                       \
    return std::make_unique<Type>(*this);                                             \
  }                                                                                   \
                                                                                      \
 private:

}  // namespace tailor

#include "engine/core/GameObject.h"

namespace tailor {
template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
}  // namespace tailor
