// Pointer dispatch: what a tap or a drag reaches, and what it must not reach.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

// Records what a component receives, in order.
class Recorder : public Component {
  TAILOR_COMPONENT(Recorder)
 public:
  std::vector<std::string> calls;
  void Clicked() { calls.push_back("click"); }
  void Event(PointerEventData&) { calls.push_back("event"); }
};

struct TwoButtons {
  GameObject* canvas = nullptr;
  GameObject* back = nullptr;   // drawn first
  GameObject* front = nullptr;  // drawn over `back`, half overlapping
  GameObject* label = nullptr;  // child of `front`
  Recorder* rec = nullptr;
};

TwoButtons Build() {
  TwoButtons t;
  LoadScene([&](Scene&) {
    t.canvas = MakeCanvas();
    t.rec = t.canvas->AddComponent<Recorder>();
    t.back = MakeRect("Back", t.canvas, {400, 200}, {0, 0});
    t.back->AddComponent<Image>();
    t.back->AddComponent<Button>()->onClick.AddListener([r = t.rec] { r->calls.push_back("back"); });
    t.front = MakeRect("Front", t.canvas, {400, 200}, {200, 0});
    t.front->AddComponent<Image>();
    t.front->AddComponent<Button>()->onClick.AddListener(t.rec, &Recorder::Clicked);
    t.label = MakeRect("Label", t.front, {100, 50});
    t.label->AddComponent<Text>()->text = "OK";
  });
  RunFrames(2);
  return t;
}

// A tap lands where a control is drawn, whatever its depth: a tab flattened to a zero depth
// scale when it is selected, a card turned about its vertical axis as it flips.
TEST_F(UiTest, TapHitsAControlWhereItIsDrawnWhateverItsDepth) {
  struct Case {
    const char* what;
    Vector3 scale, euler;
    float dx;  // the tap, right of the control's centre (its width is 200)
    bool hit;
  };
  const Case cases[] = {
      {"flat, centre", {1, 1, 0}, {0, 0, 0}, 0, true},
      {"flat, inside", {1, 1, 0}, {0, 0, 0}, 90, true},
      {"flat, outside", {1, 1, 0}, {0, 0, 0}, 110, false},
      {"flat and wide, inside", {2, 1, 0}, {0, 0, 0}, 190, true},
      {"flat and wide, outside", {2, 1, 0}, {0, 0, 0}, 210, false},
      {"turned 60 degrees, inside", {1, 1, 1}, {0, 60, 0}, 40, true},
      {"turned 60 degrees, where it no longer reaches", {1, 1, 1}, {0, 60, 0}, 60, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int taps = 0;
    GameObject* control = nullptr;
    LoadScene([&](Scene&) {
      GameObject* canvas = MakeCanvas();
      control = MakeRect("Control", canvas, {200, 100});
      control->AddComponent<Image>();
      control->AddComponent<Button>()->onClick.AddListener([&taps] { ++taps; });
      control->transform()->SetLocalScale(c.scale);
      control->transform()->SetLocalEulerAngles(c.euler);
    });
    RunFrames(1);
    TapAt({540 + c.dx, 960});
    EXPECT_EQ(taps, c.hit ? 1 : 0);
  }
}

TEST_F(UiTest, TapReachesTheTopmostTargetOnly) {
  TwoButtons t = Build();
  TapAt({540 + 100, 960});  // where both overlap: the later sibling is on top
  EXPECT_EQ(t.rec->calls, std::vector<std::string>({"click"}));
  t.rec->calls.clear();
  TapAt({540 - 150, 960});  // only the back button
  EXPECT_EQ(t.rec->calls, std::vector<std::string>({"back"}));
}

TEST_F(UiTest, TapOnAChildReachesTheButtonAbove) {
  TwoButtons t = Build();
  Tap(t.label);
  EXPECT_EQ(t.rec->calls, std::vector<std::string>({"click"}));
}

TEST_F(UiTest, TapsThatMustNotClick) {
  // Each case changes the scene before the same tap on the front button's own part.
  const struct {
    const char* name;
    std::function<void(TwoButtons&)> change;
    std::vector<std::string> expected;
  } cases[] = {
      {"not interactable", [](TwoButtons& t) { t.front->GetComponent<Button>()->interactable = false; }, {}},
      {"group not interactable", [](TwoButtons& t) { t.front->AddComponent<CanvasGroup>()->interactable = false; }, {}},
      {"hidden", [](TwoButtons& t) { t.front->SetActive(false); }, {}},
      {"button disabled", [](TwoButtons& t) { t.front->GetComponent<Button>()->SetEnabled(false); }, {}},
      // Not a raycast target or a group that lets the pointer through: the tap falls to what
      // is under it (nothing here).
      {"not a target", [](TwoButtons& t) {
         t.front->GetComponent<Image>()->raycastTarget = false;
         t.label->GetComponent<Text>()->raycastTarget = false;
       }, {}},
      {"group lets through", [](TwoButtons& t) { t.front->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, {}},
  };
  for (auto& c : cases) {
    TwoButtons t = Build();
    c.change(t);
    RunFrames(1);
    TapAt({540 + 350, 960});
    EXPECT_EQ(t.rec->calls, c.expected) << c.name;
  }
}

TEST_F(UiTest, ListenerOfADestroyedComponentIsSkipped) {
  TwoButtons t = Build();
  int others = 0;
  t.front->GetComponent<Button>()->onClick.AddListener([&] { ++others; });
  Object::Destroy(t.rec);
  RunFrames(1);
  TapAt({540 + 350, 960});
  EXPECT_EQ(others, 1);
}

TEST_F(UiTest, ReleaseElsewhereOrMovingFarCancelsTheClick) {
  TwoButtons t = Build();
  const Vector2 on{540 + 350, 960};
  Drag(on, {100, 100}, 3);  // released outside every button
  Drag(on, on + Vector2{0, 5}, 2);  // a small wobble is still a tap
  EXPECT_EQ(t.rec->calls, std::vector<std::string>({"click"}));
}

TEST_F(UiTest, PressedTintShowsOnlyWhilePressed) {
  TwoButtons t = Build();
  auto* img = t.front->GetComponent<Image>();
  const Vector2 on{540 + 350, 960};
  Press(on);
  RunFrames(1);
  EXPECT_TRUE(t.front->GetComponent<Button>()->isPressed());
  EXPECT_LT(img->stateTint.r, 1.0f);
  EXPECT_TRUE(ColorsMatch(img->color, Color::White()));  // the app's colour is untouched
  Release(on);
  RunFrames(1);
  EXPECT_TRUE(ColorsMatch(img->stateTint, Color::White()));
}

TEST_F(UiTest, DragInsideAScrollListScrollsAndCancelsTheCellTap) {
  GameObject* cell = nullptr;
  GameObject* content = nullptr;
  int clicks = 0;
  std::vector<std::string> order;
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    GameObject* list = MakeRect("List", canvas, {800, 800});
    list->AddComponent<Image>();
    list->AddComponent<RectMask>();
    auto* sr = list->AddComponent<ScrollRect>();
    sr->horizontal = false;
    content = GameObject::Create("Content", list);
    content->rectTransform()->SetAnchors({0, 1}, {1, 1});
    content->rectTransform()->SetPivot({0.5f, 1});
    content->rectTransform()->SetSizeDelta({0, 3000});
    sr->content = content->rectTransform();
    cell = MakeRect("Cell", content, {300, 300});
    cell->rectTransform()->SetAnchors({0.5f, 1}, {0.5f, 1});
    cell->rectTransform()->SetAnchoredPosition({0, -400});
    cell->AddComponent<Image>();
    auto* b = cell->AddComponent<Button>();
    b->onClick.AddListener([&] { ++clicks; });
    auto* trig = cell->AddComponent<EventTrigger>();
    trig->Get(EventTriggerType::PointerDown).AddListener([&](PointerEventData&) { order.push_back("down"); });
    trig->Get(EventTriggerType::PointerUp).AddListener([&](PointerEventData&) { order.push_back("up"); });
  });
  RunFrames(2);
  const float startY = content->rectTransform()->anchoredPosition().y;
  DragObject(cell, {0, 300}, 10);
  EXPECT_EQ(clicks, 0);
  EXPECT_GT(content->rectTransform()->anchoredPosition().y, startY + 250);
  // The cell got its release as soon as the list took the drag.
  EXPECT_EQ(order, std::vector<std::string>({"down", "up"}));
  // The trigger claims only presses, so the drag still reached the list, and a tap still clicks.
  Tap(cell);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, EventTriggerSendsTheWholeDragSequence) {
  GameObject* area = nullptr;
  std::vector<std::string> seen;
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    area = MakeRect("Area", canvas, {500, 500});
    area->AddComponent<Image>()->color = Color::Clear();  // invisible tap areas still catch touches
    auto* t = area->AddComponent<EventTrigger>();
    const std::pair<EventTriggerType, const char*> kinds[] = {
        {EventTriggerType::PointerDown, "down"}, {EventTriggerType::InitializePotentialDrag, "potential"},
        {EventTriggerType::BeginDrag, "begin"}, {EventTriggerType::Drag, "drag"},
        {EventTriggerType::EndDrag, "end"}, {EventTriggerType::PointerUp, "up"},
        {EventTriggerType::PointerClick, "click"}};
    for (auto [k, name] : kinds)
      t->Get(k).AddListener([&seen, n = std::string(name)](PointerEventData&) {
        if (seen.empty() || seen.back() != n) seen.push_back(n);
      });
  });
  RunFrames(2);
  DragObject(area, {100, 0}, 4);
  // The press belongs to the dragged object itself, so it is released at the end and, released
  // over itself, also clicks.
  EXPECT_EQ(seen, std::vector<std::string>({"down", "potential", "begin", "drag", "up", "click", "end"}));
}

TEST_F(UiTest, TapAreaInsideAButtonGetsTheClick) {
  TwoButtons t = Build();
  int areaClicks = 0;
  auto* trig = t.label->AddComponent<EventTrigger>();
  trig->Get(EventTriggerType::PointerClick).AddListener([&](PointerEventData&) { ++areaClicks; });
  Tap(t.label);
  EXPECT_EQ(areaClicks, 1);
  EXPECT_TRUE(t.rec->calls.empty());
  // The press itself still reached the button above (it shows pressed while held).
  Press(WorldCenter(t.label));
  RunFrames(1);
  EXPECT_TRUE(t.front->GetComponent<Button>()->isPressed());
  Release(WorldCenter(t.label));
  RunFrames(1);
  EXPECT_EQ(areaClicks, 2);
}

TEST_F(UiTest, HandlerThatSwitchesInputOffMidGesture) {
  GameObject* area = nullptr;
  int ends = 0;
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    area = MakeRect("Area", canvas, {500, 500});
    area->AddComponent<Image>();
    auto* t = area->AddComponent<EventTrigger>();
    t->Get(EventTriggerType::BeginDrag).AddListener([](PointerEventData&) {
      EventSystem::current()->gameObject()->SetActive(false);
    });
    t->Get(EventTriggerType::EndDrag).AddListener([&](PointerEventData&) { ++ends; });
  });
  RunFrames(2);
  GameObject* es = EventSystem::current()->gameObject();
  DragObject(area, {200, 0}, 4);
  EXPECT_FALSE(es->activeSelf());
  EXPECT_EQ(ends, 1);  // the drag was ended when input went off, and only once
  es->SetActive(true);
  DragObject(area, {200, 0}, 4);  // input works again (and switches itself off again)
  EXPECT_EQ(ends, 2);
}

TEST_F(UiTest, CanvasSortingOrderDecidesWhichCanvasIsOnTop) {
  std::vector<std::string> hits;
  Canvas* overlay = nullptr;
  LoadScene([&](Scene&) {
    GameObject* popup = MakeCanvas("Popup");
    overlay = popup->GetComponent<Canvas>();
    GameObject* a = MakeRect("Ok", popup, {400, 400});
    a->AddComponent<Image>();
    a->AddComponent<Button>()->onClick.AddListener([&] { hits.push_back("popup"); });
    GameObject* main = GameObject::Create("Main");
    main->AddComponent<Canvas>();
    GameObject* b = MakeRect("Below", main, {400, 400});
    b->AddComponent<Image>();
    b->AddComponent<Button>()->onClick.AddListener([&] { hits.push_back("main"); });
  });
  RunFrames(1);
  TapAt({540, 960});  // same order: the later root is on top
  overlay->sortingOrder = 10;
  TapAt({540, 960});
  overlay->SetEnabled(false);  // a switched-off canvas is neither drawn nor hit
  TapAt({540, 960});
  EXPECT_EQ(hits, std::vector<std::string>({"main", "popup", "main"}));
}

TEST_F(UiTest, BrokenPointerPositionsHitNothing) {
  TwoButtons t = Build();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (Vector2 p : {Vector2{nan, 960}, Vector2{inf, -inf}, Vector2{-1e30f, 1e30f}}) {
    Press(p);
    RunFrames(1);
    MoveTo(p);
    RunFrames(1);
    Release(p);
    RunFrames(1);
  }
  EXPECT_TRUE(t.rec->calls.empty());
  // A zero-sized button is never hit.
  t.front->rectTransform()->SetSizeDelta({0, 0});
  t.back->rectTransform()->SetSizeDelta({-10, -10});
  RunFrames(1);
  TapAt({540, 960});
  EXPECT_TRUE(t.rec->calls.empty());
}

TEST_F(UiTest, ListenersFollowInstantiatedCopies) {
  GameObject* original = nullptr;
  Recorder* rec = nullptr;
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    original = MakeRect("Cell", canvas, {200, 200}, {-300, 0});
    original->AddComponent<Image>();
    rec = original->AddComponent<Recorder>();
    original->AddComponent<Button>()->onClick.AddListener(rec, &Recorder::Clicked);
  });
  RunFrames(1);
  GameObject* copy = Instantiate(original, original->parent());
  copy->rectTransform()->SetAnchoredPosition({300, 0});
  RunFrames(1);
  Tap(copy);
  EXPECT_TRUE(rec->calls.empty());
  EXPECT_EQ(copy->GetComponent<Recorder>()->calls, std::vector<std::string>({"click"}));
}

// A key no selected object takes is the screen's (the device's back key); a text field being
// typed in keeps it.
TEST_F(UiTest, KeysGoToTheSelectedFieldOrAreLeftForTheScreen) {
  GameObject *button = nullptr, *field = nullptr;
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    button = MakeRect("Button", canvas, {200, 100}, {0, 300});
    button->AddComponent<Image>();
    button->AddComponent<Button>();
    field = MakeRect("Field", canvas, {400, 100}, {0, -300});
    field->AddComponent<Image>();
    field->AddComponent<InputField>();
  });
  RunFrames(1);
  const struct {
    const char* name;
    GameObject** selected;
    bool screensKey;
  } kCases[] = {{"nothing selected", nullptr, true}, {"a button", &button, true}, {"a text field", &field, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.selected) {
      Tap(*c.selected);
    } else {
      EventSystem::current()->SetSelectedGameObject(nullptr);
    }
    Input::PushKey(Input::KeyEscape);
    RunFrames(1);
    EXPECT_EQ(EventSystem::current()->unclaimedKeys(),
              c.screensKey ? std::vector<int>{Input::KeyEscape} : std::vector<int>{});
    RunFrames(1);
    EXPECT_TRUE(EventSystem::current()->unclaimedKeys().empty()) << "one frame only";
  }
}

}  // namespace
}  // namespace tailor
