// The pressed look of controls: while the finger is down a control and what it holds are drawn
// smaller about its centre and its graphic is tinted; release, a drag that takes the gesture
// over, or a control that cannot react leave it drawn as at rest.
#include <gtest/gtest.h>

#include "engine/graphics/DrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIRenderer.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

struct Drawn {
  float width = 0, height = 0;
  Vector2 centre;
};

// Where the quad of `local` size was drawn (the first one of that local size).
Drawn DrawnQuad(const DrawList& list, Vector2 localSize) {
  for (const QuadCmd& q : list.commands())
    if (std::abs(q.local.width - localSize.x) < 0.5f && std::abs(q.local.height - localSize.y) < 0.5f) {
      const Vector2 c = q.transform.Apply(q.local.center());
      return {q.local.width * q.transform.a, q.local.height * q.transform.d, c};
    }
  ADD_FAILURE() << "no quad of " << localSize.x << " x " << localSize.y;
  return {};
}

enum class Gesture { HoldStill, Released, DraggedAway, NotInteractable };

struct Case {
  const char* name;
  Gesture gesture;
  bool drawnPressed;  // while the finger is still on the glass
};

class PressedLook : public UiTest, public ::testing::WithParamInterface<Case> {};

TEST_P(PressedLook, ShowsOnlyWhileTheControlHoldsTheFinger) {
  const Case& c = GetParam();
  GameObject* canvas = nullptr;
  Button* button = nullptr;
  Image* face = nullptr;
  LoadScene([&](Scene&) {
    canvas = MakeCanvas();
    // A list that takes drags, holding a 400 x 200 button with a 100 x 50 icon 100 right of
    // its centre.
    GameObject* list = MakeRect("List", canvas, {1000, 1600});
    list->AddComponent<Image>()->color = {1, 1, 1, 0};
    list->AddComponent<RectMask>();
    auto* scroll = list->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    GameObject* content = MakeRect("Content", list, {1000, 4000});
    scroll->content = content->rectTransform();
    GameObject* b = MakeRect("Button", content, {400, 200});
    face = b->AddComponent<Image>();
    button = b->AddComponent<Button>();
    MakeRect("Icon", b, {100, 50}, {100, 0})->AddComponent<Image>()->raycastTarget = false;
  });
  RunFrames(2);
  if (c.gesture == Gesture::NotInteractable) button->interactable = false;
  const Vector2 at = WorldCenter(button->gameObject());
  const Vector2 centre = at;

  Press(at);
  RunFrames(1);
  if (c.gesture == Gesture::DraggedAway) {
    MoveTo(at + Vector2{0, 120});
    RunFrames(1);
    MoveTo(at + Vector2{0, 240});
    RunFrames(1);
  }

  auto draw = [&] {
    DrawList list;
    UIRenderer::AppendTree(list, canvas, Affine2D{}, ClipRect{}, 1);
    return list;
  };
  {
    const DrawList held = draw();
    const Drawn body = DrawnQuad(held, {400, 200});
    const Drawn icon = DrawnQuad(held, {100, 50});
    if (c.drawnPressed) {
      // 0.95 about the button's centre: 380 x 190, the icon 95 x 47.5 and 95 right of it.
      EXPECT_NEAR(body.width, 380, 0.01);
      EXPECT_NEAR(body.height, 190, 0.01);
      EXPECT_NEAR(body.centre.x, centre.x, 0.01);
      EXPECT_NEAR(icon.width, 95, 0.01);
      EXPECT_NEAR(icon.centre.x - body.centre.x, 95, 0.01);
      EXPECT_TRUE(face->stateTint == button->pressedColor);
    } else {
      EXPECT_NEAR(body.width, 400, 0.01);
      EXPECT_NEAR(icon.width, 100, 0.01);
      EXPECT_NEAR(icon.centre.x - body.centre.x, 100, 0.01);
      EXPECT_FALSE(face->stateTint == button->pressedColor);
    }
  }

  if (c.gesture == Gesture::HoldStill) return;
  Release(at + (c.gesture == Gesture::DraggedAway ? Vector2{0, 240} : Vector2{}));
  RunFrames(1);
  const DrawList after = draw();
  EXPECT_NEAR(DrawnQuad(after, {400, 200}).width, 400, 0.01);
  EXPECT_NEAR(DrawnQuad(after, {100, 50}).width, 100, 0.01);
  EXPECT_FALSE(button->isPressed());
}

INSTANTIATE_TEST_SUITE_P(Gestures, PressedLook,
                         ::testing::Values(Case{"HoldStill", Gesture::HoldStill, true},
                                           Case{"Released", Gesture::Released, true},
                                           Case{"DraggedAway", Gesture::DraggedAway, false},
                                           Case{"NotInteractable", Gesture::NotInteractable, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tailor
