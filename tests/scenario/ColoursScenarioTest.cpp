// The colour picker and the colour shapes in the real editor on the sample catalogue, on both
// layouts, driven only through the pointer: a colour dragged on the picker's square shows live
// and is applied when the finger lifts, "Cancel" keeps what was applied; a shape cell places a
// white sticker the shape colours tint.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Scenes/Scenes.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Colour/ColorPicker.h"
#include "Scripts/Colour/ColorShape_Manager.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "engine/core/Input.h"
#include "engine/host/Presenter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "support/AppLayouts.h"
#include "support/CatalogFixture.h"
#include "support/EditorFixture.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;
using namespace uitest;
using apptest::Layout;

const std::string kEditor = "Canvas/EditorWindow/";
const std::string kFigure = kEditor + "AvatarArea/Figure/";
const std::string kPicker = kEditor + "ColorPicker/";
const std::string kRow = kEditor + "ContentPanels/Tool Colours/Colour Row/";
const std::string kShapes = kEditor + "ContentPanels/Tool Shapes/";

std::string Str(Color32 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
         std::to_string(c.a) + ")";
}
std::string Str(Color c) { return Str(c.ToColor32()); }
Color ImageColour(GameObject* go) { return go->GetComponent<Image>()->color; }

class Colours : public editortest::EditorFixture, public ::testing::WithParamInterface<Layout> {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    EnterDirs("colours");
    ASSERT_NO_FATAL_FAILURE(OpenEditor({.layout = GetParam()}));
  }
  void Tool(const char* name) {
    Tap(kEditor + "ToolMenu/tool: " + name);
    RunSeconds(0.6);  // the panel, and the menu's lock before the next tool
  }
  // The colour the current paint would put on a part.
  Color32 Paint() const { return tm_->textureSelected ? tm_->textureSelected->GetPixel32(50, 50) : Color32{}; }
  void Shot(const std::string& name) {
    WriteShot("colours", std::string(GetParam().scene) + "-" + name, GetParam().width, GetParam().height);
  }
};

INSTANTIATE_TEST_SUITE_P(Layouts, Colours, ::testing::Values(apptest::kPhone, apptest::kTablet),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST_P(Colours, ADraggedColourIsAppliedOnReleaseAndCancelKeepsIt) {
  Tool("Colours");
  EXPECT_EQ(Str(Paint()), Str(Color32{255, 255, 255, 255})) << "the colour tool starts on its first swatch";
  GameObject* swatch = FindOrFail(kRow + "Picked Colour/Colour");
  GameObject* window = FindOrFail(kEditor + "ColorPicker");
  EXPECT_FALSE(window->activeSelf());
  Tap(kRow + "button: Colour picker");
  RunSeconds(0.3);
  ASSERT_TRUE(window->activeInHierarchy());
  GameObject* square = FindOrFail(kPicker + "Card/Square Area/Gradient");
  GameObject* handle = FindOrFail(kPicker + "Card/Square Area/Gradient/Handle");
  GameObject* bubble = handle->GetChild(1);
  ASSERT_TRUE(IsTappable(square));
  EXPECT_FALSE(bubble->activeSelf());

  // Press and drag past the top-right corner: the handle stops inside and reads the hue itself.
  const Vector2 centre = WorldCenter(square);
  const float side = square->rectTransform()->rect().width;
  Press(centre);
  RunFrames(1);
  EXPECT_TRUE(bubble->activeInHierarchy()) << "the bubble shows while the finger is on the square";
  for (int i = 1; i <= 8; ++i) {
    MoveTo(centre + Vector2{side, side} * (static_cast<float>(i) / 8));
    RunFrames(1);
  }
  const Color32 red{255, 0, 0, 255};
  EXPECT_EQ(Str(ImageColour(handle->GetChild(0))), Str(red));
  EXPECT_EQ(Str(ImageColour(bubble->GetChild(0))), Str(red));
  EXPECT_EQ(Str(ImageColour(swatch)), Str(red)) << "the swatch follows the handle live";
  EXPECT_EQ(Str(Paint()), Str(Color32{255, 255, 255, 255})) << "nothing is applied while the finger is down";
  const Vector3 at = handle->transform()->localPosition();
  EXPECT_FLOAT_EQ(at.x, side / 2 - 5);
  EXPECT_FLOAT_EQ(at.y, side / 2 - 5);
  Release(centre + Vector2{side, side});
  RunFrames(1);
  EXPECT_FALSE(bubble->activeInHierarchy());
  EXPECT_EQ(Str(Paint()), Str(red)) << "applied when the finger lifts";
  EXPECT_TRUE(FindOrFail(kRow + "Picked Colour/Frame")->activeSelf()) << "the picker's swatch is the chosen one";
  EXPECT_FALSE(FindOrFail(kRow + "Colour 0/Frame")->activeSelf());

  // A new hue from the middle of the strip (49.5 reads column 49): the swatch shows it at once,
  // the avatar keeps the applied red.
  Tap(kPicker + "Card/Hue Slider/Handle Area");
  RunFrames(1);
  EXPECT_NEAR(FindOrFail(kPicker + "Card/Hue Slider")->GetComponent<Slider>()->value(), 49.5f, 0.05f);
  const Color32 cyan{0, 255, 240, 255};
  EXPECT_EQ(Str(ImageColour(swatch)), Str(cyan));
  EXPECT_EQ(Str(Paint()), Str(red));
  Shot("picker-after-hue");

  Tap(kPicker + "Card/button: Cancel");
  RunSeconds(0.2);
  EXPECT_TRUE(window->activeSelf()) << "closing takes 0.3 s";
  RunSeconds(0.2);
  EXPECT_FALSE(window->activeSelf());
  EXPECT_EQ(Str(ImageColour(swatch)), Str(cyan)) << "Cancel leaves the swatch at the dragged colour";
  EXPECT_EQ(Str(Paint()), Str(red)) << "and the avatar at the colour of the last release";

  // Reopened, it shows the last colour; "Done" applies it.
  Tap(kRow + "button: Colour picker");
  RunSeconds(0.3);
  EXPECT_EQ(Str(ImageColour(handle->GetChild(0))), Str(cyan));
  Tap(kPicker + "Card/button: Done");
  RunSeconds(0.4);
  EXPECT_FALSE(window->activeSelf());
  EXPECT_EQ(Str(Paint()), Str(cyan));
}

// The back key over the picker is its "Cancel": the editor stays, and so does the applied paint;
// the next back key leaves the editor, and the picker is not shown over it when it opens again.
TEST_P(Colours, BackOverThePickerClosesOnlyThePicker) {
  Tool("Colours");
  const Color32 before = Paint();
  GameObject* window = FindOrFail(kEditor + "ColorPicker");
  Tap(kRow + "button: Colour picker");
  RunSeconds(0.3);
  ASSERT_TRUE(window->activeInHierarchy());
  Input::PushKey(Input::KeyEscape);
  RunSeconds(0.4);
  EXPECT_FALSE(window->activeSelf());
  EXPECT_TRUE(FindOrFail("Canvas/EditorWindow")->activeSelf()) << "the editor stays open";
  EXPECT_EQ(Str(Paint()), Str(before));
  Input::PushKey(Input::KeyEscape);
  RunSeconds(1.0);
  EXPECT_FALSE(FindOrFail("Canvas/EditorWindow")->activeSelf()) << "the next back key leaves the editor";
  EXPECT_FALSE(window->activeSelf());
}

TEST_P(Colours, AHeldFingerShowsTheBubbleInTheColourUnderIt) {
  Tool("Colours");
  Tap(kRow + "button: Colour picker");
  RunSeconds(0.3);
  GameObject* square = FindOrFail(kPicker + "Card/Square Area/Gradient");
  const Vector2 c = WorldCenter(square);
  const float side = square->rectTransform()->rect().width;
  // Left edge, top: white; anywhere on the bottom edge: black.
  struct Case {
    Vector2 at;
    Color32 colour;
  };
  const Case cases[] = {{c + Vector2{-side, side}, {255, 255, 255, 255}}, {c + Vector2{side * 0.2f, -side}, {0, 0, 0, 255}}};
  for (const Case& k : cases) {
    Press(c);
    RunFrames(1);
    MoveTo(k.at);
    RunFrames(2);
    GameObject* bubble = FindOrFail(kPicker + "Card/Square Area/Gradient/Handle/Bubble");
    EXPECT_TRUE(bubble->activeInHierarchy());
    EXPECT_EQ(Str(ImageColour(bubble->GetChild(0))), Str(k.colour));
    if (k.colour.r == 255) Shot("picker-held");
    Release(k.at);
    RunFrames(1);
    EXPECT_EQ(Str(Paint()), Str(k.colour));
  }
}

TEST_P(Colours, AShapeBecomesAStickerTheShapeColoursTint) {
  Tool("Shapes");
  auto* shapes = FindOrFail(kEditor + "ContentPanels/Tool Shapes")->GetComponent<ColorShape_Manager>();
  ASSERT_TRUE(shapes);
  ASSERT_GE(shapes->allShapesObjCase.size(), 8u);
  GameObject* heart = FindOrFail(kShapes + "Shapes/Shape Heart");
  ASSERT_TRUE(IsTappable(heart));
  Tap(heart);
  ASSERT_EQ(tm_->AllStickersObject.size(), 1u);
  GameObject* first = tm_->AllStickersObject.back().Get();
  EXPECT_EQ(shapes->targetSticker.Get(), first);
  EXPECT_TRUE(first->activeInHierarchy()) << "shape stickers show in the shapes tool";
  Image* firstPicture = first->GetChild(0)->GetComponent<Image>();
  ASSERT_TRUE(firstPicture->sprite);
  // The picture is white where the heart is fully opaque and clear on its soft edge.
  const TexturePtr art = heart->GetChild(0)->GetComponent<Image>()->sprite->texture;
  const TexturePtr pic = firstPicture->sprite->texture;
  ASSERT_EQ(pic->Width(), art->Width());
  int opaque = 0, edge = 0;
  for (int y = 0; y < art->Height(); ++y)
    for (int x = 0; x < art->Width(); ++x) {
      const uint8_t a = art->GetPixel32(x, y).a;
      const Color32 p = pic->GetPixel32(x, y);
      if (a == 255) {
        ++opaque;
        EXPECT_EQ(p.a, 255);
      } else {
        edge += a > 0;
        EXPECT_EQ(p.a, 0);
      }
    }
  EXPECT_GT(opaque, 1000);
  EXPECT_GT(edge, 50) << "the drawn shape has a soft edge";
  EXPECT_EQ(Str(firstPicture->color), Str(Color32{255, 255, 255, 255}));

  // A colour recolours the shape cells and the sticker at once.
  GameObject* redCell = FindOrFail(kShapes + "Shape Colours/Shape Colour 2");
  const Color32 red = ImageColour(redCell->GetChild(0)).ToColor32();
  Tap(redCell);
  EXPECT_EQ(Str(firstPicture->color), Str(red));
  EXPECT_EQ(Str(ImageColour(heart->GetChild(0))), Str(red));
  Shot("shapes-tinted");

  // The sticker faded with the sticker tools, then a colour chosen: its opacity is the colour's.
  Tool("Stickers");
  ASSERT_TRUE(tm_->opacitySlider);
  tm_->opacitySlider->SetValue(0.3f);
  EXPECT_NEAR(firstPicture->color.a, 0.3f, 1e-4f);
  Tool("Shapes");
  GameObject* blueCell = FindOrFail(kShapes + "Shape Colours/Shape Colour 6");
  const Color32 blue = ImageColour(blueCell->GetChild(0)).ToColor32();
  Tap(blueCell);
  EXPECT_EQ(Str(firstPicture->color), Str(blue)) << "recoloured, opacity back to the colour's";

  // A second shape starts in the chosen colour and takes the next colour; the first keeps blue.
  Tap(kShapes + "Shapes/Shape Star");
  ASSERT_EQ(tm_->AllStickersObject.size(), 2u);
  GameObject* second = tm_->AllStickersObject.back().Get();
  EXPECT_EQ(Str(ImageColour(second->GetChild(0))), Str(blue));
  Tap(redCell);
  EXPECT_EQ(Str(ImageColour(second->GetChild(0))), Str(red));
  EXPECT_EQ(Str(firstPicture->color), Str(blue));
}

// The tools' pictures are drawn on first show: every shape cell still shows its shape and
// outline and places a readable sticker, and the picker's square and strip have their pictures.
TEST_P(Colours, EveryShapeAndThePickerHaveTheirPicturesOnceShown) {
  auto OpaquePixels = [](const Image* img) {
    if (!img || !img->sprite || !img->sprite->texture) return -1;
    const TexturePtr t = img->sprite->texture;
    int n = 0;
    for (int y = 0; y < t->Height(); ++y)
      for (int x = 0; x < t->Width(); ++x) n += t->GetPixel32(x, y).a == 255;
    return n;
  };
  Tool("Shapes");
  const char* names[] = {"Circle", "Heart", "Star", "Square", "Triangle", "Diamond", "Hexagon", "Moon", "Cloud", "Bolt"};
  for (const char* name : names) {
    GameObject* cell = FindOrFail(kShapes + "Shapes/Shape " + name);
    EXPECT_GT(OpaquePixels(cell->GetChild(0)->GetComponent<Image>()), 1000) << name << " shape";
    EXPECT_GT(OpaquePixels(cell->GetChild(1)->GetComponent<Image>()), 100) << name << " outline";
    const size_t before = tm_->AllStickersObject.size();
    Tap(cell);
    ASSERT_EQ(tm_->AllStickersObject.size(), before + 1) << name;
    EXPECT_GT(OpaquePixels(tm_->AllStickersObject.back()->GetChild(0)->GetComponent<Image>()), 1000) << name << " sticker";
  }

  Tool("Colours");
  Tap(kRow + "button: Colour picker");
  RunSeconds(0.3);
  for (const char* part : {"Card/Square Area/Gradient", "Card/Hue Slider/Strip"}) {
    GameObject* go = FindOrFail(kPicker + part);
    const Image* img = go->GetComponent<Image>();
    ASSERT_TRUE(img->sprite && img->sprite->texture) << part;
    EXPECT_NEAR(img->sprite->texture->Width(), go->rectTransform()->rect().width, 1) << part;
    EXPECT_GT(OpaquePixels(img), 1000) << part;
  }
}

}  // namespace
}  // namespace tailor
