#pragma once
// One decoder run on untrusted bytes: a clean refusal or an image within the limits, whose size
// is what its header said.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "FuzzCheck.h"
#include "engine/io/ImageCodec.h"

namespace tailor::fuzz {

inline void DecodeOnce(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  // Small limits keep each run short; the limits themselves are part of what is checked.
  ImageLimits limits;
  limits.maxSide = 1024;
  limits.maxPixels = 512 * 1024;
  const ImageHeader header = ImageCodec::Probe(bytes);
  const DecodeResult r = ImageCodec::Decode(bytes, limits);
  if (!r) {
    FUZZ_CHECK(!r.error.empty());
    return;
  }
  const int w = r.texture->Width(), h = r.texture->Height();
  FUZZ_CHECK(w > 0 && h > 0 && w <= limits.maxSide && h <= limits.maxSide);
  FUZZ_CHECK(static_cast<int64_t>(w) * h <= limits.maxPixels);
  FUZZ_CHECK(header && header.width == w && header.height == h);
  FUZZ_CHECK(header.kind == ImageCodec::Sniff(bytes));
}

// A copy whose PNG chunks carry correct checksums: most mutations break a checksum, and the
// decoder refuses such a file before its chunk readers see it.
inline std::vector<uint8_t> WithPngChecksumsRepaired(const uint8_t* data, size_t size) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::vector<uint8_t> out(data, data + size);
  for (size_t at = 8; at + 12 <= out.size();) {
    const uint64_t length = (uint64_t{out[at]} << 24) | (uint64_t{out[at + 1]} << 16) | (uint64_t{out[at + 2]} << 8) | out[at + 3];
    if (length > out.size() - at - 12) break;
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = at + 4; i < at + 8 + length; ++i) c = table[(c ^ out[i]) & 0xFF] ^ (c >> 8);
    c = ~c;
    for (int k = 0; k < 4; ++k) out[at + 8 + length + k] = static_cast<uint8_t>(c >> (24 - 8 * k));
    at += 12 + length;
  }
  return out;
}

}  // namespace tailor::fuzz
