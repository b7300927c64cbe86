#pragma once
// A saved PNG file read back with libpng, a second decoder beside the app's own, so that a test
// sees the file as another program would.
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/graphics/Color.h"

namespace tailor::uitest {

// Straight RGBA, addressed from the bottom-left like our textures.
struct Decoded {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  Color32 At(int x, int y) const {
    const uint8_t* p =
        &rgba[(static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// An empty result (width 0) when the file is missing or not a PNG.
inline Decoded ReadPng(const std::filesystem::path& file) {
  Decoded d;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return d;
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return d;
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  d.rgba = std::move(pixels);
  return d;
}

inline std::string Str(Color32 c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a) + ")";
}

}  // namespace tailor::uitest
