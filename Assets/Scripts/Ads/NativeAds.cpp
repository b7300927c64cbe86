/*
 * Works out where ad cells go among a grid's cells, then clones and queues them in that order.
 */
#include "Scripts/Ads/NativeAds.h"

#include "Scripts/Ads/Ads_Runner.h"

namespace tailor {

namespace NativeAds {

// Ten cells on a phone give 3 and 9. On a tablet, 16 cells give 8 and 16, because the first ad
// makes the grid 17 long; 15 cells give only 8.
std::vector<int> Positions(bool phone, int count) {
  std::vector<int> out;
  if (phone) {
    for (int p : {3, 9, 15})
      if (p <= count) out.push_back(p);
  } else {
    // Each placed cell moves the ones after it: the tablet's places count it.
    for (int p : {8, 16, 24})
      if (p < count + static_cast<int>(out.size())) out.push_back(p);
  }
  return out;
}

void GenerateNativeAds(GameObject* grid, GameObject* templ, int count, bool phone, std::vector<Ref<GameObject>>& placed,
                       Ads_Runner* ads) {
  if (!grid || !templ) return;
  for (int p : Positions(phone, count)) {
    GameObject* cell = Instantiate(templ, grid);
    placed.emplace_back(cell);
    // Positions ascend, so a later insertion never shifts an ad already placed.
    cell->SetSiblingIndex(p);
    if (ads) ads->RegisterNativeADSObject(cell);
  }
}

void VisibleNativeAds(const std::vector<Ref<GameObject>>& cells, bool isVisible) {
  for (const auto& o : cells)
    if (o) o->SetActive(isVisible);
}

}  // namespace NativeAds

}  // namespace tailor
