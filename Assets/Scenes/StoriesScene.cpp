/*
 * Builds the inside of the stories window and wires it to a Stories_Manager. The window's children
 * are made from back to front: the picture, the two tap zones, the shade, the progress lines and
 * Close. The manager is handed the window, the picture and the parent of the lines. Presses,
 * releases, taps and Close reach it through listeners attached here.
 */
#include "Scenes/StoriesScene.h"

#include <cairo.h>

#include "Scenes/LayoutMetrics.h"
#include "Scenes/SceneKit.h"
#include "Scripts/Online/Stories_Manager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EvenRowLayout.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace tailor {

namespace {
using Type = Stories_Manager::ButtonType;

// A tap zone: a press pauses, the release resumes, a short tap steps by `type`.
void MakeTapZone(const char* name, GameObject* win, float from, float to, Stories_Manager* sm, Type type) {
  // A fully transparent image shows nothing but still gives the pointer a rectangle to hit. The
  // anchors cut a slice from..to of the window's width at its full height.
  Image* zone = MakeImage(name, win, Place{{from, 0}, {to, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, nullptr, {1, 1, 1, 0});
  auto* trigger = zone->gameObject()->AddComponent<EventTrigger>();
  trigger->AddListener(EventTriggerType::PointerDown, sm, &Stories_Manager::HoldDown);
  trigger->AddListener(EventTriggerType::PointerUp, sm, &Stories_Manager::HoldUp);
  const int code = static_cast<int>(type);
  // The code is captured by value, since the listener outlives this call.
  trigger->Get(EventTriggerType::PointerClick).AddListener(sm, [code](Stories_Manager* s, PointerEventData&) {
    s->TapZone(code);
  });
}
}  // namespace

Stories_Manager* BuildStories(GameObject* canvas, const LayoutMetrics& m) {
  GameObject* win = canvas->Find("Overlays/StoriesWindow");
  // Checked before anything is created, so a missing window leaves no stray manager behind.
  if (!win) return nullptr;
  AddWindowAnimator(win);
  auto* sm = GameObject::Create("Stories", nullptr, false)->AddComponent<Stories_Manager>();
  // Any scene name other than this one counts as a tablet.
  sm->isTablet = m.sceneName != "Scene_iPhone";
  sm->newsWindow = win;

  // Zero alpha keeps the image from showing as a plain white sheet while it has no sprite.
  Image* picture = MakeImage("Picture", win, Place::Stretch(), nullptr, {1, 1, 1, 0});
  picture->raycastTarget = false;
  sm->contentImage = picture;
  // Back on the left third, next on the rest, as a reader's thumb expects.
  MakeTapZone("TapBack", win, 0, 1.0f / 3, sm, Type::BACK);
  // Both zones use the same one-third edge, so they neither overlap nor leave a gap.
  MakeTapZone("TapNext", win, 1.0f / 3, 1, sm, Type::NEXT);

  // A soft shade at the top keeps the white lines and Close readable on light pictures.
  auto shade = UiKit::Paint(4, 128, [](cairo_t* cr) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 128);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.32);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so this drops only the one from the
    // create call.
    cairo_pattern_destroy(g);
  });
  MakeImage("TopShade", win, Place::Top(260), Sprite::Create(shade), {1, 1, 1, 1})->raycastTarget = false;

  const float top = m.margin;
  // Stretched anchors make the width relative: with a margin of 40 the row is 80 narrower than the
  // window, 40 on each side.
  GameObject* lines = MakeRect("Lines", win, Place{{0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {-2 * m.margin, 10}});
  lines->AddComponent<EvenRowLayout>()->spacing = 12;
  sm->parentLines = lines->rectTransform();
  // The line template: a track with a fill that grows with the time spent on its picture.
  Image* track = MakeImage("LineTemplate", lines, Place::Stretch(), UiArt::RoundedRect(5), {1, 1, 1, 0.38f}, true);
  track->raycastTarget = false;
  Image* fill = MakeImage("Fill", track->gameObject(), Place::Stretch(), UiArt::RoundedRect(5), {1, 1, 1, 1}, true);
  fill->raycastTarget = false;
  auto* slider = track->gameObject()->AddComponent<Slider>();
  slider->fillRect = fill->rectTransform();
  slider->interactable = false;
  // The slider shares the manager's time range, so a time in that range needs no scaling.
  slider->maxValue = sm->maxTimer;
  track->gameObject()->SetActive(false);

  const float size = m.titleFont * 1.9f;
  // The button's top is 26 below that of the lines, which are 10 tall, so 16 stays free between
  // them.
  Image* close = MakeImage("button: Close", win,
                           Place{{1, 1}, {1, 1}, {1, 1}, {-m.margin + 12, -top - 26}, {size, size}}, UiArt::Circle(128),
                           {0, 0, 0, 0.35f});
  close->gameObject()->AddComponent<Button>()->onClick.AddListener(
      sm, [](Stories_Manager* s) { s->ButtonManager(static_cast<int>(Type::CLOSE)); });
  MakeImage("Icon", close->gameObject(), Place::Stretch(size * 0.22f), UiArt::IconSprite(Icon::Cross, 96),
            {1, 1, 1, 1})
      ->raycastTarget = false;
  return sm;
}

}  // namespace tailor
