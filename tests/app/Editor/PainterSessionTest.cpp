// The painter with its edit session and nothing of the main screen: a TextureMaker, the session
// and the messages on one object, three views of part holders built by hand. What the painter
// reads of the session (the kind, the tool, the design's overlays, the figure's sticker parents)
// decides what a tap paints and where a sticker goes.
#include <gtest/gtest.h>

#include <string>

#include "Scripts/Common/Messages.h"
#include "Scripts/Editor/EditSession.h"
#include "Scripts/Editor/StickerObj_Manager.h"
#include "Scripts/Editor/TextureMaker.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Toast.h"
#include "engine/ui/UiKit.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

TexturePtr Solid(Color32 c) {
  auto t = Texture::Create(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) t->Row(y)[x] = c;
  t->Apply();
  return t;
}

class PainterSession : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    LoadScene([this](Scene&) {
      canvas_ = MakeCanvas();
      GameObject* main = GameObject::Create("Main");
      maker_ = main->AddComponent<TextureMaker>();
      session_ = main->AddComponent<EditSession>();
      messages_ = main->AddComponent<Messages>();
      messages_->toast = UiKit::MakeToast("Toast", canvas_, 300, {0, 0, 0, 1}, 36, {1, 1, 1, 1});
      // As the scene builder wires them.
      maker_->session = session_;
      maker_->messages = messages_;
      View(maker_->charOptionsFront, "F", true);
      View(maker_->charOptionsBack, "B", false);
      View(maker_->charOptionsSide, "S", false);
    });
  }

  // A holder whose first child is its paint layer, hidden; limbs paint through the layer's child.
  GameObject* Holder(const std::string& name, bool torso) {
    GameObject* holder = MakeRect(name, canvas_, {10, 10});
    GameObject* layer = MakeRect("Paint", holder, {10, 10});
    (torso ? layer : MakeRect("Picture", layer, {10, 10}))->AddComponent<RawImage>();
    layer->SetActive(false);
    return holder;
  }
  void List(std::vector<Ref<GameObject>>& list, const std::string& name, int n, bool torso) {
    for (int i = 0; i < n; ++i) list.emplace_back(Holder(name + std::to_string(i), torso));
  }
  void View(TextureMaker::CharOptions& v, const std::string& p, bool front) {
    v.TextureCamerasObj = MakeRect("Cameras " + p, canvas_, {1, 1});
    List(v.PartsBody, p + ".body", front ? 3 : 2, true);
    List(v.Parts_lHand, p + ".lhand", front ? 2 : 1, false);
    List(v.Parts_rHand, p + ".rhand", front ? 2 : 1, false);
    List(v.Parts_lLeg, p + ".lleg", 3, false);
    List(v.Parts_rLeg, p + ".rleg", 3, false);
  }
  static bool Painted(const Ref<GameObject>& holder, const TexturePtr& paint) {
    GameObject* layer = holder->GetChild(0);
    GameObject* shown = layer->childCount() > 0 ? layer->GetChild(0) : layer;
    return layer->activeSelf() && shown->GetComponent<RawImage>()->texture == paint;
  }

  GameObject* canvas_ = nullptr;
  TextureMaker* maker_ = nullptr;
  EditSession* session_ = nullptr;
  Messages* messages_ = nullptr;
};

// The kind and the tool are the session's: an arm is painted only in a shirt, a leg only in
// pants, and nothing while the sticker or wrapper tools own the taps.
TEST_F(PainterSession, ATapPaintsByTheSessionsKindAndTool) {
  const TexturePtr paint = Solid({20, 180, 40, 255});
  maker_->textureSelected = paint;
  TextureMaker::CharOptions& f = maker_->charOptionsFront;
  const struct {
    int kind, tool;
    const char* part;
    std::vector<Ref<GameObject>>* holders;
    bool painted;
  } cases[] = {
      {0, 0, "hand left 2", &f.Parts_lHand, true}, {1, 0, "hand left 2", &f.Parts_lHand, false},
      {1, 0, "leg left 1", &f.Parts_lLeg, true},   {0, 0, "leg left 1", &f.Parts_lLeg, false},
      {0, 0, "body top", &f.PartsBody, true},      {0, 1, "body top", &f.PartsBody, false},
      {1, 2, "body top", &f.PartsBody, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.part) + " kind " + std::to_string(c.kind) + " tool " + std::to_string(c.tool));
    for (TextureMaker::CharOptions* v : {&maker_->charOptionsFront, &maker_->charOptionsBack, &maker_->charOptionsSide})
      for (auto* list : {&v->PartsBody, &v->Parts_lHand, &v->Parts_rHand, &v->Parts_lLeg, &v->Parts_rLeg})
        for (const auto& h : *list) h->GetChild(0)->SetActive(false);
    session_->NumberCategory = c.kind;
    session_->numberTypeEditor = c.tool;
    maker_->ClickPart(c.part);
    EXPECT_EQ(Painted((*c.holders)[0], paint), c.painted);
  }
}

// The torso's overlay shows the session's design: its front picture in the front view, its
// back picture in the back view; a tap with no paint chosen is answered in the messages.
TEST_F(PainterSession, TheViewsShowTheSessionsOverlaysAndAnUnpaintedTapIsAnswered) {
  Image* overlay = MakeRect("Overlay", canvas_, {10, 10})->AddComponent<Image>();
  session_->bodyPreviewMask = overlay;
  session_->firstLoadedImage = Sprite::Create(Solid({1, 1, 1, 255}));
  session_->backLoadedImage = Sprite::Create(Solid({2, 2, 2, 255}));
  maker_->_DrawMode(DrawMode::BACK);
  EXPECT_EQ(overlay->sprite, session_->backLoadedImage);
  maker_->_DrawMode(DrawMode::FRONT);
  EXPECT_EQ(overlay->sprite, session_->firstLoadedImage);

  maker_->textureSelected = nullptr;
  maker_->ClickPart("body top");
  EXPECT_EQ(messages_->Shown(), "Choose a texture or a colour first");
  EXPECT_FALSE(maker_->charOptionsFront.PartsBody[0]->GetChild(0)->activeSelf());
}

// An opening fits the figure through the session alone: the kind's limb overlay and tap areas
// are shown and the other kind's hidden, an overlay that did not arrive is not drawn, and the
// torso's split follows the design (without a mask, the whole torso is its lower area); a
// T-shirt parks every limb tap area.
TEST_F(PainterSession, TheSessionFitsTheFigureToTheKindOpened) {
  auto overlay = [&](const char* n) { return MakeRect(n, canvas_, {10, 10})->AddComponent<Image>(); };
  session_->handsPreviewMask = {overlay("Arm Overlay")};
  session_->legsPreviewMask = {overlay("Leg Overlay")};
  session_->bodyPreviewMask = overlay("Torso Overlay");
  session_->handleFromBodyTriggersHands = {MakeRect("Hand Taps", canvas_, {10, 10})};
  session_->handleFromBodyTriggersLegs = {MakeRect("Leg Taps", canvas_, {10, 10})};
  session_->bodyTriggers = {MakeRect("Upper Taps", canvas_, {10, 10}), MakeRect("Lower Taps", canvas_, {10, 10})};
  const SpritePtr limb = Sprite::Create(Solid({9, 9, 9, 255}));
  const struct {
    int kind;
    bool limbArrived, armsShown, legsShown;
  } cases[] = {{0, true, true, false}, {1, true, false, true}, {1, false, false, true}, {0, false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.limbArrived ? " with" : " without") + " its limb overlay");
    session_->secondLoadedImage = c.limbArrived ? limb : nullptr;
    session_->FitToDesign(c.kind, maker_);
    Image* arm = session_->handsPreviewMask[0].Get();
    Image* leg = session_->legsPreviewMask[0].Get();
    EXPECT_EQ(arm->gameObject()->activeSelf(), c.armsShown);
    EXPECT_EQ(leg->gameObject()->activeSelf(), c.legsShown);
    EXPECT_EQ((c.armsShown ? arm : leg)->enabled(), c.limbArrived);
    EXPECT_EQ(session_->handleFromBodyTriggersHands[0]->activeSelf(), c.armsShown);
    EXPECT_EQ(session_->handleFromBodyTriggersLegs[0]->activeSelf(), c.legsShown);
    EXPECT_TRUE(session_->bodyPreviewMask->gameObject()->activeSelf());
    for (TextureMaker::CharOptions* v : {&maker_->charOptionsFront, &maker_->charOptionsBack, &maker_->charOptionsSide}) {
      EXPECT_FLOAT_EQ(v->PartsBody[0]->rectTransform()->size().y, 0);
      EXPECT_FLOAT_EQ(v->PartsBody[1]->rectTransform()->size().y, 256);
    }
    EXPECT_FLOAT_EQ(session_->bodyTriggers[1]->rectTransform()->size().y, 1.56f * 256);
  }
  session_->FitToTShirt(maker_);
  for (const auto* list : {&session_->handleFromBodyTriggersHands, &session_->handleFromBodyTriggersLegs})
    EXPECT_EQ((*list)[0]->rectTransform()->anchoredPosition().y, 30);
}

// A sticker is cloned from the template, which carries the painter and the session; released,
// it goes under the session's parent of the part it lies on.
TEST_F(PainterSession, AStickerFromTheTemplateIsReleasedOntoTheSessionsPart) {
  GameObject* outline = MakeRect("Torso Outline", canvas_, {400, 400});
  outline->AddComponent<Image>()->color = {1, 1, 1, 0.3f};
  GameObject* torsoStickers = MakeRect("Torso Stickers", canvas_, {400, 400});
  session_->borderPartsCharater = {outline};
  session_->stickerParents = {torsoStickers};
  GameObject* selected = MakeRect("Selected Stickers", canvas_, {1080, 1920});
  GameObject* sticker = MakeRect("Sticker Template", selected, {100, 100});
  sticker->AddComponent<Image>();
  MakeRect("Picture", sticker, {100, 100})->AddComponent<Image>();
  MakeRect("Frame", sticker, {100, 100});
  auto* sm = sticker->AddComponent<StickerObj_Manager>();
  sm->tMaker = maker_;
  sm->session = session_;
  sm->originParent = selected;
  sticker->SetActive(false);
  maker_->stickerObjectExample = sticker;
  maker_->selectedStickerParent = selected;

  GameObject* placed = nullptr;
  maker_->SelectSticker(Sprite::Create(Solid({200, 10, 10, 255})), {0, 0}, 3, placed, nullptr);
  ASSERT_NE(placed, nullptr);
  ASSERT_NE(placed, sticker);
  EXPECT_EQ(placed->parent(), selected);
  maker_->UnselectedStickers(nullptr);
  EXPECT_EQ(placed->parent(), torsoStickers);
  // Released, its outline shows again through the session.
  placed->GetComponent<StickerObj_Manager>()->ConfimSticker();
  EXPECT_EQ(outline->GetComponent<Image>()->color.a, 1.0f);
}

}  // namespace
}  // namespace tailor
