// Stickers in the real editor on the sample catalogue, on both layouts, driven only through the
// pointer: a catalogue sticker placed selected, dragged to a part, turned and scaled by its
// corner handle, released into the part's render layer, flipped, faded and copied.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Scenes/SceneKit.h"
#include "Scenes/Scenes.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Editor/StickerObj_Manager.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/core/Log.h"
#include "engine/graphics/Sprite.h"
#include "engine/host/Presenter.h"
#include "engine/ui/Toast.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/AppLayouts.h"
#include "support/CatalogFixture.h"
#include "support/EditorFixture.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;
using namespace uitest;
using apptest::Layout;

// These prefixes end in a slash, so the tests append child names directly.
const std::string kEditor = "Canvas/EditorWindow/";
const std::string kFigure = kEditor + "AvatarArea/Figure/";
const std::string kTools = kEditor + "ContentPanels/Tool Stickers/Sticker Tools/";
// The two tints of the sticker tools: kLit while a sticker is selected, kGrey while none is.
// Channels are given as bytes over 255 because Color holds fractions.
constexpr Color kLit{109 / 255.0f, 114 / 255.0f, 234 / 255.0f, 1};
constexpr Color kGrey{214 / 255.0f, 214 / 255.0f, 214 / 255.0f, 1};

using editortest::Same;

class Stickers : public editortest::EditorFixture, public ::testing::WithParamInterface<Layout> {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    EnterDirs("stickers");
    // A fatal failure inside a helper leaves that helper only. The wrapper makes SetUp return too,
    // so nothing is tapped in an editor that did not open.
    ASSERT_NO_FATAL_FAILURE(OpenEditor({.layout = GetParam()}));
    Tap(kEditor + "ToolMenu/tool: Stickers");
    RunSeconds(0.3);
  }

  // The first free cell of `type` in view under `root`.
  GameObject* FirstCell(const std::string& root, TypeCase type) {
    std::vector<GameObject*> stack{FindOrFail(root)};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      const CaseObj* c = g->GetComponent<CaseObj>();
      if (c && c->CaseType == type && !c->isAds && IsTappable(g)) return g;
      for (int i = g->childCount() - 1; i >= 0; --i) stack.push_back(g->GetChild(i));
    }
    ADD_FAILURE() << "no free cell in view under " << root;
    return nullptr;
  }
  GameObject* StickerCell() {
    return FirstCell(kEditor + "ContentPanels/Tool Stickers/Sticker Views/Stickers Scroll", TypeCase::STICKER);
  }
  // Taps the first sticker cell in view and returns the sticker it placed.
  GameObject* PlaceSticker() {
    GameObject* g = StickerCell();
    if (!g) return nullptr;
    const size_t before = tm_->AllStickersObject.size();
    Tap(g);
    EXPECT_EQ(tm_->AllStickersObject.size(), before + 1) << "a tap on a sticker cell places one sticker";
    return tm_->AllStickersObject.size() > before ? tm_->AllStickersObject.back().Get() : nullptr;
  }
  static StickerObj_Manager* Of(GameObject* s) { return s->GetComponent<StickerObj_Manager>(); }
  GameObject* Handle(GameObject* s, const char* name) { return s->Find(std::string("Frame/") + name); }
  // Screen pixels per world unit of the editor's 2D camera: the screens here are the layouts'
  // reference sizes, so one canvas unit is one pixel.
  static float PixelsPerWorld() { return 100; }
  // The screen's pixel at `p` after a frame drawn.
  Color32 ScreenAt(Vector2 p) {
    Presenter::Init(GetParam().width, GetParam().height);
    RunFrames(1);
    Presenter::RenderFrame();
    return Presenter::ScreenTarget().GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  float OutlineAlpha(size_t i) const { return manager_->session->borderPartsCharater[i]->GetComponent<Image>()->color.a; }
  Color OutlineColour(size_t i) const { return manager_->session->borderPartsCharater[i]->GetComponent<Image>()->color; }
  // Every part outline keeps the scene's accent colour, whatever its alpha.
  void ExpectAccentOutlines(const char* when) const {
    for (size_t i = 0; i < 5; ++i) {
      const Color c = OutlineColour(i);
      EXPECT_TRUE(std::abs(c.r - Look::Accent.r) < 1e-4f && std::abs(c.g - Look::Accent.g) < 1e-4f &&
                  std::abs(c.b - Look::Accent.b) < 1e-4f)
          << when << ": outline " << i << " is " << c.r << ", " << c.g << ", " << c.b;
    }
  }
  // A part outline's rectangle on screen.
  static void Box(const GameObject* go, Vector2& lo, Vector2& hi) {
    Vector3 c[4];
    go->rectTransform()->GetWorldCorners(c);
    lo = {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y)};
    hi = {std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)};
  }
  // The part of kind `kind` that may take stickers whose area is nearest the screen point `p`.
  int NearestAllowedPart(int kind, Vector2 p) const {
    int best = -1;
    float bestD = 0;
    for (int i = 0; i < 5; ++i) {
      const bool arm = i == 1 || i == 2, leg = i == 3 || i == 4;
      if (kind == 0 ? leg : kind == 1 ? arm : i != 0) continue;
      Vector2 lo, hi;
      Box(manager_->session->borderPartsCharater[static_cast<size_t>(i)].Get(), lo, hi);
      const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x}), dy = std::max({lo.y - p.y, 0.0f, p.y - hi.y});
      const float d = std::hypot(dx, dy);
      if (best < 0 || d < bestD) best = i, bestD = d;
    }
    return best;
  }
  static bool Inside(Vector2 p, const GameObject* area) {
    Vector2 lo, hi;
    Box(area, lo, hi);
    return p.x >= lo.x - 0.5f && p.x <= hi.x + 0.5f && p.y >= lo.y - 0.5f && p.y <= hi.y + 0.5f;
  }
  // The sample stickers are yellow faces on the light grey fabric.
  static bool Yellow(Color32 c) { return c.r > 200 && c.g > 140 && c.b < 120; }
  void Shot(const std::string& name) {
    WriteShot("stickers", std::string(GetParam().scene) + "-" + name, GetParam().width, GetParam().height);
  }
};

INSTANTIATE_TEST_SUITE_P(Layouts, Stickers, ::testing::Values(apptest::kPhone, apptest::kTablet),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST_P(Stickers, ACatalogueStickerIsPlacedSelectedOnTheTorsoWithItsFrame) {
  GameObject* s = PlaceSticker();
  ASSERT_TRUE(s);
  // A selected sticker sits under this common parent; it moves to the parent of a body part when
  // it is confirmed.
  EXPECT_EQ(s->parent(), tm_->selectedStickerParent.Get());
  EXPECT_TRUE(Of(s)->isActive);
  // Child 0 of a sticker is its picture and child 1 its frame with the handles. Other tests rely
  // on this order too.
  EXPECT_TRUE(s->GetChild(0)->activeSelf());
  EXPECT_TRUE(s->GetChild(1)->activeSelf()) << "the frame";
  EXPECT_TRUE(s->GetChild(0)->GetComponent<Image>()->sprite);
  // The width tells the layouts apart: 1080 is the phone, where a sticker starts at scale 1; on
  // the tablet it starts at 1.2.
  const float scale = GetParam().width == 1080 ? 1.0f : 1.2f;
  EXPECT_FLOAT_EQ(s->transform()->localScale().x, scale);
  EXPECT_FLOAT_EQ(s->transform()->localScale().y, scale);
  // On the torso's centre, with its handles to hand.
  const Vector2 torso = WorldCenter(FindOrFail(kFigure + "Torso/Outline"));
  EXPECT_NEAR(WorldCenter(s).x, torso.x, 1);
  EXPECT_NEAR(WorldCenter(s).y, torso.y, 1);
  for (const char* h : {"Handle Turn", "Handle Delete", "Handle Confirm"}) EXPECT_TRUE(IsTappable(Handle(s, h))) << h;
  // The tools are read one frame after the selection, which gives per-frame updates of their
  // colours a chance to run.
  RunFrames(1);
  EXPECT_TRUE(tm_->isTargetSticker());
  EXPECT_TRUE(Same(tm_->flipButton->GetComponent<Image>()->color, kLit));
  EXPECT_TRUE(tm_->opacitySlider->interactable);

  // Deleting it leaves nothing behind and greys the tools.
  Tap(Handle(s, "Handle Delete"));
  RunFrames(1);
  EXPECT_TRUE(tm_->AllStickersObject.empty());
  EXPECT_FALSE(tm_->isTargetSticker());
  EXPECT_TRUE(Same(tm_->copyButton->GetChild(0)->GetComponent<Text>()->color, kGrey));
}

TEST_P(Stickers, ACellWhosePictureDidNotLoadPlacesNothingAndSaysSo) {
  GameObject* cell = StickerCell();
  ASSERT_TRUE(cell);
  Image* picture = cell->GetChild(0)->GetComponent<Image>();
  ASSERT_TRUE(picture && picture->sprite);
  const SpritePtr loaded = picture->sprite;
  const struct Case {
    const char* what;
    SpritePtr sprite;
    const char* lang;
    const char* message;
    const char* logged;
  } kCases[] = {
      {"no sprite", nullptr, "en", "This sticker did not load", "not placed: it has no picture"},
      {"a sprite without a texture", Sprite::Create(nullptr, Rect{0, 0, 64, 64}), "ru", "Этот стикер не загрузился",
       "not placed: its picture has no pixels"},
      {"an empty texture", Sprite::Create(Texture::Create(0, 0)), "en", "This sticker did not load",
       "not placed: its picture has no pixels"},
      {"an empty rectangle", Sprite::Create(loaded->texture, Rect{0, 0, 0, 0}), "ru", "Этот стикер не загрузился",
       "not placed: its picture is an empty rectangle"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    DeviceInfo::SetLanguage(c.lang);
    Log::Clear();
    picture->sprite = c.sprite;
    Tap(cell);
    RunFrames(1);
    EXPECT_TRUE(tm_->AllStickersObject.empty());
    EXPECT_EQ(tm_->selectedStickerParent->childCount(), 1) << "nothing selected";
    EXPECT_FALSE(tm_->isTargetSticker());
    EXPECT_EQ(manager_->toast->Message(), c.message);
    EXPECT_TRUE(Log::Contains(c.logged));
  }
  DeviceInfo::SetLanguage("en");
  // The same cell with its picture back places its sticker, at the picture's own size (the
  // cell shows it at the cell's).
  picture->sprite = loaded;
  GameObject* s = PlaceSticker();
  ASSERT_TRUE(s);
  const CaseObj* co = cell->GetComponent<CaseObj>();
  const SpritePtr full = loader_->StickerPicture(co->NumberGroup, co->NumberCase);
  ASSERT_TRUE(full && full->texture);
  const SpritePtr placed = s->GetChild(0)->GetComponent<Image>()->sprite;
  ASSERT_TRUE(placed && placed->texture);
  EXPECT_EQ(placed->name, loaded->name);
  EXPECT_EQ(placed->texture->Width(), full->texture->Width());
  EXPECT_EQ(placed->texture->Height(), full->texture->Height());
  EXPECT_GE(placed->texture->Width(), loaded->texture->Width());
  for (int y = 0; y < full->texture->Height(); y += 17)
    for (int x = 0; x < full->texture->Width(); x += 17)
      ASSERT_EQ(placed->texture->GetPixel32(x, y), full->texture->GetPixel32(x, y)) << x << ", " << y;
}

TEST_P(Stickers, ADroppedStickerJoinsTheNearestPartItsKindAllows) {
  const struct Case {
    int kind;               // 0 shirt, 1 pants, 2 T-shirt
    const char* dropOn;     // the slot the pointer is released over
    int part;               // where the sticker goes
  } kCases[] = {
      {0, "Arm L", 1}, {0, "Arm R", 2}, {0, "Leg L", 0},  // legs never for shirts
      {1, "Leg R", 4}, {1, "Arm L", 0},                   // arms never for pants
      {2, "Arm R", 0}, {2, "Leg L", 0},                   // only the torso for T-shirts
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("kind ") + std::to_string(c.kind) + " on " + c.dropOn);
    manager_->session->NumberCategory = c.kind;
    GameObject* s = PlaceSticker();
    ASSERT_TRUE(s);
    // Above the slot's centre, so that a copy out of scale would land elsewhere.
    GameObject* slot = FindOrFail(kFigure + c.dropOn + "/Outline");
    Vector3 corners[4];
    slot->rectTransform()->GetWorldCorners(corners);
    const Vector2 target = WorldCenter(slot) + Vector2{0, 0.3f * (corners[1].y - corners[0].y)};
    Drag(WorldCenter(s), target);
    EXPECT_EQ(Of(s)->selectedPartNumber, c.part);
    const char* kSlots[5] = {"Torso", "Arm L", "Arm R", "Leg L", "Leg R"};
    const bool onItsPart = std::string(kSlots[c.part]) == c.dropOn;
    if (onItsPart)
      EXPECT_NEAR(WorldCenter(s).x, target.x, 1) << "the sticker follows the finger";
    else
      EXPECT_TRUE(Inside(WorldCenter(s), FindOrFail(kFigure + kSlots[c.part] + "/Outline"))) << "onto the part it joins";
    // While it is held: its part lit, the other usable parts hidden, the unusable ones dim.
    for (size_t i = 0; i < 5; ++i) {
      const bool arm = i == 1 || i == 2, leg = i == 3 || i == 4;
      const bool usable = c.kind == 0 ? !leg : c.kind == 1 ? !arm : i == 0;
      const float expected = static_cast<int>(i) == c.part ? 1.0f : usable ? 0.0f : 0.35f;
      EXPECT_FLOAT_EQ(OutlineAlpha(i), expected) << "outline " << i;
    }
    Tap(Handle(s, "Handle Confirm"));
    EXPECT_FALSE(Of(s)->isActive);
    EXPECT_EQ(s->parent(), manager_->session->stickerParents[static_cast<size_t>(c.part)].Get());
    EXPECT_FALSE(s->GetChild(0)->activeSelf()) << "seen through its copy from now on";
    GameObject* copy = Of(s)->renderTextureStickerObj.Get();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->parent(), tm_->stickerObjectInRenderTextureFront[static_cast<size_t>(c.part)].Get());
    EXPECT_FLOAT_EQ(copy->transform()->localScale().x, s->transform()->localScale().x * 0.628f);
    EXPECT_TRUE(copy->GetChild(0)->activeSelf());
    EXPECT_FALSE(copy->GetChild(1)->activeSelf()) << "a copy has no frame";
    EXPECT_FLOAT_EQ(OutlineAlpha(0), 1.0f) << "confirming shows the outlines again";
    // Dropped inside its part, the part's render shows it where it was dropped (the sample
    // stickers are yellow faces; the fabric is light grey).
    if (onItsPart) {
      const Color32 seen = ScreenAt(target);
      EXPECT_TRUE(seen.r > 200 && seen.g > 140 && seen.b < 120)
          << "rgb " << int(seen.r) << " " << int(seen.g) << " " << int(seen.b);
    }
  }
}

TEST_P(Stickers, OutlinesKeepTheAccentColourAndTheLitOneIsThePartUnderTheFinger) {
  ExpectAccentOutlines("at the start");
  GameObject* s = PlaceSticker();
  ASSERT_TRUE(s);
  Vector2 tlo, thi, alo, ahi;
  Box(FindOrFail(kFigure + "Torso/Outline"), tlo, thi);
  Box(FindOrFail(kFigure + "Arm R/Outline"), alo, ahi);
  const float midY = 0.5f * (tlo.y + thi.y);
  // Held and moved over the torso's right edge (nearer the arm's centre than its own), into the
  // gap, onto the arm, and below the legs.
  const Vector2 stops[] = {{thi.x - 8, midY}, {0.5f * (thi.x + alo.x), midY}, {0.5f * (alo.x + ahi.x), midY},
                           {0.5f * (tlo.x + thi.x) - 60, 60}};
  const Vector2 from = WorldCenter(s);
  Press(from);
  RunFrames(1);
  for (const Vector2 p : stops) {
    for (int i = 1; i <= 3; ++i) {
      MoveTo(from + (p - from) * (static_cast<float>(i) / 3));
      RunFrames(1);
    }
    const int want = NearestAllowedPart(0, p);
    EXPECT_EQ(Of(s)->selectedPartNumber, want) << "at " << p.x << ", " << p.y;
    EXPECT_FLOAT_EQ(OutlineAlpha(static_cast<size_t>(want)), 1.0f) << "the part under the finger is lit";
    ExpectAccentOutlines("while dragged");
  }
  MoveTo(stops[0]);
  RunFrames(1);
  Release(stops[0]);
  RunFrames(1);
  Tap(Handle(s, "Handle Confirm"));
  EXPECT_EQ(s->parent(), manager_->session->stickerParents[0].Get()) << "dropped on the torso's edge";
  for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(OutlineAlpha(i), 1.0f) << "shown again: " << i;
  ExpectAccentOutlines("after a confirm");
  // On screen the torso's left edge is drawn in the accent colour, not white on the white stage.
  const Color32 edge = ScreenAt({tlo.x + 2, midY});
  EXPECT_GT(int(edge.b), int(edge.r) + 60) << "rgb " << int(edge.r) << " " << int(edge.g) << " " << int(edge.b);
  Shot("outlines-after-confirm");

  GameObject* other = PlaceSticker();
  ASSERT_TRUE(other);
  Drag(WorldCenter(other), WorldCenter(FindOrFail(kFigure + "Arm L/Outline")));
  Tap(Handle(other, "Handle Delete"));
  RunFrames(1);
  ExpectAccentOutlines("after a delete");
  EXPECT_FLOAT_EQ(OutlineAlpha(1), 1.0f);
}

TEST_P(Stickers, AStickerDroppedOffEveryPartLandsInViewOnTheNearestPartItsKindAllows) {
  const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
  Vector2 llo, lhi;
  Box(FindOrFail(kFigure + "Leg L/Outline"), llo, lhi);
  Vector2 alo, ahi;
  Box(FindOrFail(kFigure + "Arm R/Outline"), alo, ahi);
  const struct Case {
    const char* what;
    Vector2 to;  // where the finger is released, screen pixels
  } kCases[] = {
      {"far below the left leg", {0.5f * (llo.x + lhi.x), 30}},
      {"in the bottom right corner", {w - 20, 30}},
      {"in the bottom left corner", {20, llo.y - 40}},
      {"right of the right arm", {w - 10, 0.5f * (alo.y + ahi.y)}},
      {"in the top left corner", {20, h - 20}},
  };
  const char* kSlots[5] = {"Torso", "Arm L", "Arm R", "Leg L", "Leg R"};
  for (int kind : {0, 1}) {
    manager_->session->NumberCategory = kind;
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(kind == 0 ? "shirt, " : "pants, ") + c.what);
      GameObject* s = PlaceSticker();
      ASSERT_TRUE(s);
      Drag(WorldCenter(s), c.to);
      const int part = NearestAllowedPart(kind, c.to);
      EXPECT_EQ(Of(s)->selectedPartNumber, part);
      GameObject* area = FindOrFail(kFigure + kSlots[part] + "/Outline");
      EXPECT_TRUE(Inside(WorldCenter(s), area)) << "moved onto its part when dropped";
      Tap(Handle(s, "Handle Confirm"));
      ASSERT_EQ(s->parent(), manager_->session->stickerParents[static_cast<size_t>(part)].Get());
      const Vector2 at = WorldCenter(s);
      EXPECT_TRUE(Inside(at, area)) << "at " << at.x << ", " << at.y;
      GameObject* copy = Of(s)->renderTextureStickerObj.Get();
      ASSERT_TRUE(copy);
      EXPECT_EQ(copy->parent(), tm_->stickerObjectInRenderTextureFront[static_cast<size_t>(part)].Get());
      // The part's render shows it there.
      const Color32 seen = ScreenAt(at);
      EXPECT_TRUE(Yellow(seen)) << "rgb " << int(seen.r) << " " << int(seen.g) << " " << int(seen.b);
      if (kind == 0 && std::string(c.what) == "far below the left leg") Shot("dropped-off-the-figure-snapped");
      // Gone again, so the next one is seen alone.
      Tap(s);
      ASSERT_TRUE(Of(s)->isActive);
      Tap(Handle(s, "Handle Delete"));
      RunFrames(1);
    }
  }
}

TEST_P(Stickers, ACopyConfirmedBesideAStickerOnAnArmStaysOnTheArm) {
  GameObject* s = PlaceSticker();
  ASSERT_TRUE(s);
  GameObject* arm = FindOrFail(kFigure + "Arm L/Outline");
  Drag(WorldCenter(s), WorldCenter(arm));
  Tap(kTools + "button: Copy");
  ASSERT_EQ(tm_->AllStickersObject.size(), 2u);
  GameObject* copy = tm_->AllStickersObject.back().Get();
  Tap(Handle(copy, "Handle Confirm"));
  EXPECT_EQ(copy->parent(), manager_->session->stickerParents[1].Get()) << "not the torso it cannot show on";
  EXPECT_TRUE(Inside(WorldCenter(copy), arm));
  ASSERT_TRUE(Of(copy)->renderTextureStickerObj);
  EXPECT_EQ(Of(copy)->renderTextureStickerObj->parent(), tm_->stickerObjectInRenderTextureFront[1].Get());
}

// A catalogue sticker and a colour shape alike: each tap on its cell is one sticker.
TEST_P(Stickers, ADoubleTapOnAStickerOrShapeCellPlacesOneStickerAndALaterTapAnother) {
  const struct Cell {
    const char* what;
    const char* tool;
    std::string root;
    TypeCase type;
  } kCells[] = {{"sticker cell", "Stickers", kEditor + "ContentPanels/Tool Stickers/Sticker Views/Stickers Scroll",
                 TypeCase::STICKER},
                {"shape cell", "Shapes", kEditor + "ContentPanels/Tool Shapes/Shapes", TypeCase::SHAPE}};
  const struct Case {
    const char* what;
    int framesBetween;  // after the first tap's release, before the second press
  } kCases[] = {{"in the next frame", 0}, {"a fifth of a second apart", 12}};
  size_t placed = 0;
  for (const Cell& k : kCells) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(k.what) + ", " + c.what);
      RunSeconds(0.6);  // past the tool menu's lock
      Tap(kEditor + "ToolMenu/tool: " + k.tool);
      RunSeconds(0.3);
      GameObject* cell = FirstCell(k.root, k.type);
      ASSERT_TRUE(cell);
      Tap(cell);
      RunFrames(c.framesBetween);
      Tap(cell);
      RunFrames(1);
      ++placed;
      EXPECT_EQ(tm_->AllStickersObject.size(), placed) << "one tap, one sticker";
      // A deliberate tap once the sticker is there adds the next one, which takes the selection.
      RunSeconds(0.5);
      ASSERT_TRUE(IsTappable(cell));
      Tap(cell);
      ++placed;
      ASSERT_EQ(tm_->AllStickersObject.size(), placed);
      EXPECT_TRUE(Of(tm_->AllStickersObject.back().Get())->isActive);
      EXPECT_FALSE(Of(tm_->AllStickersObject[placed - 2].Get())->isActive);
      RunSeconds(0.5);
    }
  }
}

// The finger may go anywhere, but the sticker's centre has to stay inside the figure's rectangle;
// otherwise it could end up where no later touch can reach it.
TEST_P(Stickers, AFingerThatLeavesTheFigureLeavesTheStickerWithinReach) {
  const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
  const struct Case {
    const char* what;
    Vector2 to;  // where the finger is released, screen pixels
  } kCases[] = {
      {"off the left of the window", {-300, h * 0.6f}},
      {"down over the tool panel", {w * 0.5f, 40}},
      {"beyond the top right corner", {w + 400, h + 400}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    GameObject* s = PlaceSticker();
    ASSERT_TRUE(s);
    Drag(WorldCenter(s), c.to);
    Vector3 fig[4];
    tm_->selectedStickerParent->rectTransform()->GetWorldCorners(fig);
    const Vector2 at = WorldCenter(s);
    // Corners 0 and 2 are the bottom left and top right, so these four comparisons test the whole
    // rectangle. Half a pixel is allowed for rounding.
    EXPECT_TRUE(at.x >= fig[0].x - 0.5f && at.x <= fig[2].x + 0.5f && at.y >= fig[0].y - 0.5f && at.y <= fig[2].y + 0.5f)
        << "at " << at.x << ", " << at.y;
    ASSERT_TRUE(IsTappable(s)) << "it can be picked up again";
    const Vector2 torso = WorldCenter(FindOrFail(kFigure + "Torso/Outline"));
    // The second drag starts from where the sticker stopped, not from where the finger was
    // released; the two differ in these cases.
    Drag(at, torso);
    EXPECT_NEAR(WorldCenter(s).x, torso.x, 1) << "and brought back";
    EXPECT_NEAR(WorldCenter(s).y, torso.y, 1);
    // Confirming also ends the selection, so the next case begins with a newly placed sticker as
    // the selected one.
    Tap(Handle(s, "Handle Confirm"));
    EXPECT_TRUE(Of(s)->renderTextureStickerObj);
  }
}

TEST_P(Stickers, DeletingTheStickerWhileItIsDraggedEndsTheDragCleanly) {
  GameObject* s = PlaceSticker();
  ASSERT_TRUE(s);
  // Both positions are taken before anything moves. The later points are offsets from them,
  // because the sticker and its handles travel with the finger.
  const Vector2 from = WorldCenter(s), del = WorldCenter(Handle(s, "Handle Delete"));
  Press(from);
  RunFrames(1);
  // Four steps of 20 pixels with a frame after each put the drag well under way and the sticker 80
  // pixels lower, which is why the delete handle is then pressed at an offset of -80.
  for (int i = 1; i <= 4; ++i) {
    MoveTo(from + Vector2{0, -20.0f * static_cast<float>(i)});
    RunFrames(1);
  }
  // A second finger on the delete handle while the first still holds the sticker.
  Press(del + Vector2{0, -80}, 1);
  RunFrames(1);
  Release(del + Vector2{0, -80}, 1);
  RunFrames(1);
  // The first finger moves and lifts after its sticker is gone. The drag has to cope with both
  // events without touching the deleted object.
  MoveTo(from + Vector2{0, -200});
  RunFrames(1);
  Release(from + Vector2{0, -200});
  RunFrames(2);
  EXPECT_TRUE(tm_->AllStickersObject.empty());
  EXPECT_FALSE(tm_->isTargetSticker());
  // Dragging dims or hides outlines, and here no confirm brings them back, so the interrupted drag
  // must do it.
  EXPECT_FLOAT_EQ(OutlineAlpha(0), 1.0f) << "the outlines come back";
  // The editor goes on: a new sticker is placed and released as usual.
  GameObject* next = PlaceSticker();
  ASSERT_TRUE(next);
  Tap(Handle(next, "Handle Confirm"));
  EXPECT_TRUE(Of(next)->renderTextureStickerObj);
}

// Changing the tool hides a selected sticker without releasing it. Going to 3D must release it, or
// the figure would be shown without it.
TEST_P(Stickers, AStickerLeftSelectedInAnotherToolIsReleasedShownBeforeThe3DView) {
  GameObject* s = PlaceSticker();
  ASSERT_TRUE(s);
  Drag(WorldCenter(s), WorldCenter(FindOrFail(kFigure + "Arm L/Outline")));
  RunSeconds(0.6);  // the tool menu's lock
  Tap(kEditor + "ToolMenu/tool: Textures");
  EXPECT_FALSE(s->activeSelf()) << "stickers step aside outside the sticker tools";
  EXPECT_TRUE(Of(s)->isActive);
  Tap(kEditor + "TopBar/button: 3D");
  EXPECT_FALSE(Of(s)->isActive);
  GameObject* copy = Of(s)->renderTextureStickerObj.Get();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->parent(), tm_->stickerObjectInRenderTextureFront[1].Get());
  // The sticker itself was hidden when it was released, so the copy must not take over that state.
  EXPECT_TRUE(copy->activeSelf()) << "the part render shows it";
}

// A belt released on the L arm (part 1) in the front view: its picture in the front belts of
// arm 1, its second picture in the back belts of arm 2 (the same arm seen from behind) and in
// the side belts of arm 1 (the side view keeps each arm on its own side); it snaps across the
// arm and shows on the arm's belt layer.
TEST_P(Stickers, ABeltReleasedOnAnArmGoesRoundIt) {
  RunSeconds(0.6);
  Tap(kEditor + "ToolMenu/tool: Belts");
  RunSeconds(0.3);
  GameObject* cell = nullptr;
  std::vector<GameObject*> stack{FindOrFail(kEditor + "ContentPanels/Tool Stickers/Sticker Views/Belts Panel")};
  while (!stack.empty() && !cell) {
    GameObject* g = stack.back();
    stack.pop_back();
    const CaseObj* c = g->GetComponent<CaseObj>();
    if (c && c->CaseType == TypeCase::STICKER && c->beltSprite && !c->isAds && IsTappable(g)) cell = g;
    for (int i = g->childCount() - 1; i >= 0; --i) stack.push_back(g->GetChild(i));
  }
  ASSERT_NE(cell, nullptr) << "a free belt with its second picture";
  const SpritePtr second = cell->GetComponent<CaseObj>()->beltSprite;
  Tap(cell);
  ASSERT_EQ(tm_->AllStickersObject.size(), 1u);
  GameObject* s = tm_->AllStickersObject[0].Get();
  EXPECT_EQ(Of(s)->GetBeltSrite(), second);
  EXPECT_FALSE(Handle(s, "Handle Turn")->activeSelf()) << "belts do not turn";
  const SpritePtr own = s->GetChild(0)->GetComponent<Image>()->sprite;

  Drag(WorldCenter(s), WorldCenter(FindOrFail(kFigure + "Arm L/Outline")));
  Tap(Handle(s, "Handle Confirm"));
  ASSERT_EQ(Of(s)->selectedPartNumber, 1);
  // It snaps across the arm, centred on it, where its copies show it.
  EXPECT_NEAR(WorldCenter(s).x, WorldCenter(FindOrFail(kFigure + "Arm L")).x, 0.5f);
  const struct {
    const char* what;
    GameObject* copy;
    GameObject* layer;
    SpritePtr picture;
  } kCopies[] = {
      {"front, arm 1", Of(s)->renderTextureStickerObj.Get(), tm_->stickerObjectInRenderTextureFrontBelts[1].Get(), own},
      {"back, arm 2", Of(s)->renderTextureStickerObjBeltBack.Get(), tm_->stickerObjectInRenderTextureBackBelts[2].Get(),
       second},
      {"side, arm 1", Of(s)->renderTextureStickerObjBeltSide.Get(), tm_->stickerObjectInRenderTextureSideBelts[1].Get(),
       second},
  };
  for (const auto& c : kCopies) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.copy);
    EXPECT_EQ(c.copy->parent(), c.layer);
    EXPECT_FLOAT_EQ(c.copy->transform()->localPosition().x, 0) << "centred across the limb";
    GameObject* belt = c.copy->Find("Belt Picture");
    ASSERT_TRUE(belt);
    EXPECT_EQ(belt->GetComponent<Image>()->sprite, c.picture);
    EXPECT_FLOAT_EQ(belt->transform()->localScale().x, 0.8f);
    EXPECT_FALSE(c.copy->GetChild(0)->activeSelf()) << "the belt cameras see only the belt picture";
  }
  // The arm's belt layer shows it after the recombination.
  RunFrames(3);
  const TexturePtr layer = tm_->charOptionsFront.CharRawImageBelts_UI[1]->texture;
  ASSERT_TRUE(layer);
  int opaque = 0;
  for (int y = 0; y < layer->Height(); ++y)
    for (int x = 0; x < layer->Width(); ++x) opaque += layer->GetPixel32(x, y).a > 200;
  EXPECT_GT(opaque, 100);
  EXPECT_GT(tm_->charOptionsFront.CharRawImageBelts_UI[1]->texture->GetPixel32(64, 128).a, 200)
      << "in the middle of the arm's half";
  Shot("belt-on-arm-front");

  // A tap on it in the middle of the arm picks it up again, where it was shown.
  const Vector2 at = WorldCenter(s);
  Press(at);
  RunFrames(1);
  Release(at);
  RunFrames(1);
  EXPECT_TRUE(Of(s)->isActive) << "a tap on the belt picks it up";
  EXPECT_NEAR(WorldCenter(s).x, WorldCenter(FindOrFail(kFigure + "Arm L")).x, 0.5f);
}

// The pointer's distance from the sticker's centre sets the scale and its direction sets the turn.
// Both are measured in world units after a real drag of the handle.
TEST_P(Stickers, TheCornerHandleTurnsAndScalesByTheLayoutsRule) {
  const bool phone = GetParam().width == 1080;
  GameObject* s = PlaceSticker();
  ASSERT_TRUE(s);
  auto handleWidth = [&] {
    Vector3 c[4];
    Handle(s, "Handle Turn")->rectTransform()->GetWorldCorners(c);
    // The distance between the two bottom corners, taken in both directions, so the width would
    // come out right even for a turned handle.
    return std::hypot(c[3].x - c[0].x, c[3].y - c[0].y);
  };
  const float handle = handleWidth();
  // The turn is the pointer's angle plus 45 degrees, as the handle's resting direction is the
  // lower right: pointing right (0) gives 45, the diagonal (-45) gives 0, straight down (-90)
  // gives -45. In these rows the frame value equals the scale on the phone and the scale plus 4 on
  // the tablet, for example 0.95 and 4.95.
  const struct Case {
    float distance;  // world units from the sticker's centre to the released pointer
    Vector2 dir;     // where, from the centre
    float turn;      // the sticker's turn, degrees anticlockwise
    float phoneScale, phoneFrame, tabletScale, tabletFrame;
  } kCases[] = {
      {1, {1, 0}, 45, 0.7f, 0.7f, 0.95f, 4.95f},
      {0.1f, {0.7071068f, -0.7071068f}, 0, 0.15f, 0.15f, 0.35f, 4.35f},  // the lower clamps
      {4, {0, -1}, -45, 2, 2, 2, 6},                                    // the upper clamps
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("distance " + std::to_string(c.distance));
    const Vector2 centre = WorldCenter(s);
    // The target is measured from the centre, not from the handle: distance 1 to the right is 100
    // pixels right of the sticker's centre.
    Drag(WorldCenter(Handle(s, "Handle Turn")), centre + c.dir * (c.distance * PixelsPerWorld()));
    const float scale = phone ? c.phoneScale : c.tabletScale;
    EXPECT_NEAR(s->transform()->localScale().x, scale, 1e-3f);
    EXPECT_NEAR(s->transform()->localScale().y, scale, 1e-3f);
    EXPECT_NEAR(Of(s)->_border->pixelsPerUnitMultiplier, phone ? c.phoneFrame : c.tabletFrame, 1e-3f);
    // Angles are compared modulo a full turn. A reading of 315 against an expected -45 differs by
    // 360, which remainder turns into 0.
    const float turn = std::remainder(s->transform()->eulerAngles().z - c.turn, 360.0f);
    EXPECT_NEAR(turn, 0, 0.5f);
    // The handles counteract the sticker's scale and turn, so they stay equally easy to hit on a
    // tiny sticker and on a huge one.
    EXPECT_NEAR(handleWidth(), handle, 0.5f) << "the handles keep their size";
    EXPECT_NEAR(std::remainder(Handle(s, "Handle Turn")->transform()->eulerAngles().z, 360.0f), 0, 1.0f)
        << "and stay upright";
    if (c.distance == 1) Shot("selected-turned-scaled");
  }
}

TEST_P(Stickers, AStickerReleasedOnTheBackTakesNoTouchesInTheFront) {
  Tap(kEditor + "TopBar/button: Turn");
  // The view change takes time, so the mode is read after a wait and asserted: a sticker placed
  // too early would belong to the wrong side.
  RunSeconds(0.8);
  ASSERT_EQ(tm_->_DrawMode(), DrawMode::BACK);
  GameObject* s = PlaceSticker();
  ASSERT_TRUE(s);
  Tap(Handle(s, "Handle Confirm"));
  ASSERT_TRUE(Of(s)->renderTextureStickerObj);
  EXPECT_EQ(Of(s)->renderTextureStickerObj->parent(), tm_->stickerObjectInRenderTextureBack[0].Get());
  // While its own side is shown, a released sticker still takes touches, although its picture is
  // seen through the copy.
  EXPECT_TRUE(IsTappable(s));

  Tap(kEditor + "TopBar/button: Turn");
  RunSeconds(0.8);
  ASSERT_EQ(tm_->_DrawMode(), DrawMode::FRONT);
  EXPECT_FALSE(IsTappable(s));
  // The tap goes to the place where the sticker lies. Without this rule the user would pick up an
  // unseen sticker from the other side.
  Tap(s);
  EXPECT_FALSE(Of(s)->isActive) << "a tap where it lies does not select it";
  EXPECT_TRUE(Of(s)->renderTextureStickerObj) << "and its copy stays";

  Tap(kEditor + "TopBar/button: Turn");
  RunSeconds(0.8);
  Tap(s);
  EXPECT_TRUE(Of(s)->isActive) << "back on the back it answers again";
  // Selecting a sticker again removes its copy, so it is not drawn twice; the next confirm makes a
  // new one.
  EXPECT_FALSE(Of(s)->renderTextureStickerObj);
}

// Stickers step aside outside the sticker tools and come back in them at every switch, the
// list changed between switches included: one deleted and another placed in its stead (as many
// stickers as before), and one placed after the stickers were shown again.
TEST_P(Stickers, StickersFollowEveryToolSwitchWhateverTheListBecame) {
  std::vector<GameObject*> placed;
  for (int i = 0; i < 3; ++i) {
    placed.push_back(PlaceSticker());
    ASSERT_TRUE(placed.back());
    Tap(Handle(placed.back(), "Handle Confirm"));
  }
  auto expectShown = [&](bool on, const char* when) {
    ASSERT_FALSE(tm_->AllStickersObject.empty()) << when;
    for (const auto& s : tm_->AllStickersObject) EXPECT_EQ(s->activeSelf(), on) << when << ": " << s->name;
  };
  auto toTool = [&](const char* tool) {
    RunSeconds(0.6);  // the tool menu's lock
    Tap(kEditor + "ToolMenu/tool: " + std::string(tool));
    RunFrames(1);
  };
  toTool("Textures");
  expectShown(false, "in the textures tool");
  toTool("Stickers");
  expectShown(true, "back in the sticker tool");

  Tap(placed.back());
  ASSERT_TRUE(Of(placed.back())->isActive);
  Tap(Handle(placed.back(), "Handle Delete"));
  RunFrames(1);
  ASSERT_EQ(tm_->AllStickersObject.size(), 2u);
  GameObject* stead = PlaceSticker();
  ASSERT_TRUE(stead);
  ASSERT_EQ(tm_->AllStickersObject.size(), 3u);
  toTool("Textures");
  expectShown(false, "after one was deleted and another placed");
  toTool("Stickers");
  expectShown(true, "shown again");
  ASSERT_TRUE(PlaceSticker());
  toTool("Textures");
  expectShown(false, "after one more was placed");
}

// The same three tools are used twice, first with nothing selected and then with the sticker
// selected, so the first half shows that the lack of a selection is what blocks them.
TEST_P(Stickers, FlipCopyAndOpacityActOnlyOnASelectedSticker) {
  GameObject* s = PlaceSticker();
  ASSERT_TRUE(s);
  Tap(Handle(s, "Handle Confirm"));
  RunFrames(1);
  Image* picture = s->GetChild(0)->GetComponent<Image>();
  // Nothing selected: the tools are grey and do nothing.
  for (GameObject* g : {tm_->flipButton.Get(), tm_->flipButton->GetChild(0), tm_->copyButton.Get(),
                        tm_->opacitySlider->gameObject()->GetChild(3), tm_->opacitySlider->gameObject()->GetChild(1)->GetChild(0)}) {
    // The listed objects carry either an Image or a Text, so the colour is read from whichever is
    // there.
    const Image* img = g->GetComponent<Image>();
    const Text* txt = g->GetComponent<Text>();
    EXPECT_TRUE(Same(img ? img->color : txt->color, kGrey)) << g->name;
  }
  EXPECT_FALSE(tm_->opacitySlider->interactable);
  GameObject* fillArea = FindOrFail(kTools + "Opacity/Fill Area");
  Vector3 track[4];
  fillArea->rectTransform()->GetWorldCorners(track);
  // Gives the point at share t along the slider's track, halfway up. On a track 300 pixels wide,
  // 0.4 lies 120 pixels from the left end.
  auto at = [&](float t) { return Vector2{track[0].x + (track[3].x - track[0].x) * t, (track[0].y + track[1].y) / 2}; };
  Tap(kTools + "button: Flip");
  Tap(kTools + "button: Copy");
  TapAt(at(0.4f));
  EXPECT_EQ(tm_->AllStickersObject.size(), 1u);
  EXPECT_FLOAT_EQ(s->GetChild(0)->transform()->localScale().x, 1);
  EXPECT_FLOAT_EQ(picture->color.a, 1);

  // Selected again: flipped, faded to 40 %, copied.
  Tap(kFigure + "Torso/Outline");
  Tap(s);
  ASSERT_TRUE(Of(s)->isActive);
  RunFrames(1);
  EXPECT_TRUE(Same(tm_->copyButton->GetComponent<Image>()->color, kLit));
  Tap(kTools + "button: Flip");
  // The flip mirrors the picture child alone. Were the whole sticker mirrored, its frame and
  // handles would change sides as well.
  EXPECT_FLOAT_EQ(s->GetChild(0)->transform()->localScale().x, -1);
  TapAt(at(0.4f));
  // The opacity comes from a tap on the screen, so it is compared with a tolerance of one per
  // cent.
  EXPECT_NEAR(picture->color.a, 0.4f, 0.01f);
  const Vector2 from = WorldCenter(s);
  Tap(kTools + "button: Copy");
  ASSERT_EQ(tm_->AllStickersObject.size(), 2u);
  GameObject* copy = tm_->AllStickersObject.back().Get();
  EXPECT_TRUE(Of(copy)->isActive);
  // One sticker is selected at a time, so making the copy the selected one has to release the
  // original.
  EXPECT_FALSE(Of(s)->isActive) << "the original is released";
  EXPECT_FLOAT_EQ(copy->GetChild(0)->transform()->localScale().x, -1);
  EXPECT_FLOAT_EQ(copy->GetChild(0)->GetComponent<Image>()->color.a, picture->color.a);
  const Vector2 to = WorldCenter(copy);
  // The copy is set 0.25 world units to the right and down, which is 25 pixels each way, so it
  // does not cover the original exactly.
  EXPECT_NEAR(to.x - from.x, 0.25f * PixelsPerWorld(), 1);
  EXPECT_NEAR(to.y - from.y, -0.25f * PixelsPerWorld(), 1);
}

}  // namespace
}  // namespace tailor
