#pragma once
// Child lookups by position: the scene's templates and cells are addressed by child position,
// and a missing child is no child rather than a fault.
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace tailor {

inline GameObject* Child(GameObject* go, int i) { return go && i >= 0 && i < go->childCount() ? go->GetChild(i) : nullptr; }

inline Image* ChildImage(GameObject* go, int i) {
  GameObject* c = Child(go, i);
  return c ? c->GetComponent<Image>() : nullptr;
}

inline void SetChildActive(GameObject* go, int i, bool active) {
  if (GameObject* c = Child(go, i)) c->SetActive(active);
}

}  // namespace tailor
