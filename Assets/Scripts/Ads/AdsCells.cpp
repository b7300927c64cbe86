#include "Scripts/Ads/AdsCells.h"

#include "Scripts/Ads/Ads_Runner.h"
#include "Scripts/Common/CaseObj.h"
#include "engine/core/GameObject.h"

namespace tailor {

void AdsCells::Fill(CellActions& actions, Ads_Runner& ads) {
  Ref<Ads_Runner> runner(&ads);
  actions.askReward = [runner](GameObject* cell) {
    if (Ads_Runner* a = runner.Get()) {
      a->ShowRewardedVideo(cell);
    } else if (CaseObj* c = cell ? cell->GetComponent<CaseObj>() : nullptr) {
      c->DisableAdsMode();  // the ads went with their scene: nothing to wait for
    }
  };
}

}  // namespace tailor
