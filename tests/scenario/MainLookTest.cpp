// Where the main scene puts things a user sees at once, on the phone and the tablet layout: the
// docked native panel on the bottom menu, the loading window's mark under the windows that open
// over it.
#include <gtest/gtest.h>

#include <string>

#include "Scenes/Scenes.h"
#include "Scripts/Startup/PlatformBackends.h"
#include "engine/core/Config.h"
#include "engine/platform/ConsentService.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/Text.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

// The expected rectangle is written out per layout instead of being derived from the scene, so a
// menu and panel that moved together would still fail the test.
struct Layout {
  const char* scene;
  int width, height, dpi;
  Rect nativePanel;  // screen pixels, bottom-left origin
};
// GoogleTest finds this by argument-dependent lookup and prints the scene name in its output in
// place of the struct's raw bytes.
void PrintTo(const Layout& l, std::ostream* os) { *os << l.scene; }

class MainLook : public UiTest, public ::testing::WithParamInterface<Layout> {
 protected:
  // The screen is set before the scene is loaded, and the consent delay before the backends are
  // installed. A failed load ends SetUp with a fatal failure, and GoogleTest then skips the test
  // body.
  void SetUp() override {
    UiTest::SetUp();
    const Layout& l = GetParam();
    DeviceInfo::SetScreen(l.width, l.height, static_cast<float>(l.dpi));
    Config::Set("consent.test.delay", "0");
    InstallPlatformBackends();
    RegisterAppScenes();
    ASSERT_NE(LoadRegisteredScene(l.scene), nullptr);
    RunFrames(2);
  }
  void TearDown() override {
    UiTest::TearDown();
    Config::Reset();
    InstallPlatformBackends();
  }
};

INSTANTIATE_TEST_SUITE_P(Layouts, MainLook,
                         ::testing::Values(Layout{"Scene_iPhone", 1080, 1920, 400, {0, 170, 1080, 232}},
                                           Layout{"Scene_IPad", 1536, 2048, 320, {0, 150, 1536, 196}}),
                         [](const auto& info) { return std::string(info.param.scene); });

Rect World(const GameObject* g) { return g->rectTransform()->WorldRect(); }

TEST_P(MainLook, DockedNativePanelRestsOnTheBottomMenuAcrossTheScreen) {
  FindOrFail("Canvas/MainWindow")->SetActive(true);
  FindOrFail("Canvas/MainWindow/BigNativeAd")->SetActive(true);
  RunFrames(1);
  // The two rectangles are read after a frame has run with both objects active. The last check
  // ties the numbers to the menu: on the phone the panel starts at y 170, so the menu's top edge
  // must be there too.
  const Rect panel = World(FindOrFail("Canvas/MainWindow/BigNativeAd"));
  const Rect menu = World(FindOrFail("Canvas/BottomMenu"));
  const Rect want = GetParam().nativePanel;
  EXPECT_NEAR(panel.x, want.x, 0.5);
  EXPECT_NEAR(panel.y, want.y, 0.5);
  EXPECT_NEAR(panel.width, want.width, 0.5);
  EXPECT_NEAR(panel.height, want.height, 0.5);
  EXPECT_NEAR(panel.y, menu.y + menu.height, 0.5) << "a strip between the panel and the menu";
}

TEST_P(MainLook, WindowsOverTheLoadingWindowCoverItsMark) {
  const Rect mark = World(FindOrFail("Canvas/LoadingWindow/Mark"));
  ConsentService::Instance().Update({}, [](const FormError*) {});
  RunFrames(2);
  std::shared_ptr<ConsentForm> form;
  // The result arrives through a callback that writes to the local `form`, so frames are run
  // before it is read. A load error is not inspected; it would show as a null form in the
  // assertion below.
  ConsentService::Instance().LoadConsentForm([&](std::shared_ptr<ConsentForm> f, const FormError*) { form = f; });
  RunFrames(2);
  ASSERT_TRUE(form);
  form->Show([](const FormError*) {});
  FindOrFail("Canvas/RateUsWindow")->SetActive(true);
  FindOrFail("Canvas/Overlays/VersionWindow")->SetActive(true);
  RunFrames(2);
  for (const char* card : {"Canvas/RateUsWindow/Card", "Canvas/Overlays/VersionWindow/Card", "ConsentForm/Card"}) {
    // Covering means that the card reaches at least as far as the mark on all four sides; equal
    // edges pass.
    const Rect c = World(FindOrFail(card));
    EXPECT_TRUE(c.x <= mark.x && c.y <= mark.y && c.x + c.width >= mark.x + mark.width &&
                c.y + c.height >= mark.y + mark.height)
        << "the mark (top " << mark.y + mark.height << ") shows beside " << card << " (top " << c.y + c.height << ")";
  }
}

// The loading window's first frame is drawn before the scene's components start: its texts are
// already in the device's language then.
TEST(LoadingFirstFrame, SpeaksTheDeviceLanguageBeforeAnythingStarts) {
  // German stands for a language without its own text here: it gets the English subtitle.
  const struct {
    const char* language;
    const char* subtitle;
  } cases[] = {{"ru", "Одежда для твоего аватара"}, {"en", "Clothes for your avatar"}, {"de", "Clothes for your avatar"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    ResetEngine();
    DeviceInfo::SetLanguage(c.language);
    RegisterAppScenes();
    // No frame is run between this load and the reading of the subtitle, because a frame would let
    // the components start and hide a text that is set too late.
    ASSERT_NE(LoadRegisteredScene("Scene_iPhone"), nullptr);
    GameObject* subtitle = FindOrFail("Canvas/LoadingWindow/Subtitle");
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->GetComponent<Text>()->text, c.subtitle);
  }
  // This test has no fixture to clean up after it, so it leaves a reset engine and English for the
  // tests that follow.
  ResetEngine();
  DeviceInfo::SetLanguage("en");
}

}  // namespace
}  // namespace tailor
