#include "engine/graphics/Font.h"

namespace tailor {
void TextRenderer::Append(DrawList&, std::string_view, const TextStyle&, Rect, const Affine2D&, const ClipRect&) {}
Vector2 TextRenderer::Measure(std::string_view, const TextStyle&, float) { return {}; }
void TextRenderer::SetFontPath(const std::string&, const std::string&) {}
std::string TextRenderer::FontPath() { return {}; }
bool TextRenderer::FontLoaded() { return false; }
void TextRenderer::ClearCache() {}
}  // namespace tailor
