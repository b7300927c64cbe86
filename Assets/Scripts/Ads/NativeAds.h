#pragma once
// The small native-ad cells placed among a catalogue grid's cells: where they go, and showing or
// hiding them all.
#include <vector>

#include "engine/core/GameObject.h"

namespace tailor {

class Ads_Runner;

namespace NativeAds {
// The child positions of the native cells in a grid of `count` template cells: on phones after
// the 3rd, 9th and 15th cell where the grid has them; on tablets at 8, 16 and 24 counted with
// the native cells already placed.
std::vector<int> Positions(bool phone, int count);
// Clones `templ` into `grid` at each position: the clone keeps the template's visibility (an ad
// shows it when it fills it), is appended to `placed` and waits for an ad at `ads`, if any.
void GenerateNativeAds(GameObject* grid, GameObject* templ, int count, bool phone, std::vector<Ref<GameObject>>& placed,
                       Ads_Runner* ads);
void VisibleNativeAds(const std::vector<Ref<GameObject>>& cells, bool isVisible);
}  // namespace NativeAds

}  // namespace tailor
