// The main controller's small rules on a scene of their own: which part outlines a kind may
// change, the editor's front/back toggle, and a menu row's highlight.
#include <gtest/gtest.h>

#include <array>

#include "Scripts/Editor/EditSession.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/CatalogFixture.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

// Builds a small scene with a session and a painter on one object, five outline images and a
// toggle button. The session is the shared state: a test sets its NumberCategory, then either
// calls BorderVisibleManager directly or runs a frame and looks at the toggle. The menu test uses
// the fixture only for its setup and builds a row of its own.
class ManagerParts : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Entered before the scene loads and left before the base class tears down, the reverse of the
    // setup order.
    dirs_.Enter(catalogtest::ContentDirs::OutputDir("manager-parts"));
    LoadScene([this](Scene&) {
      GameObject* canvas = MakeCanvas();
      GameObject* main = GameObject::Create("Main", nullptr, false);
      // The painter and its session alone: the outlines and the toggle need no main controller.
      session_ = main->AddComponent<EditSession>();
      maker_ = main->AddComponent<TextureMaker>();
      // The painter must hold the same session the tests write to, or a change of kind would not
      // reach the toggle.
      maker_->session = session_;
      for (int i = 0; i < 5; ++i) {
        GameObject* part = uitest::MakeRect("Outline " + std::to_string(i), canvas, {50, 50});
        part->AddComponent<Image>()->color = kUntouched;
        // The order of insertion gives each part its index: 0 is the torso, 1 and 2 the arms, 3
        // and 4 the legs.
        session_->borderPartsCharater.emplace_back(part);
      }
      toggle_ = uitest::MakeRect("ChangeModeButton", canvas, {50, 50});
      maker_->ChangeModeButton = toggle_;
    });
  }
  void TearDown() override {
    dirs_.Leave();
    UiTest::TearDown();
  }
  // Alpha 0.5 differs from both shown (1) and hidden (0), so a part left alone can be told from a
  // changed one.
  static constexpr Color kUntouched{0.2f, 0.3f, 0.4f, 0.5f};
  catalogtest::ContentDirs dirs_;
  EditSession* session_ = nullptr;
  TextureMaker* maker_ = nullptr;
  GameObject* toggle_ = nullptr;
};

TEST_F(ManagerParts, OutlinesChangeOnlyForThePartsOfTheCurrentKind) {
  // Shown or hidden by their alpha alone: the outlines keep the colour the scene gave them.
  const Color u = kUntouched, on{u.r, u.g, u.b, 1}, off{u.r, u.g, u.b, 0};
  // Kind 0 covers torso and arms, kind 1 torso and legs, and the other kinds tried, 2 and 7, the
  // torso alone. For kind 1 hidden, parts 0, 3 and 4 drop to alpha 0 while the arms keep 0.5.
  const struct {
    int kind;
    bool visible;
    std::array<Color, 5> want;  // torso, arm, arm, leg, leg
  } cases[] = {
      {0, true, {on, on, on, u, u}},   {0, false, {off, off, off, u, u}}, {1, true, {on, u, u, on, on}},
      {1, false, {off, u, u, off, off}}, {2, true, {on, u, u, u, u}},     {2, false, {off, u, u, u, u}},
      {7, false, {off, u, u, u, u}},
  };
  for (const auto& c : cases) {
    // Without this reset the arms shown by a kind 0 row would still have alpha 1 in the kind 1
    // row, which expects 0.5.
    for (const auto& p : session_->borderPartsCharater) p->GetComponent<Image>()->color = kUntouched;
    session_->NumberCategory = c.kind;
    session_->BorderVisibleManager(c.visible);
    for (size_t j = 0; j < 5; ++j) {
      const Color got = session_->borderPartsCharater[j]->GetComponent<Image>()->color;
      EXPECT_EQ(got.a, c.want[j].a) << "kind " << c.kind << " visible " << c.visible << " part " << j;
      EXPECT_EQ(got.r, c.want[j].r) << "kind " << c.kind << " visible " << c.visible << " part " << j;
      EXPECT_EQ(got.g, c.want[j].g) << "kind " << c.kind << " visible " << c.visible << " part " << j;
      EXPECT_EQ(got.b, c.want[j].b) << "kind " << c.kind << " visible " << c.visible << " part " << j;
    }
  }
}

TEST_F(ManagerParts, FrontBackToggleIsShownExactlyForShirtsAndPants) {
  // Kind 2 stands between the others so that the toggle has to go off and come back, not merely
  // keep its first state.
  const struct {
    int kind;
    bool shown;
  } cases[] = {{0, true}, {2, false}, {1, true}, {2, false}, {3, false}, {0, true}};
  for (const auto& c : cases) {
    session_->NumberCategory = c.kind;
    // The toggle is checked after a frame has run, not straight after the kind is assigned.
    RunFrames(1);
    EXPECT_EQ(toggle_->activeSelf(), c.shown) << "kind " << c.kind;
  }
}

TEST_F(ManagerParts, MenuRowHighlightsOneEntryAndItsCaption) {
  GameObject* row = GameObject::Create("Row");
  auto* panel = row->AddComponent<ButtomMenuPanel>();
  for (int i = 0; i < 3; ++i) {
    GameObject* b = GameObject::Create("Entry", row);
    b->AddComponent<Image>();
    GameObject* caption = GameObject::Create("Caption", b);
    caption->AddComponent<Text>();
    panel->buttonsMenu.emplace_back(b);
  }
  panel->buttonsMenu.emplace_back(nullptr);  // a missing entry is skipped
  const Color accent{0x56 / 255.0f, 0x45 / 255.0f, 0xEF / 255.0f, 1}, grey{0.68f, 0.68f, 0.69f, 1};
  // Going from 2 to 0 proves the old highlight is cleared. 5 and -1 match no entry, so they must
  // leave all three grey.
  for (int chosen : {2, 0, 5, -1}) {
    panel->SelectMenu(chosen);
    for (int i = 0; i < 3; ++i) {
      const Color want = i == chosen ? accent : grey;
      GameObject* b = panel->buttonsMenu[static_cast<size_t>(i)].Get();
      // One channel is enough to tell the colours apart: blue is about 0.937 in the accent and
      // 0.69 in the grey. The caption is told by red, about 0.337 against 0.68.
      EXPECT_NEAR(b->GetComponent<Image>()->color.b, want.b, 1e-4) << chosen << " " << i;
      EXPECT_NEAR(b->GetChild(0)->GetComponent<Text>()->color.r, want.r, 1e-4) << chosen << " " << i;
    }
  }
}

}  // namespace
}  // namespace tailor
