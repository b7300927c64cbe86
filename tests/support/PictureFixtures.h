#pragma once
// Picture files as a user's gallery holds them, for the picker's tests: PNG and JPEG bytes of
// one colour, files with chosen ages, a truncated copy, and a file too large to open (sparse,
// so it costs no disk).
#include <turbojpeg.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/graphics/Texture.h"
#include "engine/io/ImageCodec.h"

namespace tailor::picturetest {

namespace fs = std::filesystem;

inline std::vector<uint8_t> Png(int w, int h, Color32 c) {
  Texture t(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t.SetPixel32(x, y, c);
  return ImageCodec::EncodePng(t);
}

// A JPEG of one colour at the best quality: it decodes within a step or two of `c`.
inline std::vector<uint8_t> Jpeg(int w, int h, Color32 c) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = c.r, rgb[i + 1] = c.g, rgb[i + 2] = c.b;
  tjhandle tj = tjInitCompress();
  unsigned char* buf = nullptr;
  unsigned long len = 0;
  std::vector<uint8_t> out;
  if (tjCompress2(tj, rgb.data(), w, w * 3, h, TJPF_RGB, &buf, &len, TJSAMP_444, 100, 0) == 0) out.assign(buf, buf + len);
  tjFree(buf);
  tjDestroy(tj);
  return out;
}

inline void Write(const fs::path& file, const std::vector<uint8_t>& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}
inline void Write(const fs::path& file, const std::string& text) { Write(file, std::vector<uint8_t>(text.begin(), text.end())); }

// The file's time set `minutesAgo` before now, so lists have a known newest-first order.
inline void Age(const fs::path& file, int minutesAgo) {
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
}

// Half of a sound PNG: the header reads, the pixels end early.
inline std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes) {
  bytes.resize(bytes.size() / 2);
  return bytes;
}

// A PNG header followed by a hole: more bytes than any picture may have.
inline void WriteHuge(const fs::path& file, uintmax_t bytes) {
  Write(file, Png(4, 4, {1, 2, 3, 255}));
  fs::resize_file(file, bytes);
}

}  // namespace tailor::picturetest
