#pragma once
namespace tailor {
class Scene;
// A white screen with the app's mark, shown for the instant the layout is chosen.
void BuildStartScene(Scene& scene);
}  // namespace tailor
