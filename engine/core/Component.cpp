/*
 * Ties a component's own enabled flag to its object's active state, runs the enable and disable
 * steps when the flag flips on an active object, and hands step routines to the scheduler with the
 * component as their owner.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace tailor {

// The copy has no object and a fresh life state; GameObject::CloneTree sets its owner.
Component::Component(const Component& o) : Object(o), enabled_(o.enabled_), roles_(o.roles_) {}

Component::~Component() { RoutineScheduler::StopAll(this); }

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
RectTransform* Component::rectTransform() const {
  return gameObject_ ? gameObject_->rectTransform() : nullptr;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  Scene::TreeChanged();
  enabled_ = e;
  if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
  Scene* s = gameObject_->scene();
  // While the scene is building, only the flag is kept.
  if (s && s->building()) return;
  if (e) {
    Scene::ActivateComponent(this);
  } else if (life.enabledNow) {
    // Cleared before the callback, so code run from OnDisable finds the component already switched
    // off.
    life.enabledNow = false;
    OnDisable();
  }
}

RoutineHandle Component::StartCoroutine(Coroutine routine) {
  if (!isActiveAndEnabled()) {
    // A routine cannot run on an inactive object: it would never be resumed.
    Log::Error(std::string("Step routine not started: ") + TypeName() + " on '" +
               (gameObject_ ? gameObject_->name : std::string("?")) + "' is inactive");
    return {};
  }
  return RoutineScheduler::Start(this, std::move(routine));
}

void Component::StopAllCoroutines() { RoutineScheduler::StopAll(this); }

}  // namespace tailor
