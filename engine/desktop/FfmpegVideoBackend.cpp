#include "engine/desktop/FfmpegVideoBackend.h"

#include <dlfcn.h>
#include <strings.h>

#include <filesystem>
#include <mutex>
#include <system_error>

namespace tailor {

namespace {

struct FfmpegModule {
  FfmpegOpenSource open = nullptr;
  std::string error;  // why it could not be loaded
};

// Loads the module once, on the first video: next to the program (how the app is shipped),
// else where this build wrote it (tests and tools run from other folders).
const FfmpegModule& LoadModule() {
  static FfmpegModule module;
  static std::once_flag once;
  std::call_once(once, [] {
    std::vector<std::string> places;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) places.push_back((self.parent_path() / kFfmpegModuleName).string());
#ifdef TAILOR_FFMPEG_MODULE_PATH
    places.push_back(TAILOR_FFMPEG_MODULE_PATH);
#endif
    for (const std::string& place : places) {
      if (!std::filesystem::exists(place, ec)) continue;
      void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!handle) {
        const char* why = dlerror();
        module.error = why ? why : place;
        continue;
      }
      // Never unloaded: sources made by it may live until the program ends.
      module.open = reinterpret_cast<FfmpegOpenSource>(dlsym(handle, kFfmpegOpenSourceSymbol));
      if (module.open) return;
      module.error = place + " has no " + kFfmpegOpenSourceSymbol;
    }
    if (module.error.empty()) module.error = std::string(kFfmpegModuleName) + " was not found";
  });
  return module;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string FfmpegVideoBackend::FfmpegAddress(const std::string& url) {
  if (url.size() < 7 || strncasecmp(url.c_str(), "file://", 7) != 0) return url;
  std::string path;
  for (size_t i = 7; i < url.size(); ++i) {
    if (url[i] != '%') {
      path += url[i];
      continue;
    }
    const int hi = i + 2 < url.size() ? HexValue(url[i + 1]) : -1, lo = i + 2 < url.size() ? HexValue(url[i + 2]) : -1;
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return {};
    path += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  // Only local absolute paths ("file:///path"); a host part names another machine.
  if (path.empty() || path[0] != '/') return {};
  return "file:" + path;
}

std::unique_ptr<VideoSource> FfmpegVideoBackend::Open(const std::string& url, const VideoOpenOptions& options) {
  if (!VideoPlayer::IsAllowedUrl(url)) return VideoSource::Failed("the address is not allowed: " + url);
  const std::string address = FfmpegAddress(url);
  if (address.empty()) return VideoSource::Failed("not a local file address: " + url);
  const FfmpegModule& module = LoadModule();
  if (!module.open) return VideoSource::Failed("the video player cannot be loaded: " + module.error);
  VideoSource* source = module.open(&address, &options);
  if (!source) return VideoSource::Failed("the video player could not open " + url);
  return std::unique_ptr<VideoSource>(source);
}

}  // namespace tailor
