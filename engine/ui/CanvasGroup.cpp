#include "engine/ui/CanvasGroup.h"

#include <cmath>

#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"

namespace tailor {

namespace {
float SafeAlpha(float a) { return std::isfinite(a) ? std::fmin(std::fmax(a, 0.0f), 1.0f) : 1.0f; }
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
  float a = 1;
  for (const GameObject* g = go; g; g = g->parent())
    for (auto* cg : g->GetComponents<CanvasGroup>()) {
      if (!cg->enabled()) continue;
      a *= SafeAlpha(cg->alpha);
      if (cg->ignoreParentGroups) return a;
    }
  return a;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
  for (const GameObject* g = go; g; g = g->parent())
    for (auto* cg : g->GetComponents<CanvasGroup>()) {
      if (!cg->enabled()) continue;
      if (!cg->blocksRaycasts) return false;
      if (cg->ignoreParentGroups) return true;
    }
  return true;
}

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
  for (const GameObject* g = go; g; g = g->parent())
    for (auto* cg : g->GetComponents<CanvasGroup>()) {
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
