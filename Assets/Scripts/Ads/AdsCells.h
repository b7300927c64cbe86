#pragma once
// How an ad-locked cell asks for its rewarded ad.
namespace tailor {

class Ads_Runner;
class CellActions;

namespace AdsCells {
void Fill(CellActions& actions, Ads_Runner& ads);
}  // namespace AdsCells

}  // namespace tailor
