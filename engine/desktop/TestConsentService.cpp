/*
 * Plays a consent provider on the desktop: a delivered update unlocks the status, a load hands out
 * a form for one showing, and the form's buttons store the answer that later status checks read.
 * Until an update has succeeded, the status is Unknown and loads fail. The shared state is in
 * Impl; queued callbacks, forms and their window hold it weakly, so whichever outlives the service
 * finds it gone and reports nothing. Results are posted to Impl's queue rather than called from
 * inside the request.
 */
#include "engine/desktop/TestConsentService.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "engine/core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/FrameQueue.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiKit.h"

namespace tailor {

struct TestConsentService::Impl {
  FrameQueue queue;
  // Set when a successful update is delivered, not when it is requested; Reset clears it.
  bool updated = false;
  int updates = 0;
  int formsShown = 0;
  ConsentRequestParameters last;
  // Guards against a second form: Show refuses while this is set, and the window's dismissal
  // clears it.
  Ref<GameObject> formOnScreen;
  std::map<std::string, ConsentFormText> texts;

  // The app's wording in `language`, else in English, else a plain one naming no app.
  ConsentFormText TextFor(const std::string& language) const {
    for (const std::string& l : {language, std::string("en")})
      if (auto it = texts.find(l); it != texts.end()) return it->second;
    return {"Your privacy matters",
            "This app and its advertising partners would like to use data from this device to show you "
            "personalised ads and measure how they perform. Without your consent you still see ads, but they "
            "are less relevant to you."};
  }
};

namespace {

constexpr const char* kStatusKey = "ConsentStatus";
constexpr const char* kChoiceKey = "ConsentChoice";

// Which step the test service is told to fail: "update", "load", "show" or nothing.
bool FailsAt(const char* step) {
  // Lower-cased before comparing, so "Load" in the configuration matches too; callers must pass
  // the step in lower case.
  std::string v = Config::GetString("consent.test.error");
  for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return v == step;
}

// A negative, infinite or NaN setting counts as no delay: "-1" gives 0.
double Delay() {
  const double d = Config::GetNumber("consent.test.delay", 0.2);
  return std::isfinite(d) && d > 0 ? d : 0;
}

// The codes tell the steps apart: 1 update, 2 load, 3 show. Show's own refusals use 4.
FormError TestFailure(int code, const std::string& what, const char* step) {
  return {code, what + ": the test consent service is set to fail (consent.test.error=" + step + ")."};
}

// The form on screen: its two buttons give the answer and close it.
class ConsentFormWindow : public Component {
  TAILOR_COMPONENT(ConsentFormWindow)
 public:
  std::function<void()> onDismissed;
  // Makes the first answer final and the dismissal single: Answer sets it before destroying the
  // object, so the OnDestroy that follows returns early.
  bool answered = false;

  void Accept() { Answer(true); }
  void Decline() { Answer(false); }

  void OnDestroy() override {
    // Gone with its scene, unanswered: still a dismissal.
    if (answered) return;
    // No answer is stored on this path, so the consent status stays as it was.
    answered = true;
    Notify();
  }

 private:
  void Answer(bool accepted) {
    if (answered) return;
    answered = true;
    // Either answer is one the service accepts: consent is no longer required.
    Settings::SetString(kStatusKey, "obtained");
    // GetConsentStatus reads only the status key, so a user who declined is "obtained" as well;
    // the choice is kept separately.
    Settings::SetString(kChoiceKey, accepted ? "accepted" : "declined");
    Log::Info(std::string("Consent: the user ") + (accepted ? "accepted" : "declined") + " personalised ads");
    Notify();
    if (GameObject* go = gameObject()) Object::Destroy(go);
  }
  // The callback is moved out and the member cleared before the call, so it runs at most once even
  // if it leads back here. A moved-from std::function has no specified content, hence the explicit
  // null.
  void Notify() {
    auto fn = std::move(onDismissed);
    onDismissed = nullptr;
    if (fn) fn();
  }
};

// Returns the window's root and hands its component back through `window`; the caller still has to
// set onDismissed.
GameObject* BuildFormWindow(const ConsentFormText& text, ConsentFormWindow*& window) {
  const bool ru = DeviceInfo::IsRussian();
  const Color accent{0x56 / 255.0f, 0x45 / 255.0f, 0xEF / 255.0f, 1}, ink{0.1f, 0.1f, 0.1f, 1},
      grey{0.38f, 0.38f, 0.40f, 1}, surface{0.96f, 0.96f, 0.96f, 1};
  const Vector2 mid{0.5f, 0.5f};

  GameObject* root = GameObject::Create(TestConsentService::kFormName);
  auto* canvas = root->AddComponent<Canvas>();
  canvas->referenceResolution = {1080, 1920};
  canvas->sortingOrder = TestConsentService::kSortingOrder;
  UiKit::AddImage(UiKit::MakeRect("Dim", root, Place::Stretch()), {0, 0, 0, 0.6f});

  // The card grows with its measured texts: the title may take two lines in a long language,
  // and the body keeps clear of the buttons below it.
  constexpr float kTitleTop = 220, kGap = 28, kButtons = 360, kTextW = 800, kMaxCard = 1800;
  TextStyle titleStyle;
  titleStyle.fontSize = 52;
  titleStyle.bold = true;
  TextStyle bodyStyle;
  bodyStyle.fontSize = 34;
  // Rounded up with 4 units to spare: a measured height of 61.2 becomes 66.
  const float titleH = std::ceil(TextRenderer::Measure(text.title, titleStyle, kTextW).y) + 4;
  float bodyH = std::ceil(TextRenderer::Measure(text.body, bodyStyle, kTextW).y) + 4;
  // A body too long for the screen gets smaller, down to a caption size.
  while (bodyStyle.fontSize > 24 && kTitleTop + titleH + kGap + bodyH + kGap + kButtons > kMaxCard) {
    // With a title height of 64 the fixed parts take 220 + 64 + 28 + 28 + 360 = 700, which leaves
    // the body 1100. The size falls from 34 in steps of 2 and stops at 24, measured again each
    // time because the line breaks change.
    bodyStyle.fontSize -= 2;
    bodyH = std::ceil(TextRenderer::Measure(text.body, bodyStyle, kTextW).y) + 4;
  }
  // The cap keeps the card inside the canvas's 1920 units however long the body is.
  const float cardH = std::min(kMaxCard, kTitleTop + titleH + kGap + bodyH + kGap + kButtons);

  // 6 units wider than the card on each side and shifted 6 down, so it ends level with the card's
  // top and shows 12 below its bottom. The radius grows by the same 6, from 32 to 38.
  GameObject* shadow = UiKit::MakeRect("Card shadow", root, {mid, mid, mid, {0, -6}, {932, cardH + 12}});
  UiKit::AddImage(shadow, {0, 0, 0, 0.08f}, UiKit::RoundedRect(38))->raycastTarget = false;
  GameObject* card = UiKit::MakeRect("Card", root, {mid, mid, mid, {0, 0}, {920, cardH}});
  UiKit::AddImage(card, Color::White(), UiKit::RoundedRect(32));

  // Centred 120 below the card's top and 132 high, it spans 54 to 186 and clears the title at 220.
  GameObject* badge = UiKit::MakeRect("Icon", card, {{0.5f, 1}, {0.5f, 1}, mid, {0, -120}, {132, 132}});
  UiKit::AddImage(badge, accent, UiKit::Circle(132))->raycastTarget = false;
  UiKit::AddText(UiKit::MakeRect("Mark", badge, Place::Stretch()), "i", 76, Color::White(), TextAnchor::MiddleCenter,
                 true);

  UiKit::AddText(UiKit::MakeRect("Title", card, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -kTitleTop}, {kTextW, titleH}}),
                 text.title, titleStyle.fontSize, ink, TextAnchor::MiddleCenter, true);
  // The offset repeats the first terms of cardH; change the two together or the body drifts from
  // its reserved space.
  UiKit::AddText(UiKit::MakeRect("Body", card, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -(kTitleTop + titleH + kGap)},
                                                {kTextW, bodyH}}),
                 text.body, bodyStyle.fontSize, grey, TextAnchor::UpperCenter);

  Button* accept = UiKit::MakeButton("button: Accept", card, Place::At({0.5f, 0}, {0, 300}, {760, 120}), accent,
                                     ru ? "Принять" : "Accept", 44, Color::White());
  Button* decline = UiKit::MakeButton("button: Decline", card, Place::At({0.5f, 0}, {0, 164}, {760, 120}), surface,
                                      ru ? "Отклонить" : "Decline", 44, ink);
  UiKit::AddText(UiKit::MakeRect("Footer", card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 52}, {820, 40}}),
                 ru ? "Тестовая форма согласия (настольная версия)" : "Test consent form (desktop consent service)", 26,
                 grey);

  // On the root, so that destroying the root or its scene reaches OnDestroy and reports the
  // dismissal.
  window = root->AddComponent<ConsentFormWindow>();
  accept->onClick.AddListener(window, &ConsentFormWindow::Accept);
  decline->onClick.AddListener(window, &ConsentFormWindow::Decline);
  return root;
}

class TestConsentForm final : public ConsentForm, public std::enable_shared_from_this<TestConsentForm> {
 public:
  explicit TestConsentForm(std::weak_ptr<TestConsentService::Impl> service) : service_(std::move(service)) {}

  // Without a callback nothing is shown. The configured failure is checked first, then whether
  // this form was used, whether another is open and whether there is a scene.
  void Show(std::function<void(const FormError*)> onDismissed) override {
    auto s = service_.lock();
    if (!s || !onDismissed) return;
    FormError error;
    bool failed = true;
    if (FailsAt("show"))
      error = TestFailure(3, "The consent form could not be shown", "show");
    else if (used_)
      error = {4, "This consent form was already shown; load a new one."};
    else if (s->formOnScreen)
      error = {4, "A consent form is already on screen."};
    else if (!SceneManager::GetActiveScene())
      error = {4, "There is no scene to show the consent form in."};
    else
      failed = false;
    if (failed) {
      // A refusal leaves used_ false, so the same form can be tried again. The error pointer
      // refers to the lambda's own copy and is valid only during the call.
      s->queue.Post([onDismissed, error] { onDismissed(&error); });
      return;
    }
    used_ = true;
    ConsentFormWindow* window = nullptr;
    GameObject* root = BuildFormWindow(s->TextFor(DeviceInfo::languageCode()), window);
    s->formOnScreen = root;
    ++s->formsShown;
    std::weak_ptr<TestConsentService::Impl> weak = s;
    // The guard is cleared at once but the caller is told through the queue, so it may load and
    // show another form from its callback. A null error means only that the form closed; the
    // answer is in GetConsentStatus.
    window->onDismissed = [weak, onDismissed] {
      auto svc = weak.lock();
      if (!svc) return;
      svc->formOnScreen = nullptr;
      svc->queue.Post([onDismissed] { onDismissed(nullptr); });
    };
  }

 private:
  std::weak_ptr<TestConsentService::Impl> service_;
  bool used_ = false;
};

}  // namespace

TestConsentService::TestConsentService() : impl_(std::make_shared<Impl>()) { RegisterConfigDefaults(); }
// Dropping impl_ expires the weak references, so updates and loads still pending are never
// answered.
TestConsentService::~TestConsentService() = default;

// Read when a form is shown; one already on screen keeps its wording.
void TestConsentService::SetFormText(const std::string& language, ConsentFormText text) {
  impl_->texts[language] = std::move(text);
}

void TestConsentService::RegisterConfigDefaults() {
  Config::SetDefault("consent.test.required", "false");
  Config::SetDefault("consent.test.formAvailable", "true");
  Config::SetDefault("consent.test.error", "");
  Config::SetDefault("consent.test.delay", "0.2");
}

// Failing updates are counted and their parameters remembered too.
void TestConsentService::Update(const ConsentRequestParameters& parameters,
                                std::function<void(const FormError*)> onUpdated) {
  ++impl_->updates;
  impl_->last = parameters;
  std::weak_ptr<Impl> weak = impl_;
  // Decided at the request: changing the setting during the delay does not alter this result. A
  // failure leaves `updated` alone, so an earlier success still holds.
  const bool fail = FailsAt("update");
  impl_->queue.Post(
      [weak, fail, onUpdated] {
        auto s = weak.lock();
        if (!s) return;
        if (fail) {
          const FormError e = TestFailure(1, "Consent information update failed", "update");
          if (onUpdated) onUpdated(&e);
          return;
        }
        s->updated = true;
        if (onUpdated) onUpdated(nullptr);
      },
      Delay());
}

bool TestConsentService::IsConsentFormAvailable() const {
  return impl_->updated && Config::GetBool("consent.test.formAvailable", true);
}

// A stored answer outranks "consent.test.required", but even one from an earlier run stays hidden
// until this instance has been updated.
ConsentStatus TestConsentService::GetConsentStatus() const {
  if (!impl_->updated) return ConsentStatus::Unknown;
  if (Settings::GetString(kStatusKey) == "obtained") return ConsentStatus::Obtained;
  return Config::GetBool("consent.test.required", false) ? ConsentStatus::Required : ConsentStatus::NotRequired;
}

// Availability is judged now, not after the delay. A load requested right behind Update, before
// its callback, fails even though the update arrives in the meantime.
void TestConsentService::LoadConsentForm(
    std::function<void(std::shared_ptr<ConsentForm>, const FormError*)> onLoaded) {
  std::weak_ptr<Impl> weak = impl_;
  FormError error;
  bool failed = true;
  if (FailsAt("load"))
    error = TestFailure(2, "The consent form could not be loaded", "load");
  else if (!IsConsentFormAvailable())
    error = {2, "No consent form is available."};
  else
    failed = false;
  impl_->queue.Post(
      [weak, failed, error, onLoaded] {
        if (!weak.lock() || !onLoaded) return;
        if (failed) return onLoaded(nullptr, &error);
        // A new object per load, since each form can be shown only once.
        onLoaded(std::make_shared<TestConsentForm>(weak), nullptr);
      },
      Delay());
}

// Forgets the answer and demands a new Update. The counters, the texts and a form on screen are
// left alone.
void TestConsentService::Reset() {
  Settings::DeleteKey(kStatusKey);
  Settings::DeleteKey(kChoiceKey);
  impl_->updated = false;
}

int TestConsentService::UpdateCount() const { return impl_->updates; }
int TestConsentService::FormsShown() const { return impl_->formsShown; }
bool TestConsentService::IsFormOnScreen() const { return static_cast<bool>(impl_->formOnScreen); }
ConsentRequestParameters TestConsentService::LastParameters() const { return impl_->last; }

}  // namespace tailor
