/*
 * Builds a full-screen test ad out of UI objects and reports what happens to it. Create makes the
 * object tree, adds this component to its root and connects the buttons. From then on Update runs
 * the reward countdown, ClickCreative passes on taps, and Close or the loss of the scene ends the
 * ad. The listener is held weakly, so an event is dropped when its owner is gone. The closed_ flag
 * makes sure that closing is reported once, whichever way it comes about.
 */
#include "engine/desktop/TestAdOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DumpWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/desktop/TestAdArt.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiKit.h"

namespace tailor {

const TestAdCreative& TestAdCreative::ForSerial(int serial) {
  // Built once and never changed, so the returned reference stays valid for the rest of the run.
  static const TestAdCreative kCreatives[] = {
      {"Sky Racer", "Race through the clouds and beat your friends. Free to play!", "Install",
       {0.98f, 0.45f, 0.25f, 1}, {0.85f, 0.16f, 0.42f, 1}, 0},
      {"Puzzle Garden", "Grow a garden one puzzle at a time. Over 500 relaxing levels.", "Play now",
       {0.20f, 0.75f, 0.45f, 1}, {0.05f, 0.45f, 0.55f, 1}, 1},
      {"Budget Buddy", "Track what you spend in two taps and save more every month.", "Open",
       {0.30f, 0.50f, 0.98f, 1}, {0.35f, 0.22f, 0.80f, 1}, 2},
  };
  constexpr int n = static_cast<int>(sizeof kCreatives / sizeof kCreatives[0]);
  // The second modulo keeps negative serials in range: with three creatives, -1 gives 2.
  return kCreatives[((serial % n) + n) % n];
}

namespace {
// Scales the colour channels and leaves the alpha alone.
Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
}  // namespace

TestAdOverlay* TestAdOverlay::Create(const TestAdCreative& creative, float rewardSeconds,
                                     std::weak_ptr<Listener> listener) {
  // Checked before anything is built, so a null result leaves no half-made overlay behind.
  if (!SceneManager::GetActiveScene()) return nullptr;
  using A = TestAdArt;
  const Color white{1, 1, 1, 1}, ink{0.1f, 0.1f, 0.1f, 1};

  GameObject* root = GameObject::Create(kObjectName);
  auto* canvas = root->AddComponent<Canvas>();
  canvas->referenceResolution = {1080, 1920};
  canvas->sortingOrder = kSortingOrder;
  // Opaque and a raycast target: nothing of the app below can be seen or tapped.
  UiKit::AddImage(UiKit::MakeRect("Backdrop", root, Place::Stretch()), Color::Black());

  GameObject* art = UiKit::MakeRect("Creative", root, Place::Stretch());
  UiKit::AddRawImage(art, A::VerticalGradient(creative.from, Darker(creative.to, 0.8f)));
  // The whole creative is one button. The glow and the icon on it are not raycast targets, so they
  // don't catch taps meant for it.
  auto* artButton = art->AddComponent<Button>();
  artButton->pressedColor = {0.94f, 0.94f, 0.94f, 1};
  const Vector2 mid{0.5f, 0.5f};
  auto glow = UiKit::AddImage(UiKit::MakeRect("Glow", art, {mid, mid, mid, {0, 330}, {620, 620}}), {1, 1, 1, 0.12f},
                              UiKit::Circle(256));
  glow->raycastTarget = false;
  UiKit::AddRawImage(UiKit::MakeRect("Icon", art, {mid, mid, mid, {0, 330}, {320, 320}}),
                     A::AppIcon(256, creative.from, creative.to, creative.emblem))
      ->raycastTarget = false;
  UiKit::AddText(UiKit::MakeRect("Headline", art, {mid, mid, mid, {0, 80}, {940, 110}}), creative.advertiser, 76, white,
                 TextAnchor::MiddleCenter, true);
  UiKit::AddText(UiKit::MakeRect("Body", art, {mid, mid, mid, {0, -50}, {860, 150}}), creative.body, 40,
                 {1, 1, 1, 0.88f});
  UiKit::AddText(UiKit::MakeRect("Rating", art, {mid, mid, mid, {0, -165}, {600, 60}}),
                 "\u2605\u2605\u2605\u2605\u2605  4.8", 38, {1.0f, 0.86f, 0.35f, 1});
  Button* cta = UiKit::MakeButton("button: " + creative.callToAction, art, Place::At(mid, {0, -330}, {640, 132}), white,
                                  creative.callToAction, 48, Darker(creative.to, 0.9f));
  UiKit::AddText(UiKit::MakeRect("Footer", art, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 70}, {1000, 50}}),
                 "Test ad served by the desktop ad provider", 28, {1, 1, 1, 0.6f});

  GameObject* label = UiKit::MakeRect("Test Ad", root, {{0, 1}, {0, 1}, {0, 1}, {36, -40}, {210, 72}});
  UiKit::AddImage(label, {1.0f, 0.84f, 0.25f, 1}, UiKit::RoundedRect(36))->raycastTarget = false;
  UiKit::AddText(UiKit::MakeRect("Text", label, Place::Stretch()), "Test Ad", 34, ink, TextAnchor::MiddleCenter, true);

  // Sits on the root object, so destroying its own object in Close removes the whole overlay.
  auto* self = root->AddComponent<TestAdOverlay>();
  self->listener_ = std::move(listener);
  self->rewarded_ = rewardSeconds > 0;
  // A negative time counts as 0 and, as rewarded_ is then false, shows no countdown.
  self->rewardTotal_ = self->rewardLeft_ = std::max(0.0f, rewardSeconds);
  if (self->rewarded_) {
    GameObject* track = UiKit::MakeRect("ProgressTrack", root, {{0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 12}});
    UiKit::AddImage(track, {1, 1, 1, 0.25f})->raycastTarget = false;
    // Both horizontal anchors start at the left edge with no extra width; ShowCountdown moves the
    // right one to make the bar grow.
    GameObject* fill = UiKit::MakeRect("ProgressFill", track, {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0}});
    UiKit::AddImage(fill, white)->raycastTarget = false;
    self->progress_ = fill->rectTransform();
    GameObject* pill = UiKit::MakeRect("Countdown", root, {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -76}, {460, 84}});
    UiKit::AddImage(pill, {0, 0, 0, 0.45f}, UiKit::RoundedRect(42))->raycastTarget = false;
    self->countdown_ =
        UiKit::AddText(UiKit::MakeRect("Text", pill, Place::Stretch()), "", 36, white, TextAnchor::MiddleCenter, true);
    // Fills in the text now, as it would otherwise be empty until the first Update.
    self->ShowCountdown();
  }

  // Made for rewarded ads as well, and usable while the countdown is still running.
  GameObject* close = UiKit::MakeRect("button: Close Ad", root, {{1, 1}, {1, 1}, mid, {-92, -76}, {108, 108}});
  UiKit::AddImage(close, {0, 0, 0, 0.45f}, UiKit::Circle(128));
  auto* closeButton = close->AddComponent<Button>();
  UiKit::AddImage(UiKit::MakeRect("Cross", close, {mid, mid, mid, {0, 0}, {60, 60}}), white, A::Cross(64))
      ->raycastTarget = false;

  // The creative and its call-to-action button lead to the same handler, so a listener can't tell
  // them apart.
  artButton->onClick.AddListener(self, &TestAdOverlay::ClickCreative);
  cta->onClick.AddListener(self, &TestAdOverlay::ClickCreative);
  closeButton->onClick.AddListener(self, &TestAdOverlay::Close);
  return self;
}

// Refreshes the text and the bar from the time left. An ad without a reward has neither, and both
// parts are skipped.
void TestAdOverlay::ShowCountdown() {
  if (Text* t = countdown_.Get())
    t->text = rewardEarned_ ? "\u2713 Reward earned"
                            : "Reward in " + std::to_string(static_cast<int>(std::ceil(rewardLeft_ - 1e-4f))) + " s";
  if (RectTransform* p = progress_.Get()) {
    // The share of the time that has passed: with 5 seconds in all and 2 left, the bar is 0.6
    // wide. A total of 0 counts as full.
    const float done = rewardTotal_ > 0 ? 1 - rewardLeft_ / rewardTotal_ : 1;
    p->SetAnchorMax({std::clamp(done, 0.0f, 1.0f), 1});
  }
}

void TestAdOverlay::Update() {
  // Once the reward is earned or the ad closed, no more frames are requested from here.
  if (!rewarded_ || rewardEarned_ || closed_) return;
  Engine::RequestFrame();  // the countdown and its bar move every frame
  rewardLeft_ -= Time::deltaTime;
  if (rewardLeft_ <= 1e-4f) {
    // The final state is set before the listener runs, so it reads 0 seconds and an earned reward.
    // The flag also stops later updates from reporting the reward again.
    rewardLeft_ = 0;
    rewardEarned_ = true;
    if (auto l = listener_.lock()) l->OnOverlayRewardEarned();
  }
  ShowCountdown();
}

void TestAdOverlay::ClickCreative() {
  if (closed_) return;
  if (auto l = listener_.lock()) l->OnOverlayClicked();
}

void TestAdOverlay::Close() {
  if (closed_) return;
  // Set before the listener and Destroy: either may lead back here or to OnDestroy, which would
  // otherwise report the closing a second time.
  closed_ = true;
  if (auto l = listener_.lock()) l->OnOverlayClosed();
  if (GameObject* go = gameObject()) Object::Destroy(go);
}

void TestAdOverlay::OnDestroy() {
  // Gone with its scene: the ad still has to report that it closed.
  if (closed_) return;
  closed_ = true;
  if (auto l = listener_.lock()) l->OnOverlayClosed();
}

void TestAdOverlay::DumpFields(DumpWriter& w) const {
  // The seconds left are 0 both for an ad without a reward and after an earned one; the two flags
  // tell these apart.
  w.Field("rewarded", rewarded_);
  w.Field("rewardSecondsLeft", rewardLeft_);
  w.Field("rewardEarned", rewardEarned_);
}

}  // namespace tailor
