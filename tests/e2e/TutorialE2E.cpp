// The tutorial in the real main scene against a tutorial server over HTTPS (a throwaway
// certificate trusted through the CA option): the menu and the lesson windows from the built-in
// document and from the server's, a picture that fails, the hidden outside-link button, the
// bottom button, and a lesson's video that plays, pauses and seeks by its bar, or says it cannot
// (also when it names a local file from the server's document, or a pipe).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "NetFixtures.h"
#include "Scenes/Scenes.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Main/Manager.h"
#include "Scripts/Online/Tutorial_Manager.h"
#include "Scripts/Online/VideoPlayer_Manager.h"
#include "content_server/ContentServer.h"
#include "engine/core/Config.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/desktop/FfmpegVideoBackend.h"
#include "engine/io/Resources.h"
#include "engine/io/WebRequest.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/VideoPlayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toast.h"
#include "support/AppLayouts.h"
#include "support/CatalogFixture.h"
#include "support/NetworkWait.h"
#include "support/TestPlatforms.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;
using namespace nettest;
using apptest::kPhone;
using apptest::kTablet;
using apptest::Layout;

const fs::path kSample = fs::path(TAILOR_CONTENT_DIR) / "content/server";
// Ends with a slash so that an entry's name can be appended; ShownEntries() cuts it off to find
// the menu itself.
const std::string kMenu = "Canvas/ThirdWindow/TutorialPanels/TutorialPanel1/Learn Scroll/Learn List/Tutorial Menu/";
const std::string kLessons = "Canvas/Lesson Windows/";

// One lesson of a test document; pictures are the sample's files under resources/tutorial/.
struct Lesson {
  // The title comes first so that Lesson{"Alpha"} sets it alone. It also names the objects the
  // tests look up, "button: Alpha" and "Window: Alpha", so titles within one document must differ.
  std::string title;
  std::string menuPicture = "menu0.png", header = "header0.png", preview = "preview0.png", bottom = "bottom0.png";
  // The app puts the server's address in place of {base}; the tests compare the player's url with
  // the finished address.
  std::string video = "{base}/resources/tutorial/lesson0.mp4";
  bool link = true;
  // Index of the lesson that the bottom button opens, counted from 0; -1 leads nowhere.
  int next = -1;
  std::string color = "#E9E6FF";
};

// Builds the two lists of the tutorial document side by side: entry i of the menu belongs to
// window i. The lists are loaded separately by the app, so a bad picture in one can leave the
// other whole.
std::string Document(const std::vector<Lesson>& lessons) {
  // Made as arrays explicitly, so that no lessons gives [] and not null.
  nlohmann::json menu = nlohmann::json::array(), windows = nlohmann::json::array();
  const std::string dir = "{base}/resources/tutorial/";
  for (const Lesson& l : lessons) {
    menu.push_back({{"TitleText", l.title}, {"DescriptionText", l.title + " in short"}, {"HexColor", l.color},
                    {"UrlMainImage", dir + l.menuPicture}});
    // The lesson's own header is the phone's one. The tablet's is the same file for every lesson,
    // so a header named as missing makes itself felt in the phone layout.
    windows.push_back({{"TitleText", l.title}, {"HEX_ColorBgWindow", "#FFFFFF"}, {"UrlImage", dir + l.header},
                       {"UrlImage_Ipad", dir + "header0_ipad.png"}, {"TitleTextVideo", l.title + " on video"},
                       {"UrlLinkVideo", l.video}, {"UrlVideoPriview", dir + l.preview},
                       {"IsActiveRobloxButton", l.link}, {"UrlButtonLinkToRoblox", "https://www.roblox.com/" + l.title},
                       {"UrlBottomImage", dir + l.bottom}, {"TypeBottomButton", l.next}});
  }
  return nlohmann::json{{"MenuTutorial", {{"CaseMenu", menu}, {"TutorialWindow", windows}}}}.dump();
}

// Makes a self-signed certificate and an unencrypted key with the openssl command line tool, which
// has to be installed. The address goes into subjectAltName because TLS clients match an IP in a
// URL against that entry. Returns false when the tool is absent or fails, as its exit status is
// then not 0.
bool MakeCertificate(const fs::path& dir) {
  const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=tailor-test"
                          " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                          (dir / "key.pem").string() + "' -out '" + (dir / "cert.pem").string() + "' >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Keeps two trees in one temporary directory: "tree" is what the server hands out, "res" is what
// the app reads as its own resources. SetUp fills both, and Boot adds the built-in document,
// starts the server if none runs and loads the scene.
class TutorialE2E : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Config::Reset();
    dirs_.Enter(MakeTempDir("tutorial"));
    fs::create_directories(dirs_.dir);
    ASSERT_TRUE(MakeCertificate(dirs_.dir));
    fs::create_directories(dirs_.dir / "tree/resources/tutorial");
    // A copy, so that a test can add files without touching the sample. Just the tutorial's
    // pictures and videos are taken; there is no tutorial document in this tree, so asking its
    // server for one gives a 404.
    for (const auto& e : fs::directory_iterator(kSample / "resources/tutorial"))
      fs::copy_file(e.path(), dirs_.dir / "tree/resources/tutorial" / e.path().filename());
    // A catalogue of three items is enough for the app to get through its start to the main
    // window.
    catalogtest::ContentSpec spec;
    spec.shirts = 2;
    spec.pants = 1;
    catalogtest::WriteContent(dirs_.dir / "res", spec);
    Resources::SetRoot((dirs_.dir / "res").string());
    apptest::InstallTestPlatforms();
    VideoBackend::SetInstance(std::make_unique<FfmpegVideoBackend>());
    // The options belong to the whole process and not to one player, so they are kept here and put
    // back in TearDown; otherwise the next test would inherit this one's certificate path.
    savedVideo_ = VideoPlayer::OpenOptions();
    VideoOpenOptions video = savedVideo_;
    video.caFile = (dirs_.dir / "cert.pem").string();
    VideoPlayer::SetOpenOptions(video);
    // Web requests and the video player each have a CA setting of their own, and both must know
    // the certificate: one for the document and pictures, the other for the lesson's video.
    WebRequest::SetCaFile((dirs_.dir / "cert.pem").string());
    UrlOpener::Reset();
  }
  // The server stops before its files go, the process-wide settings return to their former values,
  // and the directory is deleted at the very end, after it has been left.
  void TearDown() override {
    server_.Stop();
    WebRequest::SetCaFile("");
    VideoPlayer::SetOpenOptions(savedVideo_);
    VideoBackend::SetInstance(nullptr);
    apptest::RemoveTestPlatforms();
    dirs_.Leave();
    Config::Reset();
    UiTest::TearDown();
    fs::remove_all(dirs_.dir);
  }
  // The tutorial server over HTTPS on `root`; every endpoint of the app points at it.
  void Serve(const fs::path& root, const std::string& source) {
    ContentServerOptions o;
    o.root = root.string();
    o.tlsCert = (dirs_.dir / "cert.pem").string();
    o.tlsKey = (dirs_.dir / "key.pem").string();
    // Start gives the port, so 0 or less means that it did not start. The next check makes sure
    // that the certificate and key were really taken up and the address is an https one.
    ASSERT_GT(server_.Start(o), 0);
    ASSERT_EQ(server_.BaseUrl().rfind("https://", 0), 0u);
    Config::Set("content.source", source);
    // The app is the version the sample server announces ("1,5" there), so no update window.
    std::string version = ReadFile(kSample / "resources/vestra_android/versionApp.txt");
    // Writes the version with a dot, so "1,5" becomes "1.5".
    for (char& ch : version)
      if (ch == ',') ch = '.';
    Config::Set("app.version", version);
    // The address is known once the server runs, so these are set after Start, and Boot loads the
    // scene later still.
    for (const char* k : {"server.resources", "server.api", "server.tutorial"}) Config::Set(k, server_.BaseUrl());
  }
  // The real scene of `l` with `doc` as the built-in document; until the Learn window is open.
  void Boot(const Layout& l, const std::string& doc, const std::string& source = "local", bool openLearn = true) {
    // Written before the scene loads, since the app reads its built-in document from there.
    WriteFile(dirs_.dir / "res/Tutorial_Loader.json", doc);
    // A server that is already running is kept with its root and its content source; the source
    // argument then has no effect. A test that wants other content calls Serve first, and one that
    // boots again stops the server in between.
    if (!server_.Running()) Serve(dirs_.dir / "tree", source);
    Settings::SetInt("session", 5);  // no rate-us window over the screen
    DeviceInfo::SetScreen(l.width, l.height, static_cast<float>(l.dpi));
    RegisterAppScenes();
    ASSERT_NE(uitest::LoadRegisteredScene(l.scene), nullptr);
    tutorial_ = FindObjectOfType<Tutorial_Manager>(true);
    ASSERT_NE(tutorial_, nullptr);
    // Without openLearn the caller gets the scene as soon as it is loaded and does its own
    // waiting.
    if (!openLearn) return;
    // When the main window does not come, the app's whole log goes into the failure report, as it
    // is the best hint at where the start got stuck.
    if (!uitest::RunUntil([] { return uitest::ActiveAt("Canvas/MainWindow"); }, 60)) {
      for (const auto& line : Log::Lines()) ADD_FAILURE() << line.text;
      FAIL() << "no main window";
    }
    uitest::Tap(uitest::FindOrFail("Canvas/BottomMenu/Menu Learn"));
    ASSERT_TRUE(uitest::RunUntil([] { return uitest::ActiveAt("Canvas/ThirdWindow"); }));
  }
  // Until the menu and the windows are built as far as they will be.
  bool Built(size_t entries, size_t windows) {
    // All three conditions are needed. No active request is also true before loading begins, and
    // the counts can be reached while a further picture is still on its way, which might yet add
    // an entry or a window.
    return uitest::RunUntil([&] {
      return tutorial_->VideoPanelsObj.size() == windows && size_t(ShownEntries()) == entries && WebRequest::ActiveCount() == 0;
    });
  }
  // Counts neither the template, MenuCase, nor hidden entries, so an entry whose picture failed is
  // left out. Without a menu the result is 0.
  int ShownEntries() const {
    GameObject* menu = SceneManager::GetActiveScene()->Find(kMenu.substr(0, kMenu.size() - 1));
    int n = 0;
    for (int i = 0; menu && i < menu->childCount(); ++i)
      if (menu->GetChild(i)->name != "MenuCase" && menu->GetChild(i)->activeSelf()) ++n;
    return n;
  }
  // Used for hidden windows too: the tests ask it for lessons that have not been opened yet.
  GameObject* Window(const std::string& title) { return uitest::FindOrFail(kLessons + "Window: " + title); }
  GameObject* Part(const std::string& title, const std::string& path) {
    return uitest::FindOrFail(kLessons + "Window: " + title + "/Content/" + path);
  }
  // The entry has to be within reach of a tap, so a lesson opened earlier must be closed first.
  // The wait is on activeInHierarchy, which also needs the parents to be active.
  void OpenLesson(const std::string& title) {
    uitest::Tap(uitest::FindOrFail(kMenu + "button: " + title));
    ASSERT_TRUE(uitest::RunUntil([&] { return Window(title)->activeInHierarchy(); }));
    uitest::RunSeconds(0.3);  // the opening animation
  }

  catalogtest::ContentDirs dirs_;
  ContentServer server_;
  Tutorial_Manager* tutorial_ = nullptr;
  VideoOpenOptions savedVideo_;
};

// ---- Menu and windows ------------------------------------------------------------------------

class TutorialLayouts : public TutorialE2E, public ::testing::WithParamInterface<Layout> {};

TEST_P(TutorialLayouts, BuiltInDocumentBuildsTheMenuAndTheLessonWindows) {
  // The three lessons form a chain: Alpha leads to Beta, Beta to Gamma, and Gamma keeps -1. Beta
  // also carries the unreadable colour and no outside link, so Gamma shows that building goes on
  // after it.
  Lesson a{"Alpha"}, b{"Beta"}, c{"Gamma"};
  a.next = 1;
  b.link = false;
  b.next = 2;
  b.color = "no colour";
  c.header = "header2.png";
  Boot(GetParam(), Document({a, b, c}));
  ASSERT_TRUE(Built(3, 3));
  // The address is filled in even though the document used here is the built-in one.
  EXPECT_EQ(tutorial_->linkToTutorial, server_.BaseUrl() + "/api/tutorial/android/");
  // Entries in order, with their texts, pictures and colours.
  GameObject* first = uitest::FindOrFail(kMenu + "button: Alpha");
  EXPECT_EQ(first->GetSiblingIndex(), 1);  // after the template
  // The entry's children go by position: 0 is the picture, 1 the title, 2 the description.
  EXPECT_EQ(first->GetChild(1)->GetComponent<Text>()->text, "Alpha");
  EXPECT_EQ(first->GetChild(2)->GetComponent<Text>()->text, "Alpha in short");
  ASSERT_NE(first->GetChild(0)->GetComponent<Image>()->sprite, nullptr);
  EXPECT_EQ(first->GetChild(0)->GetComponent<Image>()->sprite->texture->Width(), 240);
  EXPECT_NEAR(first->GetComponent<Image>()->color.b, 1.0f, 1e-6);
  // The first pair of digits of #E9E6FF is 0xE9 = 233, and 233 / 255 = 0.914, the first number in
  // the log line below.
  EXPECT_NEAR(first->GetComponent<Image>()->color.r, 0xE9 / 255.0f, 1e-6);
  EXPECT_TRUE(Log::Contains("Converted Color: RGBA(0.914, 0.902, 1.000, 1.000)"));
  EXPECT_TRUE(Log::Contains("Invalid Color Format"));  // and building went on
  EXPECT_TRUE(uitest::IsTappable(uitest::FindOrFail(kMenu + "button: Gamma")));
  // Windows: hidden, named by title, with the video's address; their pictures are decoded once
  // a window is shown.
  for (const char* t : {"Alpha", "Beta", "Gamma"}) EXPECT_FALSE(Window(t)->activeSelf()) << t;
  const bool phone = GetParam().scene == std::string("Scene_iPhone");
  EXPECT_EQ(Part("Alpha", "VideoTitle")->GetComponent<Text>()->text, "Alpha on video");
  EXPECT_EQ(Part("Alpha", "Video")->GetComponent<VideoPlayer>()->url,
            server_.BaseUrl() + "/resources/tutorial/lesson0.mp4");

  // A lesson without the outside link: its bottom button sits higher by the link button's height
  // and the window is shorter by as much.
  const float linkHeight = Part("Alpha", "button: Open link")->rectTransform()->rect().height;
  // A height of 0 would let the comparisons below hold without anything having moved.
  EXPECT_GT(linkHeight, 0);
  EXPECT_TRUE(Part("Alpha", "button: Open link")->activeSelf());
  EXPECT_FALSE(Part("Beta", "button: Open link")->activeSelf());
  // Upwards is the growing y, so sitting higher by the link's height means adding it.
  EXPECT_NEAR(Part("Beta", "button: Next")->transform()->localPosition().y,
              Part("Alpha", "button: Next")->transform()->localPosition().y + linkHeight, 1e-3);
  EXPECT_NEAR(Window("Beta")->GetChild(0)->rectTransform()->rect().height,
              Window("Alpha")->GetChild(0)->rectTransform()->rect().height - linkHeight, 1e-3);

  // The menu opens its lesson; the bottom button goes to the next one and hides the others.
  OpenLesson("Alpha");
  EXPECT_EQ(tutorial_->numberActiveWindow, 0);
  // The header for the layout, the video's preview and the bottom button's picture.
  ASSERT_NE(Part("Alpha", "Header")->GetComponent<Image>()->sprite, nullptr);
  // The two header files differ in width, 1000 and 1400, so the width tells which one the layout
  // chose.
  EXPECT_EQ(Part("Alpha", "Header")->GetComponent<Image>()->sprite->texture->Width(), phone ? 1000 : 1400);
  for (const char* part : {"Video/Preview", "button: Next"}) {
    const Image* img = Part("Alpha", part)->GetComponent<Image>();
    ASSERT_TRUE(img->sprite && img->sprite->texture) << part;
    EXPECT_GT(img->sprite->texture->Width(), 100) << part;
  }
  uitest::Tap(Part("Alpha", "button: Open link/Card"));
  EXPECT_EQ(UrlOpener::LastOpened(), "https://www.roblox.com/Alpha");
  uitest::Tap(Part("Alpha", "button: Next"));
  uitest::RunFrames(2);
  EXPECT_FALSE(Window("Alpha")->activeSelf());
  EXPECT_TRUE(Window("Beta")->activeInHierarchy());
  EXPECT_EQ(tutorial_->numberActiveWindow, 1);
  uitest::Tap(Part("Beta", "button: Next"));
  uitest::RunFrames(2);
  EXPECT_TRUE(Window("Gamma")->activeInHierarchy());
  EXPECT_FALSE(Window("Beta")->activeSelf());
  // The last lesson's bottom button (-1) does nothing.
  uitest::Tap(Part("Gamma", "button: Next"));
  uitest::RunFrames(2);
  EXPECT_TRUE(Window("Gamma")->activeInHierarchy());
  EXPECT_EQ(tutorial_->numberActiveWindow, 2);
  // Closing: the window stays for its closing animation, then hides.
  uitest::Tap(uitest::FindOrFail(kLessons + "Window: Gamma/TopBar/button: Close"));
  // The number is cleared at once by the tap, while the window itself stays active until its
  // animation ends: still there after 0.25 seconds, gone after 0.6.
  EXPECT_EQ(tutorial_->numberActiveWindow, -1);
  uitest::RunSeconds(0.25);
  EXPECT_TRUE(Window("Gamma")->activeSelf());
  uitest::RunSeconds(0.35);
  EXPECT_FALSE(Window("Gamma")->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Layouts, TutorialLayouts, ::testing::Values(kPhone, kTablet));

// The menu's pictures wait, as downloaded, for the menu to be shown: built behind a closed Learn
// window an entry has its texts but no decoded picture; opening the window shows them all.
TEST_F(TutorialE2E, MenuPicturesAreDecodedWhenTheMenuIsShown) {
  Boot(kPhone, Document({Lesson{"Alpha"}, Lesson{"Beta"}}), "local", false);
  ASSERT_TRUE(uitest::RunUntil([] { return uitest::ActiveAt("Canvas/MainWindow"); }, 60));
  ASSERT_TRUE(Built(2, 2));
  for (const char* t : {"Alpha", "Beta"}) {
    GameObject* entry = uitest::FindOrFail(kMenu + std::string("button: ") + t);
    EXPECT_FALSE(entry->activeInHierarchy()) << t;
    EXPECT_EQ(entry->GetChild(1)->GetComponent<Text>()->text, t);
    EXPECT_EQ(entry->GetChild(0)->GetComponent<Image>()->sprite, nullptr) << t;
  }
  uitest::Tap(uitest::FindOrFail("Canvas/BottomMenu/Menu Learn"));
  ASSERT_TRUE(uitest::RunUntil([] { return uitest::ActiveAt("Canvas/ThirdWindow"); }));
  for (const char* t : {"Alpha", "Beta"}) {
    const Image* pic = uitest::FindOrFail(kMenu + std::string("button: ") + t)->GetChild(0)->GetComponent<Image>();
    ASSERT_TRUE(pic->sprite && pic->sprite->texture) << t;
    EXPECT_EQ(pic->sprite->texture->Width(), 240) << t;
  }
}

TEST_F(TutorialE2E, AFailedPictureEndsItsListThere) {
  struct Case {
    const char* name;
    std::vector<Lesson> lessons;
    size_t entries, windows;
    const char* logged;
  };
  Lesson ok1{"One"}, ok2{"Two"}, ok3{"Three"};
  // Takes the lesson by value and changes the one field the member pointer names, so ok1 to ok3
  // stay whole for the other cases.
  auto with = [](Lesson l, std::string Lesson::*field) {
    l.*field = "missing.png";
    return l;
  };
  // Windows are built in order up to the first missing picture: a bad header in the third leaves
  // 2, a bad bottom picture in the second leaves 1, a bad preview in the first leaves 0. The menu
  // still gets its 3 entries in these cases, while a bad menu picture in the second lesson leaves
  // 1 entry and all 3 windows.
  const Case cases[] = {
      {"menu picture", {ok1, with(ok2, &Lesson::menuPicture), ok3}, 1, 3, "Failed to load image: HTTP/1.1 404 Not Found"},
      {"header", {ok1, ok2, with(ok3, &Lesson::header)}, 3, 2, "Failed to load Top image: HTTP/1.1 404 Not Found"},
      {"preview", {with(ok1, &Lesson::preview), ok2, ok3}, 3, 0,
       "Failed to load video priview image: HTTP/1.1 404 Not Found"},
      {"bottom picture", {ok1, with(ok2, &Lesson::bottom), ok3}, 3, 1, "Failed to load image: HTTP/1.1 404 Not Found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uitest::ResetEngine();
    Boot(kPhone, Document(c.lessons));
    ASSERT_TRUE(Built(c.entries, c.windows));
    EXPECT_TRUE(Log::Contains(c.logged));
    // The failed entry stays hidden and the later ones are not built; a window not built opens
    // nothing from its entry.
    const std::string titles[] = {"One", "Two", "Three"};
    // With c.entries at 1, "One" is shown, "Two" exists but is hidden, and "Three" was never made.
    // With 3, the first branch takes them all.
    for (size_t i = 0; i < 3; ++i) {
      GameObject* entry = SceneManager::GetActiveScene()->Find(kMenu + "button: " + titles[i]);
      if (i < c.entries) {
        ASSERT_NE(entry, nullptr) << titles[i];
        EXPECT_TRUE(entry->activeSelf()) << titles[i];
      } else if (i == c.entries) {
        ASSERT_NE(entry, nullptr) << titles[i];
        EXPECT_FALSE(entry->activeSelf()) << titles[i];
      } else {
        EXPECT_EQ(entry, nullptr) << titles[i];
      }
    }
    // Lesson three has no window in any case that gets here, so its entry can be tapped to show
    // that nothing opens.
    if (c.entries == 3 && c.windows < 3) {
      uitest::Tap(uitest::FindOrFail(kMenu + "button: Three"));
      uitest::RunFrames(3);
      EXPECT_EQ(tutorial_->numberActiveWindow, -1);
    }
    // Boot starts a server when none is running, so stopping this one gives the next case a new
    // one.
    server_.Stop();
  }
}

TEST_F(TutorialE2E, ServerDocumentOverHttpsBuildsTheSampleTutorial) {
  // The whole sample content, served over HTTPS: catalogue, tutorial document and lessons.
  Serve(kSample, "server");
  Boot(kPhone, "{}", "server");
  ASSERT_TRUE(Built(3, 3));
  EXPECT_TRUE(uitest::ActiveAt(kMenu + "button: Your first shirt"));
  EXPECT_TRUE(uitest::ActiveAt(kMenu + "button: Stickers and belts"));
  EXPECT_TRUE(uitest::ActiveAt(kMenu + "button: Colours and shapes"));
  EXPECT_TRUE(Log::Contains("GET /api/tutorial/android/ 200"));
  EXPECT_FALSE(Part("Stickers and belts", "button: Open link")->activeSelf());
  EXPECT_TRUE(Part("Colours and shapes", "button: Open link")->activeSelf());
}

TEST_F(TutorialE2E, WithoutAReadableDocumentNothingIsBuilt) {
  struct Case {
    const char* source;
    const char* builtIn;
    const char* logged;
  };
  const Case cases[] = {
      {"server", "{}", "Failed to load JSON: HTTP/1.1 404 Not Found"},  // the server has none
      {"local", "not a document", "Failed to read the tutorial"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    uitest::ResetEngine();
    Config::Set("content.source", c.source);
    Boot(kPhone, c.builtIn, c.source, false);
    ASSERT_TRUE(uitest::RunUntil([&] { return Log::Contains(c.logged); }));
    // Time for anything built by mistake to turn up before the counts are checked.
    uitest::RunSeconds(0.5);
    EXPECT_EQ(ShownEntries(), 0);
    EXPECT_TRUE(tutorial_->menuCases_data.empty());
    EXPECT_TRUE(tutorial_->VideoPanelsObj.empty());
    // The Learn window was not opened here, so the check is on the object's own flag and not on
    // whether it is on screen.
    EXPECT_TRUE(uitest::FindOrFail("Canvas/ThirdWindow/EmptyState")->activeSelf());
    server_.Stop();
  }
}

// ---- The lesson's video ----------------------------------------------------------------------

TEST_F(TutorialE2E, ALessonVideoPlaysPausesAndSeeksByItsBar) {
  Boot(kPhone, Document({Lesson{"Video"}}));
  ASSERT_TRUE(Built(1, 1));
  OpenLesson("Video");
  auto* vm = Part("Video", "Video")->GetComponent<VideoPlayer_Manager>();
  VideoPlayer* player = vm->videoPlayer.Get();
  ASSERT_NE(player, nullptr);
  GameObject* preview = Part("Video", "Video/Preview");
  GameObject* wait = Part("Video", "Video/WaitPanel");
  EXPECT_TRUE(preview->activeSelf());
  EXPECT_FALSE(wait->activeSelf());

  // First press: the wait panel, then playing over HTTPS; preview and wait panel go.
  uitest::Tap(Part("Video", "Video/Controls/button: Play"));
  EXPECT_TRUE(wait->activeSelf());
  // Playing alone is not enough: the position must have moved past half a second, so frames are
  // really being decoded. A failure prints the player's own error.
  ASSERT_TRUE(uitest::RunUntil([&] { return player->isPlaying() && player->time() > 0.5; })) << player->error();
  EXPECT_FALSE(wait->activeSelf());
  EXPECT_FALSE(preview->activeSelf());
  EXPECT_GT(vm->VideoSliderHandle->fillAmount, 0.1f);
  // The very same texture object, so the picture follows the player without being copied.
  EXPECT_EQ(Part("Video", "Video/Screen/Picture")->GetComponent<RawImage>()->texture, player->texture());

  // Pause: the position holds.
  uitest::Tap(Part("Video", "Video/Controls/button: Play"));
  uitest::RunFrames(2);
  EXPECT_FALSE(player->isPlaying());
  const double paused = player->time();
  // The position kept for resuming may be off by one frame at 30 frames a second.
  EXPECT_NEAR(vm->videoTimeOld, paused, 1.0 / 30);
  uitest::RunSeconds(0.5);
  EXPECT_DOUBLE_EQ(player->time(), paused);
  // Sprite 1 is the one shown while paused.
  EXPECT_EQ(vm->PlayAndPauseButton_Image->sprite, vm->PlayAndPauseSprites[1]);
  // Resume, then hold the seek bar at its middle: fill 0.5, the position half the length.
  uitest::Tap(Part("Video", "Video/Controls/button: Play"));
  ASSERT_TRUE(uitest::RunUntil([&] { return player->isPlaying(); }));
  GameObject* bar = Part("Video", "Video/Controls/Seek bar");
  // The centre of the bar stands for half of the video: the fill becomes 0.5 and the position
  // length / 2.
  const Vector2 middle = uitest::WorldCenter(bar);
  uitest::Press(middle);
  uitest::RunFrames(3);
  EXPECT_TRUE(vm->isDrag);
  EXPECT_NEAR(vm->VideoSliderHandle->fillAmount, 0.5f, 0.01f);
  // Playback rests while the bar is held and takes up again by itself on release, as it was
  // playing before.
  EXPECT_FALSE(player->isPlaying());
  EXPECT_NEAR(player->time(), player->length() / 2, 0.05);
  EXPECT_TRUE(vm->VideoSliderHandle->gameObject()->GetChild(0)->activeSelf());  // the knob
  uitest::Release(middle);
  ASSERT_TRUE(uitest::RunUntil([&] { return player->isPlaying(); }));
  EXPECT_FALSE(vm->isDrag);
  // The lower bound allows for a seek landing slightly early, the upper one for the playing done
  // since the release.
  EXPECT_GE(player->time(), player->length() / 2 - 0.05);
  EXPECT_LT(player->time(), player->length() / 2 + 0.5);
  EXPECT_FALSE(vm->VideoSliderHandle->gameObject()->GetChild(0)->activeSelf());
}

TEST_F(TutorialE2E, AVideoThatCannotPlaySaysSo) {
  // A truncated file, a picture, an address outside the whitelist, a server that never answers and
  // one whose certificate is not trusted.
  const std::string whole = ReadFile(dirs_.dir / "tree/resources/tutorial/lesson0.mp4");
  // The first third of a good file: the download succeeds, but the video is incomplete.
  WriteFile(dirs_.dir / "tree/resources/tutorial/cut.mp4", whole.substr(0, whole.size() / 3));
  FaultServer silent([](int, const std::string&, const std::atomic<bool>& stopping) { FaultServer::HoldOpen(stopping); });
  // A copy of the current options, so the trusted certificate stays; the opening time is cut to
  // one second so that the silent server is given up well within the 20 seconds waited below.
  VideoOpenOptions quick = VideoPlayer::OpenOptions();
  quick.budget.openSeconds = 1;
  VideoPlayer::SetOpenOptions(quick);
  // Each lesson keeps its good pictures, so all five entries and windows are built and the videos
  // are the one thing that fails. Untrusted even keeps the good default video; what differs is the
  // certificate setting.
  Lesson cut{"Cut"}, picture{"Picture"}, ftp{"Ftp"}, stalled{"Stalled"}, untrusted{"Untrusted"};
  cut.video = "{base}/resources/tutorial/cut.mp4";
  picture.video = "{base}/resources/tutorial/menu0.png";
  ftp.video = "ftp://127.0.0.1/lesson0.mp4";
  stalled.video = silent.Url("/lesson0.mp4");
  Boot(kPhone, Document({cut, picture, ftp, stalled, untrusted}));
  ASSERT_TRUE(Built(5, 5));
  Manager* manager = FindObjectOfType<Manager>(true);
  for (const char* title : {"Cut", "Picture", "Ftp", "Stalled", "Untrusted"}) {
    SCOPED_TRACE(title);
    // Comes last in the list, so dropping the certificate does not reach the other lessons. It
    // concerns the video player alone; web requests keep their own setting.
    if (title == std::string("Untrusted")) {
      // The server's certificate is trusted only through the CA option.
      VideoOpenOptions system = quick;
      system.caFile.clear();
      VideoPlayer::SetOpenOptions(system);
    }
    OpenLesson(title);
    auto* vm = Part(title, "Video")->GetComponent<VideoPlayer_Manager>();
    uitest::Tap(Part(title, "Video/Controls/button: Play"));
    ASSERT_TRUE(uitest::RunUntil([&] { return vm->videoPlayer->failed(); }, 20));
    // Gives the lesson's video manager its turn to notice the failure and put the toast and the
    // panels right.
    uitest::RunFrames(2);
    EXPECT_EQ(manager->toast->Message(), "This video cannot be played right now");
    EXPECT_FALSE(Part(title, "Video/WaitPanel")->activeSelf());
    EXPECT_TRUE(Part(title, "Video/Preview")->activeSelf());
    EXPECT_FALSE(vm->isPlayingVideo);
    EXPECT_TRUE(Log::Contains("Video cannot play: "));
    // The lesson has to be closed, and its closing animation over, before the next entry in the
    // menu can be tapped.
    uitest::Tap(uitest::FindOrFail(kLessons + "Window: " + std::string(title) + "/TopBar/button: Close"));
    uitest::RunSeconds(0.6);
  }
}

TEST_F(TutorialE2E, AServerDocumentMayNotNameALocalFile) {
  // The sample site, its document naming a lesson clip on this device by a file address: a
  // playable file, so only the refusal keeps it from playing.
  const fs::path site = dirs_.dir / "site";
  fs::copy(kSample, site, fs::copy_options::recursive);
  Lesson local{"Local"};
  local.video = "file://" + fs::absolute(dirs_.dir / "tree/resources/tutorial/lesson0.mp4").string();
  WriteFile(site / "api/tutorial_android.json", Document({local}));
  Serve(site, "server");
  Boot(kPhone, "{}", "server");
  ASSERT_TRUE(Built(1, 1));
  OpenLesson("Local");
  auto* vm = Part("Local", "Video")->GetComponent<VideoPlayer_Manager>();
  uitest::Tap(Part("Local", "Video/Controls/button: Play"));
  ASSERT_TRUE(uitest::RunUntil([&] { return vm->videoPlayer->failed(); }, 20));
  uitest::RunSeconds(0.5);
  EXPECT_EQ(FindObjectOfType<Manager>(true)->toast->Message(), "This video cannot be played right now");
  EXPECT_EQ(vm->videoPlayer->framesShown(), 0u);
  EXPECT_FALSE(vm->isPlayingVideo);
  EXPECT_TRUE(Log::Contains("A lesson video from the tutorial server is not an http or https address: file://"));
}

TEST_F(TutorialE2E, ABuiltInLessonNamingAPipeSaysItCannotPlay) {
  // A pipe nobody writes to: opening it to read would wait for a writer for ever.
  const fs::path fifo = dirs_.dir / "lesson.mp4";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Lets a reader that is stuck on the pipe go at the end, so a failing run does not hang.
  struct Unstick {
    fs::path path;
    ~Unstick() {
      const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
  } unstick{fifo};
  VideoOpenOptions quick = VideoPlayer::OpenOptions();
  quick.budget.openSeconds = quick.budget.stallSeconds = 1;
  VideoPlayer::SetOpenOptions(quick);
  Lesson pipe{"Pipe"};
  pipe.video = "file://" + fs::absolute(fifo).string();
  Boot(kPhone, Document({pipe}));
  ASSERT_TRUE(Built(1, 1));
  OpenLesson("Pipe");
  auto* vm = Part("Pipe", "Video")->GetComponent<VideoPlayer_Manager>();
  uitest::Tap(Part("Pipe", "Video/Controls/button: Play"));
  ASSERT_TRUE(uitest::RunUntil([&] { return vm->videoPlayer->failed(); }, 20)) << "the lesson is still opening its video";
  uitest::RunSeconds(0.5);
  EXPECT_EQ(FindObjectOfType<Manager>(true)->toast->Message(), "This video cannot be played right now");
  EXPECT_NE(vm->videoPlayer->error().find("not a regular file"), std::string::npos) << vm->videoPlayer->error();
  EXPECT_FALSE(Part("Pipe", "Video/WaitPanel")->activeSelf());
}

}  // namespace
}  // namespace tailor
