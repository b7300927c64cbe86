// The crop frame in the real editor, on both layouts: a gallery picture placed as a sticker opens
// the crop window through the painter's hook; the frame is moved by its body and resized by its
// corners with the pointer, and "Done" gives the sticker the framed pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "Scenes/CropWindow.h"
#include "Scenes/Scenes.h"
#include "Scripts/Editor/Cut_Manager.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Sprite.h"
#include "engine/host/Presenter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Toast.h"
#include "support/AppLayouts.h"
#include "support/CatalogFixture.h"
#include "support/EditorFixture.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;
using namespace uitest;
using apptest::Layout;

const std::string kCrop = "Canvas/EditorWindow/CropWindow/";
const std::string kFrame = kCrop + "Picture Panel/Frame";

// The picture's quadrants, counted from the bottom-left as texture pixels are.
constexpr Color32 kLowerLeft{220, 40, 40, 255}, kLowerRight{40, 180, 60, 255}, kUpperLeft{40, 70, 220, 255},
    kUpperRight{240, 210, 30, 255};

// 200 x 100: each quadrant one flat colour, so any cut shows where it came from.
TexturePtr Quadrants() {
  auto t = Texture::Create(200, 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x)
      t->SetPixel32(x, y, x < 100 ? (y < 50 ? kLowerLeft : kUpperLeft) : (y < 50 ? kLowerRight : kUpperRight));
  t->Apply();
  return t;
}

// A photo-like picture for the screenshots: sky, sun, two hills and a lake, with soft steps.
TexturePtr Landscape() {
  const int w = 640, h = 480;
  auto t = Texture::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float fy = static_cast<float>(y) / h, fx = static_cast<float>(x) / w;
      float r = 0.55f + 0.35f * fy, g = 0.7f + 0.2f * fy, b = 0.95f;  // sky, lighter up high
      const float sun = std::hypot(static_cast<float>(x) - 0.72f * w, static_cast<float>(y) - 0.72f * h);
      if (sun < 0.08f * h) r = 1, g = 0.86f, b = 0.45f;
      const float hill1 = 0.42f + 0.12f * std::sin(fx * 5.5f), hill2 = 0.3f + 0.08f * std::sin(fx * 9 + 1);
      if (fy < hill1) r = 0.36f - 0.1f * fy, g = 0.55f - 0.2f * fy, b = 0.32f;
      if (fy < hill2) r = 0.22f, g = 0.42f + 0.3f * fy, b = 0.24f;
      if (fy < 0.16f) r = 0.2f + 0.3f * fy, g = 0.45f + 0.6f * fy, b = 0.7f + 0.6f * fy;  // the lake
      const auto c = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255); };
      t->SetPixel32(x, y, {c(r), c(g), c(b), 255});
    }
  t->Apply();
  return t;
}

class Crop : public editortest::EditorFixture, public ::testing::WithParamInterface<Layout> {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    EnterDirs("crop");
    ASSERT_NO_FATAL_FAILURE(OpenEditor({.layout = GetParam()}));
    cut_ = FindOrFail("Canvas/EditorWindow/CropWindow")->GetComponent<Cut_Manager>();
    ASSERT_TRUE(cut_);
  }

  // Places `picture` as a sticker as a gallery pick does and hands it to the painter's hook.
  GameObject* PlacePicture(const TexturePtr& picture) {
    GameObject* s = nullptr;
    tm_->SelectSticker(Sprite::Create(picture), {0, 0}, std::nullopt, s, nullptr);
    EXPECT_TRUE(s);
    EXPECT_TRUE(tm_->onPictureSticker) << "the scene sets the hook";
    if (s && tm_->onPictureSticker) tm_->onPictureSticker(s, picture);
    RunSeconds(0.3);  // the window's "open"
    return s;
  }
  GameObject* Frame() { return FindOrFail(kFrame); }
  RectTransform* FrameRect() { return Frame()->rectTransform(); }
  RectTransform* MaskRect() { return FindOrFail(kCrop + "Picture Panel/Mask")->rectTransform(); }
  // The frame's rectangle on screen: (min x, min y, max x, max y).
  static Rect ScreenRect(const GameObject* go) {
    Vector3 c[4];
    go->rectTransform()->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
  }
  // Screen pixels per world unit: the screens are the layouts' reference sizes, so one canvas
  // unit is one pixel and a world unit is 100.
  static constexpr float kPerWorld = 100;
  // Puts the frame at `centre` (panel units from the panel's centre) with `size`, as a drag
  // would leave it, and the mask with it.
  void PlaceFrame(Vector2 centre, Vector2 size) {
    for (RectTransform* rt : {FrameRect(), MaskRect()}) {
      rt->SetPivot({0.5f, 0.5f});
      rt->SetAnchoredPosition(centre);
      rt->SetSizeDelta(size);
    }
    RunFrames(1);
  }
  Color32 ScreenAt(Vector2 p) {
    Presenter::Init(GetParam().width, GetParam().height);
    RunFrames(1);
    Presenter::RenderFrame();
    return Presenter::ScreenTarget().GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  void Shot(const std::string& name) {
    WriteShot("crop", std::string(GetParam().scene) + "-" + name, GetParam().width, GetParam().height);
  }
  static Image* PictureOf(GameObject* sticker) { return sticker->GetChild(0)->GetComponent<Image>(); }

  Cut_Manager* cut_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Layouts, Crop, ::testing::Values(apptest::kPhone, apptest::kTablet),
                         [](const auto& info) { return std::string(info.param.scene); });

bool Near(Color32 a, Color32 b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

TEST_P(Crop, APictureStickerOpensTheWindowWithThePictureFittedAndDimmedOutsideTheFrame) {
  const TexturePtr picture = Quadrants();
  GameObject* s = PlacePicture(picture);
  ASSERT_TRUE(s);
  EXPECT_TRUE(FindOrFail("Canvas/EditorWindow/CropWindow")->activeInHierarchy());
  EXPECT_TRUE(IsTappable(FindOrFail(kCrop + "button: Done")));
  EXPECT_TRUE(IsTappable(FindOrFail(kCrop + "button: Use whole picture")));
  // 200 x 100 fitted in the 960 x 1376 panel: the panel's width, half as high.
  RawImage* shown = FindOrFail(kCrop + "Picture Panel/Picture")->GetComponent<RawImage>();
  EXPECT_EQ(shown->texture, picture);
  EXPECT_FLOAT_EQ(shown->rectTransform()->size().x, 960);
  EXPECT_FLOAT_EQ(shown->rectTransform()->size().y, 480);

  // Frame over the lower-left quadrant's middle: undimmed there, dimmed outside it.
  PlaceFrame({-240, -120}, {300, 200});
  const Rect f = ScreenRect(Frame());
  const Rect p = ScreenRect(shown->gameObject());
  const Color32 in = ScreenAt(f.center() + Vector2{20, 20});
  EXPECT_TRUE(Near(in, kLowerLeft, 3)) << int(in.r) << "," << int(in.g) << "," << int(in.b);
  // The same quadrant just outside the frame, and another quadrant: 45 % of the colour left.
  const Color32 outSame = ScreenAt({f.x - 30, f.center().y});
  EXPECT_TRUE(Near(outSame, {99, 18, 18, 255}, 3)) << int(outSame.r) << "," << int(outSame.g) << "," << int(outSame.b);
  const Color32 outOther = ScreenAt({p.x + p.width * 0.75f, p.y + p.height * 0.75f});
  EXPECT_TRUE(Near(outOther, {108, 95, 14, 255}, 3)) << int(outOther.r) << "," << int(outOther.g) << "," << int(outOther.b);
  Shot("crop-quadrants");
}

TEST_P(Crop, ACornerDraggedOutwardGrowsTheFrameAbout190PerUnitWhileTheOppositeCornerStays) {
  ASSERT_TRUE(PlacePicture(Quadrants()));
  // Each corner dragged one world unit outward, then far outward (clamped at the largest size),
  // and one dragged three units inward (clamped at the smallest).
  // The largest sizes are reached from a frame in a corner of the 960 x 1376 panel, growing
  // across it.
  const Vector2 upperLeft{-480 + 150, 688 - 150}, lowerRight{480 - 150, -688 + 150};
  const struct Case {
    int corner;
    Vector2 move;  // world units
    Vector2 size;
    Vector2 startCentre{0, 0}, startSize{500, 500};
  } kCases[] = {
      {3, {1, -1}, {690, 690}},
      {0, {-1, -1}, {690, 690}},
      {1, {-1, 1}, {690, 690}},
      {2, {1, 1}, {690, 690}},
      {3, {5, -8}, {955.8f, 1371.18f}, upperLeft, {300, 300}},
      {1, {-1, 8}, {490, 1371.18f}, lowerRight, {300, 300}},
      {0, {3, 3}, {150, 150}, {0, 0}, {600, 600}},
      {2, {-0.5f, 0}, {505, 600}, {0, 0}, {600, 600}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("corner " + std::to_string(c.corner) + " moved (" + std::to_string(c.move.x) + ", " +
                 std::to_string(c.move.y) + ")");
    PlaceFrame(c.startCentre, c.startSize);
    const Rect before = ScreenRect(Frame());
    GameObject* handle = FindOrFail(kFrame + "/Corner " + std::to_string(c.corner));
    const Vector2 from = WorldCenter(handle);
    Press(from);
    RunFrames(1);
    EXPECT_TRUE(cut_->isDragScaleBorder);
    EXPECT_EQ(cut_->numberScaleTrigger, c.corner);
    // Half way first, so the size follows the pointer and is not only set on the last step.
    MoveTo(from + c.move * (kPerWorld / 2));
    RunFrames(1);
    MoveTo(from + c.move * kPerWorld);
    RunFrames(1);
    EXPECT_NEAR(FrameRect()->size().x, c.size.x, 0.01f);
    EXPECT_NEAR(FrameRect()->size().y, c.size.y, 0.01f);
    EXPECT_NEAR(MaskRect()->size().x, c.size.x, 0.01f);
    EXPECT_NEAR(MaskRect()->size().y, c.size.y, 0.01f);
    // The corner opposite the grabbed one stays put.
    const Rect after = ScreenRect(Frame());
    const bool right = c.corner >= 2, upper = c.corner == 1 || c.corner == 2;
    EXPECT_NEAR(right ? after.x : after.xMax(), right ? before.x : before.xMax(), 0.01f);
    EXPECT_NEAR(upper ? after.y : after.yMax(), upper ? before.y : before.yMax(), 0.01f);
    // The mask covers exactly the frame.
    const Rect mask = ScreenRect(MaskRect()->gameObject());
    EXPECT_NEAR(mask.x, after.x, 0.01f);
    EXPECT_NEAR(mask.y, after.y, 0.01f);
    Release(from + c.move * kPerWorld);
    RunFrames(1);
    EXPECT_FALSE(cut_->isDragScaleBorder);
    // Released: the pivot back at the centre, the frame where it was.
    EXPECT_EQ(FrameRect()->pivot(), (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(MaskRect()->pivot(), (Vector2{0.5f, 0.5f}));
    const Rect released = ScreenRect(Frame());
    EXPECT_NEAR(released.x, after.x, 0.01f);
    EXPECT_NEAR(released.y, after.y, 0.01f);
    EXPECT_NEAR(released.width, after.width, 0.01f);
  }
}

TEST_P(Crop, ACornerDraggedFarOutStopsAtThePanelsEdgesAndTheFrameStaysInside) {
  ASSERT_TRUE(PlacePicture(Quadrants()));
  const Rect panel = ScreenRect(FindOrFail(kCrop + "Picture Panel"));
  // Each corner pulled far out along its diagonal, sideways only and up or down only, from a
  // frame off the panel's centre (so each side has a different room).
  const Vector2 kWays[3] = {{1, 1}, {1, 0}, {0, 1}};
  for (int corner = 0; corner < 4; ++corner)
    for (const Vector2 way : kWays) {
      const Vector2 out{(corner >= 2 ? 1.0f : -1.0f) * way.x, (corner == 1 || corner == 2 ? 1.0f : -1.0f) * way.y};
      SCOPED_TRACE("corner " + std::to_string(corner) + " pulled (" + std::to_string(out.x) + ", " +
                   std::to_string(out.y) + ")");
      PlaceFrame({-120, 200}, {360, 300});
      const Rect before = ScreenRect(Frame());
      const Vector2 from = WorldCenter(FindOrFail(kFrame + "/Corner " + std::to_string(corner)));
      Press(from);
      RunFrames(1);
      ASSERT_EQ(cut_->numberScaleTrigger, corner);
      for (int i = 1; i <= 4; ++i) {
        MoveTo(from + out * (1500.0f * static_cast<float>(i)));
        RunFrames(1);
      }
      const Rect f = ScreenRect(Frame());
      EXPECT_GE(f.x, panel.x - 0.01f);
      EXPECT_LE(f.xMax(), panel.xMax() + 0.01f);
      EXPECT_GE(f.y, panel.y - 0.01f);
      EXPECT_LE(f.yMax(), panel.yMax() + 0.01f);
      // The grabbed corner sits on the edges it was pulled across; the other edges stay.
      const float x = out.x > 0 ? f.xMax() : out.x < 0 ? f.x : (corner >= 2 ? f.xMax() : f.x);
      const float wantX = out.x > 0 ? panel.xMax() : out.x < 0 ? panel.x : (corner >= 2 ? before.xMax() : before.x);
      EXPECT_NEAR(x, wantX, 0.01f);
      const bool upper = corner == 1 || corner == 2;
      const float y = out.y > 0 ? f.yMax() : out.y < 0 ? f.y : (upper ? f.yMax() : f.y);
      const float wantY = out.y > 0 ? panel.yMax() : out.y < 0 ? panel.y : (upper ? before.yMax() : before.y);
      EXPECT_NEAR(y, wantY, 0.01f);
      EXPECT_NEAR(corner >= 2 ? f.x : f.xMax(), corner >= 2 ? before.x : before.xMax(), 0.01f) << "the opposite corner stays";
      EXPECT_NEAR(upper ? f.y : f.yMax(), upper ? before.y : before.yMax(), 0.01f);
      const Rect mask = ScreenRect(MaskRect()->gameObject());
      EXPECT_NEAR(mask.width, f.width, 0.01f);
      EXPECT_NEAR(mask.height, f.height, 0.01f);
      Release(from + out * 6000.0f);
      RunFrames(1);
      const Rect released = ScreenRect(Frame());
      EXPECT_GE(released.x, panel.x - 0.01f);
      EXPECT_LE(released.xMax(), panel.xMax() + 0.01f);
      EXPECT_GE(released.y, panel.y - 0.01f);
      EXPECT_LE(released.yMax(), panel.yMax() + 0.01f);
    }
  // The frame after the last pull, with the buttons under the panel clear of it.
  Shot("crop-frame-pulled-out");
  EXPECT_TRUE(IsTappable(FindOrFail(kCrop + "button: Done")));
}

TEST_P(Crop, TheCornerPressPicksTheCornerByThePointerAndMovesThePivotButNotTheFrame) {
  ASSERT_TRUE(PlacePicture(Quadrants()));
  // Pointer offsets from the frame's centre (world units): a pointer level with the centre, or
  // straight above or below it, counts as the lower-left corner.
  const struct Case {
    Vector2 offset;
    int corner;
    Vector2 pivot;
  } kCases[] = {
      {{2, -2}, 3, {0, 1}},  {{2, 2}, 2, {0, 0}},  {{-2, 2}, 1, {1, 0}}, {{-2, -2}, 0, {1, 1}},
      {{2, 0}, 0, {1, 1}},   {{-2, 0}, 0, {1, 1}}, {{0, 2}, 0, {1, 1}},  {{0, -2}, 0, {1, 1}},
      {{0, 0}, 0, {1, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("offset (" + std::to_string(c.offset.x) + ", " + std::to_string(c.offset.y) + ")");
    PlaceFrame({40, -60}, {500, 420});
    const Rect before = ScreenRect(Frame());
    const Vector3 centre = FrameRect()->position();
    Input::mousePosition = Vector2{centre.x, centre.y} + c.offset * kPerWorld;
    cut_->PushScaleBorder(true);
    EXPECT_EQ(cut_->numberScaleTrigger, c.corner);
    EXPECT_EQ(FrameRect()->pivot(), c.pivot);
    EXPECT_EQ(MaskRect()->pivot(), c.pivot);
    EXPECT_EQ(MaskRect()->anchoredPosition(), FrameRect()->anchoredPosition());
    const Rect pressed = ScreenRect(Frame());
    EXPECT_NEAR(pressed.x, before.x, 0.01f);
    EXPECT_NEAR(pressed.y, before.y, 0.01f);
    EXPECT_EQ(cut_->startScale, (Vector2{500, 420}));
    cut_->PushScaleBorder(false);
    EXPECT_EQ(FrameRect()->pivot(), (Vector2{0.5f, 0.5f}));
    const Rect released = ScreenRect(Frame());
    EXPECT_NEAR(released.x, before.x, 0.01f);
    EXPECT_NEAR(released.y, before.y, 0.01f);
  }
}

TEST_P(Crop, TheFrameStopsAtThePanelsLeftEdgeAndFollowsAgainAsSoonAsThePointerTurnsBack) {
  ASSERT_TRUE(PlacePicture(Quadrants()));
  PlaceFrame({0, 0}, {400, 300});
  const Rect panel = ScreenRect(FindOrFail(kCrop + "Picture Panel"));
  const Rect start = ScreenRect(Frame());
  // Grabbed off its centre, to show the grab offset is kept while it follows.
  Vector2 at = start.center() + Vector2{60, 40};
  Press(at);
  RunFrames(1);
  EXPECT_TRUE(cut_->isDragBorder);
  // Left in steps, well past the panel's edge: the frame's left edge stops on the panel's.
  for (int i = 0; i < 8; ++i) {
    at.x -= 100;
    MoveTo(at);
    RunFrames(1);
  }
  Rect f = ScreenRect(Frame());
  EXPECT_NEAR(f.x, panel.x, 0.01f);
  EXPECT_NEAR(f.y, start.y, 0.01f) << "a purely sideways drag keeps the height";
  EXPECT_NEAR(ScreenRect(MaskRect()->gameObject()).x, panel.x, 0.01f);
  // Further left: it stays.
  at.x -= 150;
  MoveTo(at);
  RunFrames(1);
  EXPECT_NEAR(ScreenRect(Frame()).x, panel.x, 0.01f);
  // Back right by one unit: it follows at once, by the same amount.
  at.x += 100;
  MoveTo(at);
  RunFrames(1);
  f = ScreenRect(Frame());
  EXPECT_NEAR(f.x, panel.x + 100, 0.01f);
  // Up and right together: it follows both ways.
  at += Vector2{50, 70};
  MoveTo(at);
  RunFrames(1);
  f = ScreenRect(Frame());
  EXPECT_NEAR(f.x, panel.x + 150, 0.01f);
  EXPECT_NEAR(f.y, start.y + 70, 0.01f);
  Release(at);
  RunFrames(1);
  EXPECT_FALSE(cut_->isDragBorder);
  // Past every other edge too: the frame stays whole inside the panel.
  const Vector2 corners[3] = {{5000, 0}, {0, 5000}, {0, -5000}};
  for (const Vector2 far : corners) {
    const Vector2 c = ScreenRect(Frame()).center();
    Press(c);
    RunFrames(1);
    MoveTo(c + far * 0.5f);
    RunFrames(1);
    MoveTo(c + far);
    RunFrames(1);
    Release(c + far);
    RunFrames(1);
    const Rect g = ScreenRect(Frame());
    EXPECT_GE(g.x, panel.x - 0.01f);
    EXPECT_LE(g.xMax(), panel.xMax() + 0.01f);
    EXPECT_GE(g.y, panel.y - 0.01f);
    EXPECT_LE(g.yMax(), panel.yMax() + 0.01f);
  }
  EXPECT_NEAR(ScreenRect(Frame()).y, panel.y, 0.01f) << "the last drag went down";
}

TEST_P(Crop, DoneGivesTheStickerTheFramedPixelsAndUseWholePictureKeepsThePicture) {
  const TexturePtr picture = Quadrants();
  // The picture fills the panel's width and 480 of its height (centred): a panel unit is
  // 200 / 960 of a pixel.
  const struct Case {
    const char* what;
    Vector2 centre, size;
    RectInt pixels;
    Color32 colour;
  } kCases[] = {
      {"the lower-left quadrant", {-240, -120}, {480, 240}, {0, 0, 100, 50}, kLowerLeft},
      {"the upper-right quadrant and the empty band above it", {240, 320}, {480, 400}, {100, 75, 100, 25}, kUpperRight},
      {"the lower-right quadrant's middle", {240, -120}, {240, 150}, {125, 9, 50, 32}, kLowerRight},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    GameObject* s = PlacePicture(picture);
    ASSERT_TRUE(s);
    PlaceFrame(c.centre, c.size);
    EXPECT_EQ(cut_->FramedPixels(), c.pixels);
    Tap(kCrop + "button: Done");
    const SpritePtr framed = PictureOf(s)->sprite;
    ASSERT_TRUE(framed && framed->texture);
    EXPECT_NE(framed->texture, picture) << "a new texture";
    EXPECT_EQ(framed->texture->Width(), c.pixels.width);
    EXPECT_EQ(framed->texture->Height(), c.pixels.height);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{c.pixels.width - 1, c.pixels.height - 1}})
      EXPECT_EQ(framed->texture->GetPixel32(x, y), c.colour) << x << "," << y;
    EXPECT_EQ(picture->GetPixel32(0, 99), kUpperLeft) << "the picture itself is left alone";
    RunSeconds(0.5);
    EXPECT_FALSE(FindOrFail("Canvas/EditorWindow/CropWindow")->activeSelf());
    EXPECT_FALSE(cut_->IsOpen());
  }

  // Use whole picture: the sticker keeps the sprite it was placed with.
  GameObject* s = PlacePicture(picture);
  ASSERT_TRUE(s);
  const SpritePtr placed = PictureOf(s)->sprite;
  Tap(kCrop + "button: Use whole picture");
  RunSeconds(0.5);
  EXPECT_EQ(PictureOf(s)->sprite, placed);
  EXPECT_FALSE(FindOrFail("Canvas/EditorWindow/CropWindow")->activeSelf());

  // A picture placed while the window still fades out keeps it open.
  ASSERT_TRUE(PlacePicture(picture));
  Tap(kCrop + "button: Use whole picture");
  ASSERT_TRUE(PlacePicture(picture));
  RunSeconds(0.5);
  EXPECT_TRUE(FindOrFail("Canvas/EditorWindow/CropWindow")->activeSelf());
  EXPECT_TRUE(cut_->IsOpen());
}

TEST_P(Crop, DoneWithTheFrameOffThePictureSaysSoAndKeepsTheWindowOpen) {
  const TexturePtr picture = Quadrants();
  GameObject* s = PlacePicture(picture);
  ASSERT_TRUE(s);
  const SpritePtr placed = PictureOf(s)->sprite;
  // Wholly in the empty band over the picture (which ends 240 above the centre).
  PlaceFrame({0, 500}, {400, 200});
  EXPECT_EQ(cut_->FramedPixels(), (RectInt{}));
  Tap(kCrop + "button: Done");
  RunSeconds(0.5);
  EXPECT_EQ(manager_->toast->Message(), "Move the frame onto the picture");
  EXPECT_EQ(PictureOf(s)->sprite, placed);
  EXPECT_TRUE(FindOrFail("Canvas/EditorWindow/CropWindow")->activeSelf());
  // Moved back over the picture, Done works.
  PlaceFrame({0, 0}, {480, 240});
  Tap(kCrop + "button: Done");
  ASSERT_TRUE(PictureOf(s)->sprite);
  EXPECT_EQ(PictureOf(s)->sprite->texture->Width(), 100);
  EXPECT_EQ(PictureOf(s)->sprite->texture->Height(), 50);
}

TEST_P(Crop, TheWindowClosesWhenItsStickerGoesWithTheEditor) {
  GameObject* s = PlacePicture(Quadrants());
  ASSERT_TRUE(s);
  // The editor clears its stickers when it closes; the window has nothing left to frame.
  Object::Destroy(s);
  RunSeconds(0.5);
  EXPECT_FALSE(cut_->IsOpen());
  EXPECT_FALSE(FindOrFail("Canvas/EditorWindow/CropWindow")->activeSelf());
  EXPECT_FALSE(FindOrFail(kCrop + "Picture Panel/Picture")->GetComponent<RawImage>()->texture)
      << "the hidden window lets the picture go";
}

TEST_P(Crop, TheBackKeyClosesTheCropWindowAndLeavesTheEditorAsItIs) {
  GameObject* s = PlacePicture(Quadrants());
  ASSERT_TRUE(s);
  const SpritePtr placed = PictureOf(s)->sprite;
  Input::PushKey(Input::KeyEscape);
  RunSeconds(0.6);
  EXPECT_FALSE(FindOrFail("Canvas/EditorWindow/CropWindow")->activeSelf());
  EXPECT_TRUE(FindOrFail("Canvas/EditorWindow")->activeSelf());
  ASSERT_EQ(tm_->AllStickersObject.size(), 1u);
  EXPECT_EQ(tm_->AllStickersObject[0].Get(), s);
  EXPECT_EQ(PictureOf(s)->sprite, placed);
  // With the window gone, the key is the editor's Back again.
  Input::PushKey(Input::KeyEscape);
  RunSeconds(1.5);
  EXPECT_FALSE(FindOrFail("Canvas/EditorWindow")->activeSelf());
}

TEST_P(Crop, TheFrameOverAPhoto) {
  const TexturePtr photo = Landscape();
  ASSERT_TRUE(PlacePicture(photo));
  // Framed round the sun, by the pointer: moved up and right, then its lower-left corner pulled in.
  const Rect start = ScreenRect(Frame());
  DragObject(Frame(), {120, 120}, 4);
  const Rect moved = ScreenRect(Frame());
  EXPECT_NEAR(moved.x, start.x + 120, 0.01f);
  EXPECT_NEAR(moved.y, start.y + 120, 0.01f);
  const Vector2 corner = WorldCenter(FindOrFail(kFrame + "/Corner 0"));
  Drag(corner, corner + Vector2{50, 50}, 4);
  EXPECT_NEAR(FrameRect()->size().x, 600 - 95, 0.01f);
  // The frame shows the sun undimmed, the hills outside it dimmed.
  const Rect f = ScreenRect(Frame());
  const Color32 inside = ScreenAt(f.center());
  const Color32 outside = ScreenAt({f.center().x, f.y - 60});
  EXPECT_GT(inside.r + inside.g + inside.b, 2 * (outside.r + outside.g + outside.b));
  Shot("crop-frame");
}

}  // namespace
}  // namespace tailor
