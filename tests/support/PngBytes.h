#pragma once
// PNG files byte by byte, for tests that need a header that lies or a chunk that is damaged.
#include <cstdint>
#include <string>
#include <vector>

namespace tailor::pngtest {

inline uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Appends one chunk with its length and a correct CRC.
inline void AppendChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, Crc32(out.data() + start, out.size() - start));
}

// The signature and an RGBA IHDR naming `width` x `height`, and nothing after.
inline std::vector<uint8_t> HeaderOnly(uint32_t width, uint32_t height) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> ihdr;
  Put32(ihdr, width);
  Put32(ihdr, height);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  AppendChunk(out, "IHDR", ihdr);
  return out;
}

struct ChunkAt {
  std::string type;
  size_t offset = 0;  // of the length field
  uint32_t length = 0;
};

// The chunks of a well-formed file, in order.
inline std::vector<ChunkAt> Chunks(const std::vector<uint8_t>& png) {
  std::vector<ChunkAt> chunks;
  for (size_t at = 8; at + 12 <= png.size();) {
    ChunkAt c;
    c.offset = at;
    c.length = (uint32_t{png[at]} << 24) | (uint32_t{png[at + 1]} << 16) | (uint32_t{png[at + 2]} << 8) | png[at + 3];
    c.type.assign(reinterpret_cast<const char*>(&png[at + 4]), 4);
    chunks.push_back(c);
    at += 12 + c.length;
  }
  return chunks;
}

}  // namespace tailor::pngtest
