/*
 * Gives each kind of catalogue tab its tap action, which opens the tab's group in the loader and
 * then moves the selection among its sibling tabs. The actions hold a Ref, so a tap after the
 * loader is gone does nothing.
 */
#include "Scripts/Catalog/CatalogCells.h"

#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Common/CaseObj.h"

namespace tailor {

void CatalogCells::Fill(CellActions& actions, Content_Loader& loader) {
  Ref<Content_Loader> cl(&loader);
  actions.Set(TypeCase::GROUP_TEXTURE, {[cl](CaseObj& tab, bool) {
                Content_Loader* l = cl.Get();
                if (tab.isSelected || !l) return;
                l->GenerateTexture(tab.TabText(), tab.NumberCase, false);
                tab.SwitchTab(l->groupsTextures);
              }});
  // A sticker tab only shows its choice; the sticker panel scrolls to its group.
  actions.Set(TypeCase::GROUP_STICKER, {[cl](CaseObj& tab, bool isRealod) {
                Content_Loader* l = cl.Get();
                // `isRealod` lets an already selected sticker tab apply its choice again; the
                // other tabs ignore that argument.
                if ((tab.isSelected && !isRealod) || !l) return;
                tab.SwitchStickerTab(l->groupsStickers);
              }});
  const auto wrapperTab = [cl](CaseObj& tab, bool) {
    Content_Loader* l = cl.Get();
    if (tab.isSelected || !l) return;
    // The tab for all wrappers shares this action and opens group 0.
    l->OpenWrapperGroup(tab.CaseType == TypeCase::GROUP_WRAPPER ? tab.NumberCase : 0);
    tab.SwitchTab(l->groupsWrappers);
  };
  actions.Set(TypeCase::GROUP_WRAPPER, {wrapperTab});
  actions.Set(TypeCase::GROUP_ALL_WRAPPERS, {wrapperTab});
}

}  // namespace tailor
