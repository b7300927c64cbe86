#pragma once
// The list of quads one frame draws into a render target, in draw order. UI graphics append to it;
// the rasterizer draws it and compares it with the previous frame's list to redraw only changes.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Texture.h"

namespace tailor {

class RenderTarget;
class Material;
struct Sprite;

// Maps local (x, y) to target pixels: (a*x + c*y + tx, b*x + d*y + ty), y up from the bottom.
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  constexpr bool operator==(const Affine2D&) const = default;
  constexpr Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this after `inner` (inner applied first).
  constexpr Affine2D operator*(const Affine2D& inner) const {
    return {a * inner.a + c * inner.b, b * inner.a + d * inner.b, a * inner.c + c * inner.d,
            b * inner.c + d * inner.d, a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
  }
  static constexpr Affine2D Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static constexpr Affine2D Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Affine2D Rotate(float degrees);  // counter-clockwise about the screen axis
  // The 2D part (x, y rows; x, y and translation columns) of a 4x4 transform.
  static Affine2D FromMatrix(const Matrix4x4& m);
};

struct ClipRect {  // target pixels, bottom-left origin
  float x0 = -1e30f, y0 = -1e30f, x1 = 1e30f, y1 = 1e30f;
  constexpr bool operator==(const ClipRect&) const = default;
  ClipRect Intersect(const ClipRect& o) const;
  static ClipRect FromRect(const Rect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }
};

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
// Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90 0 bottom-left,
// 1 top-left, 2 top-right, 3 bottom-right; Radial180 0 bottom, 1 left, 2 top, 3 right;
// Radial360 0 bottom, 1 right, 2 top, 3 left.

struct QuadCmd {
  std::shared_ptr<Texture> texture;          // null (and no renderTexture): solid quad of `tint`
  std::shared_ptr<RenderTarget> renderTexture;  // a render target as the source (RawImage)
  Rect uv;                                   // source rect in source pixels (bottom-left origin)
  Rect local;                                // destination rect in local units
  Affine2D transform;                        // local -> target pixels (rotation, flip by sign)
  Color tint{1, 1, 1, 1};                    // multiplied; tint.a is the opacity
  FilterMode filter = FilterMode::Bilinear;
  std::shared_ptr<Material> material;        // null: "UI/Default"
  ClipRect clip;                             // RectMask clipping, intersected by the UI
  // The texture's alpha is coverage and `tint` is the colour (glyphs, masks).
  bool alphaMask = false;
  // Optional polygon (local units) that limits coverage; 0 = whole rect. It is drawn as a fan
  // around its first vertex, so it must be convex or star-shaped from that vertex (radial fills).
  // The source mapping is still the rect's.
  uint8_t polygonCount = 0;
  Vector2 polygon[8];
};

class DrawList {
 public:
  void Clear() { commands_.clear(); }
  void Add(const QuadCmd& q) { commands_.push_back(q); }
  void Reserve(size_t n) { commands_.reserve(n); }

  // A solid rectangle of `color`.
  void AddRect(Rect local, const Affine2D& xform, Color color, const ClipRect& clip = {});
  // The whole sprite stretched over `local`.
  void AddSprite(const Sprite& sprite, Rect local, const Affine2D& xform, Color tint,
                 const ClipRect& clip = {}, FilterMode filter = FilterMode::Bilinear,
                 std::shared_ptr<Material> material = nullptr);
  // Sliced and filled sprites sample with the texture's filterMode.
  // 9-slice: corners keep their size (border / (ppu * ppuMultiplier / referencePpu) local units),
  // edges stretch along one axis, the centre along both. Borders larger than `local` shrink
  // proportionally.
  void AddSliced(const Sprite& sprite, Rect local, const Affine2D& xform, Color tint,
                 float ppuMultiplier, const ClipRect& clip = {},
                 std::shared_ptr<Material> material = nullptr, float referencePpu = 100);
  // Part of the sprite (fillAmount 0..1) in the given method and origin.
  void AddFilled(const Sprite& sprite, Rect local, const Affine2D& xform, Color tint,
                 FillMethod method, int origin, float amount, const ClipRect& clip = {},
                 bool clockwise = true, std::shared_ptr<Material> material = nullptr);

  const std::vector<QuadCmd>& commands() const { return commands_; }
  size_t size() const { return commands_.size(); }

 private:
  std::vector<QuadCmd> commands_;
};

}  // namespace tailor
