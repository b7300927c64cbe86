// The video player on the FFmpeg backend with the sample lesson clips (3 s, 24 pictures a second,
// 480 x 270, a progress strip along the bottom edge that grows with the picture's number):
// every picture in order, pause, seeking while paused, the end, and the ways a video is refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/desktop/FfmpegVideoBackend.h"
#include "engine/platform/VideoPlayer.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;
using namespace uitest;

const fs::path kClips = fs::path(TAILOR_CONTENT_DIR) / "content/server/resources/tutorial";
constexpr int kClipFrames = 72;
constexpr int kClipWidth = 480, kClipHeight = 270;

std::string FileUrl(const fs::path& p) { return "file://" + fs::absolute(p).string(); }

class VideoPlayerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    VideoBackend::SetInstance(std::make_unique<FfmpegVideoBackend>());
    saved_ = VideoPlayer::OpenOptions();
    LoadScene([this](Scene&) {
      player_ = GameObject::Create("Video")->AddComponent<VideoPlayer>();
      player_->loopPointReached = [this] { ++ends_; };
      player_->errorReceived = [this](const std::string&) { ++errors_; };
    });
    dir_ = fs::path(TAILOR_TEST_OUTPUT_DIR) / "video-player";
    fs::create_directories(dir_);
  }
  void TearDown() override {
    VideoPlayer::SetOpenOptions(saved_);
    UiTest::TearDown();
    VideoBackend::SetInstance(nullptr);
  }
  // Frames (at the engine's 1/60 s) until `done`, giving the decoder a moment between frames;
  // at most 20 s of real time.
  bool Until(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < end) {
      RunFrames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return done();
  }
  // How far the clip's progress strip reaches along the bottom rows, in pixels.
  int StripWidth() const {
    const TexturePtr& t = player_->texture();
    if (!t) return -1;
    int n = 0;
    // The strip is the lesson's peach; the background there is a light lavender (more blue).
    while (n < t->Width() && t->GetPixel32(n, 4).b < 0xE8) ++n;
    return n;
  }
  VideoPlayer* player_ = nullptr;
  int ends_ = 0, errors_ = 0;
  fs::path dir_;
  VideoOpenOptions saved_;
};

TEST_F(VideoPlayerTest, PlaysEveryPictureInOrderAndStopsAtTheEnd) {
  player_->url = FileUrl(kClips / "lesson1.mp4");
  player_->Play();
  ASSERT_TRUE(Until([&] { return player_->isPlaying(); })) << player_->error();
  EXPECT_NEAR(player_->length(), 3.0, 0.05);
  ASSERT_TRUE(Until([&] { return ends_ > 0 || !player_->error().empty(); }));
  EXPECT_EQ(player_->error(), "");
  EXPECT_EQ(ends_, 1);
  EXPECT_FALSE(player_->isPlaying());
  // The clock held for pictures the decoder had not delivered, so none was skipped.
  EXPECT_EQ(player_->framesShown(), uint64_t(kClipFrames));
  EXPECT_NEAR(player_->time(), 3.0, 0.05);
  ASSERT_NE(player_->texture(), nullptr);
  EXPECT_EQ(player_->texture()->Width(), kClipWidth);
  EXPECT_EQ(player_->texture()->Height(), kClipHeight);
  // The last picture: the strip across the whole width.
  EXPECT_GE(StripWidth(), kClipWidth - 4);
  // Nothing more happens at the end; a new Play starts from the beginning.
  RunSeconds(0.5);
  EXPECT_EQ(ends_, 1);
  player_->Play();
  ASSERT_TRUE(Until([&] { return player_->isPlaying() && player_->time() > 0.2; }));
  EXPECT_LT(player_->time(), 1.0);
}

TEST_F(VideoPlayerTest, PauseHoldsThePositionAndSeekingShowsThePictureThere) {
  player_->url = FileUrl(kClips / "lesson1.mp4");
  player_->Play();
  ASSERT_TRUE(Until([&] { return player_->time() >= 1.0; })) << player_->error();
  player_->Pause();
  const double at = player_->time();
  const uint64_t shown = player_->framesShown();
  RunSeconds(1);
  EXPECT_FALSE(player_->isPlaying());
  EXPECT_DOUBLE_EQ(player_->time(), at);
  EXPECT_EQ(player_->framesShown(), shown);

  // Seeking while paused: picture 48 (of 0..71) shows, its strip 48/71 of the width.
  struct Case {
    double seconds;
    int strip;
  };
  for (const Case& c : {Case{2.0, 324}, Case{0.5, 81}, Case{0.0, 0}}) {
    const uint64_t before = player_->framesShown();
    player_->SetTime(c.seconds);
    ASSERT_TRUE(Until([&] { return player_->framesShown() > before; })) << c.seconds;
    EXPECT_FALSE(player_->isPlaying());
    EXPECT_DOUBLE_EQ(player_->time(), c.seconds);
    EXPECT_NEAR(StripWidth(), c.strip, 8) << c.seconds;
  }
  // A position past the end is the end: the last picture.
  const uint64_t before = player_->framesShown();
  player_->SetTime(99);
  ASSERT_TRUE(Until([&] { return player_->framesShown() > before; }));
  EXPECT_NEAR(player_->time(), player_->length(), 1e-9);
  EXPECT_GE(StripWidth(), kClipWidth - 4);
}

TEST_F(VideoPlayerTest, AVideoThatCannotPlayIsAnErrorNotAHang) {
  // A clip cut in half loses its index (written at the end), a picture is not a video, and the
  // budget refuses a picture larger than it allows.
  const std::string whole = [] {
    std::ifstream in(kClips / "lesson0.mp4", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  ASSERT_GT(whole.size(), 1000u);
  std::ofstream(dir_ / "half.mp4", std::ios::binary) << whole.substr(0, whole.size() / 2);
  std::ofstream(dir_ / "text.mp4", std::ios::binary) << "this is not a video at all\n";
  struct Case {
    std::string url;
    int maxWidth;
    const char* reason;  // part of the error text
  };
  const Case cases[] = {
      {FileUrl(dir_ / "half.mp4"), 1920, "cannot"},
      {FileUrl(dir_ / "text.mp4"), 1920, "cannot"},
      {FileUrl(kClips / "menu0.png"), 1920, "not a video"},
      {FileUrl(dir_ / "missing.mp4"), 1920, "cannot open"},
      {FileUrl(kClips / "lesson0.mp4"), 320, "larger than allowed"},
  };
  for (const Case& c : cases) {
    VideoOpenOptions o = saved_;
    o.budget.maxWidth = c.maxWidth;
    VideoPlayer::SetOpenOptions(o);
    errors_ = 0;
    player_->Stop();
    player_->url = c.url;
    player_->Play();
    ASSERT_TRUE(Until([&] { return player_->failed(); })) << c.url;
    EXPECT_NE(player_->error().find(c.reason), std::string::npos) << c.url << ": " << player_->error();
    EXPECT_EQ(errors_, 1) << c.url;
    EXPECT_FALSE(player_->isPlaying());
    EXPECT_EQ(player_->framesShown(), 0u) << c.url;
    // The failure is reported once, however long the player is asked to play.
    player_->Play();
    RunFrames(5);
    EXPECT_EQ(errors_, 1) << c.url;
  }
}

TEST_F(VideoPlayerTest, OnlyHttpHttpsAndFileAddressesAreOpened) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"http://127.0.0.1/a.mp4", true},   {"HTTPS://example.com/a.mp4", true},
      {"file:///tmp/a.mp4", true},        {"ftp://example.com/a.mp4", false},
      {"rtmp://example.com/live", false}, {"concat:/tmp/a.mp4|/tmp/b.mp4", false},
      {"data:video/mp4;base64,AAAA", false}, {"/tmp/a.mp4", false},
      {"subfile,,start,0,end,0,,:/etc/passwd", false}, {"http://", false},
      {"http://example.com/a\n.mp4", false}, {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VideoPlayer::IsAllowedUrl(c.url), c.allowed) << c.url;
    if (c.allowed) continue;
    errors_ = 0;
    player_->Stop();
    player_->url = c.url;
    player_->Play();
    // Refused before anything is opened: the error is there at once.
    EXPECT_TRUE(player_->failed()) << c.url;
    EXPECT_NE(player_->error().find("not an http, https or file address"), std::string::npos) << c.url;
    EXPECT_EQ(errors_, 1) << c.url;
    // The backend refuses such an address too, whoever asks.
    EXPECT_EQ(FfmpegVideoBackend().Open(c.url, {})->State(), VideoSourceState::Failed) << c.url;
  }
}

// A source that never gets past opening, whatever it is given.
class NeverOpens final : public VideoBackend {
 public:
  class Source final : public VideoSource {
   public:
    VideoSourceState State() const override { return VideoSourceState::Opening; }
    std::string Error() const override { return {}; }
    double Length() const override { return 0; }
    bool NextTime(double&) override { return false; }
    bool Pop(VideoFrame&) override { return false; }
    bool Ended() const override { return false; }
    void Seek(double) override {}
  };
  std::unique_ptr<VideoSource> Open(const std::string&, const VideoOpenOptions&) override {
    return std::make_unique<Source>();
  }
};

TEST_F(VideoPlayerTest, ASourceThatNeverOpensIsGivenUp) {
  VideoBackend::SetInstance(std::make_unique<NeverOpens>());
  VideoOpenOptions o = saved_;
  o.budget.openSeconds = 0.2;
  VideoPlayer::SetOpenOptions(o);
  player_->url = "https://127.0.0.1/lesson.mp4";
  player_->Play();
  ASSERT_TRUE(Until([&] { return player_->failed(); }));
  EXPECT_EQ(player_->error(), "the video did not open in time");
  EXPECT_EQ(errors_, 1);
  EXPECT_FALSE(player_->isPrepared());
  player_->Play();
  RunFrames(5);
  EXPECT_EQ(errors_, 1);
}

// A local address that is not a regular file: a pipe with no writer and a terminal device block a
// read for ever, a folder is no video. Each is refused, and closing the source returns. Run in a
// child process, so a source that blocks fails the test instead of hanging it.
TEST(FfmpegVideoSource, OnlyARegularFileIsReadAndClosingNeverWaitsOnIt) {
  const fs::path dir = fs::path(TAILOR_TEST_OUTPUT_DIR) / ("video-special-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "folder.mp4");
  ASSERT_EQ(mkfifo((dir / "pipe.mp4").c_str(), 0600), 0);
  FfmpegVideoBackend backend;
  // The module is loaded here, not in the child.
  backend.Open(FileUrl(dir / "missing.mp4"), {}).reset();
  VideoOpenOptions options;
  options.budget.openSeconds = options.budget.stallSeconds = 1;
  for (const fs::path& path : {dir / "pipe.mp4", fs::path("/dev/ptmx"), dir / "folder.mp4"}) {
    SCOPED_TRACE(path.string());
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(out[0]);
      auto source = backend.Open(FileUrl(path), options);
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
      while (source->State() == VideoSourceState::Opening && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (source->State() != VideoSourceState::Failed) _exit(2);
      const std::string error = source->Error();
      if (write(out[1], error.data(), error.size()) < 0) _exit(4);
      close(out[1]);
      source.reset();
      _exit(0);
    }
    close(out[1]);
    int status = 0;
    bool done = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(done = waitpid(child, &status, WNOHANG) == child) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!done) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    std::string error;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) error.append(buf, size_t(n));
    close(out[0]);
    ASSERT_TRUE(done) << "closing the source hung";
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_NE(WEXITSTATUS(status), 2) << "the source was still opening";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(error.find("cannot open the video"), std::string::npos) << error;
  }
  fs::remove_all(dir);
}

TEST(FfmpegVideoAddress, FileAddressesBecomeLocalPaths) {
  struct Case {
    const char* url;
    const char* address;
  };
  const Case cases[] = {
      {"file:///tmp/lesson.mp4", "file:/tmp/lesson.mp4"},
      {"file:///tmp/two%20words.mp4", "file:/tmp/two words.mp4"},
      {"FILE:///tmp/x.mp4", "file:/tmp/x.mp4"},
      {"file://server/share/x.mp4", ""},  // another machine
      {"file:///tmp/a%00b.mp4", ""},      // a NUL would cut the path short
      {"file:///tmp/bad%zz.mp4", ""},
      {"http://127.0.0.1/x.mp4", "http://127.0.0.1/x.mp4"},
  };
  for (const Case& c : cases) EXPECT_EQ(FfmpegVideoBackend::FfmpegAddress(c.url), c.address) << c.url;
}

}  // namespace
}  // namespace tailor
