// Scroll list motion, slider values and text entry, driven by pointer and keyboard input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

// A vertical list 800 high over a content of `contentHeight`, top-aligned.
struct List {
  // The pointers belong to the loaded scene and are not freed here.
  GameObject* list = nullptr;
  ScrollRect* sr = nullptr;
  RectTransform* content = nullptr;
};

// Builds the list and runs two frames, so that layout has settled before a test reads positions or
// drags.
List BuildList(float contentHeight) {
  List l;
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    l.list = MakeRect("List", canvas, {800, 800});
    l.list->AddComponent<Image>();
    l.list->AddComponent<RectMask>();
    l.sr = l.list->AddComponent<ScrollRect>();
    l.sr->horizontal = false;
    GameObject* c = GameObject::Create("Content", l.list);
    l.content = c->rectTransform();
    // Anchors and pivot sit on the top edge, so the content's y reads directly as the distance
    // scrolled: 0 at the top, growing as the content moves up. The width follows the list.
    l.content->SetAnchors({0, 1}, {1, 1});
    l.content->SetPivot({0.5f, 1});
    l.content->SetSizeDelta({0, contentHeight});
    l.sr->content = l.content;
  });
  RunFrames(2);
  return l;
}

// The position is 1 at the top and 0 at the bottom. The content can travel 2800 - 800 = 2000, so y
// is (1 - position) * 2000: a position of 0.25 gives 1500.
TEST_F(UiTest, ScrollNormalizedPositionRunsFromTopToBottom) {
  List l = BuildList(2800);
  EXPECT_NEAR(l.sr->verticalNormalizedPosition(), 1, 1e-4);
  const struct {
    float set;
    float contentY;  // how far the content is pushed up
  } cases[] = {{0, 2000}, {0.5f, 1000}, {1, 0}, {0.25f, 1500}};
  for (auto& c : cases) {
    l.sr->SetVerticalNormalizedPosition(c.set);
    EXPECT_NEAR(l.content->anchoredPosition().y, c.contentY, 1e-2) << c.set;
    EXPECT_NEAR(l.sr->verticalNormalizedPosition(), c.set, 1e-4);
  }
  // Not a number is ignored, so the content stays at 1500, where the last case left it.
  l.sr->SetVerticalNormalizedPosition(std::numeric_limits<float>::quiet_NaN());
  EXPECT_NEAR(l.content->anchoredPosition().y, 1500, 1e-2);
}

// The content follows the finger, keeps moving after release, then slows to a stop.
TEST_F(UiTest, ScrollDragMovesContentThenInertiaCarriesOn) {
  List l = BuildList(5000);
  DragObject(l.list, {0, 400}, 8);
  const float atRelease = l.content->anchoredPosition().y;
  // The wide margin allows for the part of the drag that passes before scrolling starts.
  EXPECT_NEAR(atRelease, 400, 60);
  EXPECT_GT(l.sr->velocity.y, 0);
  RunFrames(30);
  const float later = l.content->anchoredPosition().y;
  // Half a second without a finger must add at least 20 units.
  EXPECT_GT(later, atRelease + 20);
  RunSeconds(5);
  // Compared exactly: the speed must be set to zero in the end, not just shrink towards it.
  EXPECT_EQ(l.sr->velocity.y, 0);  // it comes to rest
  EXPECT_LT(l.sr->verticalNormalizedPosition(), 1);
}

// With the default movement type the content may be pulled beyond its edge, but it gives way less
// than the finger moves and returns once released. A negative y is a gap above the content.
TEST_F(UiTest, ScrollPulledPastTheTopSpringsBack) {
  List l = BuildList(2000);
  DragObject(l.list, {0, -300}, 6);  // pull down at the top
  const float pulled = l.content->anchoredPosition().y;
  EXPECT_LT(pulled, -20);
  EXPECT_GT(pulled, -300);  // the rubber band gives less than the finger
  RunSeconds(1.5);
  EXPECT_NEAR(l.content->anchoredPosition().y, 0, 0.5);
}

// Clamped movement has no give at the edges. The far end is 2000 - 800 = 1200, and a pull of 3000
// must stop there even with the speed it leaves behind.
TEST_F(UiTest, ScrollClampedNeverLeavesTheEdges) {
  List l = BuildList(2000);
  l.sr->movementType = ScrollRect::MovementType::Clamped;
  DragObject(l.list, {0, -300}, 6);
  EXPECT_NEAR(l.content->anchoredPosition().y, 0, 1e-3);
  DragObject(l.list, {0, 3000}, 6);
  RunSeconds(1);
  EXPECT_NEAR(l.content->anchoredPosition().y, 1200, 1e-2);
}

// Content of 300 in a list of 800 has nothing to scroll, so after an upward pull it settles back
// at the top and not at the bottom edge.
TEST_F(UiTest, ScrollShorterContentStaysAtTheTop) {
  List l = BuildList(300);
  DragObject(l.list, {0, 200}, 5);
  RunSeconds(1.5);
  EXPECT_NEAR(l.content->anchoredPosition().y, 0, 0.5);
}

// Sideways the position starts at 0 on the left and grows to the right. The content can travel
// 3000 - 1000 = 2000, and x goes negative as the list moves on, so position 1 is x -2000.
TEST_F(UiTest, HorizontalListNormalizedPositionRunsLeftToRight) {
  ScrollRect* sr = nullptr;
  RectTransform* content = nullptr;
  GameObject* row = nullptr;
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    row = MakeRect("Row", canvas, {1000, 300});
    row->AddComponent<Image>();
    sr = row->AddComponent<ScrollRect>();
    sr->vertical = false;
    content = GameObject::Create("Content", row)->rectTransform();
    content->SetAnchors({0, 0}, {0, 1});
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({3000, 0});
    sr->content = content;
  });
  RunFrames(2);
  EXPECT_NEAR(sr->horizontalNormalizedPosition(), 0, 1e-4);
  sr->SetHorizontalNormalizedPosition(1);
  EXPECT_NEAR(content->anchoredPosition().x, -2000, 1e-2);
  DragObject(row, {600, 50}, 6);  // back towards the start; the vertical part is ignored
  EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-4);
  // 600 back from -2000 would be -1400; the limit leaves some room for the start of the drag.
  EXPECT_GT(content->anchoredPosition().x, -1500);
}

// --- slider ---------------------------------------------------------------------------------

struct SliderScene {
  Slider* slider = nullptr;
  RectTransform* fill = nullptr;
  RectTransform* handle = nullptr;
  // Values passed to onValueChanged, in the order they arrived.
  std::vector<float> changes;
};

// Fills the caller's struct instead of returning one, because the listener keeps a reference to
// it: the struct must stay in place for as long as the slider can report changes.
void BuildSlider(SliderScene& s) {
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    GameObject* root = MakeRect("Slider", canvas, {600, 60});
    root->AddComponent<Image>();
    GameObject* fillArea = GameObject::Create("Fill Area", root);
    // The areas are stretched over the slider, so the anchors of fill and handle inside them are
    // fractions of its whole width.
    fillArea->rectTransform()->Stretch();
    GameObject* fill = GameObject::Create("Fill", fillArea);
    fill->rectTransform()->Stretch();
    fill->AddComponent<Image>();
    GameObject* handleArea = GameObject::Create("Handle Slide Area", root);
    handleArea->rectTransform()->Stretch();
    GameObject* handle = GameObject::Create("Handle", handleArea);
    handle->rectTransform()->SetSizeDelta({40, 0});
    handle->AddComponent<Image>();
    s.slider = root->AddComponent<Slider>();
    s.slider->fillRect = fill->rectTransform();
    s.slider->handleRect = handle->rectTransform();
    // A range that does not start at 0 tells the value apart from its fraction of the track.
    s.slider->minValue = 10;
    s.slider->maxValue = 20;
    s.slider->onValueChanged.AddListener([&s](float v) { s.changes.push_back(v); });
    s.fill = fill->rectTransform();
    s.handle = handle->rectTransform();
  });
  RunFrames(2);
}

TEST_F(UiTest, SliderFollowsPressAndDrag) {
  SliderScene s;
  BuildSlider(s);
  EXPECT_EQ(s.slider->value(), 10);
  // 600 wide centred at x 540: from 240 to 840.
  Press({240 + 450, 960});
  RunFrames(1);
  // 450 of 600 is 0.75, and 10 + 0.75 * 10 = 17.5. Fill and handle are placed by the same 0.75.
  EXPECT_NEAR(s.slider->value(), 17.5f, 1e-3);
  EXPECT_NEAR(s.fill->anchorMax().x, 0.75f, 1e-4);
  EXPECT_NEAR(s.handle->anchorMin().x, 0.75f, 1e-4);
  // 150 of 600 is a quarter, so the value is 12.5. The 30 units of upward movement make no
  // difference.
  MoveTo({240 + 150, 990});  // no threshold wait: the slider takes the drag at once
  RunFrames(1);
  EXPECT_NEAR(s.slider->value(), 12.5f, 1e-3);
  MoveTo({10, 960});  // past the end clamps
  RunFrames(1);
  Release({10, 960});
  RunFrames(1);
  EXPECT_EQ(s.slider->value(), 10);
  // The list has no entry for the starting value, nor a second 10 for the release at the same
  // spot.
  EXPECT_EQ(s.changes, std::vector<float>({17.5f, 12.5f, 10}));
}

// Values set from code go through the same checks as touches: not a number is ignored, a value out
// of range is clamped, and wholeNumbers rounds 12.4 to 12.
TEST_F(UiTest, SliderRejectsBadValuesAndIgnoresTouchesWhenNotInteractable) {
  SliderScene s;
  BuildSlider(s);
  s.slider->SetValue(15);
  s.slider->SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(s.slider->value(), 15);
  s.slider->SetValue(1e9f);
  EXPECT_EQ(s.slider->value(), 20);
  s.slider->wholeNumbers = true;
  s.slider->SetValue(12.4f);
  EXPECT_EQ(s.slider->value(), 12);
  s.slider->interactable = false;
  // Near the right end, where an active slider would jump to 20.
  TapAt({240 + 590, 960});
  EXPECT_EQ(s.slider->value(), 12);
  // Neither the ignored value nor the ignored tap was reported.
  EXPECT_EQ(s.changes, std::vector<float>({15, 20, 12}));
  // An empty range reads as 0 without dividing by zero.
  s.slider->minValue = s.slider->maxValue = 5;
  s.slider->SetValue(5);
  EXPECT_EQ(s.slider->normalizedValue(), 0);
}

// --- input field ----------------------------------------------------------------------------

struct FieldScene {
  GameObject* field = nullptr;
  InputField* input = nullptr;
  Text* text = nullptr;
  Text* placeholder = nullptr;
  GameObject* other = nullptr;
  // Texts passed to onValueChanged and to onEndEdit, in order of arrival.
  std::vector<std::string> changes, ends;
};

// Takes the struct by reference for the same reason as BuildSlider: both listeners go on writing
// into it.
void BuildField(FieldScene& s) {
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    s.field = MakeRect("Search", canvas, {700, 120}, {0, 300});
    s.field->AddComponent<Image>();
    GameObject* t = GameObject::Create("Text", s.field);
    t->rectTransform()->Stretch();
    s.text = t->AddComponent<Text>();
    s.text->raycastTarget = false;
    s.text->alignment = TextAnchor::MiddleLeft;
    GameObject* p = GameObject::Create("Placeholder", s.field);
    p->rectTransform()->Stretch();
    s.placeholder = p->AddComponent<Text>();
    s.placeholder->text = "Search";
    s.input = s.field->AddComponent<InputField>();
    s.input->textComponent = s.text;
    s.input->placeholder = s.placeholder;
    s.input->onValueChanged.AddListener([&s](std::string v) { s.changes.push_back(v); });
    s.input->onEndEdit.AddListener([&s](std::string v) { s.ends.push_back(v); });
    // A second target for taps, well clear of the field, used to take the focus away.
    s.other = MakeRect("Elsewhere", canvas, {300, 300}, {0, -400});
    s.other->AddComponent<Image>();
  });
  RunFrames(2);
}

// Editing works on characters, although a Cyrillic letter takes two bytes in UTF-8. Typed text and
// keys are queued and take effect when a frame runs.
TEST_F(UiTest, InputFieldTypesCyrillicAndDeletesWholeCharacters) {
  FieldScene s;
  BuildField(s);
  Input::PushText("x");  // typed before focus: ignored
  RunFrames(1);
  Tap(s.field);
  ASSERT_TRUE(s.input->isFocused());
  Input::PushText("Привет");
  RunFrames(1);
  EXPECT_EQ(s.input->text(), "Привет");
  EXPECT_EQ(s.text->text, "Привет");
  EXPECT_FALSE(s.placeholder->enabled());
  // Six letters, not twelve bytes.
  EXPECT_EQ(s.input->caretPosition(), 6);
  Input::PushKey(Input::KeyBackspace);
  RunFrames(1);
  EXPECT_EQ(s.input->text(), "Приве");
  // Two steps back from the end of five letters put the caret after the third, so the next letter
  // lands in the middle of the word.
  Input::PushKey(Input::KeyLeft);
  Input::PushKey(Input::KeyLeft);
  RunFrames(1);
  Input::PushText("ё\x01");  // control characters are dropped
  RunFrames(1);
  EXPECT_EQ(s.input->text(), "Приёве");
  // Four characters stand before the caret, so the other six presses do nothing, and the two
  // letters behind it stay.
  for (int i = 0; i < 10; ++i) Input::PushKey(Input::KeyBackspace);
  RunFrames(1);
  EXPECT_EQ(s.input->text(), "ве");
  // Delete removes what follows the caret, which is now at the start of the text.
  Input::PushKey(Input::KeyDelete);
  Input::PushKey(Input::KeyDelete);
  RunFrames(1);
  EXPECT_EQ(s.input->text(), "");
  EXPECT_TRUE(s.placeholder->enabled());
  // The text typed in one go arrived as a single change, and the "x" typed before focus was not
  // reported.
  EXPECT_EQ(s.changes.front(), "Привет");
  EXPECT_EQ(s.changes.back(), "");
  // A tap elsewhere ends the edit.
  Input::PushText("ok");
  RunFrames(1);
  Tap(s.other);
  EXPECT_FALSE(s.input->isFocused());
  EXPECT_EQ(s.ends, std::vector<std::string>({"ok"}));
  Input::PushText("lost");
  RunFrames(1);
  // Once the edit has ended, typed text no longer reaches the field.
  EXPECT_EQ(s.input->text(), "ok");
}

TEST_F(UiTest, InputFieldCaretShowsWhileFocusedAndFollowsTheText) {
  FieldScene s;
  BuildField(s);
  // No blinking, so the visibility checks below do not depend on when they happen.
  s.input->caretBlinkRate = 0;
  // The builder makes no such object: the input field adds the caret under its text component.
  GameObject* caret = s.text->gameObject()->Find("Caret");
  ASSERT_NE(caret, nullptr);
  auto* img = caret->GetComponent<Image>();
  RunFrames(1);
  EXPECT_FALSE(img->enabled());
  Tap(s.field);
  EXPECT_TRUE(img->enabled());
  const float x0 = WorldCenter(caret).x;
  Input::PushText("Шить");
  RunFrames(1);
  const float x1 = WorldCenter(caret).x;
  // The caret stands after the typed text, so four letters must push it to the right by a visible
  // amount.
  EXPECT_GT(x1, x0 + 40);
  Input::PushKey(Input::KeyLeft);
  RunFrames(1);
  EXPECT_LT(WorldCenter(caret).x, x1);
  Tap(s.other);
  EXPECT_FALSE(img->enabled());
}

// The limit counts characters that are kept: a, b and two Cyrillic letters make 4, though they
// take 6 bytes, and the broken bytes use up none of it.
TEST_F(UiTest, InputFieldLimitAndBrokenBytes) {
  FieldScene s;
  BuildField(s);
  s.input->characterLimit = 4;
  Tap(s.field);
  Input::PushText("ab\xff\xfe" "вгдеж");  // broken bytes are dropped, the rest cut at 4 characters
  RunFrames(1);
  EXPECT_EQ(s.input->text(), "abвг");
  // Return ends the edit just as a tap elsewhere does, and reports the final text once.
  Input::PushKey(Input::KeyReturn);
  RunFrames(1);
  EXPECT_FALSE(s.input->isFocused());
  EXPECT_EQ(s.ends, std::vector<std::string>({"abвг"}));
  // The limit also holds for text set from code while the field is not focused.
  s.input->SetText("12345");
  EXPECT_EQ(s.input->text(), "1234");
}

}  // namespace
}  // namespace tailor
