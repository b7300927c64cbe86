/*
 * Registers the LOOKBOOK cell action, which starts SelectItem as a coroutine on the cell's
 * Lookbook_Manager and does nothing when that reference is empty.
 */
#include "Scripts/Viewer/ViewerCells.h"

#include "Scripts/Common/CaseObj.h"
#include "Scripts/Viewer/Lookbook_Manager.h"

namespace tailor {

void ViewerCells::Fill(CellActions& actions) {
  actions.Set(TypeCase::LOOKBOOK, {[](CaseObj& cell, bool) {
                if (Lookbook_Manager* lb = cell.lookbook.Get())
                  lb->StartCoroutine(lb->SelectItem(cell.Info.file_url, cell.isSelected, cell.NumberCase));
              }});
}

}  // namespace tailor
