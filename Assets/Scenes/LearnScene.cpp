/*
 * Builds the Learn tab, a scrolling list with room for lesson cards and social links, and the
 * template of the lesson window with its video player. BuildLearnWindow makes the object tree
 * first; BuildTutorial then adds the Tutorial_Manager, finds the tree's parts by their paths,
 * binds the card's tap and builds the lesson window under its own layer. The lesson window's rows
 * are measured once in Sizes, and both the card's height and each row's offset come from those
 * numbers. Taps and drags go straight from the built buttons to Tutorial_Manager and
 * VideoPlayer_Manager, whose fields are filled here with the objects they drive.
 */
#include "Scenes/LearnScene.h"

#include <cairo.h>

#include <algorithm>

#include "Scenes/LayoutMetrics.h"
#include "Scenes/MainKit.h"
#include "Scenes/SceneKit.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Online/Tutorial_Manager.h"
#include "Scripts/Online/VideoPlayer_Manager.h"
#include "Scripts/Startup/Localization.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/VideoPlayer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace tailor {

namespace {

// Keeps a stacked list as tall as its shown children, so its scroll view knows its length.
class StackHeight : public Component {
  TAILOR_COMPONENT(StackHeight)
 public:
  float spacing = 0, padTop = 0, padBottom = 0;
  StackHeight() { AddRole(ComponentRole::Layout); }
  // The height is the two pads, the heights of the active children and one gap between neighbours.
  // Two cards of 250 with spacing 24 and no pads give 524; with no active child only the pads
  // remain.
  void ApplyLayout() override {
    RectTransform* rt = gameObject()->rectTransform();
    if (!rt) return;
    float h = padTop + padBottom;
    int shown = 0;
    for (int i = 0; i < gameObject()->childCount(); ++i) {
      GameObject* c = gameObject()->GetChild(i);
      // Hidden children take no room, so the inactive card template and the hidden caption leave
      // no hole in the list.
      if (!c->activeSelf() || !c->rectTransform()) continue;
      h += c->rectTransform()->rect().height;
      ++shown;
    }
    // An active but empty nested stack still counts as shown. The Learn List with both inner
    // stacks empty is therefore 12 + 48 + 36 = 96 tall.
    if (shown > 1) h += spacing * float(shown - 1);
    // The height is written only on a real change, so a settled list is not resized again over
    // rounding noise.
    if (std::abs(rt->rect().height - h) > 0.01f) rt->SetHeight(h);
  }
};

// The layout group places the children and StackHeight sizes the stack around them, so both must
// get the same spacing and pads. The group takes whole-number pads; pass whole values to keep the
// two in step. The pivot is at the top, so a growing stack extends downwards.
GameObject* Stack(const std::string& name, GameObject* parent, float spacing, float padTop, float padBottom) {
  GameObject* go = MakeRect(name, parent, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
  auto* v = go->AddComponent<VerticalLayoutGroup>();
  v->spacing = spacing;
  v->padding = {0, 0, int(padTop), int(padBottom)};
  auto* h = go->AddComponent<StackHeight>();
  h->spacing = spacing;
  h->padTop = padTop;
  h->padBottom = padBottom;
  return go;
}

// The play and pause marks of the video's button (white on the accent disc).
SpritePtr PlayMark(bool pause, int size) {
  TexturePtr t = UiKit::Paint(size, size, [pause, size](cairo_t* cr) {
    const double s = size;
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    // Both bars join one path for the single fill below. They span 0.30 to 0.44 and 0.56 to 0.70
    // of the width, mirrored about the middle.
    if (pause) {
      UiKit::RoundedPath(cr, s * 0.30, s * 0.26, s * 0.14, s * 0.48, s * 0.04);
      UiKit::RoundedPath(cr, s * 0.56, s * 0.26, s * 0.14, s * 0.48, s * 0.04);
    } else {
      // The triangle runs from 0.36 to 0.76, right of centre by its box, but its centre of mass is
      // at (0.36 + 0.36 + 0.76) / 3, about 0.49, so it looks centred on the disc.
      cairo_move_to(cr, s * 0.36, s * 0.24);
      cairo_line_to(cr, s * 0.76, s * 0.5);
      cairo_line_to(cr, s * 0.36, s * 0.76);
      cairo_close_path(cr);
    }
    cairo_fill(cr);
  });
  return Sprite::Create(t);
}

// Here y counts down from the parent's top to the element's own top edge, and the element is
// centred across. The sign flips because UI coordinates grow upwards.
Place TopAt(float y, float width, float height) { return {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -y}, {width, height}}; }

// The menu entry's template: its card colour comes from the document.
GameObject* BuildMenuCase(GameObject* list, const LayoutMetrics& m) {
  // The square picture leaves 20 above and below: 210 in a card of 250, 180 in a card of 220.
  const float h = m.sceneName == "Scene_iPhone" ? 250 : 220, pic = h - 40;
  Image* card = MakeCard("MenuCase", list, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, h}}, Look::Surface);
  GameObject* go = card->gameObject();
  // Its tap is bound once the tutorial exists (BuildTutorial); the clones keep it.
  go->AddComponent<CaseObj>();
  go->AddComponent<Button>();
  Image* picture = MakeImage("Picture", go, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {pic, pic}}, nullptr,
                             {1, 1, 1, 1});
  picture->preserveAspect = true;
  // The picture, texts and chevron let touches through, so the whole card acts as one button.
  picture->raycastTarget = false;
  // The text starts after the 20 inset, the picture and a gap of 36. Its width also gives up 90 on
  // the right: the chevron covers 32 to 80 from that edge, which leaves 10 between them. The title
  // grows up from just above the middle line and the description down from just below it.
  const float textX = pic + 56;
  MakeText("Title", go, {{0, 0.5f}, {1, 0.5f}, {0, 0}, {textX, 4}, {-textX - 90, m.bodyFont * 1.5f}}, "", m.bodyFont,
           Look::Ink, TextAnchor::LowerLeft, true)
      ->raycastTarget = false;
  MakeText("Description", go, {{0, 0.5f}, {1, 0.5f}, {0, 1}, {textX, -8}, {-textX - 90, m.captionFont * 2.6f}}, "",
           m.captionFont, Look::Ink, TextAnchor::UpperLeft)
      ->raycastTarget = false;
  Image* chevron = MakeImage("Chevron", go, {{1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-56, 0}, {48, 48}},
                             UiArt::IconSprite(Icon::Back, 48), Look::Ink);
  chevron->raycastTarget = false;
  // The Back icon is turned half round to point forwards; its centred pivot keeps it in place.
  chevron
      ->gameObject()
      ->transform()
      ->SetLocalEulerAngles({0, 0, 180});
  go->SetActive(false);
  return go;
}

struct LessonSizes {
  float width, pad, gap, header, title, videoWidth, screen, controls, link, bottomWidth, bottom;
  // The terms follow the rows of BuildLessonTemplate from top to bottom, and a row added there
  // must be added here too. No gap stands between link and bottom because link already contains
  // its own.
  float Content() const { return pad + header + gap + title + gap + screen + controls + gap + link + bottom + pad; }
};

LessonSizes Sizes(const LayoutMetrics& m) {
  const bool phone = m.sceneName == "Scene_iPhone";
  LessonSizes s{};
  s.width = m.referenceResolution.x - 2 * m.margin;
  s.pad = 32;
  s.gap = 24;
  // The header pictures are 1000 x 420 (phone) and 1400 x 420 (tablet).
  s.header = (s.width - 2 * s.pad) * (phone ? 0.42f : 0.3f);
  s.title = m.bodyFont * 2.2f;
  s.controls = 150;
  s.link = 120 + s.gap;  // the button and the gap under it, closed together when hidden
  // The bottom button is five times as wide as it is tall, and at the 900 limit it is 180 high.
  s.bottomWidth = std::min(s.width - 2 * s.pad, 900.0f);
  s.bottom = s.bottomWidth * 0.2f;
  s.videoWidth = s.width - 2 * s.pad;
  // The lesson fits under the top bar: a tall video gives way.
  const float room = m.referenceResolution.y - m.topBarHeight - 2 * m.margin;
  s.screen = s.videoWidth * 9 / 16;
  // Only the video's picture shrinks; every other row keeps its height, so together they must stay
  // well below the room. With a picture of 960 x 540 and 90 too much, the screen becomes 450 and
  // the width 800, which keeps 16:9. The narrower video stays centred through TopAt.
  const float over = s.Content() - room;
  if (over > 0) {
    s.screen -= over;
    s.videoWidth = s.screen * 16 / 9;
  }
  return s;
}

// The video object: the picture, the seek bar and the button, the preview over the picture and
// the wait panel while the video starts.
GameObject* BuildVideoObject(GameObject* content, const LayoutMetrics& m, Localization* loc, const LessonSizes& s,
                             float y) {
  // The screen hangs from the top of this box and the controls stand on its bottom, so they meet
  // exactly because the height is the sum of both. Children are added in drawing order: the
  // preview and the wait panel must come after the screen to cover it.
  GameObject* video = MakeRect("Video", content, TopAt(y, s.videoWidth, s.screen + s.controls));
  auto* player = video->AddComponent<VideoPlayer>();
  (void)player;
  auto* vm = video->AddComponent<VideoPlayer_Manager>();
  // 0: the picture on black.
  Image* backdrop = MakeCard("Screen", video, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, s.screen}}, {0, 0, 0, 1}, 18);
  auto* screenButton = backdrop->gameObject()->AddComponent<Button>();
  screenButton->onClick.AddListener(vm, &VideoPlayer_Manager::PlayAndPauseVideo);
  GameObject* pictureGo = MakeRect("Picture", backdrop->gameObject(), Place::Stretch());
  auto* picture = pictureGo->AddComponent<RawImage>();
  // The picture lies over the backdrop and must let touches through to the button there.
  picture->raycastTarget = false;
  vm->screen = picture;
  // 1: the controls: the seek bar across the whole width, the button and the time under it.
  GameObject* controls = MakeRect("Controls", video, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, s.controls}});
  // A fully transparent image 56 high catches the finger, since the visible bar is only 10 high.
  GameObject* seek = MakeImage("Seek bar", controls, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 56}}, nullptr,
                               {1, 1, 1, 0})
                         ->gameObject();
  auto* trigger = seek->AddComponent<EventTrigger>();
  // Press and release bracket a drag: the manager is told true when the finger lands on the bar
  // and false when it lifts.
  trigger->Get(EventTriggerType::PointerDown).AddListener(vm, [](VideoPlayer_Manager* v, PointerEventData&) {
    v->IsDragChange(true);
  });
  trigger->Get(EventTriggerType::PointerUp).AddListener(vm, [](VideoPlayer_Manager* v, PointerEventData&) {
    v->IsDragChange(false);
  });
  MakeCard("Track", seek, Place::Centre({0, 0}, {s.videoWidth, 10}), Look::Grey, 5)->raycastTarget = false;
  Image* progress = MakeCard("Progress", seek, Place::Centre({0, 0}, {s.videoWidth, 10}), Look::Accent, 5);
  progress->raycastTarget = false;
  // The bar keeps the track's full size and shows only a part of it: a fillAmount of 0.25 reveals
  // a quarter of the width.
  progress->type = Image::Type::Filled;
  progress->fillMethod = FillMethod::Horizontal;
  progress->fillOrigin = 0;
  progress->fillAmount = 0;
  Image* knob = MakeImage("Knob", progress->gameObject(), Place::Centre({0, 0}, {40, 40}), UiArt::Circle(40),
                          Look::Accent);
  knob->raycastTarget = false;
  knob->gameObject()->SetActive(false);
  // The manager receives the filled bar itself here, not the knob, which starts hidden.
  vm->VideoSliderHandle = progress;

  // Index 0 is the pause mark and index 1 the play mark. The button starts with index 1 because
  // nothing is playing yet.
  vm->PlayAndPauseSprites = {PlayMark(true, 96), PlayMark(false, 96)};
  Image* disc = MakeImage("button: Play", controls, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {88, 88}}, UiArt::Circle(88),
                          Look::Accent);
  disc->gameObject()->AddComponent<Button>()->onClick.AddListener(vm, &VideoPlayer_Manager::PlayAndPauseVideo);
  Image* mark = MakeImage("Mark", disc->gameObject(), Place::Stretch(), vm->PlayAndPauseSprites[1], {1, 1, 1, 1});
  mark->raycastTarget = false;
  AddWindowAnimator(mark->gameObject());
  vm->PlayAndPauseButton_Image = mark;
  Text* time = MakeText("Time", controls, {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {360, 88}}, "", m.captionFont,
                        Look::Grey, TextAnchor::MiddleRight);
  time->raycastTarget = false;
  vm->timeText = time;
  // 2: the preview until the video plays (a tap on it plays).
  Image* preview = MakeImage("Preview", video, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, s.screen}}, nullptr,
                             {1, 1, 1, 1});
  preview->preserveAspect = true;
  // The preview covers the screen and its button, so it needs the same handler for a tap on the
  // picture to work.
  preview->gameObject()->AddComponent<Button>()->onClick.AddListener(vm, &VideoPlayer_Manager::PlayAndPauseVideo);
  vm->PreviewImage = preview->gameObject();
  // 3: the wait panel.
  Image* wait = MakeCard("WaitPanel", video, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, s.screen}}, Look::Dim, 18);
  // The panel only informs: touches pass through it to whatever lies below.
  wait->raycastTarget = false;
  MakeText("Text", wait->gameObject(), Place::Stretch(), "Loading the video…", "Загружаем видео…", m.bodyFont, loc,
           Look::Background)
      ->raycastTarget = false;
  wait->gameObject()->SetActive(false);
  vm->WaitPanel = wait->gameObject();
  return video;
}

// The lesson window's template: child 0 the content (header, video title, video, outside-link
// button, bottom button), child 1 the top bar with the close button.
GameObject* BuildLessonTemplate(GameObject* parent, const LayoutMetrics& m, Localization* loc, Tutorial_Manager* t) {
  // The card's height and the row offsets below must come from the same sizes, or the last row
  // would miss the card's bottom pad.
  const LessonSizes s = Sizes(m);
  GameObject* window = MakeImage("LessonWindow", parent, Place::Stretch(), nullptr, Look::Background)->gameObject();
  AddWindowAnimator(window);

  Image* content = MakeCard("Content", window, TopAt(m.topBarHeight, s.width, s.Content()), Look::Surface);
  content->raycastTarget = false;
  GameObject* c = content->gameObject();
  // y is the top edge of the next row. Each row adds its height and a gap: the header sits at 32,
  // the title at 32 + header + 24, and so on. After the bottom button, one more pad reaches
  // Content().
  float y = s.pad;
  Image* header = MakeCard("Header", c, TopAt(y, s.width - 2 * s.pad, s.header), {1, 1, 1, 1});
  header->type = Image::Type::Simple;
  header->preserveAspect = true;
  header->raycastTarget = false;
  y += s.header + s.gap;
  MakeText("VideoTitle", c, TopAt(y, s.width - 2 * s.pad, s.title), "", m.bodyFont, Look::Ink, TextAnchor::MiddleLeft,
           true)
      ->raycastTarget = false;
  y += s.title + s.gap;
  BuildVideoObject(c, m, loc, s, y);
  y += s.screen + s.controls + s.gap;
  // The holder is 144 tall and its card 120, so the lower 24 is the gap to the bottom button.
  // Hiding the holder removes both.
  GameObject* link = MakeRect("button: Open link", c, TopAt(y, s.width - 2 * s.pad, s.link));
  // A second action under the video: a light accent pill, so the picture button below stays the main one.
  Image* linkCard = MakeCard("Card", link, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, s.link - s.gap}},
                             {0.93f, 0.92f, 1, 1}, 60);
  linkCard->gameObject()->AddComponent<Button>()->onClick.AddListener(t, &Tutorial_Manager::OpenButtonLinkToRoblox);
  MakeText("Text", linkCard->gameObject(), Place::Stretch(), "Open in the catalogue", "Открыть в каталоге", m.bodyFont,
           loc, Look::Accent, TextAnchor::MiddleCenter, true)
      ->raycastTarget = false;
  y += s.link;
  Image* next = MakeImage("button: Next", c, TopAt(y, s.bottomWidth, s.bottom), nullptr, {1, 1, 1, 1});
  next->preserveAspect = true;
  next->gameObject()->AddComponent<Button>()->onClick.AddListener(t, &Tutorial_Manager::OpenBottonButtom);

  // The top bar: close, and what the window is.
  GameObject* bar = MakeRect("TopBar", window, Place::Top(m.topBarHeight));
  Image* close = MakeImage("button: Close", bar, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {m.margin, 0}, {96, 96}},
                           UiArt::IconSprite(Icon::Back, 96), Look::Ink);
  // The animator was put on the window by AddWindowAnimator above, so that call has to stay before
  // this lookup.
  auto* anim = window->GetComponent<Animator>();
  // The window to close is taken from the animator the listener is bound to, not captured as a
  // fixed object. The manager is held through a Ref and checked, so a tap after it is gone does
  // nothing.
  close->gameObject()->AddComponent<Button>()->onClick.AddListener(anim, [tutorial = Ref<Tutorial_Manager>(t)](Animator* a) {
    if (Tutorial_Manager* tm = tutorial.Get()) tm->CloseWindow(a->gameObject());
  });
  MakeText("Title", bar, Place::Stretch(), "Video lesson", "Видеоурок", m.tabFont, loc, Look::Ink,
           TextAnchor::MiddleCenter, true)
      ->raycastTarget = false;
  window->SetActive(false);
  return window;
}

}  // namespace

// BuildTutorial looks up ThirdWindow, the card template, the Lessons caption and EmptyState by
// name and nesting. Renaming or moving any of them means changing those paths too.
GameObject* BuildLearnWindow(GameObject* canvas, const LayoutMetrics& m, Localization* loc) {
  GameObject* third = MakeRect("ThirdWindow", canvas, Place::Stretch(), false);
  GameObject* tutorial = MakeRect("TutorialPanels", third, Place::Stretch());
  MakeRect("TutorialPanel0", tutorial, Place::Stretch());
  GameObject* panel = MakeRect("TutorialPanel1", tutorial, Place::Stretch(), false);
  MakeText("Title", third, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -m.margin}, {-2 * m.margin, m.topBarHeight * 0.7f}}, "Learn",
           "Обучение", m.titleFont, loc, Look::Ink, TextAnchor::MiddleLeft, true);
  // The scroll list: the lesson cards, then the social links.
  const float top = m.margin + m.topBarHeight * 0.7f + 12;
  // The view fills the space between the title and the bottom menu. With top 100, bottom menu 160
  // and a parent 1000 high, it is 740 high and its centre moves up by 30, so it runs from 160 to
  // 900 above the parent's bottom.
  GameObject* view = MakeRect("Learn Scroll", panel, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, (m.bottomMenuHeight - top) / 2},
                                                      {-2 * m.margin, -(top + m.bottomMenuHeight)}});
  // Cuts off rows scrolled beyond the view, which would otherwise draw over the title and the
  // bottom menu.
  view->AddComponent<RectMask>();
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  scroll->vertical = true;
  GameObject* list = Stack("Learn List", view, 36, 12, 48);
  // The scroll range follows this list's height, which StackHeight keeps up to date as cards
  // appear or hide.
  scroll->content = list->rectTransform();
  // The caption starts hidden and is handed to the manager as menuHeader.
  MakeText("Lessons", list, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, m.bodyFont * 1.8f}}, "Video lessons", "Видеоуроки",
           m.bodyFont, loc, Look::Grey, TextAnchor::MiddleLeft, true)
      ->gameObject()
      ->SetActive(false);
  GameObject* menu = Stack("Tutorial Menu", list, 24, 0, 0);
  BuildMenuCase(menu, m);
  // For the social link cells, placed under the lessons.
  Stack("Social Links", list, 24, 0, 0);
  // Shown until a lesson's card arrives (offline, or while the tutorial loads).
  MakeEmptyState(third, m, loc, Icon::Learn, "Lessons are on their way", "Уроки уже в пути",
                 "Here you will find short video lessons on designing clothes, and links to our communities.",
                 "Здесь появятся короткие видеоуроки о создании одежды и ссылки на наши сообщества.");
  return third;
}

// Call it after BuildLearnWindow on the same canvas, and after the Overlays layer exists. Without
// ThirdWindow the card and caption fields stay empty, but the lesson window is still built.
void BuildTutorial(GameObject* canvas, GameObject* main, const LayoutMetrics& m, Localization* loc) {
  auto* t = main->AddComponent<Tutorial_Manager>();
  GameObject* third = canvas->Find("ThirdWindow");
  t->tutorialWindow = third;
  if (third) {
    t->menuCaseExampleObject = third->Find("TutorialPanels/TutorialPanel1/Learn Scroll/Learn List/Tutorial Menu/MenuCase");
    t->menuHeader = third->Find("TutorialPanels/TutorialPanel1/Learn Scroll/Learn List/Lessons");
    t->emptyState = third->Find("EmptyState");
  }
  // The tap is bound on the template before it is cloned. The handler passes the CaseObj's own
  // object, which tells SelectMenu which card was tapped.
  if (GameObject* menuCase = t->menuCaseExampleObject.Get())
    if (Button* b = menuCase->GetComponent<Button>())
      b->onClick.AddListener(menuCase->GetComponent<CaseObj>(), [tutorial = Ref<Tutorial_Manager>(t)](CaseObj* c) {
        if (Tutorial_Manager* tm = tutorial.Get()) tm->SelectMenu(c->gameObject());
      });
  // Over the main screen and the editor, just under the windows over everything (the new
  // version, stories), whose layer stays the canvas's top.
  GameObject* lessons = MakeRect("Lesson Windows", canvas, Place::Stretch());
  // The new layer starts as the last child, above everything. Taking the index of Overlays moves
  // it just below: with Overlays at 5 and this at 6, they swap. Without Overlays it stays on top.
  if (GameObject* overlays = canvas->Find("Overlays")) lessons->SetSiblingIndex(overlays->GetSiblingIndex());
  // The template lives in this layer and is stored inactive for the manager.
  t->VideoPanelExampleObject = BuildLessonTemplate(lessons, m, loc, t);
}

}  // namespace tailor
