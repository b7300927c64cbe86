#pragma once
namespace tailor {
class GameObject;
class Stories_Manager;
struct LayoutMetrics;
// The stories window's content (built into "Overlays/StoriesWindow" of `canvas`: the picture,
// the progress lines at the top, the back and next tap zones, Close) and its manager on an
// object of its own at the scene's root. Null when the window is missing.
Stories_Manager* BuildStories(GameObject* canvas, const LayoutMetrics& m);
}  // namespace tailor
