/*
 * Plays one video by matching decoded pictures to a clock counted in game time. Prepare checks the
 * address and asks the installed backend for a source; Update then polls that source each frame,
 * waits for it to open, moves the clock and copies the newest due picture into the texture. Play
 * before the source is ready only records the wish, which Update honours later. Every failure
 * passes through Fail, and its error text stops Update until Prepare opens something anew.
 */
#include "engine/platform/VideoPlayer.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/core/DumpWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace tailor {

namespace {

// Ended is true and NextTime false, so code waiting for pictures from this source finds none to
// wait for.
class FailingSource final : public VideoSource {
 public:
  explicit FailingSource(std::string reason) : reason_(std::move(reason)) {}
  VideoSourceState State() const override { return VideoSourceState::Failed; }
  std::string Error() const override { return reason_; }
  double Length() const override { return 0; }
  bool NextTime(double&) override { return false; }
  bool Pop(VideoFrame&) override { return false; }
  bool Ended() const override { return true; }
  void Seek(double) override {}

 private:
  std::string reason_;
};

class NoVideoBackend final : public VideoBackend {
 public:
  std::unique_ptr<VideoSource> Open(const std::string&, const VideoOpenOptions&) override {
    return VideoSource::Failed("no video player is installed");
  }
};

// Held inside a function so that it exists at first use, even when that comes from another
// static's initialisation.
std::unique_ptr<VideoBackend>& Installed() {
  static std::unique_ptr<VideoBackend> backend;
  return backend;
}

VideoOpenOptions& Options() {
  static VideoOpenOptions options;
  return options;
}

// `prefix` must be lower case, since only the characters of `s` are folded.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

std::unique_ptr<VideoSource> VideoSource::Failed(std::string reason) {
  return std::make_unique<FailingSource>(std::move(reason));
}


// The fallback is stored like a real backend, which is why the error is logged once; installing
// null brings it back at the next call.
VideoBackend& VideoBackend::Instance() {
  auto& b = Installed();
  if (!b) {
    Log::Error("Video: no backend is installed; videos cannot play");
    b = std::make_unique<NoVideoBackend>();
  }
  return *b;
}

void VideoBackend::SetInstance(std::unique_ptr<VideoBackend> backend) { Installed() = std::move(backend); }

bool VideoPlayer::IsAllowedUrl(const std::string& url) {
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return false;
  for (const char* scheme : {"http://", "https://", "file://"})
    if (StartsWithNoCase(url, scheme) && url.size() > std::strlen(scheme)) return true;
  return false;
}

void VideoPlayer::SetOpenOptions(const VideoOpenOptions& options) { Options() = options; }
VideoOpenOptions VideoPlayer::OpenOptions() { return Options(); }

// The callbacks stay behind too; the copy starts with none.
VideoPlayer::VideoPlayer(const VideoPlayer& o) : Component(o), url(o.url) {}

VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::isPrepared() const { return source_ && source_->State() == VideoSourceState::Ready; }

double VideoPlayer::length() const { return isPrepared() ? source_->Length() : 0; }

// The first reason wins: later calls only stop playback, so errorReceived does not repeat for the
// same opening.
void VideoPlayer::Fail(const std::string& reason) {
  playing_ = wantPlay_ = false;
  if (!error_.empty()) return;
  error_ = reason;
  Log::Error("Video cannot play: " + Log::Printable(reason));
  if (errorReceived) errorReceived(reason);
}

void VideoPlayer::Prepare() {
  // A failed source also counts as open here, so calling Play again does not retry it; Stop or
  // another url does.
  if (source_ && openedUrl_ == url) return;
  source_.reset();
  error_.clear();
  playing_ = ended_ = false;
  clock_ = nextDue_ = 0;
  openedUrl_ = url;
  if (!IsAllowedUrl(url)) {
    Fail("the address is not an http, https or file address: " + url);
    return;
  }
  // The backend's own deadlines end the opening first; this one is for a source that never
  // says it failed.
  const double wait = std::max(0.0, Options().budget.openSeconds) + 2;
  // Real time, because game time may run at a different pace from the opening. With the default 15
  // s budget the limit is 17 s.
  openDeadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long long>(wait * 1000));
  source_ = VideoBackend::Instance().Open(url, Options());
  Engine::PollSoon();
}

void VideoPlayer::Play() {
  Prepare();
  if (!error_.empty()) return;
  if (ended_) {
    ended_ = false;
    SetTime(0);
  }
  wantPlay_ = true;
  if (isPrepared()) playing_ = true;
}

void VideoPlayer::Pause() { wantPlay_ = playing_ = false; }

void VideoPlayer::Stop() {
  source_.reset();
  openedUrl_.clear();
  wantPlay_ = playing_ = ended_ = false;
  clock_ = nextDue_ = 0;
}

void VideoPlayer::SetTime(double seconds) {
  const double len = length();
  // While the length is unknown it reads as 0, and only the lower bound applies.
  seconds = std::max(0.0, len > 0 ? std::min(seconds, len) : seconds);
  // Setting both holds the clock at the new position until its picture is decoded.
  clock_ = nextDue_ = seconds;
  ended_ = false;
  if (source_) source_->Seek(seconds);
}

void VideoPlayer::Show(VideoFrame& frame) {
  // A change of picture size replaces the texture, so users of the old one must fetch it again.
  if (!texture_ || texture_->Width() != frame.width || texture_->Height() != frame.height)
    texture_ = Texture::CreateUninitialized(frame.width, frame.height);
  std::memcpy(static_cast<void*>(texture_->Data()), frame.pixels.data(), frame.pixels.size() * sizeof(Color32));
  texture_->Apply();
  ++framesShown_;
  Engine::RequestFrame();
}

void VideoPlayer::Update() {
  if (!source_ || !error_.empty()) return;
  switch (source_->State()) {
    case VideoSourceState::Opening:
      if (std::chrono::steady_clock::now() > openDeadline_) {
        // Closing a source does not wait on its thread; the player stays failed on this address.
        source_ = VideoSource::Failed("the video did not open in time");
        Fail(source_->Error());
        return;
      }
      Engine::PollSoon();
      return;
    case VideoSourceState::Failed:
      Fail(source_->Error());
      return;
    case VideoSourceState::Ready:
      break;
  }
  // Covers a Play made during opening and a player enabled again after OnDisable.
  if (wantPlay_ && !playing_) playing_ = true;

  // The clock moves only while playing, and never past a picture that is not decoded yet.
  double target = clock_;
  if (playing_) {
    target = clock_ + Time::deltaTime;
    double next = 0;
    if (!source_->NextTime(next) && !source_->Ended()) {
      // With the clock at 0.030, a step of 0.017 and the next picture due at 0.033, the clock
      // stops at 0.033 instead of 0.047. The inner max keeps it from running backwards.
      target = std::min(target, std::max(clock_, nextDue_));
      Engine::PollSoon();
    }
  }
  // The last picture due by the clock is shown; earlier ones are skipped.
  bool got = false;
  double next = 0;
  while (source_->NextTime(next) && next <= target + 1e-9) {
    if (!source_->Pop(scratch_)) break;
    got = true;
    // The minimum of 1 ms keeps the due time moving when a picture has no duration.
    nextDue_ = scratch_.time + std::max(scratch_.duration, 1e-3);
  }
  if (got) Show(scratch_);
  // A picture is on its way (playing, or a seek while paused): the frame loop looks again soon.
  if (!source_->NextTime(next) && !source_->Ended()) Engine::PollSoon();
  if (!playing_) return;
  clock_ = target;
  Engine::RequestFrame();
  double pending = 0;
  // The last picture keeps its full duration before the end is reported.
  if (source_->Ended() && !source_->NextTime(pending) && clock_ >= nextDue_ - 1e-9) {
    playing_ = wantPlay_ = false;
    ended_ = true;
    clock_ = std::max(clock_, std::min(nextDue_, source_->Length() > 0 ? source_->Length() : nextDue_));
    // Called last, with the state settled, so a Play from the callback sees the end and starts
    // over from 0.
    if (loopPointReached) loopPointReached();
  }
}

// wantPlay_ is kept, so the next Update on a ready source resumes from the same position.
void VideoPlayer::OnDisable() { playing_ = false; }

void VideoPlayer::OnDestroy() { source_.reset(); }

void VideoPlayer::DumpFields(DumpWriter& w) const {
  w.Field("url", url);
  w.Field("isPrepared", isPrepared());
  w.Field("isPlaying", playing_);
  w.Field("time", static_cast<float>(clock_));
  w.Field("length", static_cast<float>(length()));
  w.Field("framesShown", static_cast<long long>(framesShown_));
  w.Field("error", error_);
}

}  // namespace tailor
