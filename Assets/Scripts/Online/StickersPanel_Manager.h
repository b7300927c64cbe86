#pragma once
// The editor's sticker panel: it switches between its two content views, the sticker view
// (the catalogue stickers, where the search results will go) and the second view (the belts),
// and marks the tab that names the view shown.
#include <vector>

#include "engine/core/Component.h"

namespace tailor {

class CaseObj;

class StickersPanel_Manager : public Component {
  TAILOR_COMPONENT(StickersPanel_Manager)
 public:
  // [0] the sticker view, [1] the results container, [2] the second view.
  std::vector<Ref<GameObject>> contentParents;
  // The tab of each view: [0] the sticker view, [1] the second view. The selected tab wears its
  // underline (child 1); its colours come from the tab's own selection.
  std::vector<Ref<CaseObj>> viewTabs;
  int numberTypeContent = 0;

  // Shows view `type` (0 stickers, 2 the second view) and selects its tab.
  void OpenStickerTypeContent(int type, bool isStart, bool isReadyClosed);
  void LateUpdate() override;
  void DumpFields(DumpWriter& w) const override;
};

}  // namespace tailor
