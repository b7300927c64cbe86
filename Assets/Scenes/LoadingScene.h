#pragma once
// The loading window (the mark, the bouncing indicator, the progress text and bar) and the
// windows over it: the new-version window, stories and the tutorial.
namespace tailor {

class GameObject;
class Localization;
class Content_Loader;
struct LayoutMetrics;

// "LoadingWindow" under `canvas`: opaque, over the main window until the catalogue is ready.
void BuildLoadingWindow(GameObject* canvas, const LayoutMetrics& m, Localization* loc);

// The loading window's progress references, and the new-version, stories and tutorial windows
// (in "Overlays", appended to `canvas` over everything built before).
void BuildLoadingWindows(GameObject* canvas, Content_Loader* loader, const LayoutMetrics& m, Localization* loc);

}  // namespace tailor
