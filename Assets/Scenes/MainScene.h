#pragma once
namespace tailor {
class Scene;
struct LayoutMetrics;
// The main scene, one builder for both layouts.
void BuildMainScene(Scene& scene, const LayoutMetrics& metrics);
}  // namespace tailor
