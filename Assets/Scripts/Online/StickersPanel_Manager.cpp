#include "Scripts/Online/StickersPanel_Manager.h"

#include "Scripts/Catalog/CaseObj.h"
#include "engine/core/GameObject.h"
#include "engine/core/DumpWriter.h"

namespace tailor {

namespace {
void SetActive(const std::vector<Ref<GameObject>>& list, size_t i, bool on) {
  if (GameObject* go = i < list.size() ? list[i].Get() : nullptr) go->SetActive(on);
}
}  // namespace

void StickersPanel_Manager::OpenStickerTypeContent(int type, bool, bool) {
  if (type != 0 && type != 2) return;
  numberTypeContent = type;
  SetActive(contentParents, 0, type == 0);
  SetActive(contentParents, 2, type == 2);
  // Reopening a view always starts from the tab of the view, even when it is selected already.
  const size_t tab = type == 0 ? 0 : 1;
  if (CaseObj* c = tab < viewTabs.size() ? viewTabs[tab].Get() : nullptr) c->SelectCase(true);
}

void StickersPanel_Manager::LateUpdate() {
  // One underline, under the selected tab, whichever way it was selected.
  for (const auto& t : viewTabs) {
    CaseObj* c = t.Get();
    GameObject* line = c && c->gameObject()->childCount() > 1 ? c->gameObject()->GetChild(1) : nullptr;
    if (line && line->activeSelf() != c->isSelected) line->SetActive(c->isSelected);
  }
}

void StickersPanel_Manager::DumpFields(DumpWriter& w) const { w.Field("numberTypeContent", numberTypeContent); }

}  // namespace tailor
