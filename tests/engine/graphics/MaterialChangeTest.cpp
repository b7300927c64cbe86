// A material's inputs written every frame (a button's fade, an overlay's face) must make its
// quads redraw only when a value really changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/graphics/DrawList.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Rasterizer.h"
#include "engine/graphics/RenderTarget.h"

namespace tailor {
namespace {

// Checks that a write to a material causes a redraw only when it changes the held value. Each case
// gives a fresh material the same starting values, renders one quad until a frame redraws nothing,
// applies a single write and reads the redrawn pixels of the next frame. The target and the list
// stay the same throughout, so the write is the only difference between frames.
struct WriteCase {
  const char* what;
  std::function<void(Material&)> write;
  bool changes;
};

TEST(MaterialChange, RewritingAHeldValueRedrawsNothingAndANewValueRedraws) {
  const TexturePtr tex = Texture::Create(2, 2);
  // Created just like the first, so the case turns on which texture is set.
  const TexturePtr other = Texture::Create(2, 2);
  const WriteCase cases[] = {
      {"same float", [](Material& m) { m.SetFloat("_Blend", 0.5f); }, false},
      {"new float", [](Material& m) { m.SetFloat("_Blend", 0.6f); }, true},
      {"same colour", [](Material& m) { m.SetColor("_Color", {1, 0, 0, 1}); }, false},
      {"new colour", [](Material& m) { m.SetColor("_Color", {1, 0, 0, 0.5f}); }, true},
      {"same vector", [](Material& m) { m.SetVector("_ShadowTex_ST", 2, 1, 0, 0); }, false},
      {"new vector", [](Material& m) { m.SetVector("_ShadowTex_ST", 1, 1, 0, 0); }, true},
      {"same texture", [&](Material& m) { m.SetTexture("_MainTex", tex); }, false},
      {"new texture", [&](Material& m) { m.SetTexture("_MainTex", other); }, true},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto mat = std::make_shared<Material>("UI/Default");
    mat->SetFloat("_Blend", 0.5f);
    mat->SetColor("_Color", {1, 0, 0, 1});
    mat->SetVector("_ShadowTex_ST", 2, 1, 0, 0);
    mat->SetTexture("_MainTex", tex);

    RenderTarget target(8, 8);
    DrawList list;
    QuadCmd q;
    q.local = {0, 0, 4, 4};
    q.tint = {1, 1, 1, 1};
    q.clip = {0, 0, 8, 8};
    // The quad shares the material, so the later write reaches it without adding it again.
    q.material = mat;
    list.Add(q);
    Rasterizer::Render(target, list, {0, 0, 0, 0});
    Rasterizer::Render(target, list, {0, 0, 0, 0});
    // The first render paints and the second must find nothing to do; otherwise a redraw after the
    // write would prove nothing.
    ASSERT_EQ(Rasterizer::LastStats().redrawnPixels, 0);

    c.write(*mat);
    Rasterizer::Render(target, list, {0, 0, 0, 0});
    EXPECT_EQ(Rasterizer::LastStats().redrawnPixels > 0, c.changes);
  }
}

}  // namespace
}  // namespace tailor
