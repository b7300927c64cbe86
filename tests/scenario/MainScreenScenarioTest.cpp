// The main screen of the real scenes, driven by taps: the clothing-kind tabs on both layouts,
// the editor's tool menu and its lock, the main menu's windows, the rate-us and new-version
// windows and their store link, the no-connection message and the short on-screen messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "Scenes/Scenes.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Main/Manager.h"
#include "engine/core/Config.h"
#include "engine/core/Settings.h"
#include "engine/desktop/DesktopUrlLauncher.h"
#include "engine/io/Resources.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toast.h"
#include "support/AppLayouts.h"
#include "support/CatalogFixture.h"
#include "support/RunApp.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;
using namespace uitest;

using apptest::kPhone;
using apptest::kTablet;
using apptest::Layout;

// Opaque #5645EF, the colour checked on the chosen entry of the editor's tool menu and of the main
// menu. Channels are divided by 255 because Color holds fractions from 0 to 1, so 0x56 (86)
// becomes about 0.337.
constexpr Color kAccent{0x56 / 255.0f, 0x45 / 255.0f, 0xEF / 255.0f, 1};
// Grey of whatever is not chosen. The pill texts, the tool menu and the main menu's icons share
// it, so a change to one of them in the scenes needs a second constant here.
constexpr Color kIdle{0.68f, 0.68f, 0.69f, 1};

// A network whose state the test sets.
class FakeReachability final : public Reachability {
 public:
  // Keeps the address and reads through it at each Current(), so a test changes its own local
  // variable in mid-run and the next check sees the new state. The variable is not owned and has
  // to live as long as the fake is asked.
  explicit FakeReachability(NetworkReachability* state) : state_(state) {}
  NetworkReachability Current() override { return *state_; }

 private:
  NetworkReachability* state_;
};

// Compares channel by channel with a tolerance of 0.0001. That absorbs float rounding, yet is far
// below one 8-bit step (1/255, about 0.0039), so a colour off by a single step still fails. The
// label tells which object was being checked.
void ExpectColor(Color got, Color want, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, 1e-4) << what;
  EXPECT_NEAR(got.g, want.g, 1e-4) << what;
  EXPECT_NEAR(got.b, want.b, 1e-4) << what;
  EXPECT_NEAR(got.a, want.a, 1e-4) << what;
}

// Boots a layout's real scene on a small built-in catalogue.
class MainScreenBase : public UiTest {
 protected:
  // Works in a fixed order: the directory, the settings and the screen size come first, then the
  // catalogue is written, and only then is the scene loaded. The assertions leave just this
  // function, so callers wrap it in ASSERT_NO_FATAL_FAILURE; otherwise a test would run on with
  // null pointers. Without storedSession nothing is written under "session".
  void Boot(const Layout& l, bool internetCheck = false, std::optional<int> storedSession = std::nullopt) {
    dirs_.Enter(catalogtest::ContentDirs::OutputDir("main-screen"));
    // Set straight after Enter(), so that TearDown cleans up the directory even when an assertion
    // further down ends Boot early.
    entered_ = true;
    Config::Set("app.package", "com.tailor.test");
    // Has to be stored before the scene loads, because the start itself reads the count, decides
    // on the rate-us window and writes the next count.
    if (storedSession) Settings::SetInt("session", *storedSession);
    DeviceInfo::SetScreen(l.width, l.height, static_cast<float>(l.dpi));
    RegisterAppScenes();
    catalogtest::ContentSpec spec;
    spec.shirts = 5;
    spec.pants = 2;
    spec.internetCheck = internetCheck;
    catalogtest::WriteContent(dirs_.dir / "res", spec);
    Resources::SetRoot((dirs_.dir / "res").string());
    ASSERT_NE(LoadRegisteredScene(l.scene), nullptr);
    loader_ = FindObjectOfType<Content_Loader>(true);
    manager_ = FindObjectOfType<Manager>(true);
    ASSERT_TRUE(loader_ && manager_);
    // Loading is spread over frames, so frames are run until it is done. The limit of 900 turns a
    // load that does not finish into a failed assertion below instead of a hang.
    for (int i = 0; i < 900 && !loader_->loaded(); ++i) RunFrames(1);
    ASSERT_TRUE(loader_->loaded());
    RunFrames(20);  // the fade into the main window
  }
  // Puts back the language and the link opener, which are shared by the whole process and changed
  // by some tests. The base class comes last, after the directory is gone.
  void TearDown() override {
    DeviceInfo::SetLanguage("en");
    UrlOpener::Reset();
    // A fixture that has not booted has no directory to leave or delete. This happens on the first
    // pass of the stored-count test, which calls TearDown before its first Boot.
    if (entered_) {
      dirs_.Leave();
      fs::remove_all(dirs_.dir);
    }
    UiTest::TearDown();
  }
  // Takes the parents into account: an object that is switched on inside a hidden window counts as
  // inactive. Tests that mean the object's own switch use activeSelf() instead. A missing object
  // gives false and is not dereferenced.
  bool Active(const std::string& path) {
    GameObject* g = FindOrFail(path);
    return g && g->activeInHierarchy();
  }
  catalogtest::ContentDirs dirs_;
  bool entered_ = false;
  Content_Loader* loader_ = nullptr;
  Manager* manager_ = nullptr;
};

// The order is the category number: index 0, 1 or 2 is compared with session->NumberCategory. The
// words are also the endings of the object paths in both rows, so they must match the scenes
// letter for letter.
const char* kKinds[3] = {"Shirts", "Pants", "T-shirt"};

// ---- Clothing-kind tabs ---------------------------------------------------------------------

struct TabCase {
  Layout layout;
  const char* row;  // the row tapped: "TopTabs/Tab " or "KindButtons/Kind "
  int tab;
  // Expected size of the chosen pill and of the other two. Both are spelled out because no single
  // rule covers the layouts: on the phone the chosen pill is narrower (306.63 against 317.48), on
  // the tablet it is wider (282.55 against 277.08).
  Vector2 chosenSize, otherSize;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter in
// failures, so it must stay in the same namespace as TabCase.
void PrintTo(const TabCase& c, std::ostream* os) { *os << c.layout.scene << " " << c.row << c.tab; }

// WithParamInterface adds only the parameter. TestWithParam would bring a second ::testing::Test
// base next to the one that comes through UiTest.
class KindTabs : public MainScreenBase, public ::testing::WithParamInterface<TabCase> {};

// Whichever row is tapped, both rows are checked, since a tap in one has to restyle the other too.
// Only shirts and pants are used as cases: the T-shirt tab opens the editor and has its own test
// below.
TEST_P(KindTabs, TapRestylesBothRowsAndShowsThatKindsCatalogue) {
  const TabCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Boot(c.layout));
  const std::string win = "Canvas/MainWindow/";
  // Another kind first, so the tap below is what restyles the rows.
  Tap(win + "KindButtons/Kind " + kKinds[c.tab == 0 ? 1 : 0]);
  // For tab 0 the first tap goes to Pants, for tab 1 to Shirts. If the category were already the
  // wanted one, the checks below could pass although the second tap did nothing.
  ASSERT_NE(manager_->session->NumberCategory, c.tab);
  Tap(win + c.row + kKinds[c.tab]);
  EXPECT_EQ(manager_->session->NumberCategory, c.tab);
  for (int i = 0; i < 3; ++i) {
    const bool chosen = i == c.tab;
    const std::string what = std::string(kKinds[i]) + (chosen ? " (chosen)" : "");
    GameObject* pill = FindOrFail(win + "KindButtons/Kind " + kKinds[i]);
    const Vector2 size = pill->rectTransform()->sizeDelta();
    const Vector2 want = chosen ? c.chosenSize : c.otherSize;
    EXPECT_NEAR(size.x, want.x, 0.01) << what;
    EXPECT_NEAR(size.y, want.y, 0.01) << what;
    ExpectColor(FindOrFail(win + "KindButtons/Kind " + kKinds[i] + "/Content/Text")->GetComponent<Text>()->color,
                chosen ? Color{1, 1, 1, 1} : kIdle, what + " pill text");
    GameObject* top = FindOrFail(win + "TopTabs/Tab " + kKinds[i]);
    ExpectColor(top->GetComponent<Image>()->color, chosen ? Color{0, 0, 0, 1} : Color{0.96f, 0.96f, 0.96f, 1},
                what + " top tab");
    // The label is taken as the tab's first child, so putting another child before it in the scene
    // breaks this line.
    ExpectColor(top->GetChild(0)->GetComponent<Text>()->color, chosen ? Color{1, 1, 1, 1} : Color{0, 0, 0, 1},
                what + " top label");
  }
  EXPECT_EQ(Active(win + "Catalog Shirts"), c.tab == 0);
  EXPECT_EQ(Active(win + "Catalog Pants"), c.tab == 1);
  // The wrapper tool is for shirts and pants.
  EXPECT_TRUE(FindOrFail("Canvas/EditorWindow/ToolMenu/tool: Wrappers")->activeSelf());
  // The same tab again, even in the next frame, leaves everything as it is.
  Tap(win + c.row + kKinds[c.tab]);
  Tap(win + c.row + kKinds[c.tab]);
  EXPECT_EQ(manager_->session->NumberCategory, c.tab);
  const Vector2 again = FindOrFail(win + "KindButtons/Kind " + kKinds[c.tab])->rectTransform()->sizeDelta();
  EXPECT_NEAR(again.x, c.chosenSize.x, 0.01);
  EXPECT_EQ(Active(win + "Catalog Pants"), c.tab == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, KindTabs,
    ::testing::Values(TabCase{kPhone, "KindButtons/Kind ", 1, {306.63f, 131.05f}, {317.48f, 139.92f}},
                      TabCase{kPhone, "TopTabs/Tab ", 0, {306.63f, 131.05f}, {317.48f, 139.92f}},
                      TabCase{kTablet, "KindButtons/Kind ", 1, {282.55f, 94.86f}, {277.08f, 88.38f}},
                      TabCase{kTablet, "TopTabs/Tab ", 0, {282.55f, 94.86f}, {277.08f, 88.38f}}),
    [](const auto& info) {
      // The first letter of the row picks the suffix: 'T' of TopTabs gives _Top, 'K' of
      // KindButtons gives _Pill, and the tab number follows, as in "_Pill1" for pants. GoogleTest
      // needs the names to be unique and made of letters, digits and underscores.
      return std::string(info.param.layout.scene) + (info.param.row[0] == 'T' ? "_Top" : "_Pill") +
             std::to_string(info.param.tab);
    });

// Tests on this fixture run once per layout, so the object paths they use have to exist in both
// scenes.
class MainScreen : public MainScreenBase, public ::testing::WithParamInterface<Layout> {};
INSTANTIATE_TEST_SUITE_P(Layouts, MainScreen, ::testing::Values(kPhone, kTablet),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST_P(MainScreen, EveryManagerReferenceTheScreenNeedsIsAssigned) {
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam()));
  const Manager& m = *manager_;
  // Checks the exact length first, then that no entry is null. A list that is too long fails as
  // well as one that is too short.
  auto all = [](const auto& list, size_t n) {
    if (list.size() != n) return false;
    for (const auto& r : list)
      if (!r) return false;
    return true;
  };
  // Each row is worked out to a plain bool before anything is reported, so one run names every
  // unassigned field. In the rows that look inside a panel, && stops at a null panel before its
  // members are read.
  const struct {
    const char* field;
    bool assigned;
  } refs[] = {
      {"mainCanvas", bool(m.mainCanvas)},
      {"mainWindow", bool(m.mainWindow)},
      {"editTextureWindow", bool(m.editTextureWindow)},
      {"topMainButtons", all(m.topMainButtons, 3)},
      {"mainButtons", all(m.mainButtons, 3)},
      {"mainButtonsSprites", m.mainButtonsSprites.size() == 2 && m.mainButtonsSprites[0] && m.mainButtonsSprites[1]},
      {"mainButtonsColor", m.mainButtonsColor.size() == 2},
      {"slidersCatalog", all(m.slidersCatalog, 2)},
      {"allWindowInMain", all(m.allWindowInMain, 3)},
      {"BlackPanel_MainCanvas", bool(m.BlackPanel_MainCanvas)},
      {"BlackPanel_LookbookCanvas", bool(m.BlackPanel_LookbookCanvas)},
      {"ContentPanels", all(m.ContentPanels, 5)},
      {"_ButtomMainMenuPanel", m._ButtomMainMenuPanel && all(m._ButtomMainMenuPanel->buttonsMenu, 3)},
      {"_ButtomEditSkinMenuPanel", m._ButtomEditSkinMenuPanel && all(m._ButtomEditSkinMenuPanel->buttonsMenu, 6)},
      {"InternetChecker", m.InternetChecker && m.InternetChecker->messagePanel},
      {"RateUsWindow", bool(m.RateUsWindow)},
      {"WaitPanel", bool(m.WaitPanel)},
      {"toast", bool(m.toast)},
  };
  for (const auto& r : refs) EXPECT_TRUE(r.assigned) << r.field;
  // Hidden until something asks for them.
  for (const char* path : {"Canvas/WaitPanel", "NoticeCanvas/NoConnectionMessage", "NoticeCanvas/Toast",
                           "LookbookCanvas/LookbookWindow", "Canvas/ThirdWindow"})
    EXPECT_FALSE(FindOrFail(path)->activeSelf()) << path;
}

TEST_P(MainScreen, TShirtTabOpensTheEmptyEditorWithoutTheWrapperToolAndBackReturnsToShirts) {
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam()));
  // Pants is chosen first so that ending on shirts after Back is a real change. With shirts as the
  // starting kind, an editor that merely restored the previous tab would pass too.
  Tap("Canvas/MainWindow/KindButtons/Kind Pants");
  Tap("Canvas/MainWindow/TopTabs/Tab T-shirt");
  EXPECT_EQ(manager_->session->NumberCategory, 2);
  EXPECT_FALSE(Active("Canvas/MainWindow/Catalog Shirts"));
  EXPECT_FALSE(FindOrFail("Canvas/EditorWindow/ToolMenu/tool: Wrappers")->activeSelf());
  // The category and the tool menu change with the tap itself, as checked above; the windows swap
  // only after a fade, so they are checked after this wait.
  RunSeconds(0.5);
  EXPECT_TRUE(Active("Canvas/EditorWindow"));
  EXPECT_FALSE(Active("Canvas/MainWindow"));
  EXPECT_FALSE(Active("Canvas/WaitPanel")) << "nothing to download";
  EXPECT_EQ(manager_->numberEditModeTarget, 0) << "the texture tool";
  // The five tools left close ranks about the middle of the screen: no hole where the wrappers were.
  const char* kShown[5] = {"Textures", "Stickers", "Colours", "Belts", "Shapes"};
  // Tools are compared in mirrored pairs, Textures with Shapes and Stickers with Belts. Colours,
  // at i = 2, is its own mirror, so it must lie within half a unit of the middle. In six even
  // slots with the third left empty the outer pairs would still balance, and only Colours, half a
  // slot to the right, would give the hole away.
  const float middle = WorldCenter(FindOrFail("Canvas/EditorWindow/ToolMenu")).x;
  for (int i = 0; i < 5; ++i) {
    const float x = WorldCenter(FindOrFail(std::string("Canvas/EditorWindow/ToolMenu/tool: ") + kShown[i])).x;
    const float mirror = WorldCenter(FindOrFail(std::string("Canvas/EditorWindow/ToolMenu/tool: ") + kShown[4 - i])).x;
    EXPECT_NEAR(x - middle, middle - mirror, 1.0f) << kShown[i];
  }
  // A message in the editor sits clear of its tools and of the sticker tools' strip over them.
  manager_->ShowMessage("A message", "Сообщение");
  RunFrames(1);
  const Rect message = manager_->toast->rectTransform()->WorldRect();
  const Rect panels = FindOrFail("Canvas/EditorWindow/ContentPanels")->rectTransform()->WorldRect();
  // The texture tool is the open one here, so the strip is measured while its own panel is hidden.
  const Rect strip = FindOrFail("Canvas/EditorWindow/ContentPanels/Tool Stickers/Sticker Tools")->rectTransform()->WorldRect();
  // World y grows upwards, so the message's lower edge has to lie above the upper edge of the
  // panels and, next, of the strip.
  EXPECT_GT(message.yMin(), panels.yMax());
  EXPECT_GT(message.yMin(), strip.yMax());
  // Back: the shirt tab is chosen before the window change starts, so the catalogue behind the
  // closing editor is already the shirts'.
  Tap("Canvas/EditorWindow/TopBar/button: Back");
  EXPECT_EQ(manager_->session->NumberCategory, 0);
  // Tests the catalogue's own switch, because no time has been given for the main window around it
  // to open. Active() is used only after the wait below.
  EXPECT_TRUE(FindOrFail("Canvas/MainWindow/Catalog Shirts")->activeSelf());
  EXPECT_TRUE(FindOrFail("Canvas/EditorWindow/ToolMenu/tool: Wrappers")->activeSelf());
  RunSeconds(1);
  EXPECT_TRUE(Active("Canvas/MainWindow/Catalog Shirts"));
  EXPECT_FALSE(Active("Canvas/EditorWindow"));
}

// ---- A tap that cannot do anything yet ------------------------------------------------------

struct ToastCase {
  const char* lang;
  // The one of the two texts passed to ShowMessage that is expected for this language.
  const char* message;
};

TEST_P(MainScreen, ShortMessageShowsInTheDeviceLanguageGoesAndLetsTapsThrough) {
  const ToastCase cases[] = {{"en", "Stickers: coming soon"}, {"ru", "Стикеры: скоро"}};
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam()));
  for (const ToastCase& c : cases) {
    SCOPED_TRACE(c.lang);
    // Must come before ShowMessage, whose result is checked straight after the call. The last case
    // leaves Russian set; TearDown returns to English.
    DeviceInfo::SetLanguage(c.lang);
    manager_->ShowMessage("Stickers: coming soon", "Стикеры: скоро");
    EXPECT_EQ(manager_->toast->Message(), c.message);
    // The message never takes a tap: what is under it still answers.
    GameObject* toast = manager_->toast->gameObject();
    // Asks for the topmost object at the centre of the visible message. A hit is required, so an
    // empty spot below would not pass as letting taps through.
    GameObject* hit = EventSystem::RaycastTopmost(*SceneManager::GetActiveScene(), WorldCenter(toast));
    ASSERT_NE(hit, nullptr);
    EXPECT_FALSE(hit->IsChildOf(toast)) << hit->Path();
    RunSeconds(3);
    EXPECT_EQ(manager_->toast->Message(), "");
  }
}

// ---- The editor's tool menu -----------------------------------------------------------------

TEST_P(MainScreen, ToolMenuIgnoresTheSameToolAndAnyTapWithinHalfASecond) {
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam()));
  // The editor is switched on directly, not through the T-shirt tab, because that tab hides the
  // Wrappers tool which the steps below tap.
  FindOrFail("Canvas/EditorWindow")->SetActive(true);
  RunFrames(30);  // the window's opening
  const std::string menu = "Canvas/EditorWindow/ToolMenu/tool: ";
  const char* tools[6] = {"Textures", "Stickers", "Wrappers", "Colours", "Belts", "Shapes"};
  // One panel fewer than there are tools, since Belts uses the sticker panel. From there on the
  // indexes differ: Shapes is tool 5 but panel 4.
  const char* panels[5] = {"Tool Textures", "Tool Stickers", "Tool Wrappers", "Tool Colours", "Tool Shapes"};
  struct Step {
    int tool;
    double waitBefore;  // seconds since the previous step
    int target;         // numberEditModeTarget after the tap
    int panel;          // the tool panel shown after the tap
    // Expected session->numberTypeEditor: 0 for textures and colours, 1 for stickers, belts and
    // shapes, 2 for wrappers.
    int typeEditor;
  };
  // The steps build on each other, so their order matters. Stickers at 0 s starts the lock; the
  // tap at about 0.4 s is refused and the one at about 0.6 s is taken. A refused tap therefore
  // does not start the lock anew, or the one at 0.6 s would come only 0.2 s into it.
  const Step steps[] = {
      {1, 0, 1, 1, 1},    // stickers
      {3, 0, 1, 1, 1},    // within the lock: ignored
      {3, 0.4, 1, 1, 1},  // still within it
      {3, 0.2, 3, 3, 0},  // past it: colours
      {3, 0.6, 3, 3, 0},  // the same tool: nothing, and no lock either
      {4, 0, 4, 1, 1},    // so belts answer at once; they share the sticker panel
      {5, 0, 4, 1, 1},    // within the lock again
      {5, 0.6, 5, 4, 1},  // shapes
      {2, 0.6, 2, 2, 2},  // wrappers
      {0, 0.6, 0, 0, 0},  // textures
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string("tap ") + tools[s.tool] + " after " + std::to_string(s.waitBefore) + " s");
    if (s.waitBefore > 0) RunSeconds(s.waitBefore);
    Tap(menu + tools[s.tool]);
    EXPECT_EQ(manager_->numberEditModeTarget, s.target);
    EXPECT_EQ(manager_->session->numberTypeEditor, s.typeEditor);
    for (int p = 0; p < 5; ++p)
      EXPECT_EQ(FindOrFail(std::string("Canvas/EditorWindow/ContentPanels/") + panels[p])->activeSelf(), p == s.panel)
          << panels[p];
    // Compared with the expected target and not with the tool just tapped, because an ignored tap
    // must leave the old entry highlighted.
    for (int t = 0; t < 6; ++t)
      ExpectColor(FindOrFail(menu + tools[t])->GetComponent<Image>()->color, t == s.target ? kAccent : kIdle, tools[t]);
  }
  // A tool number with no tool: no panel, every entry grey, the paint mode kept, the number kept.
  RunSeconds(0.6);
  // Called directly, as no menu entry carries the number 7. The last step was textures, whose type
  // is 0, so the 0 expected below means that the value was left alone.
  manager_->SelectMenu(7);
  EXPECT_EQ(manager_->numberEditModeTarget, 7);
  EXPECT_EQ(manager_->session->numberTypeEditor, 0);
  for (int p = 0; p < 5; ++p)
    EXPECT_FALSE(FindOrFail(std::string("Canvas/EditorWindow/ContentPanels/") + panels[p])->activeSelf());
  for (int t = 0; t < 6; ++t) ExpectColor(FindOrFail(menu + tools[t])->GetComponent<Image>()->color, kIdle, tools[t]);
}

// ---- The main menu --------------------------------------------------------------------------

TEST_P(MainScreen, MainMenuSwitchesWindowsBehindItsFade) {
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam()));
  struct Step {
    const char* tap;
    int target;
    // Own switches of the main canvas and the three windows. Home and learn sit on the main
    // canvas, while the lookbook has a canvas and a bottom menu of its own, so opening it switches
    // the main canvas off.
    bool mainCanvas, home, lookbook, learn;
    int highlighted;  // the main canvas's menu
  };
  // Each step starts from the window the previous one opened, and its path names the menu visible
  // there. Opening the lookbook does not repaint the main canvas's menu: the second step has
  // target 1 but still highlights 2, and the fourth still highlights 0.
  const Step steps[] = {
      {"Canvas/BottomMenu/Menu Learn", 2, true, false, false, true, 2},
      {"Canvas/BottomMenu/Menu Lookbook", 1, false, false, true, false, 2},
      {"LookbookCanvas/LookbookWindow/BottomMenu/Menu Home", 0, true, true, false, false, 0},
      {"Canvas/BottomMenu/Menu Lookbook", 1, false, false, true, false, 0},
      {"LookbookCanvas/LookbookWindow/BottomMenu/Menu Learn", 2, true, false, false, true, 2},
      {"Canvas/BottomMenu/Menu Home", 0, true, true, false, false, 0},
  };
  const char* entries[3] = {"Home", "Lookbook", "Learn"};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.tap);
    // Read before the tap, to show that the tap alone does not change the number.
    const int before = manager_->numberBottomMenuTarget;
    Tap(s.tap);
    // The switch waits for the fade: nothing is recorded before it.
    EXPECT_EQ(manager_->numberBottomMenuTarget, before);
    RunSeconds(0.3);
    EXPECT_EQ(manager_->numberBottomMenuTarget, s.target);
    EXPECT_EQ(FindOrFail("Canvas")->activeSelf(), s.mainCanvas);
    EXPECT_EQ(FindOrFail("Canvas/MainWindow")->activeSelf(), s.home);
    EXPECT_EQ(FindOrFail("LookbookCanvas/LookbookWindow")->activeSelf(), s.lookbook);
    EXPECT_EQ(FindOrFail("Canvas/ThirdWindow")->activeSelf(), s.learn);
    for (int i = 0; i < 3; ++i)
      ExpectColor(FindOrFail(std::string("Canvas/BottomMenu/Menu ") + entries[i] + "/Icon")->GetComponent<Image>()->color,
                  i == s.highlighted ? kAccent : kIdle, entries[i]);
    // Whatever is shown can be tapped: no fade is left over it.
    const char* shown = s.lookbook ? "LookbookCanvas/LookbookWindow/BottomMenu/Menu Home" : "Canvas/BottomMenu/Menu Home";
    // The first 0.3 s reaches the switch; this second wait lets the fade clear, because a panel
    // still lying over the menu would catch the tap.
    RunSeconds(0.3);
    EXPECT_TRUE(IsTappable(FindOrFail(shown)));
  }
  // The entry shown now, tapped again: nothing.
  Tap("Canvas/BottomMenu/Menu Home");
  RunSeconds(0.3);
  EXPECT_TRUE(FindOrFail("Canvas/MainWindow")->activeSelf());
  EXPECT_EQ(manager_->numberBottomMenuTarget, 0);
  // Learn says what comes there; the lookbook has its kinds.
  EXPECT_NE(FindOrFail("Canvas/ThirdWindow/EmptyState/Title")->GetComponent<Text>()->text, "");
  EXPECT_EQ(FindOrFail("LookbookCanvas/LookbookWindow/Tabs/Tab Shirts/Label")->GetComponent<Text>()->text, "Shirts");
}

TEST_P(MainScreen, MainMenuTapDuringASwitchIsIgnored) {
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam()));
  const struct {
    const char* first;
    const char* second;  // tapped 3 frames after the first, while its fade runs
    int target;
    bool mainCanvas, home, lookbook, learn;
  } cases[] = {
      {"Canvas/BottomMenu/Menu Lookbook", "Canvas/BottomMenu/Menu Learn", 1, false, false, true, false},
      {"LookbookCanvas/LookbookWindow/BottomMenu/Menu Home", "LookbookCanvas/LookbookWindow/BottomMenu/Menu Learn", 0,
       true, true, false, false},
      {"Canvas/BottomMenu/Menu Learn", "Canvas/BottomMenu/Menu Lookbook", 2, true, false, false, true},
      {"Canvas/BottomMenu/Menu Home", "Canvas/BottomMenu/Menu Home", 0, true, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second);
    Tap(c.first);
    RunFrames(1);
    Tap(c.second);
    // Long enough for a second switch to show as well, had the second tap been taken or put off
    // until the fade was over: the test above sees a switch done within 0.3 s.
    RunSeconds(0.6);
    EXPECT_EQ(manager_->numberBottomMenuTarget, c.target);
    EXPECT_EQ(FindOrFail("Canvas")->activeSelf(), c.mainCanvas);
    EXPECT_EQ(FindOrFail("Canvas/MainWindow")->activeSelf(), c.home);
    EXPECT_EQ(FindOrFail("LookbookCanvas/LookbookWindow")->activeSelf(), c.lookbook);
    EXPECT_EQ(FindOrFail("Canvas/ThirdWindow")->activeSelf(), c.learn);
    // Once the switch is over the menu answers again.
  }
  Tap("Canvas/BottomMenu/Menu Lookbook");
  RunSeconds(0.3);
  EXPECT_EQ(manager_->numberBottomMenuTarget, 1);
}

// ---- Rate us --------------------------------------------------------------------------------

struct RateUsCase {
  // Either a path under Canvas/RateUsWindow or the word "Outside", which stands for a tap beside
  // the card.
  const char* tap;  // below the window
  // The link expected from UrlOpener::LastOpened(); empty when nothing may be opened.
  const char* opened;
};

class RateUs : public MainScreenBase, public ::testing::WithParamInterface<RateUsCase> {};

TEST_P(RateUs, EachWayOutClosesTheWindowAndOnlyRateUsOpensTheStore) {
  // The stored count of 1 makes the window come up by itself during the start, so the test does
  // not have to open it.
  ASSERT_NO_FATAL_FAILURE(Boot(kPhone, false, 1));
  GameObject* window = FindOrFail("Canvas/RateUsWindow");
  ASSERT_TRUE(window->activeSelf());
  // A tap on the card itself keeps the window.
  TapAt(WorldCenter(FindOrFail("Canvas/RateUsWindow/Card/Title")));
  RunSeconds(0.6);
  ASSERT_TRUE(window->activeSelf());
  if (std::string(GetParam().tap) == "Outside")
    TapAt({20, 20});  // a corner of the screen, beside the card
  else
    Tap(std::string("Canvas/RateUsWindow/") + GetParam().tap);
  // Checked right after the tap: the link goes out at once and does not wait for the window to
  // close.
  EXPECT_EQ(UrlOpener::LastOpened(), GetParam().opened);
  EXPECT_EQ(window->GetComponent<Animator>()->currentState(), "close");
  // The window has to stay active while its closing animation plays. It is still there 0.45 s
  // after the tap and gone by about 0.55 s, which pins the closing to roughly half a second.
  RunSeconds(0.45);
  EXPECT_TRUE(window->activeSelf());
  RunSeconds(0.1);
  EXPECT_FALSE(window->activeSelf());
  // The screen below answers again.
  EXPECT_TRUE(IsTappable(FindOrFail("Canvas/MainWindow/TopTabs/Tab Pants")));
}

INSTANTIATE_TEST_SUITE_P(Buttons, RateUs,
                         ::testing::Values(RateUsCase{"Card/button: Rate", "market://details?id=com.tailor.test"},
                                           RateUsCase{"Card/button: Later", ""}, RateUsCase{"Outside", ""}),
                         [](const auto& info) {
                           const std::string t = info.param.tap;
                           // Takes what follows the colon and the space: in "Card/button: Rate"
                           // the colon is at index 11, so the name starts at 13 and is "Rate".
                           // "Outside" has no colon and is handled separately.
                           return t == "Outside" ? std::string("TapOutside") : t.substr(t.find(':') + 2);
                         });

TEST_F(MainScreenBase, RateUsShowsItselfOnlyWhenTheStoredCountIsOne) {
  // The start adds one to the stored count and shows the window only if the count was exactly 1.
  // No stored value behaves like 0, a negative count just goes up (-5 to -4), and INT_MAX stays
  // put because adding one would overflow.
  const struct {
    std::optional<int> stored;
    bool shown;
    int after;
  } cases[] = {{std::nullopt, false, 1}, {0, false, 1}, {1, true, 2}, {2, false, 3}, {-5, false, -4},
               {INT_MAX, false, INT_MAX}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "none");
    // GoogleTest has already called SetUp once and will call TearDown once more at the end.
    // Tearing down first and setting up again keeps the two balanced and gives each row a fresh
    // start of the app.
    TearDown();
    SetUp();
    ASSERT_NO_FATAL_FAILURE(Boot(kPhone, false, c.stored));
    EXPECT_EQ(FindOrFail("Canvas/RateUsWindow")->activeSelf(), c.shown);
    EXPECT_EQ(Settings::GetInt("session"), c.after);
  }
}

// ---- The new-version window and the store link ----------------------------------------------

TEST_P(MainScreen, NewVersionWindowOpensTheStoreAndHasAWayOut) {
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam()));
  GameObject* window = FindOrFail("Canvas/Overlays/VersionWindow");
  // The start does not bring this window up here, so it is switched on by hand and then given some
  // frames to open.
  window->SetActive(true);
  RunFrames(20);
  Tap("Canvas/Overlays/VersionWindow/Card/button: Update");
  EXPECT_EQ(UrlOpener::LastOpened(), "market://details?id=com.tailor.test");
  // Unlike the rate-us window, this one stays after its store button; only "Not now" closes it.
  EXPECT_TRUE(window->activeSelf());
  Tap("Canvas/Overlays/VersionWindow/Card/button: Not now");
  RunSeconds(0.6);
  EXPECT_FALSE(window->activeSelf());
  EXPECT_TRUE(IsTappable(FindOrFail("Canvas/MainWindow/TopTabs/Tab Pants")));
}

TEST_P(MainScreen, StoreLinkWithNoBrowserIsLoggedAndTheAppGoesOn) {
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam(), false, 1));
  const char* oldPath = std::getenv("PATH");
  // Copied into a string before setenv, which may invalidate the pointer that getenv returned. The
  // pointer is null when PATH is not set.
  const std::string saved = oldPath ? oldPath : "";
  // With an empty directory as the whole PATH, xdg-open cannot be found, whatever is installed on
  // the machine running the test.
  const fs::path empty = dirs_.dir / "no-programs";
  fs::create_directories(empty);
  ::setenv("PATH", empty.c_str(), 1);
  // Brings in the real desktop launcher for this one tap, so that the failure arises where the
  // program is started.
  UrlOpener::SetLauncher(&DesktopUrlLauncher::Open);
  UrlOpener::SetLaunchEnabled(true);
  Tap("Canvas/RateUsWindow/Card/button: Rate");
  // Launching is switched off before PATH is restored, so no link opened later in the test can
  // start a real browser.
  UrlOpener::SetLaunchEnabled(false);
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_TRUE(Log::Contains("Cannot start xdg-open to open market://details?id=com.tailor.test"));
  RunSeconds(0.6);
  EXPECT_FALSE(FindOrFail("Canvas/RateUsWindow")->activeSelf());
  Tap("Canvas/MainWindow/KindButtons/Kind Pants");
  EXPECT_EQ(manager_->session->NumberCategory, 1);
}

// ---- No connection --------------------------------------------------------------------------

TEST_P(MainScreen, NoConnectionMessageComesWithinThreeSecondsOfLosingTheNetworkAndGoesWhenItIsBack) {
  NetworkReachability net = NetworkReachability::ReachableViaLocalAreaNetwork;
  // Set before Boot, so that the network checks read the test's variable from the start.
  Reachability::SetInstance(std::make_unique<FakeReachability>(&net));
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam(), true));
  GameObject* message = FindOrFail("NoticeCanvas/NoConnectionMessage");
  // Longer than the three seconds between checks, so at least one check has run with the network
  // up and left the message hidden.
  RunSeconds(4);
  EXPECT_FALSE(message->activeSelf());
  // Seconds of game time from a change of the network until the message follows it.
  auto secondsUntil = [&](bool shown) {
    int frames = 0;
    // The cap of 600 frames keeps a message that does not change from hanging the test; the
    // caller's own check of activeSelf() then fails.
    while (message->activeSelf() != shown && frames < 600) {
      RunFrames(1);
      ++frames;
    }
    return frames * kFrame;
  };
  const struct {
    NetworkReachability state;
    bool shown;
  } changes[] = {{NetworkReachability::NotReachable, true},
                 {NetworkReachability::ReachableViaCarrierDataNetwork, false},
                 {NetworkReachability::NotReachable, true},
                 {NetworkReachability::ReachableViaLocalAreaNetwork, false}};
  for (const auto& c : changes) {
    SCOPED_TRACE(static_cast<int>(c.state));
    // Puts the change between two checks. From there the next check is due in at most three
    // seconds, and the limit below allows one frame more because time moves in whole frames.
    RunSeconds(1.3);  // some way into the checker's three seconds
    net = c.state;
    EXPECT_LE(secondsUntil(c.shown), 3.0 + kFrame);
    EXPECT_EQ(message->activeSelf(), c.shown);
  }
  // An answer that says nothing leaves the message as it is.
  net = NetworkReachability::NotReachable;
  // Only brings the message up before the network state becomes Unknown; the time it took does not
  // matter here.
  secondsUntil(true);
  net = NetworkReachability::Unknown;
  // Seven seconds hold at least two checks, so the Unknown answer has really been read before the
  // message is looked at.
  RunSeconds(7);
  EXPECT_TRUE(message->activeSelf());
  // The message lets taps through to the screen below it.
  EXPECT_TRUE(IsTappable(FindOrFail("Canvas/MainWindow/TopTabs/Tab Pants")));
}

TEST_P(MainScreen, AScreenAtRestStillWakesForTheNetworkCheck) {
  NetworkReachability net = NetworkReachability::NotReachable;
  Reachability::SetInstance(std::make_unique<FakeReachability>(&net));
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam(), true));
  // Animations still running would ask for early wakes themselves and hide a missing wake for the
  // network check.
  RunSeconds(6);  // everything of the start has settled
  for (int i = 0; i < 200; ++i) {
    RunFrames(1);
    // The moment the next check is due: now plus what is left on the timer. At 10 s with 1.2 s
    // left that is 11.2 s; a timer already below zero counts as due now. The engine may plan to
    // wake earlier than this but not later, or the check would come late on an idle screen.
    const double due = Time::timeAsDouble + std::max(0.0f, manager_->timerCheck);
    ASSERT_LE(Engine::NextWake().wakeAt, due + 1e-6) << "frame " << i;
  }
}

TEST_P(MainScreen, WithoutTheCheckInTheDescriptionNoMessageEvenOffline) {
  NetworkReachability net = NetworkReachability::NotReachable;
  Reachability::SetInstance(std::make_unique<FakeReachability>(&net));
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam(), false));
  // Two check intervals and more, offline from the start, so a check that ran despite the
  // description would have shown the message.
  RunSeconds(7);
  EXPECT_FALSE(FindOrFail("NoticeCanvas/NoConnectionMessage")->activeSelf());
}

// The real app and the desktop's probe: offline the message comes, with the built-in server it
// does not.
TEST(MainScreenApp, NoConnectionMessageFollowsTheDesktopProbe) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    bool shown;
  } cases[] = {{"offline", {"--offline"}, true}, {"built-in server", {}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = test::FreshDir("no-connection");
    // The raw string is cut in two to put the directory into the dump path. The stream is a
    // temporary, so the file is flushed and closed at the end of this statement, before the app
    // reads it. The 4 s wait in the script outlasts the three seconds between checks.
    std::ofstream(dir + "/script.json") << R"([
      {"waitActive": "Canvas/MainWindow", "timeout": 30},
      {"wait": 4},
      {"dump": ")" + dir + R"(/s.json"},
      {"quit": true}])";
    std::vector<std::string> args = {"--headless", "--data-dir", dir, "--script", dir + "/script.json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    test::AppRun r = test::RunTailor(args);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto dump = test::ReadJsonFile(dir + "/s.json");
    // The dump has to list hidden objects too: in the built-in server case the message must be
    // found and be inactive, not be absent.
    const auto* msg = test::FindInDump(dump, "NoticeCanvas/NoConnectionMessage");
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ((*msg)["activeInHierarchy"].get<bool>(), c.shown);
  }
}

}  // namespace
}  // namespace tailor
