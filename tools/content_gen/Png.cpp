/*
 * Encodes an Image as an 8-bit PNG in memory, leaving out the alpha channel when the whole picture
 * is opaque; a failed step gives an empty result.
 */
#include "content_gen/Png.h"

#include <spng.h>

#include <cstdlib>
#include <memory>

namespace tailor::gen {

std::vector<uint8_t> Png::Encode(const Image& image, int level) {
  std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
  if (!ctx) return {};
  bool rgb = image.Opaque();
  std::vector<uint8_t> pixels;
  const std::vector<uint8_t>& src = image.Bytes();
  if (rgb) {
    pixels.reserve(src.size() / 4 * 3);
    // Keeps three of each four bytes, so two pixels shrink from 8 bytes to 6.
    for (size_t i = 0; i < src.size(); i += 4) pixels.insert(pixels.end(), &src[i], &src[i] + 3);
  }
  spng_ihdr ihdr{};
  ihdr.width = uint32_t(image.Width());
  ihdr.height = uint32_t(image.Height());
  ihdr.bit_depth = 8;
  ihdr.color_type = rgb ? SPNG_COLOR_TYPE_TRUECOLOR : SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  int e = spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  // Each step runs only while `e` is 0, so the first error skips the rest.
  if (e == 0) e = spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, level);
  if (e == 0) e = spng_set_ihdr(ctx.get(), &ihdr);
  const std::vector<uint8_t>& data = rgb ? pixels : src;
  if (e == 0) e = spng_encode_image(ctx.get(), data.data(), data.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  if (e != 0) return {};
  size_t size = 0;
  void* buf = spng_get_png_buffer(ctx.get(), &size, &e);
  if (!buf || e != 0) return {};
  std::vector<uint8_t> out(static_cast<uint8_t*>(buf), static_cast<uint8_t*>(buf) + size);
  // The caller owns the buffer that spng returns, so it is freed once copied.
  std::free(buf);
  return out;
}

}  // namespace tailor::gen
