// The desktop picture picker: which files it lists and in what order, what reading a file gives
// for sound and bad pictures, the read permission told by the gallery folder, the question that
// makes the folder, and the picker window driven by taps (thumbnails decoded off the main thread,
// a tap, Cancel, a dropped file, a window gone with its scene).
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/desktop/DesktopGallery.h"
#include "engine/desktop/DesktopPicker.h"
#include "engine/desktop/PictureFiles.h"
#include "engine/host/ScriptDriver.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/PictureFixtures.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;
using namespace picturetest;
using namespace uitest;

// The two colours differ by at least 110 in each channel (220 and 20, 30 and 160, 40 and 150), so
// the tolerance of 3 used for JPEG and scaled pixels cannot take one for the other.
constexpr Color32 kRed{220, 30, 40, 255}, kTeal{20, 160, 150, 255};

// Matches a fragment anywhere in a line, so a check can name the telling part of a message and
// leave its wording free. Callers clear the log first, or an older line could match.
bool LogHas(const std::string& fragment) {
  for (const auto& l : Log::Lines())
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

// Runs the body in a forked copy of the process and returns its exit code, so changes to user ids
// or to the log stay out of the parent. Failed expectations inside the body would not reach the
// parent either; it must report through its result, 0 to 255. -1 means the fork or the wait
// failed, or the child did not exit normally.
int InChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  // _exit skips the exit handlers and the flushing of stdio buffers, which the child holds as
  // copies of the parent's.
  if (pid == 0) ::_exit(body());
  int status = 0;
  // The pid is tested before waitpid, because waitpid(-1) would wait for any child at all.
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Gives each test a temporary folder of its own. pictures_ is a path inside it that SetUp names
// without creating, so a test decides whether the gallery folder exists.
class PictureTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // mkdtemp overwrites the six X in place, so it needs a writable string, and the real folder
    // name is read back from the same buffer.
    std::string tmpl = (fs::temp_directory_path() / "picker-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    pictures_ = dir_ / "Pictures";
  }
  void TearDown() override {
    UiTest::TearDown();
    std::error_code ec;
    // Puts the owner's access back in case a test changed it, since removal needs it. Errors go to
    // ec, so a failed cleanup does not throw out of TearDown.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  // The folder is captured by value, so the gallery does not depend on the caller's path staying
  // alive.
  DesktopGallery MakeGallery(const fs::path& folder) {
    return DesktopGallery([folder] { return DesktopGallery::Folder{folder.string(), false}; },
                          [](const std::string&) { return true; });
  }
  // Flattens entries to "album/name", or to the bare name when the album is empty: Skin4.png in
  // "My Skins from Roblox" gives "My Skins from Roblox/Skin4.png", old.png gives "old.png".
  static std::vector<std::string> Names(const std::vector<PictureEntry>& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back((e.album.empty() ? "" : e.album + "/") + e.name);
    return out;
  }

 public:
  // A scene with nothing but an event system, for the platform's windows.
  void EmptyScene() {
    // Public because a case table's lambda calls it through a PickerWindowTest reference, which
    // protected access from the derived test class would refuse. Loaded over a scene with an open
    // picker, it also serves to take that window away.
    LoadScene([](Scene&) { MakeCanvas(); });
  }

 protected:
  fs::path dir_, pictures_;
};

// The files that must be left out are all newer than the newest one that counts (1 to 4 minutes
// against 5), so a wrongly listed one would come first and also push a real picture out of the
// budget of 2.
TEST_F(PictureTest, TheListHoldsPicturesByContentNewestFirstAcrossTheAlbums) {
  const struct {
    const char* path;
    int minutesAgo;
    bool picture;  // PNG or JPEG bytes
  } kFiles[] = {
      {"old.png", 50, true},
      {"My Skins from Roblox/Skin4.png", 5, true},
      {"photo.dat", 10, true},  // a JPEG under another name still counts
      {"fake.png", 1, false},   // text under a picture's name does not
      {".hidden.png", 2, true},
      {"Holiday/beach.jpg", 20, true},
      {".saving-abc123", 3, true},  // a save in progress
      {"notes.txt", 4, false},
  };
  for (const auto& f : kFiles) {
    const fs::path p = pictures_ / f.path;
    // Everything marked as a picture except photo.dat gets PNG bytes, Holiday/beach.jpg included,
    // so neither the extension nor its absence decides.
    if (f.picture)
      Write(p, std::string(f.path).find(".dat") != std::string::npos ? Jpeg(8, 8, kTeal) : Png(8, 8, kRed));
    else
      Write(p, std::string("not a picture"));
    // The age is set after the write, because writing would stamp the file with the present time.
    Age(p, f.minutesAgo);
  }
  // A real picture under an ordinary name, in a folder whose name starts with a dot. It is never
  // aged, so it would head the list if such folders were walked.
  fs::create_directories(pictures_ / ".cache");
  Write(pictures_ / ".cache/thumb.png", Png(2, 2, kRed));

  // By age the expected order is 5, 10, 20 and 50 minutes, with album folders and the top level
  // mixed.
  EXPECT_EQ(Names(PictureFiles::List(pictures_.string(), 300)),
            (std::vector<std::string>{"My Skins from Roblox/Skin4.png", "photo.dat", "Holiday/beach.jpg", "old.png"}));
  // The budget keeps the newest.
  EXPECT_EQ(Names(PictureFiles::List(pictures_.string(), 2)),
            (std::vector<std::string>{"My Skins from Roblox/Skin4.png", "photo.dat"}));
  // A folder that does not exist gives an empty list, not a failure.
  EXPECT_TRUE(PictureFiles::List((dir_ / "none").string(), 300).empty());
}

// Each way of failing has its own file, and each must give its own error, no texture and a reason
// that names the file.
TEST_F(PictureTest, ReadingAFileGivesItsPictureOrSaysWhatIsWrongWithIt) {
  Write(dir_ / "red.png", Png(6, 4, kRed));
  Write(dir_ / "teal.jpg", Jpeg(16, 8, kTeal));
  // The beginning of a real PNG is kept, which is what separates Damaged from the NotAnImage of
  // plain text or an empty file.
  Write(dir_ / "cut.png", Truncated(Png(64, 64, kRed)));
  Write(dir_ / "text.png", std::string("hello, this is not a picture"));
  Write(dir_ / "empty.png", std::string());
  // One byte over the file limit, while wide.png below is small on disk and too large in pixels:
  // two separate limits with the same answer.
  WriteHuge(dir_ / "huge.png", PictureFiles::kMaxFileBytes + 1);
  Write(dir_ / "wide.png", Png(9000, 2, kRed));  // over the decoder's side limit
  fs::create_directories(dir_ / "folder.png");

  const struct {
    const char* file;
    GalleryLoadError error;
    int width, height;
  } kCases[] = {
      {"red.png", GalleryLoadError::None, 6, 4},
      {"teal.jpg", GalleryLoadError::None, 16, 8},
      {"cut.png", GalleryLoadError::Damaged, 0, 0},
      {"text.png", GalleryLoadError::NotAnImage, 0, 0},
      {"empty.png", GalleryLoadError::NotAnImage, 0, 0},
      {"huge.png", GalleryLoadError::TooLarge, 0, 0},
      {"wide.png", GalleryLoadError::TooLarge, 0, 0},
      {"folder.png", GalleryLoadError::Unreadable, 0, 0},
      {"missing.png", GalleryLoadError::Unreadable, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    const GalleryImage got = PictureFiles::Read((dir_ / c.file).string());
    // Compared as text so that a mismatch prints the names of the errors, with the reason beside
    // them.
    EXPECT_EQ(ToString(got.error), std::string(ToString(c.error))) << got.reason;
    if (c.error == GalleryLoadError::None) {
      // An ASSERT, since the next lines go through the pointer.
      ASSERT_TRUE(got.texture);
      EXPECT_EQ(got.texture->Width(), c.width);
      EXPECT_EQ(got.texture->Height(), c.height);
    } else {
      EXPECT_FALSE(got.texture);
      EXPECT_NE(got.reason.find(c.file), std::string::npos) << "the reason names the file: " << got.reason;
    }
  }
  // (5, 3) is the far corner of the 6 by 4 picture. PNG is lossless, so the colour must match
  // exactly; JPEG is not, so teal may be off by 3 in each channel.
  const Color32 red = PictureFiles::Read((dir_ / "red.png").string()).texture->GetPixel32(5, 3);
  EXPECT_EQ(red, kRed);
  const Color32 teal = PictureFiles::Read((dir_ / "teal.jpg").string()).texture->GetPixel32(3, 3);
  EXPECT_NEAR(teal.r, kTeal.r, 3);
  EXPECT_NEAR(teal.g, kTeal.g, 3);
  EXPECT_NEAR(teal.b, kTeal.b, 3);
}

// Traced for a side of 200: 600x300 is cropped to the middle 300 and scaled to 200; 240x960 is
// cropped to 240 and scaled to 200; 20x30 is cropped to 20 and stays there, as a small picture is
// not enlarged.
TEST_F(PictureTest, AThumbnailIsTheCentreSquareAtMostItsSideAcross) {
  // Wide: red in the middle square, teal bands either side that the square leaves out.
  Texture wide(600, 300);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 600; ++x) wide.SetPixel32(x, y, x >= 150 && x < 450 ? kRed : kTeal);
  Write(dir_ / "wide.png", ImageCodec::EncodePng(wide));
  Write(dir_ / "tall.jpg", Jpeg(240, 960, kTeal));
  Write(dir_ / "small.png", Png(20, 30, kRed));
  const struct {
    const char* file;
    int width, height;
    Color32 colour;
  } kCases[] = {{"wide.png", 200, 200, kRed}, {"tall.jpg", 200, 200, kTeal}, {"small.png", 20, 20, kRed}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    const GalleryImage t = PictureFiles::Thumbnail((dir_ / c.file).string(), 200);
    ASSERT_TRUE(t) << t.reason;
    EXPECT_EQ(t.texture->Width(), c.width);
    EXPECT_EQ(t.texture->Height(), c.height);
    // Both top corners and the centre. For wide.png a crop shifted to the left or right would
    // bring a teal band into one of the corners.
    const int points[3][2] = {{0, 0}, {c.width / 2, c.height / 2}, {c.width - 1, 0}};
    for (const auto& at : points) {
      const Color32 px = t.texture->GetPixel32(at[0], at[1]);
      EXPECT_NEAR(px.r, c.colour.r, 3) << at[0] << "," << at[1];
      EXPECT_NEAR(px.g, c.colour.g, 3) << at[0] << "," << at[1];
      EXPECT_NEAR(px.b, c.colour.b, 3) << at[0] << "," << at[1];
    }
  }
}

// A folder that is merely missing can still be made, so it leads to the question; a path that
// cannot be a folder is denied, with the reason in the log.
TEST_F(PictureTest, ReadAccessFollowsTheGalleryFolder) {
  fs::create_directories(pictures_);
  Write(dir_ / "a file", std::string("x"));
  const struct {
    fs::path folder;
    GalleryPermission want;
    const char* logged;  // the reason, when denied
  } kCases[] = {
      {pictures_, GalleryPermission::Granted, nullptr},
      {dir_ / "not yet", GalleryPermission::ShouldAsk, nullptr},
      {dir_ / "a file", GalleryPermission::Denied, "is not a folder"},
      {dir_ / "a file" / "below", GalleryPermission::Denied, "Not a directory"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.folder.string());
    // Cleared for each case, so that the reason logged for one cannot satisfy the next.
    Log::Clear();
    EXPECT_EQ(std::string(ToString(MakeGallery(c.folder).CheckReadPermission())), ToString(c.want));
    if (c.logged) {
      EXPECT_TRUE(LogHas(c.logged));
    }
  }

  // A folder the user may not read.
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(pictures_, fs::perms::owner_all);
  const int code = InChild([&] {
    // The order matters: groups and group ids go first, because once the user id is no longer root
    // the process may not change them.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                             ::setresuid(65534, 65534, 65534) != 0))
      return 77;
    // The fork copied the parent's log, whose lines must not count as the child's.
    Log::Clear();
    if (MakeGallery(pictures_).CheckReadPermission() != GalleryPermission::Denied) return 1;
    return LogHas("Permission denied") ? 0 : 2;
  });
  // 77 is the child's own code for being unable to change user. The skip has to be issued here,
  // since the child's test state is lost when it exits.
  if (code == 77) GTEST_SKIP() << "cannot drop to an unprivileged user here";
  EXPECT_EQ(code, 0) << "1: not denied, 2: no reason logged";
}

TEST_F(PictureTest, TheQuestionsAllowMakesTheFolderAndNotNowLeavesItUndecided) {
  // "Not now" has to come first: it leaves the folder unmade, so the second round starts from
  // ShouldAsk again. After "Allow" the folder exists and the first assertion of another round
  // would fail.
  for (const bool allow : {false, true}) {
    SCOPED_TRACE(allow ? "Allow" : "Not now");
    EmptyScene();
    DesktopGallery g = MakeGallery(pictures_);
    ASSERT_EQ(g.CheckReadPermission(), GalleryPermission::ShouldAsk);
    g.RequestReadPermission();
    g.RequestReadPermission();  // a second ask while the first is shown adds nothing
    RunFrames(1);
    Scene* s = SceneManager::GetActiveScene();
    int shown = 0;
    // Counts the roots by name, because Find returns a single object and would hide a duplicate
    // question.
    for (int i = 0; i < s->rootCount(); ++i) shown += s->GetRoot(i)->name == DesktopPicker::kRequestName;
    EXPECT_EQ(shown, 1);
    GameObject* body = FindOrFail(std::string(DesktopPicker::kRequestName) + "/Card/Body");
    ASSERT_TRUE(body);
    EXPECT_NE(body->GetComponent<Text>()->text.find(pictures_.string()), std::string::npos) << "says where it looks";
    Tap(std::string(DesktopPicker::kRequestName) + (allow ? "/Card/button: Allow" : "/Card/button: Not now"));
    RunFrames(1);
    EXPECT_FALSE(s->Find(DesktopPicker::kRequestName));
    EXPECT_EQ(g.CheckReadPermission(), allow ? GalleryPermission::Granted : GalleryPermission::ShouldAsk);
  }
}

// Adds three pictures and an empty scene. Their ages (b.jpg 10, c.png 20, a.png 30 minutes) give
// an order that differs from the order by name, so the two cannot be confused.
class PickerWindowTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    Write(pictures_ / "a.png", Png(40, 20, kRed));
    Age(pictures_ / "a.png", 30);
    Write(pictures_ / "My Skins from Roblox/b.jpg", Jpeg(24, 24, kTeal));
    Age(pictures_ / "My Skins from Roblox/b.jpg", 10);
    Write(pictures_ / "c.png", Png(12, 12, kTeal));
    Age(pictures_ / "c.png", 20);
    EmptyScene();
  }
  // Opens a pick; the answer lands in answer_ (answered_ tells it came).
  void Pick(tailor::Gallery& g) {
    // The callback writes into the fixture, so it must not run after the test object is gone.
    g.GetImageFromGallery(
        [this](std::optional<std::string> p) {
          answer_ = std::move(p);
          ++answers_;
        },
        "", "image/*");
  }
  // Looks the window up afresh on each call and gives null without a scene or a window. A stored
  // pointer would dangle once the window closes, which is why waiting conditions call this again.
  DesktopPicker* Window() {
    Scene* s = SceneManager::GetActiveScene();
    GameObject* root = s ? s->Find(DesktopPicker::kObjectName) : nullptr;
    return root ? root->GetComponent<DesktopPicker>() : nullptr;
  }
  std::string Cell(const std::string& name) {
    return std::string(DesktopPicker::kObjectName) + "/Pictures/Grid/picture: " + name;
  }
  // Alternates frames with short real sleeps, since the worker thread needs real time while its
  // results are taken in frames. Gives up after 20 s; the condition is evaluated once more at the
  // end, so it must bear being repeated.
  bool RunUntilTrue(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < end) {
      RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // Empty both before an answer and after an answer of "none", so it has meaning only together
  // with answers_, which counts and so exposes a second answer.
  std::optional<std::string> answer_;
  int answers_ = 0;
};

TEST_F(PickerWindowTest, CellsComeNewestFirstAndTheirThumbnailsAreDecodedWithoutTheMainThread) {
  DesktopGallery g = MakeGallery(pictures_);
  Pick(g);
  DesktopPicker* w = Window();
  ASSERT_TRUE(w);
  EXPECT_TRUE(g.IsMediaPickerBusy());
  // No frame runs: the worker lists and decodes on its own.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (w->ResultsWaiting() < 4 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(w->ResultsWaiting(), 4u) << "the listing and three thumbnails, ready before any frame took them";
  EXPECT_FALSE(w->Listed());
  EXPECT_EQ(w->ThumbnailsShown(), 0);

  // A single frame takes over all four waiting results, the listing and the thumbnails.
  RunFrames(1);
  ASSERT_TRUE(w->Listed());
  GameObject* grid = FindOrFail(std::string(DesktopPicker::kObjectName) + "/Pictures/Grid");
  ASSERT_EQ(grid->childCount(), 3);
  EXPECT_EQ(grid->GetChild(0)->name, "picture: b.jpg");
  EXPECT_EQ(grid->GetChild(1)->name, "picture: c.png");
  EXPECT_EQ(grid->GetChild(2)->name, "picture: a.png");
  EXPECT_EQ(w->ThumbnailsShown(), 3);
  GameObject* thumb = grid->GetChild(2)->Find("Placeholder/Thumbnail");
  ASSERT_TRUE(thumb && thumb->activeSelf());
  const auto& sprite = thumb->GetComponent<Image>()->sprite;
  ASSERT_TRUE(sprite);
  // The 40x20 picture becomes a 20x20 square without scaling, so (10, 5) lies inside it and must
  // be exactly red.
  EXPECT_EQ(sprite->texture->GetPixel32(10, 5), kRed);
  EXPECT_FALSE(FindOrFail(std::string(DesktopPicker::kObjectName) + "/Empty")->activeSelf());
}

TEST_F(PickerWindowTest, ACellShowsItsPlaceholderUntilItsThumbnailArrives) {
  WriteHuge(pictures_ / "big.png", PictureFiles::kMaxFileBytes + 1);  // listed, never decoded
  Age(pictures_ / "big.png", 1);
  DesktopGallery g = MakeGallery(pictures_);
  Pick(g);
  // Three, although four files are listed: the oversized one never yields a thumbnail. Window() is
  // tested first because it may be null.
  ASSERT_TRUE(RunUntilTrue([this] { return Window() && Window()->ThumbnailsShown() == 3; }));
  GameObject* big = FindOrFail(Cell("big.png"));
  ASSERT_TRUE(big);
  EXPECT_TRUE(big->Find("Placeholder")->activeSelf());
  EXPECT_FALSE(big->Find("Placeholder/Thumbnail")->activeSelf());
  EXPECT_TRUE(IsTappable(big)) << "it can still be chosen, and says why it cannot open";
}

TEST_F(PickerWindowTest, TappingACellAnswersItsPathWithThePictureLoadedMeanwhile) {
  DesktopGallery g = MakeGallery(pictures_);
  Pick(g);
  ASSERT_TRUE(RunUntilTrue([this] { return Window() && Window()->Listed(); }));
  Tap(Cell("c.png"));
  // A small picture may already be answered within the tap's own frames; until then it is busy.
  EXPECT_TRUE(answers_ > 0 || g.IsMediaPickerBusy()) << "busy while the chosen picture loads";
  ASSERT_TRUE(RunUntilTrue([this] { return answers_ > 0; }));
  EXPECT_FALSE(g.IsMediaPickerBusy());
  ASSERT_TRUE(answer_);
  EXPECT_EQ(*answer_, (pictures_ / "c.png").string());
  const GalleryImage got = g.LoadImageAtPath(*answer_);
  ASSERT_TRUE(got);
  EXPECT_EQ(got.texture->Width(), 12);
  EXPECT_EQ(got.texture->GetPixel32(0, 0), kTeal);
  // The window is looked for after one more frame, and the count below shows that closing it does
  // not answer again.
  RunFrames(1);
  EXPECT_FALSE(Window()) << "the window closes";
  EXPECT_EQ(answers_, 1);
}

TEST_F(PickerWindowTest, CancelADroppedFileAndAWindowGoneWithItsSceneEachAnswerOnce) {
  // The file lies outside pictures_, so a drop need not come from the gallery folder.
  const std::string dropped = (dir_ / "dropped.png").string();
  Write(dropped, Png(3, 5, kRed));
  const struct {
    const char* what;
    std::function<void(PickerWindowTest&)> act;
    std::optional<std::string> want;
  } kCases[] = {
      {"cancel", [](PickerWindowTest&) { Tap(std::string(DesktopPicker::kObjectName) + "/TopBar/button: Cancel"); },
       std::nullopt},
      {"drop", [dropped](PickerWindowTest&) { EXPECT_TRUE(tailor::Gallery::Instance().DropFile(dropped)); }, dropped},
      {"scene gone", [](PickerWindowTest& t) { t.EmptyScene(); }, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EmptyScene();
    // All cases share one fixture, so the previous answer has to be wiped before the next pick.
    answers_ = 0;
    answer_.reset();
    // Installed as the global instance because the drop goes through Gallery::Instance(). The cast
    // below holds because this very object was just installed.
    tailor::Gallery::SetInstance(std::make_unique<DesktopGallery>(MakeGallery(pictures_)));
    DesktopGallery& g = static_cast<DesktopGallery&>(tailor::Gallery::Instance());
    Pick(g);
    ASSERT_TRUE(RunUntilTrue([this] { return Window() && Window()->Listed(); }));
    c.act(*this);
    ASSERT_TRUE(RunUntilTrue([this] { return answers_ > 0; }));
    // Two further frames give a second answer the chance to show up before the count is checked.
    RunFrames(2);
    EXPECT_EQ(answers_, 1);
    EXPECT_EQ(answer_, c.want);
    EXPECT_FALSE(g.IsMediaPickerBusy());
    if (c.want) {
      // The dropped picture is 3 by 5, so a height of 5 tells it from those in the folder.
      EXPECT_EQ(g.LoadImageAtPath(*c.want).texture->Height(), 5);
    }
    EXPECT_FALSE(g.DropFile(dropped)) << "no pick runs to take a file";
    tailor::Gallery::SetInstance(nullptr);
  }
}

TEST_F(PickerWindowTest, ASecondPickWhileOneRunsIsAnsweredNoneAndAnEmptyFolderSaysSo) {
  DesktopGallery g = MakeGallery(pictures_);
  Pick(g);
  int second = 0;
  // Starts with a value, so that the later empty result proves an answer of "none" arrived.
  std::optional<std::string> secondAnswer = "unset";
  g.GetImageFromGallery(
      [&](std::optional<std::string> p) {
        secondAnswer = std::move(p);
        ++second;
      },
      "", "image/*");
  EXPECT_EQ(second, 0) << "answered later, not inside the call";
  RunFrames(2);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(secondAnswer);
  EXPECT_TRUE(Window()) << "the first pick goes on";
  // The first pick is ended and its window given a frame to close; otherwise Window() could find
  // it in place of the next gallery's.
  Tap(std::string(DesktopPicker::kObjectName) + "/TopBar/button: Cancel");
  RunFrames(1);

  // The folder exists but holds nothing, so the listing completes with no entries and the "Empty"
  // object is shown.
  fs::create_directories(dir_ / "empty");
  DesktopGallery e = MakeGallery(dir_ / "empty");
  Pick(e);
  ASSERT_TRUE(RunUntilTrue([this] { return Window() && Window()->Listed(); }));
  EXPECT_TRUE(FindOrFail(std::string(DesktopPicker::kObjectName) + "/Empty")->activeSelf());
}


TEST_F(PickerWindowTest, AScriptsDropStepAnswersTheRunningPickAndFailsWithoutOne) {
  // An empty path and a number are refused when the script is loaded, before any step runs.
  for (const char* text : {R"([{"drop": ""}])", R"([{"drop": 7}])"}) {
    ScriptDriver script;
    std::string err;
    EXPECT_FALSE(script.LoadText(text, err)) << text;
    EXPECT_NE(err.find("drop"), std::string::npos) << err;
  }
  const std::string file = (pictures_ / "c.png").string();
  tailor::Gallery::SetInstance(std::make_unique<DesktopGallery>(MakeGallery(pictures_)));
  ScriptDriver script;
  std::string err;
  // The path goes into the JSON unescaped, which works as long as it has no quote or backslash.
  ASSERT_TRUE(script.LoadText(R"([{"drop": ")" + file + R"("}])", err)) << err;
  EXPECT_EQ(script.BeforeFrame(), ScriptDriver::Status::Failed) << "no pick runs";
  EXPECT_NE(script.error().find("no picture pick"), std::string::npos) << script.error();

  Pick(tailor::Gallery::Instance());
  // A new driver, as the first one has already ended in Failed. The pick is opened before it runs,
  // so the same step now finds a taker.
  ScriptDriver again;
  ASSERT_TRUE(again.LoadText(R"([{"drop": ")" + file + R"("}])", err)) << err;
  while (again.BeforeFrame() == ScriptDriver::Status::Running) RunFrames(1);
  ASSERT_TRUE(RunUntilTrue([this] { return answers_ > 0; }));
  EXPECT_EQ(answer_, file);
  tailor::Gallery::SetInstance(nullptr);
}

}  // namespace
}  // namespace tailor
