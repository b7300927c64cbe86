// The FFmpeg half of the desktop video backend, built as a module of its own: FFmpeg's
// libraries and everything they pull in (some 15 MB of mapped code) are loaded only when the
// first video is opened, not at every start of the app. The backend finds this module through
// the one C entry point below.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/desktop/FfmpegVideoBackend.h"

namespace tailor {

namespace {

using Clock = std::chrono::steady_clock;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The decoding of one source, shared by the source and its thread: a thread that is slow to
// come back after the source closed still finds everything it uses.
class Decoder {
 public:
  Decoder(std::string address, const VideoOpenOptions& options) : address_(std::move(address)), options_(options) {}
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Asks the thread to stop and cuts a blocking read short; true once it has finished within
  // `wait`.
  bool Stop(std::chrono::milliseconds wait) {
    closing_ = true;
    std::unique_lock<std::mutex> lock(m_);
    stop_ = true;
    cv_.notify_all();
    return cv_.wait_for(lock, wait, [&] { return finished_; });
  }

  void Run() {
    Decode();
    std::lock_guard<std::mutex> lock(m_);
    finished_ = true;
    cv_.notify_all();
  }

  VideoSourceState State() const {
    std::lock_guard<std::mutex> lock(m_);
    return state_;
  }
  std::string Error() const {
    std::lock_guard<std::mutex> lock(m_);
    return error_;
  }
  double Length() const {
    std::lock_guard<std::mutex> lock(m_);
    return length_;
  }
  bool NextTime(double& time) {
    std::lock_guard<std::mutex> lock(m_);
    if (frames_.empty()) return false;
    time = frames_.front().time;
    return true;
  }
  bool Pop(VideoFrame& out) {
    {
      std::lock_guard<std::mutex> lock(m_);
      if (frames_.empty()) return false;
      out = std::move(frames_.front());
      frames_.pop_front();
    }
    cv_.notify_all();
    return true;
  }
  bool Ended() const {
    std::lock_guard<std::mutex> lock(m_);
    return (endOfStream_ && frames_.empty() && !seek_) || state_ == VideoSourceState::Failed;
  }
  void Seek(double seconds) {
    {
      std::lock_guard<std::mutex> lock(m_);
      seek_ = seconds;  // only the latest one counts
      frames_.clear();
      endOfStream_ = false;
    }
    cv_.notify_all();
  }

 private:
  static int Interrupt(void* opaque) {
    auto* self = static_cast<Decoder*>(opaque);
    if (self->closing_.load()) return 1;
    if (Clock::now() > self->deadline_) {
      self->interruptReason_ = "the stream did not answer in time";
      return 1;
    }
    const AVFormatContext* f = self->watched_;
    if (f && f->pb && f->pb->bytes_read >= 0 && static_cast<uint64_t>(f->pb->bytes_read) > self->options_.budget.maxBytes) {
      self->interruptReason_ = "the video is larger than " + std::to_string(self->options_.budget.maxBytes >> 20) + " MB";
      return 1;
    }
    return 0;
  }

  void SetDeadline(double seconds) {
    deadline_ = Clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
  }

  bool Refuse(const std::string& reason) {
    Fail(reason);
    return false;
  }
  void Fail(const std::string& reason) {
    std::lock_guard<std::mutex> lock(m_);
    state_ = VideoSourceState::Failed;
    error_ = interruptReason_.empty() ? reason : interruptReason_;
  }

  bool Open() {
    const VideoBudget& b = options_.budget;
    fmt_ = avformat_alloc_context();
    if (!fmt_) return Refuse("out of memory");
    fmt_->interrupt_callback.callback = &Decoder::Interrupt;
    fmt_->interrupt_callback.opaque = this;
    AVDictionary* opts = nullptr;
    const bool file = address_.rfind("file:", 0) == 0;
    if (file && !OpenFile(address_.substr(5))) return false;
    // tcp and tls carry http and https; nothing else may be opened, nested playlists included.
    // A file is read through our own reads, and names nothing further.
    av_dict_set(&opts, "protocol_whitelist", file ? "none" : "http,https,tcp,tls", 0);
    // FFmpeg does not check the server's certificate unless asked to.
    av_dict_set(&opts, "tls_verify", "1", 0);
    if (!options_.caFile.empty()) av_dict_set(&opts, "ca_file", options_.caFile.c_str(), 0);
    SetDeadline(b.openSeconds);
    if (file) fmt_->pb = io_;
    int r = avformat_open_input(&fmt_, file ? "" : address_.c_str(), nullptr, &opts);
    av_dict_free(&opts);
    if (r < 0) return Refuse("cannot open the video: " + AvError(r));
    // A still picture opens as a one-picture stream; it is not a video to play.
    const std::string demuxer = fmt_->iformat && fmt_->iformat->name ? fmt_->iformat->name : "";
    if (demuxer == "image2" || (demuxer.size() > 5 && demuxer.compare(demuxer.size() - 5, 5, "_pipe") == 0))
      return Refuse("the file is a picture, not a video");
    // Only an opened context is looked at by the interrupt check: a failed open frees its own
    // while it still calls the check.
    watched_ = fmt_;
    r = avformat_find_stream_info(fmt_, nullptr);
    if (r < 0) return Refuse("cannot read the video: " + AvError(r));
    const AVCodec* codec = nullptr;
    stream_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream_ < 0 || !codec) return Refuse("the file holds no video that can be decoded");
    AVStream* st = fmt_->streams[stream_];
    const int w = st->codecpar->width, h = st->codecpar->height;
    if (w <= 0 || h <= 0) return Refuse("the video has no picture size");
    if (w > b.maxWidth || h > b.maxHeight)
      return Refuse("the picture is " + std::to_string(w) + " x " + std::to_string(h) + ", larger than allowed");
    timeBase_ = av_q2d(st->time_base);
    startTime_ = st->start_time != AV_NOPTS_VALUE ? st->start_time * timeBase_ : 0;
    double length = 0;
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0) length = st->duration * timeBase_;
    else if (fmt_->duration != AV_NOPTS_VALUE && fmt_->duration > 0) length = fmt_->duration / double(AV_TIME_BASE);
    if (!(length <= b.maxSeconds)) return Refuse("the video is longer than allowed");
    AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    frameDuration_ = rate.num > 0 && rate.den > 0 ? 1.0 / av_q2d(rate) : 1.0 / 30;

    dec_ = avcodec_alloc_context3(codec);
    if (!dec_ || avcodec_parameters_to_context(dec_, st->codecpar) < 0) return Refuse("cannot set up the decoder");
    dec_->thread_count = 1;  // one thread per video is plenty for lesson clips
    r = avcodec_open2(dec_, codec, nullptr);
    if (r < 0) return Refuse("cannot open the decoder: " + AvError(r));
    width_ = w;
    height_ = h;
    std::lock_guard<std::mutex> lock(m_);
    length_ = length;
    state_ = VideoSourceState::Ready;
    return true;
  }

  // Converts a decoded picture to RGBA rows from the bottom up.
  bool Convert(const AVFrame* f, VideoFrame& out) {
    if (f->width != width_ || f->height != height_) return false;
    sws_ = sws_getCachedContext(sws_, f->width, f->height, static_cast<AVPixelFormat>(f->format), width_, height_,
                                AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws_) return false;
    rows_.resize(static_cast<size_t>(width_) * height_ * 4);
    uint8_t* dst[4] = {rows_.data(), nullptr, nullptr, nullptr};
    int stride[4] = {width_ * 4, 0, 0, 0};
    sws_scale(sws_, f->data, f->linesize, 0, f->height, dst, stride);
    out.width = width_;
    out.height = height_;
    out.pixels.resize(static_cast<size_t>(width_) * height_);
    const size_t row = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
      std::memcpy(static_cast<void*>(out.pixels.data() + static_cast<size_t>(height_ - 1 - y) * width_),
                  rows_.data() + y * row, row);
    return true;
  }

  // Hands a picture to the player unless it is over before the seek target; waits while the
  // queue is full. False when closing.
  bool Deliver(const AVFrame* f) {
    const int64_t pts = f->best_effort_timestamp;
    const double time = pts != AV_NOPTS_VALUE ? pts * timeBase_ - startTime_ : lastTime_ + frameDuration_;
    lastTime_ = time;
    if (time + frameDuration_ <= skipUntil_ + 1e-6) {
      // Kept in case the target lies past the last picture.
      held_ = VideoFrame{};
      if (Convert(f, held_)) held_.time = time, held_.duration = frameDuration_;
      return true;
    }
    VideoFrame out;
    if (!Convert(f, out)) return true;
    out.time = std::max(0.0, time);
    out.duration = frameDuration_;
    skipUntil_ = -1;
    return Push(std::move(out));
  }

  bool Push(VideoFrame&& frame) {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [&] { return stop_ || seek_ || frames_.size() < size_t(std::max(1, options_.budget.queuedFrames)); });
    if (stop_) return false;
    if (seek_) return true;  // superseded
    frames_.push_back(std::move(frame));
    return true;
  }

  bool Drain(AVFrame* frame) {
    for (;;) {
      const int r = avcodec_receive_frame(dec_, frame);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return Refuse("decoding failed: " + AvError(r));
      const bool go = Deliver(frame);
      av_frame_unref(frame);
      if (!go) return false;
      std::lock_guard<std::mutex> lock(m_);
      if (seek_) return true;
    }
  }

  // A local file is opened here, without waiting, and only a regular file is read: a device or
  // a pipe could block a read for ever, where no deadline reaches.
  bool OpenFile(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return Refuse("cannot open the video: " + std::string(std::strerror(errno)));
    struct stat st {};
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return Refuse("cannot open the video: not a regular file");
    constexpr int kBuffer = 64 << 10;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBuffer));
    if (!buffer) return Refuse("out of memory");
    io_ = avio_alloc_context(buffer, kBuffer, 0, this, &Decoder::ReadFile, nullptr, &Decoder::SeekFile);
    if (!io_) {
      av_free(buffer);
      return Refuse("out of memory");
    }
    return true;
  }
  static int ReadFile(void* opaque, uint8_t* buf, int size) {
    auto* self = static_cast<Decoder*>(opaque);
    if (self->closing_.load()) return AVERROR_EXIT;
    if (self->io_ && static_cast<uint64_t>(self->io_->bytes_read) > self->options_.budget.maxBytes) {
      self->interruptReason_ = "the video is larger than " + std::to_string(self->options_.budget.maxBytes >> 20) + " MB";
      return AVERROR_EXIT;
    }
    for (;;) {
      const ssize_t n = ::read(self->fd_, buf, static_cast<size_t>(size));
      if (n > 0) return static_cast<int>(n);
      if (n == 0) return AVERROR_EOF;
      if (errno != EINTR) return AVERROR(errno);
    }
  }
  static int64_t SeekFile(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<Decoder*>(opaque);
    if (whence == AVSEEK_SIZE) {
      struct stat st {};
      return fstat(self->fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(self->fd_, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
  }

  void Decode() {
    if (!Open()) return Close();
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool eof = false;
    while (pkt && frame) {
      std::optional<double> seek;
      {
        std::unique_lock<std::mutex> lock(m_);
        if (eof) cv_.wait(lock, [&] { return stop_ || seek_; });
        if (stop_) break;
        seek = std::exchange(seek_, std::nullopt);
      }
      if (seek) {
        const int64_t ts = static_cast<int64_t>((*seek + startTime_) / timeBase_);
        SetDeadline(options_.budget.stallSeconds);
        av_seek_frame(fmt_, stream_, ts, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(dec_);
        skipUntil_ = *seek;
        held_ = VideoFrame{};
        eof = false;
      }
      SetDeadline(options_.budget.stallSeconds);
      const int r = av_read_frame(fmt_, pkt);
      if (r == AVERROR_EOF) {
        avcodec_send_packet(dec_, nullptr);
        if (!Drain(frame)) break;
        // A seek past the last picture shows the last one.
        if (skipUntil_ >= 0 && held_.width > 0 && !Push(std::move(held_))) break;
        skipUntil_ = -1;
        std::lock_guard<std::mutex> lock(m_);
        if (!seek_) endOfStream_ = true;
        eof = true;
        continue;
      }
      if (r < 0) {
        Fail(closing_.load() ? "closed" : "reading the video failed: " + AvError(r));
        break;
      }
      if (pkt->stream_index == stream_) {
        const int s = avcodec_send_packet(dec_, pkt);
        av_packet_unref(pkt);
        if (s < 0 && s != AVERROR(EAGAIN)) {
          Fail("decoding failed: " + AvError(s));
          break;
        }
        if (!Drain(frame)) break;
      } else {
        av_packet_unref(pkt);
      }
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    Close();
  }

  void Close() {
    watched_ = nullptr;
    if (sws_) sws_freeContext(sws_);
    sws_ = nullptr;
    avcodec_free_context(&dec_);
    avformat_close_input(&fmt_);
    // Our own reader is left to us, also when the open failed.
    if (io_) av_freep(&io_->buffer);
    avio_context_free(&io_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  const std::string address_;
  const VideoOpenOptions options_;

  mutable std::mutex m_;
  std::condition_variable cv_;
  bool stop_ = false;
  VideoSourceState state_ = VideoSourceState::Opening;
  std::string error_;
  double length_ = 0;
  std::deque<VideoFrame> frames_;
  std::optional<double> seek_;
  bool endOfStream_ = false;
  bool finished_ = false;

  std::atomic<bool> closing_{false};  // read by the interrupt check without the lock
  // The worker's own.
  Clock::time_point deadline_{};
  std::string interruptReason_;
  AVFormatContext* fmt_ = nullptr;
  AVFormatContext* watched_ = nullptr;  // what the interrupt check may read
  int fd_ = -1;                         // a local file, read through io_
  AVIOContext* io_ = nullptr;
  AVCodecContext* dec_ = nullptr;
  SwsContext* sws_ = nullptr;
  int stream_ = -1, width_ = 0, height_ = 0;
  double timeBase_ = 0, startTime_ = 0, frameDuration_ = 0, lastTime_ = 0;
  double skipUntil_ = -1;
  VideoFrame held_;
  std::vector<uint8_t> rows_;
};

class FfmpegSource final : public VideoSource {
 public:
  FfmpegSource(std::string address, const VideoOpenOptions& options)
      : decoder_(std::make_shared<Decoder>(std::move(address), options)) {
    worker_ = std::thread([d = decoder_] { d->Run(); });
  }
  ~FfmpegSource() override {
    // Closing never waits on a read that does not come back: such a thread is let go, and it
    // keeps its decoder until it ends.
    if (decoder_->Stop(std::chrono::seconds(2)))
      worker_.join();
    else
      worker_.detach();
  }

  VideoSourceState State() const override { return decoder_->State(); }
  std::string Error() const override { return decoder_->Error(); }
  double Length() const override { return decoder_->Length(); }
  bool NextTime(double& time) override { return decoder_->NextTime(time); }
  bool Pop(VideoFrame& out) override { return decoder_->Pop(out); }
  bool Ended() const override { return decoder_->Ended(); }
  void Seek(double seconds) override { decoder_->Seek(seconds); }

 private:
  std::shared_ptr<Decoder> decoder_;
  std::thread worker_;
};

}  // namespace

}  // namespace tailor

extern "C" __attribute__((visibility("default"))) tailor::VideoSource* tailor_ffmpeg_open_source(
    const std::string* address, const tailor::VideoOpenOptions* options) {
  static std::once_flag quiet;
  // Our own error texts say what went wrong; FFmpeg's console chatter is not wanted.
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
  return new tailor::FfmpegSource(*address, *options);
}
