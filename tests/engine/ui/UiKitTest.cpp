// The shared UI builders: the cairo drawing's hand-over to textures, the shapes' slicing and
// the built objects' layout of children.
#include <gtest/gtest.h>

#include <cairo.h>

#include "support/UiTestKit.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiKit.h"

namespace tailor {
namespace {

using namespace uitest;

struct PaintCase {
  const char* name;
  double r, g, b, a;         // the source colour cairo fills with
  Color32 top, bottom;       // what the texture holds at the top and the bottom row
};

TEST(UiKit, PaintTurnsCairoRowsBottomUpWithStraightAlpha) {
  // Cairo fills the top half (its y grows downwards): the texture's top row gets the colour.
  const PaintCase cases[] = {
      {"opaque red", 1, 0, 0, 1, {255, 0, 0, 255}, {0, 0, 0, 0}},
      {"half-covered white", 1, 1, 1, 0.5, {255, 255, 255, 128}, {0, 0, 0, 0}},
      {"translucent blue", 0, 0, 1, 0.25, {0, 0, 255, 64}, {0, 0, 0, 0}},
  };
  for (const PaintCase& c : cases) {
    SCOPED_TRACE(c.name);
    TexturePtr t = UiKit::Paint(3, 2, [&](cairo_t* cr) {
      cairo_rectangle(cr, 0, 0, 3, 1);
      cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
      cairo_fill(cr);
    });
    ASSERT_EQ(t->Width(), 3);
    ASSERT_EQ(t->Height(), 2);
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(t->GetPixel32(x, 1), c.top) << x;
      EXPECT_EQ(t->GetPixel32(x, 0), c.bottom) << x;
    }
  }
}

TEST(UiKit, ShapesAreWhiteAndSlicedOutsideTheirCorners) {
  struct Case {
    const char* name;
    SpritePtr sprite;
    int size;
    float border;  // 0: not sliced
  };
  const Case cases[] = {{"rounded 24", UiKit::RoundedRect(24), 52, 25},
                        {"rounded 10.5", UiKit::RoundedRect(10.5f), 26, 12},
                        {"shadow 24", UiKit::Shadow(24), 88, 43},
                        {"circle 40", UiKit::Circle(40), 40, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.sprite, nullptr);
    const TexturePtr& t = c.sprite->texture;
    EXPECT_EQ(t->Width(), c.size);
    EXPECT_EQ(t->Height(), c.size);
    EXPECT_EQ(c.sprite->HasBorder(), c.border > 0);
    EXPECT_FLOAT_EQ(c.sprite->border[0], c.border);
  }
  // The centre is solid white, the corner clear (the shadow's centre is its darkest, faint).
  for (const SpritePtr& s : {UiKit::RoundedRect(24), UiKit::Circle(40)}) {
    const TexturePtr& t = s->texture;
    EXPECT_EQ(t->GetPixel32(t->Width() / 2, t->Height() / 2), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(t->GetPixel32(0, 0).a, 0);
  }
  EXPECT_EQ(UiKit::RoundedRect(24), UiKit::RoundedRect(24));  // made once per size
}

class UiKitObjects : public UiTest {};

TEST_F(UiKitObjects, CardsAndButtonsHaveTheirPartsInPlace) {
  LoadScene([](Scene&) {});
  GameObject* canvas = MakeCanvas();
  // A card with a shadow: the shadow first (drawn under it), 6 lower and 36 larger.
  Image* card = UiKit::MakeCard("Card", canvas, Place::Centre({10, 20}, {200, 100}), {1, 0, 0, 1}, 24, true);
  ASSERT_EQ(canvas->childCount(), 2);
  GameObject* shadow = canvas->GetChild(0);
  EXPECT_EQ(shadow->name, "Card shadow");
  EXPECT_EQ(canvas->GetChild(1), card->gameObject());
  EXPECT_EQ(shadow->rectTransform()->anchoredPosition(), Vector2(10, 14));
  EXPECT_EQ(shadow->rectTransform()->sizeDelta(), Vector2(236, 136));
  EXPECT_FALSE(shadow->GetComponent<Image>()->raycastTarget);
  EXPECT_EQ(card->type, Image::Type::Sliced);
  EXPECT_EQ(card->sprite, UiKit::RoundedRect(24));

  // A pill button: its radius is half its height, its label a bold child that lets taps through.
  Button* b = UiKit::MakeButton("button: Go", canvas, Place::At({0.5f, 0}, {0, 40}, {300, 80}), {0, 0, 1, 1}, "Go", 30,
                                {1, 1, 1, 1});
  GameObject* go = b->gameObject();
  EXPECT_EQ(go->GetComponent<Image>()->sprite, UiKit::RoundedRect(40));
  ASSERT_EQ(go->childCount(), 1);
  Text* label = go->GetChild(0)->GetComponent<Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "Go");
  EXPECT_TRUE(label->bold);
  EXPECT_FALSE(label->raycastTarget);
  EXPECT_EQ(go->rectTransform()->anchorMin(), Vector2(0.5f, 0));
  EXPECT_EQ(go->rectTransform()->anchorMax(), Vector2(0.5f, 0));
  EXPECT_EQ(UiKit::MakeButton("button: Icon", canvas, Place::Stretch(), {}, "", 30, {})->gameObject()->childCount(), 0);
  EXPECT_FALSE(UiKit::MakeRect("Hidden", canvas, Place::Stretch(), false)->activeSelf());
}

}  // namespace
}  // namespace tailor
