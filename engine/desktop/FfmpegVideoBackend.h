#pragma once
// The desktop video backend on FFmpeg's libraries: each source opens its address and decodes its
// first video stream on a thread of its own, a few pictures ahead of the player's clock.
// FFmpeg may only speak http and https (with tcp and tls under them); every blocking call is cut
// short by an interrupt check against the open and stall deadlines, the byte budget and the
// source's closing, so a dead server costs seconds, never a hang. A local file is opened by the
// source itself, without waiting, and read only when it is a regular file (a device or a pipe
// could block a read for ever). Closing a source never waits long on its thread.
// FFmpeg itself lives in a module of its own (engine/ffmpeg), loaded on the first video.
#include <memory>
#include <string>

#include "engine/platform/VideoPlayer.h"

namespace tailor {

class FfmpegVideoBackend final : public VideoBackend {
 public:
  std::unique_ptr<VideoSource> Open(const std::string& url, const VideoOpenOptions& options) override;
  // What FFmpeg is given for an allowed address: file:// addresses become plain paths with
  // their %XX escapes decoded; empty when the address cannot be a file path.
  static std::string FfmpegAddress(const std::string& url);
};

// The module's one entry point: a new source decoding `address` (as FfmpegAddress gives it).
inline constexpr const char* kFfmpegModuleName = "libtailor_ffmpeg.so";
inline constexpr const char* kFfmpegOpenSourceSymbol = "tailor_ffmpeg_open_source";
using FfmpegOpenSource = VideoSource* (*)(const std::string* address, const VideoOpenOptions* options);

}  // namespace tailor
