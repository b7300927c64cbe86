#pragma once
// The ads part of the main scene: the Ads_Runner object with the big native ad panel, the consent
// request and the push start-up, and the template of a native ad cell for the catalogue grids.
namespace tailor {

class GameObject;
class Localization;
struct LayoutMetrics;

// Builds "Ads" (Ads_Runner), "GDRP" (GDRP_Request) and "Push" (Push_Manager) as roots, and the big
// native panel "BigNativeAd" (hidden until an ad fills it) docked at the bottom of the main
// window, just above the bottom menu. Hands the runner to `mainObj`'s Manager and Content_Loader.
void BuildAds(GameObject* canvas, GameObject* mainObj, const LayoutMetrics& m, Localization* loc);

// A native ad cell of `size` x `size` under `parent`, inactive until an ad fills it:
// child 0 the icon (raw image) with the AdChoices logo (raw image) as its child 0, child 1 the
// call-to-action text, then the "Ad" badge.
GameObject* MakeNativeAdCell(GameObject* parent, float size);

}  // namespace tailor
