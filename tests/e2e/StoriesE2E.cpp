// The stories of the real app against a real server: which set plays and when, the number it
// stores, the timeline and the 15-second close of a three-picture set in virtual time, the tap
// zones, hold and Close, the layout and language folders, a failed picture, and a close or a
// scene change while a picture is still downloading.
#include <gtest/gtest.h>

#include <atomic>

#include "OnlineAppFixture.h"
#include "Scripts/Online/Stories_Manager.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"

namespace tailor {
namespace {

using namespace onlinetest;
using namespace uitest;
using apptest::kPhone;
using apptest::kTablet;

const char* kWindow = "Canvas/Overlays/StoriesWindow";
const Color32 kRed{220, 40, 40, 255}, kGreen{40, 200, 60, 255}, kBlue{40, 60, 220, 255}, kGold{240, 190, 40, 255};

class Stories : public OnlineApp {
 protected:
  // The pictures are numbered from 0 in the order of the list, so three colours give news0.png to
  // news2.png. The number after the last one is left without a file, and that miss is what ends
  // the set.
  void PutSet(const std::string& folder, std::initializer_list<Color32> colours) {
    int i = 0;
    for (Color32 c : colours) Put("/resources/vestra_ios/News/" + folder + "/news" + std::to_string(i++) + ".png", SolidPng(c));
  }
  void PutNumber(const std::string& text) { Put("/resources/vestra_ios/News/numberNews.txt", text); }
  // A fatal assertion returns from this function alone, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE; without it a test would go on and dereference a null stories_.
  void Start(const apptest::Layout& l = kPhone, const char* lang = "en") {
    ASSERT_NO_FATAL_FAILURE(Boot(l, lang));
    stories_ = FindObjectOfType<Stories_Manager>(true);
    ASSERT_NE(stories_, nullptr);
  }
  bool Open() const { return ActiveAt(kWindow); }
  bool WaitOpen() { return RunUntil([this] { return Open(); }); }
  Color32 Shown() const { return ShownColour(stories_->contentImage.Get()); }
  // The progress lines' values, left to right.
  std::vector<float> Lines() const {
    // A null slider is kept as -1 instead of being skipped, so that index i still means line i.
    std::vector<float> v;
    for (const auto& s : stories_->allTimeLines) v.push_back(s ? s->value() : -1);
    return v;
  }
  int ShownLines() const {
    // Counts the active children in the window, which is what the player sees, and not the size of
    // allTimeLines.
    GameObject* lines = FindOrFail(std::string(kWindow) + "/Lines");
    int n = 0;
    for (int i = 0; i < lines->childCount(); ++i) n += lines->GetChild(i)->activeSelf() ? 1 : 0;
    return n;
  }
  Stories_Manager* stories_ = nullptr;
};

TEST_F(Stories, AFirstRunPlaysTheSetStoresItsNumberAndClosesFifteenSecondsLater) {
  // The space and the newline around the digit are there on purpose: the number must still be read
  // and stored as 7.
  PutNumber(" 7\n");
  PutSet("phone/en", {kRed, kGreen, kBlue});
  Serve();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(WaitOpen());
  // Later waits are measured from this moment and not added up, so frames spent in between do not
  // shift them. The wait before the last check is 14.8 seconds less what has already passed, about
  // 7.8 after the run of 7.
  const float opened = Time::time;
  EXPECT_EQ(Settings::GetInt("numberNews", -1), 7);
  EXPECT_TRUE(Log::Contains("load complite"));
  EXPECT_EQ(ShownLines(), 3);
  EXPECT_EQ(Shown(), kRed);
  EXPECT_TRUE(WasServed("GET /resources/vestra_ios/News/phone/en/news3.png 404")) << "the set ends at the first miss";

  // Seven seconds are one full picture and two seconds of the next: the lines read 5, about 2 and
  // 0.
  RunSeconds(7);
  EXPECT_EQ(Shown(), kGreen);
  const std::vector<float> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_FLOAT_EQ(lines[0], 5);
  EXPECT_NEAR(lines[1], 2, 0.1);
  EXPECT_FLOAT_EQ(lines[2], 0);

  RunSeconds(opened + 14.8 - Time::time);
  EXPECT_TRUE(Open());
  EXPECT_EQ(Shown(), kBlue);
  // From 14.8 to 15.2 seconds, so the close has to fall in the narrow span around 3 x 5 seconds.
  RunSeconds(0.4);
  EXPECT_FALSE(Open()) << "closed by itself after three pictures of five seconds";
  // The main window comes once the stories are out of the way.
  EXPECT_TRUE(RunUntil([] { return ActiveAt("Canvas/MainWindow"); }));
}

struct PlayCase {
  const char* name;
  int stored;            // -1: no stored number
  const char* number;    // the number file; null: none on the server
  bool plays;
  int storedAfter;       // -1: still none
};
// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.name; }

class StoryPlays : public Stories, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(StoryPlays, OnlyANewReadableNumberPlaysTheSet) {
  const PlayCase& c = GetParam();
  // Stored before the scene boots, because the check that runs at the start compares the server's
  // number with it.
  if (c.stored >= 0) Settings::SetInt("numberNews", c.stored);
  if (c.number) PutNumber(c.number);
  PutSet("phone/en", {kRed, kGreen});
  Serve();
  ASSERT_NO_FATAL_FAILURE(Start());
  bool everOpen = false;
  // The window is looked at on each poll, not just at the end, so one that opened before checked()
  // turned true is still counted.
  ASSERT_TRUE(RunUntil([&] {
    everOpen = everOpen || Open();
    return stories_->checked();
  }));
  // Two more frames and one more look catch a window that comes up just after the check is done.
  RunFrames(2);
  everOpen = everOpen || Open();
  EXPECT_EQ(everOpen, c.plays);
  EXPECT_EQ(WasServed("/News/phone/en/news0.png"), c.plays) << "a set not played is not fetched";
  // HasKey tells "nothing stored" from any stored value, which a default passed to GetInt could
  // not do as plainly.
  EXPECT_EQ(Settings::HasKey("numberNews"), c.storedAfter >= 0);
  if (c.storedAfter >= 0) {
    EXPECT_EQ(Settings::GetInt("numberNews"), c.storedAfter);
  }
}

// The numbers are compared for being different, not for being greater: 9 stored and 3 on the
// server plays the set and stores 3. Text that is no number, or no file at all, plays nothing and
// leaves the stored state as it was. The names become test name suffixes, so they must be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, StoryPlays,
                         ::testing::Values(PlayCase{"SameNumber", 7, "7", false, 7},
                                           PlayCase{"NewerNumber", 6, "7\n", true, 7},
                                           PlayCase{"OlderNumberIsNewToo", 9, "3", true, 3},
                                           PlayCase{"NotANumber", -1, "seven", false, -1},
                                           PlayCase{"NoNumberFile", 3, nullptr, false, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Stories, TapZonesStepAHoldPausesAndCloseEndsTheSet) {
  PutNumber("2");
  PutSet("phone/en", {kRed, kGreen, kBlue});
  Serve();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(WaitOpen());
  const std::string win = std::string(kWindow) + "/";

  // Lets the timer get well away from zero, so that a reading under 0.1 after the tap shows a
  // restart and not a timer that had barely begun.
  RunSeconds(2);
  Tap(win + "TapBack");  // on the first picture: its five seconds start again
  EXPECT_EQ(stories_->numberNewsSelected(), 0);
  EXPECT_LT(stories_->timer, 0.1f);
  Tap(win + "TapNext");
  EXPECT_EQ(Shown(), kGreen);
  EXPECT_LT(stories_->timer, 0.1f);
  // One second into the second picture, a tap back goes to the first one; it restarts the current
  // picture just when there is none before it.
  RunSeconds(1);
  Tap(win + "TapBack");
  EXPECT_EQ(Shown(), kRed);
  Tap(win + "TapNext");
  Tap(win + "TapNext");
  EXPECT_EQ(Shown(), kBlue);
  Tap(win + "TapNext");  // on the last picture: it stays
  EXPECT_EQ(Shown(), kBlue);
  EXPECT_TRUE(Open());

  // A hold keeps the lines where they are; the release goes on from there without a step.
  RunSeconds(1.5);
  const Vector2 at = WorldCenter(FindOrFail(win + "TapNext"));
  Press(at);
  // The press needs to have taken effect before the timer is sampled, since the values below are
  // compared for equality after three more seconds.
  RunFrames(2);
  const float held = stories_->timer;
  const std::vector<float> lines = Lines();
  // A timer that kept running would read about 4.5 here instead of about 1.5.
  RunSeconds(3);
  EXPECT_FLOAT_EQ(stories_->timer, held);
  EXPECT_EQ(Lines(), lines);
  EXPECT_FALSE(stories_->isTimerActive);
  Release(at);
  RunFrames(1);
  EXPECT_TRUE(stories_->isTimerActive);
  EXPECT_EQ(Shown(), kBlue) << "the release after a hold is no tap";
  RunSeconds(1);
  EXPECT_NEAR(stories_->timer, held + 1, 0.1);

  Tap(win + "button: Close");
  EXPECT_FALSE(Open());
  // Longer than a whole picture's five seconds, so a step still pending after Close would have
  // come due by now.
  RunSeconds(6);
  EXPECT_FALSE(Open());
}

struct FolderCase {
  apptest::Layout layout;
  const char* language;
  Color32 first;
  int pictures;
  bool tablet;
};
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.layout.scene << " " << c.language; }

class StoryFolders : public Stories, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(StoryFolders, PicturesComeFromTheLayoutsAndLanguagesFolder) {
  const FolderCase& c = GetParam();
  PutNumber("4");
  // Each folder starts with a colour of its own, so the first picture shown tells which folder was
  // used; the different set lengths are checked through the number of lines.
  PutSet("phone/en", {kRed, kRed, kRed});
  PutSet("phone/ru", {kGreen, kRed});
  PutSet("tablet/en", {kBlue});
  PutSet("tablet/ru", {kGold, kRed});
  Serve();
  ASSERT_NO_FATAL_FAILURE(Start(c.layout, c.language));
  ASSERT_TRUE(WaitOpen());
  EXPECT_EQ(stories_->isTablet, c.tablet);
  EXPECT_EQ(Shown(), c.first);
  EXPECT_EQ(ShownLines(), c.pictures);
}

// No set is put up for "uk", and the English one of the same layout is expected in its place:
// blue, one picture.
INSTANTIATE_TEST_SUITE_P(Cases, StoryFolders,
                         ::testing::Values(FolderCase{kTablet, "ru", kGold, 2, true},
                                           FolderCase{kPhone, "ru", kGreen, 2, false},
                                           FolderCase{kTablet, "en", kBlue, 1, true},
                                           FolderCase{kTablet, "uk", kBlue, 1, true}));

TEST_F(Stories, AFailedPictureEndsTheSetThereAndItStillPlays) {
  PutNumber("5");
  PutSet("phone/en", {kRed, kGreen, kBlue});
  // Replaces the green picture after PutSet has written it. The request succeeds and the decoding
  // fails, unlike the 404 that ends the other sets; news2.png does exist, so its absence from the
  // requests shows that loading stopped.
  Put("/resources/vestra_ios/News/phone/en/news1.png", "not a picture at all");
  Serve();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(WaitOpen());
  const float opened = Time::time;
  EXPECT_EQ(ShownLines(), 1);
  EXPECT_EQ(Shown(), kRed);
  EXPECT_FALSE(WasServed("news2.png")) << "nothing is asked after the failed picture";
  RunSeconds(opened + 5.3 - Time::time);
  EXPECT_FALSE(Open());
}

TEST_F(Stories, ASetWithoutASinglePictureShowsNothingAndCountsAsOffered) {
  // A number without any picture: the first request, for news0.png, already misses.
  PutNumber("8");
  Serve();
  ASSERT_NO_FATAL_FAILURE(Start());
  bool everOpen = false;
  ASSERT_TRUE(RunUntil([&] {
    everOpen = everOpen || Open();
    return stories_->checked();
  }));
  RunFrames(2);
  EXPECT_FALSE(everOpen || Open());
  EXPECT_TRUE(Log::Contains("load complite"));
  // The number is stored although nothing was shown, so the next start finds the same number and
  // does not ask again.
  EXPECT_EQ(Settings::GetInt("numberNews", -1), 8);
  EXPECT_TRUE(RunUntil([] { return ActiveAt("Canvas/MainWindow"); }));
}

// A server whose second story picture never finishes.
class StalledStories : public Stories {
 protected:
  // Points the app at a hand-written server in place of the one Serve() starts. The handler runs
  // beside the test's own loop, which is why stalled_ is atomic.
  void SetUp() override {
    Stories::SetUp();
    stall_ = std::make_unique<nettest::FaultServer>([this](int fd, const std::string& request, const auto& stopping) {
      auto reply = [fd](const std::string& status, const std::string& body) {
        nettest::FaultServer::Send(fd, "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                                           "\r\nConnection: close\r\n\r\n" + body);
      };
      // rfind with position 0 can match at the very start alone, so this is a "starts with" test
      // on the request line.
      if (request.rfind("GET /resources/vestra_ios/News/numberNews.txt", 0) == 0) return reply("200 OK", "9");
      if (request.rfind("GET /resources/vestra_ios/News/phone/en/news0.png", 0) == 0)
        return reply("200 OK", SolidPng(kRed));
      // The header promises 5000 bytes and a few are sent, so the client keeps waiting for the
      // rest until the server is told to stop.
      if (request.rfind("GET /resources/vestra_ios/News/phone/en/news1.png", 0) == 0) {
        stalled_ = true;
        nettest::FaultServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n\x89PNG");
        nettest::FaultServer::HoldOpen(stopping);
        return;
      }
      reply("404 Not Found", "");
    });
    UseServers(stall_->Url(""), "");
  }
  // The scene goes first and drops its requests, then the connections close, and then the server
  // that was holding one open is destroyed. The handler writes to stalled_, so it must be gone
  // while the fixture still exists.
  void TearDown() override {
    SceneManager::UnloadAll();
    WebRequest::CloseConnections();
    stall_.reset();
    Stories::TearDown();
  }
  std::unique_ptr<nettest::FaultServer> stall_;
  std::atomic<bool> stalled_{false};
};

TEST_F(StalledStories, ClosingWhileAPictureDownloadsEndsTheSetAndNothingOpensLater) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(RunUntil([this] { return stalled_.load(); }));
  RunFrames(2);
  // The window is not up yet; the close comes from its handler, as a system back would send it.
  stories_->ButtonManager(static_cast<int>(Stories_Manager::ButtonType::CLOSE));
  // The picture's body never completes, so checked() can turn true here just by giving the
  // download up.
  ASSERT_TRUE(RunUntil([this] { return stories_->checked(); }, 5)) << "the download is dropped, not waited for";
  RunSeconds(3);
  EXPECT_FALSE(Open());
  EXPECT_FALSE(Log::Contains("load complite"));
  // The first picture had already arrived in full; closing lets go of that one too.
  EXPECT_TRUE(stories_->imagesNews.empty());
  EXPECT_EQ(Settings::GetInt("numberNews", -1), 9) << "the set was offered";
  EXPECT_TRUE(RunUntil([] { return ActiveAt("Canvas/MainWindow"); }));
}

TEST_F(StalledStories, LeavingTheSceneWhileAPictureDownloadsIsClean) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(RunUntil([this] { return stalled_.load(); }));
  RunFrames(2);
  // Unloads with the transfer still open on the server's side, so the request count can reach zero
  // just by cancelling.
  SceneManager::UnloadAll();
  RunFrames(3);
  EXPECT_EQ(WebRequest::ActiveCount(), 0u) << "the picture request went with its routine";
  EXPECT_FALSE(Log::Contains("load complite"));
}

}  // namespace
}  // namespace tailor
