// The overlay shader's path for quads without rotation or shear draws what its general path
// draws: the same quads, once plain and once with a polygon the size of the quad (which sends
// them down the general path), compared pixel for pixel.
#include <gtest/gtest.h>

#include "engine/graphics/BuiltinShaders.h"
#include "engine/graphics/DrawList.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Rasterizer.h"
#include "engine/graphics/RenderTarget.h"

namespace tailor {
namespace {

// Draws each quad by the overlay shader's two paths and counts the pixels that differ beyond a
// small tolerance. Noise fills the source and shade textures from a seeded generator whose
// unsigned arithmetic wraps, so each run compares the same pixels. The cases vary the source kind,
// filters, scale, tint and clip, and both draws start from the same background.
TexturePtr Noise(int w, int h, uint32_t seed) {
  auto t = Texture::Create(w, h);
  uint32_t s = seed * 2654435761u + 7;
  for (int i = 0; i < w * h; ++i) {
    s = s * 1664525u + 1013904223u;
    // The top three bits choose the alpha: 0 gives transparent, 1 a varying value and 2 to 7
    // opaque, so about three quarters of the texels are opaque.
    const uint8_t a = (s >> 29) == 0 ? 0 : (s >> 29) == 1 ? static_cast<uint8_t>(s >> 3) : 255;
    t->Data()[i] = {static_cast<uint8_t>(s >> 24), static_cast<uint8_t>(s >> 16), static_cast<uint8_t>(s >> 8), a};
  }
  t->Apply();
  return t;
}

TEST(ShadowOverlayAxisAligned, DrawsWhatTheGeneralPathDraws) {
  // The second and third transform numbers must stay zero, or the quad is no longer axis-aligned.
  // The mirrored case maps x from 0 to 48 onto 70 down to 12.4, inside the 72 pixel target.
  const struct {
    const char* name;
    bool renderTargetSource;
    FilterMode filter, shadeFilter;
    Affine2D transform;
    Vector4 st;
    Color tint;
    ClipRect clip;
  } kCases[] = {
      {"one to one, render target", true, FilterMode::Bilinear, FilterMode::Bilinear, {1, 0, 0, 1, 0, 0}, {2, 1, 0, 0},
       {1, 1, 1, 1}, {}},
      {"scaled up, texture, tinted", false, FilterMode::Bilinear, FilterMode::Bilinear, {1.7f, 0, 0, 1.3f, 3.5f, 2.25f},
       {1, 1, 0, 0}, {0.9f, 0.7f, 1, 0.6f}, {}},
      {"scaled down and clipped", true, FilterMode::Bilinear, FilterMode::Point, {0.6f, 0, 0, 0.75f, 5, 1},
       {2, 3, 0.25f, 0.5f}, {1, 1, 1, 1}, {7.3f, 4.6f, 30.2f, 41.9f}},
      {"nearest source, mirrored", false, FilterMode::Point, FilterMode::Bilinear, {-1.2f, 0, 0, 1, 70, 0},
       {1, 1, 0, 0}, {1, 1, 1, 0.8f}, {}},
  };
  const TexturePtr source = Noise(40, 36, 1);
  const TexturePtr shade = Noise(16, 24, 2);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto material = std::make_shared<Material>(kShadowBlendOverlayShader);
    // The shade texture is shared by the cases, so its filter is set anew each time.
    shade->filterMode = c.shadeFilter;
    material->SetTexture("_ShadowTex", shade);
    material->SetVector("_ShadowTex_ST", c.st.x, c.st.y, c.st.z, c.st.w);
    QuadCmd q;
    if (c.renderTargetSource) {
      q.renderTexture = std::make_shared<RenderTarget>(source->Width(), source->Height());
      q.renderTexture->Upload(*source);
    } else {
      q.texture = source;
    }
    q.uv = {2, 3, 34, 30};
    q.local = {0, 0, 48, 44};
    q.transform = c.transform;
    q.tint = c.tint;
    q.filter = c.filter;
    q.clip = c.clip;
    q.material = material;
    QuadCmd general = q;
    // The corners must match q.local, 48 by 44, so that both draws cover the same area and differ
    // only in the path taken.
    general.polygonCount = 4;
    general.polygon[0] = {0, 0};
    general.polygon[1] = {48, 0};
    general.polygon[2] = {48, 44};
    general.polygon[3] = {0, 44};

    auto draw = [](const QuadCmd& quad) {
      RenderTarget rt(72, 64);
      // A translucent background makes the blending of alpha part of the comparison.
      rt.Clear({0.2f, 0.4f, 0.6f, 0.5f});
      DrawList list;
      list.Add(quad);
      Rasterizer::Draw(rt, list);
      return rt.ToTexture();
    };
    const TexturePtr fast = draw(q), slow = draw(general);
    int differing = 0, drawn = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 72; ++x) {
        const Color32 a = fast->GetPixel32(x, y), b = slow->GetPixel32(x, y);
        const Color32 bg = Color(0.2f, 0.4f, 0.6f, 0.5f).ToColor32();
        // Counts pixels the general path changed, since two empty pictures would also agree.
        if (b.r != bg.r || b.g != bg.g || b.b != bg.b || b.a != bg.a) ++drawn;
        // Straight colours of faint pixels carry the rounding of their alpha: compare those loosely.
        const int tol = std::min(a.a, b.a) < 32 ? 12 : 2;
        // The channels are promoted to int before subtracting, so a negative difference does not
        // wrap. Alpha is held to 2 even where the colours are compared loosely.
        if (std::abs(a.r - b.r) > tol || std::abs(a.g - b.g) > tol || std::abs(a.b - b.b) > tol || std::abs(a.a - b.a) > 2)
          ++differing;
      }
    EXPECT_GT(drawn, 200) << "the quad drew";
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
}  // namespace tailor
