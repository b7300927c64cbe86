#pragma once
// PNG and JPEG reading and PNG writing for Texture. Decoders take untrusted bytes: they sniff the
// format from the magic bytes, refuse images over the size limits and never crash on bad data.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/Texture.h"

namespace tailor {

// What a picture may cost, chosen by what it is for. A picture larger than its use needs is
// decoded at a reduced scale where the codec can (JPEG: 1/8 to 7/8); what is still over the
// maximum after that is refused. PNG cannot be reduced while decoding, so a PNG over the
// maximum is refused from its header, before any pixel is allocated.
struct ImageBudget {
  const char* purpose = "picture";  // named in refusals; a string literal, kept by pointer
  // The longer side the picture is used at, in pixels: a larger JPEG is decoded at the smallest
  // scale that still covers it. 0: used pixel for pixel, never reduced.
  int useSide = 0;
  int maxSide = 8192;
  int64_t maxPixels = 32LL * 1024 * 1024;
};
// The older name: plain size limits are a budget that never reduces.
using ImageLimits = ImageBudget;

// A block of a picture (pixels from the bottom-left) averaged down to width x height.
struct ImageReduction {
  RectInt region;
  int width = 0, height = 0;
  // Tells reductions of one picture apart in caches.
  std::string Key() const {
    return std::to_string(region.x) + "," + std::to_string(region.y) + "," + std::to_string(region.width) + "," +
           std::to_string(region.height) + ">" + std::to_string(width) + "x" + std::to_string(height);
  }
};

enum class ImageKind { Unknown, Png, Jpeg };

struct DecodeResult {
  TexturePtr texture;  // null on failure
  std::string error;   // why it failed, for the log
  bool overBudget = false;  // refused for its size alone: a sound picture too large for its use
  int sourceWidth = 0, sourceHeight = 0;  // the whole picture's size (reduced decodes)
  explicit operator bool() const { return texture != nullptr; }
};

class ImageCodec {
 public:
  static ImageKind Sniff(std::span<const uint8_t> bytes);
  // Decodes PNG or JPEG (chosen by the magic bytes) into an RGBA texture within `budget`.
  static DecodeResult Decode(std::span<const uint8_t> bytes, const ImageBudget& budget = {});
  static DecodeResult DecodeFile(const std::string& path, const ImageBudget& budget = {});
  // Only the block `region` (pixels from the bottom-left), area-averaged down to width x height
  // (never above the block's own size): for pictures shown far smaller than stored. PNG rows are
  // reduced as they arrive, so the whole picture is never in memory. Fails when the block is
  // not inside the picture. The whole picture must be within `limits` (never reduced first).
  static DecodeResult DecodeReduced(std::span<const uint8_t> bytes, const ImageReduction& reduction,
                                    const ImageLimits& limits = {});
  // Encodes RGBA (or RGB for RGB24 textures) PNG; empty on failure.
  static std::vector<uint8_t> EncodePng(const Texture& texture);
  // Writes the PNG whole or not at all (temporary file, then rename).
  static bool WritePngFile(const Texture& texture, const std::string& path, std::string* error = nullptr);
};

}  // namespace tailor
