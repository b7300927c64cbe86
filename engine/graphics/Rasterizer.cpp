#include "engine/graphics/Rasterizer.h"

#include "engine/graphics/DrawList.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderTarget.h"

namespace tailor {
namespace {
RenderStats stats;
}
void Rasterizer::Render(RenderTarget& target, const DrawList&, const Color& clear) { target.Clear(clear); }
void Rasterizer::Draw(RenderTarget&, const DrawList&) {}
void Rasterizer::Invalidate(const RenderTarget&) {}
const RenderStats& Rasterizer::LastStats() { return stats; }
RectInt Rasterizer::QuadBounds(const QuadCmd&, int, int) { return {}; }
void Rasterizer::DrawQuadDefault(RenderTarget&, const QuadCmd&, RectInt, const Texture*, const Color&) {}
void Rasterizer::ClearCaches() {}
void ShaderContext::DrawDefault(const TexturePtr&, const Color&) const {}
void ShaderContext::Shade(const std::function<Color(Vector2)>&) const {}
}  // namespace tailor
