#pragma once
// Plays a video file or stream into a texture. Decoding runs on a thread of the backend; the
// player, a component on the main thread, takes the decoded pictures in order as its clock
// passes them and writes each into one texture (shown by a raw image). The clock is the
// engine's time: while playing it advances by the frame's delta time, and it holds at a picture
// the decoder has not delivered yet, so a headless run sees every picture of the video, in
// order, at the same frames every time.
//
// Only http, https and file addresses are opened; every other one is refused before anything is
// opened. A stream that cannot be opened, is not a video, is over its budget or stalls becomes
// an error text (errorReceived), never a hang: a source still opening well past the budget's
// open time is given up by the player itself. Pictures only: no sound is played.
//
// The app installs the backend of its platform (the desktop build: FFmpeg's libraries).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Texture.h"

namespace tailor {

// What one video may cost; past any of these it is refused with an error text.
struct VideoBudget {
  int maxWidth = 1920, maxHeight = 1920;
  double maxSeconds = 600;
  uint64_t maxBytes = 256ull << 20;  // read from the file or the network
  double openSeconds = 15;           // to open the stream and read its header
  double stallSeconds = 15;          // one read that delivers nothing
  int queuedFrames = 4;              // pictures decoded ahead of the clock
};

struct VideoOpenOptions {
  VideoBudget budget;
  std::string caFile;  // HTTPS: trust this CA file (empty: the system's)
};

// One decoded picture: RGBA rows from the bottom up, as textures store them.
struct VideoFrame {
  int width = 0, height = 0;
  double time = 0;      // seconds from the start of the video
  double duration = 0;  // until the next picture
  std::vector<Color32> pixels;
};

enum class VideoSourceState { Opening, Ready, Failed };

// One opened video, decoded ahead on a thread of its own. Called on the main thread only; no
// call waits for the decoder.
class VideoSource {
 public:
  virtual ~VideoSource() = default;
  virtual VideoSourceState State() const = 0;
  virtual std::string Error() const = 0;  // set once Failed
  virtual double Length() const = 0;      // seconds; known once Ready (0: unknown)
  // The time of the next decoded picture; false when none is decoded yet.
  virtual bool NextTime(double& time) = 0;
  virtual bool Pop(VideoFrame& out) = 0;
  // Every picture has been handed out and there are no more.
  virtual bool Ended() const = 0;
  // Drops what was decoded; the next picture is the one on screen at `seconds`.
  virtual void Seek(double seconds) = 0;

  // A source that failed before it opened, for `reason`.
  static std::unique_ptr<VideoSource> Failed(std::string reason);
};

class VideoBackend {
 public:
  virtual ~VideoBackend() = default;
  // Never null; a source that cannot open reports Failed with its reason.
  virtual std::unique_ptr<VideoSource> Open(const std::string& url, const VideoOpenOptions& options) = 0;

  // The backend in use. With none installed: one whose sources fail ("no video player").
  static VideoBackend& Instance();
  static void SetInstance(std::unique_ptr<VideoBackend> backend);
};

class VideoPlayer : public Component {
  TAILOR_COMPONENT(VideoPlayer)
 public:
  VideoPlayer() = default;
  // A copy (a cloned scene object) takes the settings, not the playback.
  VideoPlayer(const VideoPlayer& o);
  VideoPlayer& operator=(const VideoPlayer&) = delete;
  ~VideoPlayer() override;

  // The address to play; a new one takes effect at the next Prepare or Play.
  std::string url;
  // Called when the last picture has been shown (the player stops there).
  std::function<void()> loopPointReached;
  // Called once when the video cannot be played, with the reason.
  std::function<void(const std::string&)> errorReceived;

  // Opens `url` (also done by Play).
  void Prepare();
  // Starts, or resumes, playing; after the end, from the start again.
  void Play();
  void Pause();
  // Closes the video; the texture keeps its last picture.
  void Stop();

  bool isPrepared() const;  // opened, its length known
  bool isPlaying() const { return playing_; }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  double time() const { return clock_; }
  // Moves the position (within 0..length); the picture there shows even while paused.
  void SetTime(double seconds);
  double length() const;
  // The picture, made at the first decoded frame; the same texture afterwards.
  const TexturePtr& texture() const { return texture_; }
  // Pictures written into the texture so far (each one once).
  uint64_t framesShown() const { return framesShown_; }

  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void DumpFields(DumpWriter& w) const override;

  // http://, https:// and file:// addresses (scheme in any case), with no control characters.
  static bool IsAllowedUrl(const std::string& url);
  // Options for the videos opened after the call.
  static void SetOpenOptions(const VideoOpenOptions& options);
  static VideoOpenOptions OpenOptions();

 private:
  void Fail(const std::string& reason);
  void Show(VideoFrame& frame);

  std::unique_ptr<VideoSource> source_;
  std::string openedUrl_;
  std::chrono::steady_clock::time_point openDeadline_{};
  TexturePtr texture_;
  std::string error_;
  bool wantPlay_ = false, playing_ = false, ended_ = false;
  double clock_ = 0;
  double nextDue_ = 0;  // when the picture after the one shown starts
  uint64_t framesShown_ = 0;
  VideoFrame scratch_;
};

}  // namespace tailor
