/*
 * Works out how faded an object is and whether it takes pointer hits or interaction. Each query
 * walks from the object up to the root and looks at the enabled groups on the way; nothing is
 * cached, so a changed field counts from the next call.
 */
#include "engine/ui/CanvasGroup.h"

#include <cmath>

#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"

namespace tailor {

namespace {
// A non-finite alpha counts as fully opaque; other values are clamped to 0..1.
float SafeAlpha(float a) { return std::isfinite(a) ? std::fmin(std::fmax(a, 0.0f), 1.0f) : 1.0f; }

// The canvas groups on `g`, found by role: these walks run for every control in every frame and
// must not allocate.
struct Groups {
  explicit Groups(const GameObject* g) : comps(g->components()), any(g->HasRole(ComponentRole::CanvasGroup)) {}
  struct It {
    const std::vector<std::unique_ptr<Component>>* v;
    size_t i;
    void Skip() {
      while (i < v->size() && !(*v)[i]->HasRole(ComponentRole::CanvasGroup)) ++i;
    }
    // The cast relies on the role alone, so no other component type may take the CanvasGroup role.
    const CanvasGroup* operator*() const { return static_cast<const CanvasGroup*>((*v)[i].get()); }
    It& operator++() {
      ++i;
      Skip();
      return *this;
    }
    bool operator!=(const It& o) const { return i != o.i; }
  };
  It begin() const {
    // Without the role on the object, begin equals end and the components are not scanned.
    It it{&comps, any ? 0 : comps.size()};
    it.Skip();
    return it;
  }
  It end() const { return {&comps, comps.size()}; }
  const std::vector<std::unique_ptr<Component>>& comps;
  bool any;
};
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
  float a = 1;
  for (const GameObject* g = go; g; g = g->parent())
    for (const CanvasGroup* cg : Groups(g)) {
      if (!cg->enabled()) continue;
      // A group at 0.5 inside one at 0.8 gives 0.4.
      a *= SafeAlpha(cg->alpha);
      // The group's own alpha is already multiplied in; only what lies above it is left out.
      if (cg->ignoreParentGroups) return a;
    }
  return a;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
  for (const GameObject* g = go; g; g = g->parent())
    for (const CanvasGroup* cg : Groups(g)) {
      if (!cg->enabled()) continue;
      // A group's own refusal is tested before ignoreParentGroups, which only shields against
      // groups further up.
      if (!cg->blocksRaycasts) return false;
      if (cg->ignoreParentGroups) return true;
    }
  return true;
}

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
  for (const GameObject* g = go; g; g = g->parent())
    for (const CanvasGroup* cg : Groups(g)) {
      if (!cg->enabled()) continue;
      if (!cg->interactable) return false;
      if (cg->ignoreParentGroups) return true;
    }
  return true;
}

void CanvasGroup::DumpFields(DumpWriter& w) const {
  w.Field("alpha", alpha);
  w.Field("blocksRaycasts", blocksRaycasts);
  w.Field("interactable", interactable);
}

}  // namespace tailor
