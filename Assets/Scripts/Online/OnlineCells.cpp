#include "Scripts/Online/OnlineCells.h"

#include "Scripts/Common/CaseObj.h"
#include "Scripts/Online/StickersPanel_Manager.h"
#include "engine/platform/UrlOpener.h"

namespace tailor {

void OnlineCells::Fill(CellActions& actions) {
  actions.Set(TypeCase::SEARCH_STICKER, {[](CaseObj& cell, bool) {
                // A second tap while this picture is still on its way would place it twice.
                if (cell.FetchingBigImage() || cell.StickerJustPlaced()) return;
                cell.FetchBigImage();
              }});
  actions.Set(TypeCase::KEY, {[](CaseObj& cell, bool) {
                if (StickersPanel_Manager* sp = cell.spManager.Get()) sp->SetKeyInInputSearch(cell._keyName);
              }});
  // A link the opener refuses or cannot open (it logs why) is said on screen, so the tap is
  // never silently lost.
  actions.Set(TypeCase::SOCIAL, {[](CaseObj& cell, bool) {
                if (!UrlOpener::Open(cell._urlSocial)) cell.ShowMessage("This link cannot be opened", "Не удалось открыть ссылку");
              }});
}

}  // namespace tailor
