/*
 * Registers the MASK cells' two handlers: one opens the cell's design through the manager, the
 * other resets its ad countdown.
 */
#include "Scripts/Main/MainCells.h"

#include "Scripts/Common/CaseObj.h"
#include "Scripts/Main/Manager.h"

namespace tailor {

void MainCells::Fill(CellActions& actions, Manager& manager) {
  // Both handlers copy this Ref and test it at each call; on null they do nothing.
  Ref<Manager> mg(&manager);
  actions.Set(TypeCase::MASK, {[mg](CaseObj& cell, bool) {
                                 if (Manager* m = mg.Get()) m->OpenEditTexture(cell.NumberCase, cell.NumberGroup);
                               },
                               // The reward also spares the next two openings their interstitial.
                               [mg](CaseObj&) {
                                 // FinishOpening counts 2 down to 1, then 0; the next opening
                                 // shows the ad.
                                 if (Manager* m = mg.Get()) m->isShowFullscreen = 2;
                               }});
}

}  // namespace tailor
