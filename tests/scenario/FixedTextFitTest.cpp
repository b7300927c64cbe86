// Every window with fixed texts, in English and Russian on the phone and the tablet layout: each
// text's measured extent stays inside its box, and no text runs into another text or a button of
// its window. Texts are measured with the font the app draws with.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Scenes/Scenes.h"
#include "Scripts/Startup/PlatformBackends.h"
#include "engine/core/Config.h"
#include "engine/platform/ConsentService.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

struct Case {
  const char* name;
  const char* scene;
  int width, height, dpi;
  const char* language;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Where the text's lines are drawn, in world units: its measured size placed in its box by its
// alignment.
Rect DrawnExtent(const Text* t) {
  const Rect box = t->rectTransform()->rect();
  const Rect world = t->rectTransform()->WorldRect();
  const Vector2 size = t->PreferredSize();
  const int a = static_cast<int>(t->alignment);
  const float fx = (a % 3) * 0.5f, fy = 1 - (a / 3) * 0.5f;  // 0 left / bottom, 1 right / top
  const float sx = box.width > 0 ? world.width / box.width : 1, sy = box.height > 0 ? world.height / box.height : 1;
  const float w = size.x * sx, h = size.y * sy;
  return {world.x + (world.width - w) * fx, world.y + (world.height - h) * fy, w, h};
}

// Closer than this (world units) reads as touching.
constexpr float kClearance = 16;

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width + kClearance && b.x < a.x + a.width + kClearance &&
         a.y < b.y + b.height + kClearance && b.y < a.y + a.height + kClearance;
}

void Collect(GameObject* go, std::vector<Text*>& texts, std::vector<Button*>& buttons) {
  if (!go->activeInHierarchy()) return;
  if (auto* t = go->GetComponent<Text>(); t && !t->text.empty()) texts.push_back(t);
  if (auto* b = go->GetComponent<Button>()) buttons.push_back(b);
  for (int i = 0; i < go->childCount(); ++i) Collect(go->GetChild(i), texts, buttons);
}

std::string PathOf(const GameObject* go) {
  std::string p = go->name;
  for (const GameObject* g = go->parent(); g; g = g->parent()) p = g->name + "/" + p;
  return p;
}

// Checks one window shown on its own: the texts fit and keep clear of each other and of the
// buttons they do not belong to.
void CheckWindow(GameObject* window) {
  ASSERT_NE(window, nullptr);
  std::vector<Text*> texts;
  std::vector<Button*> buttons;
  Collect(window, texts, buttons);
  ASSERT_FALSE(texts.empty()) << PathOf(window);
  // A button that spans the whole window (a tap outside the card) lies behind every text.
  const Rect whole = window->rectTransform()->WorldRect();
  auto behindAll = [&](const Button* b) {
    const Rect r = b->rectTransform()->WorldRect();
    return r.x <= whole.x + 0.5f && r.y <= whole.y + 0.5f && r.x + r.width >= whole.x + whole.width - 0.5f &&
           r.y + r.height >= whole.y + whole.height - 0.5f;
  };
  for (Text* t : texts) {
    const Rect box = t->rectTransform()->rect();
    const Vector2 size = t->PreferredSize();
    EXPECT_LE(size.x, box.width + 0.5f) << PathOf(t->gameObject()) << " \"" << t->text << "\" is too wide";
    EXPECT_LE(size.y, box.height + 0.5f) << PathOf(t->gameObject()) << " \"" << t->text << "\" is too tall";
    const Rect drawn = DrawnExtent(t);
    for (Text* o : texts) {
      if (o != t && !o->gameObject()->IsChildOf(t->gameObject()) && !t->gameObject()->IsChildOf(o->gameObject())) {
        EXPECT_FALSE(Overlap(drawn, DrawnExtent(o)))
            << PathOf(t->gameObject()) << " runs into " << PathOf(o->gameObject());
      }
    }
    for (Button* b : buttons) {
      if (!t->gameObject()->IsChildOf(b->gameObject()) && !b->gameObject()->IsChildOf(t->gameObject()) &&
          b->gameObject() != window && !behindAll(b)) {
        EXPECT_FALSE(Overlap(drawn, b->rectTransform()->WorldRect()))
            << PathOf(t->gameObject()) << " runs into " << PathOf(b->gameObject());
      }
    }
  }
}

class FixedTextFit : public UiTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    const Case& c = GetParam();
    DeviceInfo::SetScreen(c.width, c.height, static_cast<float>(c.dpi));
    DeviceInfo::SetLanguage(c.language);
    Config::Set("consent.test.delay", "0");
    InstallPlatformBackends();
    RegisterAppScenes();
    ASSERT_NE(LoadRegisteredScene(c.scene), nullptr);
    RunFrames(2);
  }
  void TearDown() override {
    UiTest::TearDown();
    DeviceInfo::SetLanguage("en");
    Config::Reset();
    InstallPlatformBackends();
  }
  // Shows only `path` among the canvas's windows, settled.
  GameObject* ShowAlone(const std::string& path) {
    GameObject* w = FindOrFail(path);
    if (w) w->SetActive(true);
    RunFrames(2);
    return w;
  }
};

TEST_P(FixedTextFit, WindowsOverTheApp) {
  for (const char* path : {"Canvas/RateUsWindow", "Canvas/Overlays/VersionWindow", "Canvas/LoadingWindow"}) {
    SCOPED_TRACE(path);
    ASSERT_NO_FATAL_FAILURE(CheckWindow(ShowAlone(path)));
  }
}

// Every window of every canvas (and of the main canvas's overlay layer), those added later
// included, each shown alone; a window without a fixed text has nothing to check.
TEST_P(FixedTextFit, EveryWindowOfEveryCanvas) {
  Scene* scene = SceneManager::GetActiveScene();
  ASSERT_NE(scene, nullptr);
  std::vector<GameObject*> layers;
  for (int r = 0; r < scene->rootCount(); ++r) {
    GameObject* root = scene->GetRoot(r);
    if (!root->GetComponent<Canvas>()) continue;
    layers.push_back(root);
    if (GameObject* overlays = root->Find("Overlays")) layers.push_back(overlays);
  }
  ASSERT_FALSE(layers.empty());
  for (GameObject* parent : layers) {
    const bool rootWasActive = parent->activeSelf();
    parent->SetActive(true);
    std::vector<GameObject*> windows;
    for (int i = 0; i < parent->childCount(); ++i) windows.push_back(parent->GetChild(i));
    for (GameObject* w : windows) {
      if (w->name == "Overlays") continue;
      std::vector<bool> was;
      for (GameObject* o : windows) was.push_back(o->activeSelf());
      for (GameObject* o : windows) o->SetActive(o == w);
      RunFrames(2);
      std::vector<Text*> texts;
      std::vector<Button*> buttons;
      Collect(w, texts, buttons);
      SCOPED_TRACE(PathOf(w));
      if (!texts.empty()) CheckWindow(w);
      for (size_t i = 0; i < windows.size(); ++i) windows[i]->SetActive(was[i]);
    }
    parent->SetActive(rootWasActive);
  }
}

TEST_P(FixedTextFit, LoadingWindowWithEachNotice) {
  for (const char* message : {"NoConnection", "Unavailable"}) {
    SCOPED_TRACE(message);
    GameObject* notice = FindOrFail("Canvas/LoadingWindow/LoadingNotice");
    ASSERT_NE(notice, nullptr);
    notice->SetActive(true);
    FindOrFail("Canvas/LoadingWindow/LoadingNotice/Card/NoConnection")->SetActive(std::string(message) == "NoConnection");
    FindOrFail("Canvas/LoadingWindow/LoadingNotice/Card/Unavailable")->SetActive(std::string(message) == "Unavailable");
    ASSERT_NO_FATAL_FAILURE(CheckWindow(ShowAlone("Canvas/LoadingWindow")));
    // The notice's card keeps clear of the texts above it and of the progress bar below.
    const Rect card = FindOrFail("Canvas/LoadingWindow/LoadingNotice/Card")->rectTransform()->WorldRect();
    for (const char* other : {"Canvas/LoadingWindow/Subtitle", "Canvas/LoadingWindow/ProgressTrack"}) {
      GameObject* o = FindOrFail(other);
      const Rect r = o->GetComponent<Text>() ? DrawnExtent(o->GetComponent<Text>()) : o->rectTransform()->WorldRect();
      EXPECT_FALSE(Overlap(card, r)) << "the notice runs into " << other;
    }
  }
}

TEST_P(FixedTextFit, ConsentForm) {
  ConsentService::Instance().Update({}, [](const FormError*) {});
  RunFrames(2);
  std::shared_ptr<ConsentForm> form;
  ConsentService::Instance().LoadConsentForm([&](std::shared_ptr<ConsentForm> f, const FormError*) { form = f; });
  RunFrames(2);
  ASSERT_TRUE(form);
  form->Show([](const FormError*) {});
  RunFrames(2);
  CheckWindow(FindOrFail("ConsentForm/Card"));
}

INSTANTIATE_TEST_SUITE_P(LayoutsAndLanguages, FixedTextFit,
                         ::testing::Values(Case{"PhoneEnglish", "Scene_iPhone", 1080, 1920, 400, "en"},
                                           Case{"PhoneRussian", "Scene_iPhone", 1080, 1920, 400, "ru"},
                                           Case{"TabletEnglish", "Scene_IPad", 1536, 2048, 320, "en"},
                                           Case{"TabletRussian", "Scene_IPad", 1536, 2048, 320, "ru"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tailor
