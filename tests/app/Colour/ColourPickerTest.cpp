// The colour picker's parts on a small picker of their own: where the square's handle reads,
// what the hue strip and the square draw and read back, and the colour shapes' sticker picture
// and tint.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Scripts/Colour/ColorPicker.h"
#include "Scripts/Colour/ColorShape_Manager.h"
#include "Scripts/Colour/ColourShaders.h"
#include "Scripts/Colour/GradientSlider_Manager.h"
#include "Scripts/Colour/PalitSlider_Manager.h"
#include "engine/core/Input.h"
#include "engine/graphics/DrawList.h"
#include "engine/graphics/Rasterizer.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

Color32 C32(Color c) { return c.ToColor32(); }
std::string Str(Color32 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
         std::to_string(c.a) + ")";
}

// A 500 x 500 square at anchored (0, 0) in an area of its size, centred on a phone screen, its
// handle (child 0 its colour, child 1 the bubble with its colour) and a hue slider, 0..99.
class PickerParts : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    LoadScene([this](Scene&) {
      GameObject* canvas = MakeCanvas();
      GameObject* area = MakeRect("Area", canvas, {500, 500});
      GameObject* square = MakeRect("Square", area, {500, 500});
      square->AddComponent<Image>();
      GameObject* handle = MakeRect("Handle", square, {40, 40});
      MakeRect("Colour", handle, {30, 30})->AddComponent<Image>();
      GameObject* bubble = MakeRect("Bubble", handle, {60, 80}, {0, 60});
      MakeRect("Colour", bubble, {40, 40})->AddComponent<Image>();
      bubble->SetActive(false);
      GameObject* sliderObj = MakeRect("Slider", canvas, {500, 60}, {0, -400});
      sliderObj->AddComponent<Image>();
      auto* slider = sliderObj->AddComponent<Slider>();
      slider->maxValue = 99;

      GameObject* window = canvas;
      gradient_ = window->AddComponent<GradientSlider_Manager>();
      gradient_->handle = handle->rectTransform();
      gradient_->gradient_Material = std::make_shared<Material>(kColorGradientShader);
      square->GetComponent<Image>()->material = gradient_->gradient_Material;
      palit_ = window->AddComponent<PalitSlider_Manager>();
      palit_->palit_Material = std::make_shared<Material>(kHueStripShader);
      picker_ = window->AddComponent<ColorPicker>();
      picker_->sliderValue = slider;
      picker_->_palitSlider_Manager = palit_;
      picker_->_gradientSlider_Manager = gradient_;
      handle_ = handle;
    });
    RunFrames(1);
  }
  void PlaceHandle(float x, float y) {
    handle_->transform()->SetLocalPosition({x, y, 0});
  }
  // The screen point of a point in the square's local units (the square is centred on the screen).
  static Vector2 Screen(float lx, float ly) { return {540 + lx, 960 + ly}; }

  GradientSlider_Manager* gradient_ = nullptr;
  PalitSlider_Manager* palit_ = nullptr;
  ColorPicker* picker_ = nullptr;
  GameObject* handle_ = nullptr;
};

TEST_F(PickerParts, TheHandleReadsTheColumnAndRowUnderIt) {
  struct Case {
    float x, y;
    SquarePixel pixel;
  };
  const Case cases[] = {
      {-250, -250, {0, 0}},   // the left and bottom edges
      {245, 245, {99, 99}},   // the right and top bounds, 5 units in
      {-127.5f, 0, {24, 50}}, // 24.5 in single precision reads as 24
      {-122.5f, -122.5f, {26, 26}},  // exactly 25.5: the even neighbour
  };
  for (const Case& c : cases) {
    PlaceHandle(c.x, c.y);
    const SquarePixel p = gradient_->HandleTransformPos(true);
    EXPECT_EQ(p, c.pixel) << "handle at (" << c.x << ", " << c.y << ") read (" << p.x << ", " << p.y << ")";
  }
  struct Rounding {
    float v;
    int n;
  };
  for (const Rounding& r : std::vector<Rounding>{{24.5f, 24}, {25.5f, 26}, {0.5f, 0}, {24.49f, 24}, {24.51f, 25}})
    EXPECT_EQ(GradientSlider_Manager::RoundHalfEven(r.v), r.n) << r.v;
}

TEST_F(PickerParts, TheHandleFollowsThePointerInsideTheSquareOnly) {
  struct Case {
    Vector2 pointer;  // square units
    Vector3 handle;
    SquarePixel pixel;
  };
  const Case cases[] = {
      {{1000, 900}, {245, 245, 0}, {99, 99}},
      {{-900, -1000}, {-250, -250, 0}, {0, 0}},
      {{100, -400}, {100, -250, 0}, {70, 0}},
      {{0, 0}, {0, 0, 0}, {50, 50}},
  };
  for (const Case& c : cases) {
    Input::mousePosition = Screen(c.pointer.x, c.pointer.y);
    const SquarePixel p = gradient_->HandleTransformPos(false);
    const Vector3 at = handle_->transform()->localPosition();
    EXPECT_NEAR(at.x, c.handle.x, 1e-3f);
    EXPECT_NEAR(at.y, c.handle.y, 1e-3f);
    EXPECT_EQ(p, c.pixel) << p.x << ", " << p.y;
  }
  // Reading without moving leaves the handle where it is.
  Input::mousePosition = Screen(-100, -100);
  EXPECT_EQ(gradient_->HandleTransformPos(true), (SquarePixel{50, 50}));
}

TEST_F(PickerParts, TheStripDrawsOneHueAColumnFromRed) {
  struct Case {
    int column;
    Color32 colour;
  };
  const Case cases[] = {{0, {255, 0, 0, 255}},      {37, {0, 255, 56, 255}},   {50, {0, 255, 255, 255}},
                        {99, {255, 0, 15, 255}},    {-5, {255, 0, 0, 255}},    {140, {255, 0, 15, 255}}};
  for (const Case& c : cases)
    EXPECT_EQ(Str(C32(palit_->GetColorPalit(c.column))), Str(c.colour)) << "column " << c.column;
}

TEST_F(PickerParts, TheSliderValueTruncatedPicksTheSquaresHue) {
  Slider* s = picker_->sliderValue.Get();
  // The first frame drew the square for the slider's starting hue.
  EXPECT_EQ(Str(C32(gradient_->gradient_Material->GetColor("_Color"))), Str({255, 0, 0, 255}));
  s->SetValue(37.9f);
  RunFrames(1);
  EXPECT_EQ(Str(C32(gradient_->gradient_Material->GetColor("_Color"))), Str({0, 255, 56, 255})) << "column 37";
  EXPECT_FLOAT_EQ(picker_->_tempSlider, 37.9f);
  // The handle (at the square's centre) took the new square's colour at once: half of the hue
  // mixed with white, at half value.
  const Color32 target = C32(gradient_->GetColorTarget());
  EXPECT_EQ(Str(target), Str({64, 129, 78, 255}));
  EXPECT_EQ(Str(C32(handle_->GetChild(0)->GetComponent<Image>()->color)), Str(target));
}

TEST_F(PickerParts, TheSquareGoesFromWhiteToTheHueAcrossAndFromBlackUp) {
  gradient_->UpdateMaterial({0.2f, 0.6f, 1.0f, 0.3f});  // the square's hue is always opaque
  EXPECT_FLOAT_EQ(gradient_->gradient_Material->GetColor("_Color").a, 1);
  const TexturePtr square = gradient_->GetNewTexture();
  ASSERT_EQ(square->Width(), 100);
  ASSERT_EQ(square->Height(), 100);
  EXPECT_EQ(square->filterMode, FilterMode::Point);
  struct Case {
    int x, y;
    Color32 colour;
  };
  const Case cases[] = {{99, 99, {51, 153, 255, 255}}, {0, 99, {255, 255, 255, 255}}, {0, 0, {0, 0, 0, 255}},
                        {99, 0, {0, 0, 0, 255}}};
  for (const Case& c : cases) EXPECT_EQ(Str(square->GetPixel32(c.x, c.y)), Str(c.colour)) << c.x << ", " << c.y;
  // Along the top row the red falls from white's 255 to the hue's 51, the blue stays 255.
  int lastRed = 256;
  for (int x = 0; x < 100; ++x) {
    const Color32 p = square->GetPixel32(x, 99);
    EXPECT_LT(p.r, lastRed) << x;
    EXPECT_EQ(p.b, 255) << x;
    lastRed = p.r;
  }
}

TEST_F(PickerParts, TheBubbleShowsOnlyWhileTheFingerIsOnTheSquare) {
  gradient_->Init();
  GameObject* bubble = handle_->GetChild(1);
  EXPECT_EQ(gradient_->dropObj.Get(), bubble);
  picker_->TouchPanel(true);
  EXPECT_TRUE(bubble->activeSelf());
  Input::mousePosition = Screen(245, 245);
  RunFrames(1);
  EXPECT_EQ(Str(C32(bubble->GetChild(0)->GetComponent<Image>()->color)), Str({255, 0, 0, 255}));
  picker_->TouchPanel(false);
  EXPECT_FALSE(bubble->activeSelf());
}

// The shaded picture is kept between draws; a new colour or a source changed in place (a
// rounded picture redrawn) must show at once, in whatever order the draws come.
TEST(ColourShaders, DrawsFollowTheMaterialAndTheSourceAtOnce) {
  RegisterColourShaders();
  auto material = std::make_shared<Material>(kColorGradientShader);
  auto source = Texture::Create(100, 100);  // RGBA: its alpha is the drawn shape
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) source->SetPixel32(x, y, {255, 255, 255, 255});
  source->Apply();
  const TexturePtr white = MakeWhiteSource(100, 100);
  auto top = [&](const TexturePtr& src) {
    return Str(DrawThroughMaterial(src, material, 100, 100, FilterMode::Point)->GetPixel32(99, 99));
  };
  material->SetColor("_Color", {1, 0, 0, 1});
  EXPECT_EQ(top(source), Str({255, 0, 0, 255}));
  EXPECT_EQ(top(white), Str({255, 0, 0, 255}));
  material->SetColor("_Color", {0, 0, 1, 1});
  EXPECT_EQ(top(white), Str({0, 0, 255, 255}));
  EXPECT_EQ(top(source), Str({0, 0, 255, 255}));
  // The source's corner made clear: the target's white shows through there.
  source->SetPixel32(99, 99, {255, 255, 255, 0});
  source->Apply();
  EXPECT_EQ(top(source), Str({255, 255, 255, 255}));
  EXPECT_EQ(top(white), Str({0, 0, 255, 255}));
}

// The square's texel (x, y) of a w x h picture in the hue `base`, computed the plain way: the
// gradient at the texel's centre, each channel rounded by ToByte.
Color32 PlainSquareTexel(Color base, int x, int y, int w, int h) {
  auto step = [](float uv) { return std::clamp(uv * 100.0f - 0.5f, 0.0f, 99.0f); };
  const float s = step((static_cast<float>(x) + 0.5f) / static_cast<float>(w)) / 99.0f;
  const float v = step((static_cast<float>(y) + 0.5f) / static_cast<float>(h)) / 99.0f;
  const Color c{1 + (base.r - 1) * s, 1 + (base.g - 1) * s, 1 + (base.b - 1) * s, 1};
  return {ToByte(c.r * v), ToByte(c.g * v), ToByte(c.b * v), 255};
}

// The square is shaded many pixels at a time, on the target where it lies or into a kept picture
// reshaded in place for each new hue: every texel of every hue must still be the plain
// computation's, on the 100 x 100 read-back and on a picture whose width is no multiple of the
// batch, drawn upright and turned, hue after hue on the same material.
TEST(ColourShaders, EverySquareTexelOfEveryHueIsThePlainGradient) {
  RegisterColourShaders();
  auto material = std::make_shared<Material>(kColorGradientShader);
  auto odd = Texture::Create(137, 61);  // RGBA, opaque: the alpha path of a rounded picture
  for (int y = 0; y < 61; ++y)
    for (int x = 0; x < 137; ++x) odd->SetPixel32(x, y, {255, 255, 255, 255});
  odd->Apply();
  const TexturePtr white = MakeWhiteSource(100, 100);
  const TexturePtr strip = DrawThroughMaterial(MakeWhiteSource(100, 1), std::make_shared<Material>(kHueStripShader),
                                               100, 1, FilterMode::Bilinear);
  const Color hues[] = {strip->GetPixel(0, 0),  strip->GetPixel(13, 0), strip->GetPixel(50, 0),
                        strip->GetPixel(77, 0), strip->GetPixel(99, 0), {0.2f, 0.6f, 1.0f, 1},
                        strip->GetPixel(13, 0)};
  for (const Color& hue : hues) {
    material->SetColor("_Color", hue);
    for (const TexturePtr& src : {white, odd}) {
      const int w = src->Width(), h = src->Height();
      const TexturePtr square = DrawThroughMaterial(src, material, w, h, FilterMode::Point);
      int wrong = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const Color32 want = PlainSquareTexel(hue, x, y, w, h), got = square->GetPixel32(x, y);
          if (Str(got) != Str(want) && ++wrong <= 3)
            ADD_FAILURE() << "hue " << Str(C32(hue)) << " at " << x << ", " << y << " of " << w << " x " << h
                          << ": " << Str(got) << " != " << Str(want);
        }
      EXPECT_EQ(wrong, 0) << "hue " << Str(C32(hue)) << ", " << w << " x " << h;
      // A quad turned a quarter is drawn from the kept picture, whose texels land whole on the
      // target's pixels: pixel (X, Y) shows texel (Y, h - 1 - X).
      RenderTarget turned(h, w);
      DrawList list;
      QuadCmd q;
      q.texture = src;
      q.uv = {0, 0, static_cast<float>(w), static_cast<float>(h)};
      q.local = {0, 0, static_cast<float>(w), static_cast<float>(h)};
      q.transform = {0, 1, -1, 0, static_cast<float>(h), 0};
      q.filter = FilterMode::Point;
      q.material = material;
      list.Add(q);
      Rasterizer::Draw(turned, list);
      wrong = 0;
      for (int y = 0; y < w; ++y)
        for (int x = 0; x < h; ++x) {
          const Color32 want = PlainSquareTexel(hue, y, h - 1 - x, w, h), got = turned.GetPixel32(x, y);
          if (Str(got) != Str(want) && ++wrong <= 3)
            ADD_FAILURE() << "turned, hue " << Str(C32(hue)) << " at pixel " << x << ", " << y << ": " << Str(got)
                          << " != " << Str(want);
        }
      EXPECT_EQ(wrong, 0) << "turned, hue " << Str(C32(hue)) << ", " << w << " x " << h;
    }
  }
}

// The square on screen is shaded where it lies. Held against the plain way, a shader that runs
// the gradient for every pixel through ShaderContext::Shade with the source's alpha sampled
// there: the same quads (moved by fractions of a pixel, scaled, both filters, tinted, over a
// picture with soft corners and a translucent hole), over the same background, must give the
// same words, drawn whole and redrawn in part, hue after hue.
TEST(ColourShaders, TheSquareOnScreenIsThePlainPerPixelShading) {
  RegisterColourShaders();
  static const bool registered = [] {
    ShaderRegistry::Register("Test/PlainGradient", [](const ShaderContext& ctx) {
      const Color base = ctx.material.GetColor("_Color");
      const Color tint = ctx.quad.tint;
      auto step = [](float uv) { return std::clamp(uv * 100.0f - 0.5f, 0.0f, 99.0f); };
      ctx.Shade([&](Vector2 uv) {
        const float s = step(uv.x) / 99.0f, v = step(uv.y) / 99.0f;
        Color c = Color{1 + (base.r - 1) * s, 1 + (base.g - 1) * s, 1 + (base.b - 1) * s, 1} * v;
        c.a = ctx.SampleSource(uv).a;
        return Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a);
      });
    });
    return true;
  }();
  (void)registered;
  // 61 x 47: soft corners, a hole of alpha 100, everything else opaque.
  auto picture = Texture::Create(61, 47);
  for (int y = 0; y < 47; ++y)
    for (int x = 0; x < 61; ++x) {
      const int dx = std::max({0, 6 - x, x - 54}), dy = std::max({0, 6 - y, y - 40});
      const int d2 = dx * dx + dy * dy;
      uint8_t a = d2 <= 16 ? 255 : d2 >= 36 ? 0 : static_cast<uint8_t>(255 - (d2 - 16) * 12);
      if (x >= 28 && x < 33 && y >= 20 && y < 23) a = 100;
      picture->SetPixel32(x, y, {255, 255, 255, a});
    }
  picture->Apply();
  struct Case {
    float scale, tx, ty;
    FilterMode filter;
    Color tint;
  };
  const Case cases[] = {{1, 20, 30, FilterMode::Bilinear, {1, 1, 1, 1}},
                        {1, 20.3f, 30.6f, FilterMode::Bilinear, {1, 1, 1, 1}},
                        {1.37f, 11.25f, 7.5f, FilterMode::Bilinear, {1, 1, 1, 1}},
                        {0.8f, 33.7f, 21.1f, FilterMode::Point, {1, 1, 1, 1}},
                        {1.37f, 11.25f, 7.5f, FilterMode::Bilinear, {0.5f, 0.8f, 1, 1}},
                        {2.1f, -9.4f, 3.3f, FilterMode::Point, {1, 1, 1, 1}}};
  const Color hues[] = {{1, 0, 0, 1}, {0.2f, 0.6f, 1, 1}, {1.3f, -0.2f, 0.5f, 1}, {0, 1, 0.4f, 1}};
  for (const Case& c : cases) {
    auto fast = std::make_shared<Material>(kColorGradientShader);
    auto plain = std::make_shared<Material>("Test/PlainGradient");
    auto list = [&](const MaterialPtr& m, Color marker) {
      DrawList l;
      l.AddRect({0, 0, 160, 120}, {}, {0.9f, 0.3f, 0.2f, 1});
      l.AddRect({0, 40, 160, 30}, {}, {0.1f, 0.2f, 0.9f, 0.5f});
      QuadCmd q;
      q.texture = picture;
      q.uv = {0, 0, 61, 47};
      q.local = {0, 0, 61, 47};
      q.transform = {c.scale, 0, 0, c.scale, c.tx, c.ty};
      q.tint = c.tint;
      q.filter = c.filter;
      q.material = m;
      l.Add(q);
      l.AddRect({40, 50, 9, 7}, {}, marker);  // changes alone: a redraw of part of the square
      return l;
    };
    RenderTarget a(160, 120), b(160, 120);
    auto compare = [&](const char* when, Color hue) {
      int wrong = 0;
      for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
          const Color32 got = a.GetPixel32(x, y), want = b.GetPixel32(x, y);
          if (Str(got) != Str(want) && ++wrong <= 3)
            ADD_FAILURE() << when << ", scale " << c.scale << " at " << c.tx << ", " << c.ty << ", hue "
                          << Str(C32(hue)) << ": pixel " << x << ", " << y << " is " << Str(got) << ", plainly "
                          << Str(want);
        }
      EXPECT_EQ(wrong, 0) << when << ", scale " << c.scale;
    };
    for (const Color& hue : hues) {
      fast->SetColor("_Color", hue);
      plain->SetColor("_Color", hue);
      Rasterizer::Render(a, list(fast, {0, 0, 0, 1}), Color::Black());
      Rasterizer::Render(b, list(plain, {0, 0, 0, 1}), Color::Black());
      compare("whole", hue);
      Rasterizer::Render(a, list(fast, {1, 1, 1, 0.3f}), Color::Black());
      Rasterizer::Render(b, list(plain, {1, 1, 1, 0.3f}), Color::Black());
      compare("in part", hue);
    }
  }
}

// The picked colour, for hues from the strip and places of the handle, is the plain gradient's
// texel under the handle, however the hues follow one another.
TEST_F(PickerParts, ThePickedColourIsThePlainGradientsTexel) {
  gradient_->Init();
  struct Case {
    int column;
    SquarePixel at;
  };
  const Case cases[] = {{0, {99, 99}}, {37, {50, 50}}, {37, {3, 97}}, {64, {99, 0}},
                        {64, {71, 28}}, {99, {12, 88}}, {0, {64, 33}}};
  for (const Case& c : cases) {
    const Color hue = palit_->GetColorPalit(c.column);
    gradient_->UpdateMaterial(hue);
    EXPECT_EQ(Str(C32(gradient_->GetColorHandle(c.at))), Str(PlainSquareTexel(hue, c.at.x, c.at.y, 100, 100)))
        << "column " << c.column << " at " << c.at.x << ", " << c.at.y;
  }
}

// A shape cell whose picture has pixels of the given alphas in one row.
struct ShapeFixture : UiTest {
  GameObject* Cell(GameObject* parent, const std::vector<uint8_t>& alphas) {
    GameObject* cell = MakeRect("Cell", parent, {100, 100});
    auto* img = MakeRect("Shape", cell, {100, 100})->AddComponent<Image>();
    auto tex = Texture::Create(static_cast<int>(alphas.size()), 1);
    for (size_t x = 0; x < alphas.size(); ++x) tex->SetPixel32(static_cast<int>(x), 0, {10, 20, 30, alphas[x]});
    tex->Apply();
    img->sprite = Sprite::Create(tex);
    return cell;
  }
};

TEST_F(ShapeFixture, OnlyFullyOpaqueShapePixelsStayInTheStickerPicture) {
  ColorShape_Manager* shapes = nullptr;
  LoadScene([&](Scene&) {
    GameObject* c = MakeCanvas();
    shapes = c->AddComponent<ColorShape_Manager>();
    // 252 is alpha 0.99 in eight bits.
    shapes->allShapesObjCase.emplace_back(Cell(c, {255, 252, 128, 0}));
  });
  shapes->targetColor = {0.2f, 0.4f, 0.6f, 1};
  const SpritePtr s = shapes->GetShapeSprite(0);
  ASSERT_TRUE(s && s->texture);
  ASSERT_EQ(s->texture->Width(), 4);
  EXPECT_EQ(s->texture->Format(), TextureFormat::RGBA32);
  EXPECT_FLOAT_EQ(s->rect.width, 4);
  const Color32 expected[4] = {{255, 255, 255, 255}, {51, 102, 153, 0}, {51, 102, 153, 0}, {51, 102, 153, 0}};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Str(s->texture->GetPixel32(x, 0)), Str(expected[x])) << x;
  EXPECT_EQ(shapes->GetShapeSprite(1), nullptr) << "no such shape";
  EXPECT_EQ(shapes->GetShapeSprite(-1), nullptr);
}

TEST_F(ShapeFixture, AColourTintsEveryShapeAndTheLastShapeStickerAlphaIncluded) {
  ColorShape_Manager* shapes = nullptr;
  GameObject* sticker = nullptr;
  GameObject* older = nullptr;
  LoadScene([&](Scene&) {
    GameObject* c = MakeCanvas();
    shapes = c->AddComponent<ColorShape_Manager>();
    for (int i = 0; i < 3; ++i) shapes->allShapesObjCase.emplace_back(Cell(c, {255}));
    older = MakeRect("Older Sticker", c, {100, 100});
    MakeRect("Picture", older, {100, 100})->AddComponent<Image>()->color = {1, 1, 1, 1};
    sticker = MakeRect("Sticker", c, {100, 100});
    MakeRect("Picture", sticker, {100, 100})->AddComponent<Image>()->color = {1, 1, 1, 0.3f};
  });
  shapes->SetStickerColor(sticker);
  const Color red{0.9f, 0.28f, 0.3f, 1};
  shapes->SetTargetColor(red);
  for (const auto& cell : shapes->allShapesObjCase)
    EXPECT_EQ(Str(C32(cell->GetChild(0)->GetComponent<Image>()->color)), Str(C32(red)));
  EXPECT_EQ(Str(C32(sticker->GetChild(0)->GetComponent<Image>()->color)), Str(C32(red))) << "opacity back to 1";
  EXPECT_EQ(Str(C32(older->GetChild(0)->GetComponent<Image>()->color)), Str({255, 255, 255, 255}));
  // A sticker deleted meanwhile is no longer coloured, and nothing breaks.
  GameObject::Destroy(sticker);
  RunFrames(1);
  shapes->SetTargetColor({0, 0, 1, 1});
  EXPECT_EQ(shapes->targetSticker.Get(), nullptr);
  EXPECT_EQ(Str(C32(shapes->GetTargetColor())), Str({0, 0, 255, 255}));
}

}  // namespace
}  // namespace tailor
