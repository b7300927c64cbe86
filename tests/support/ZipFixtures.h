#pragma once
// Builds zip archives in memory for bundle tests (through a temporary file and libzip).
#include <unistd.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tailor::ziptest {

struct Entry {
  std::string name;
  std::string bytes;
  bool stored = false;  // no compression: the bytes appear verbatim in the archive
};

inline std::vector<uint8_t> MakeZip(const std::vector<Entry>& entries) {
  std::random_device rd;
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("tailor-zip-" + std::to_string(::getpid()) + "-" + std::to_string(rd()) + ".zip");
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return {};
  for (const Entry& e : entries) {
    zip_source_t* src = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
    zip_int64_t i = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (i < 0) {
      zip_source_free(src);
      continue;
    }
    zip_set_file_compression(z, static_cast<zip_uint64_t>(i), e.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  if (zip_close(z) != 0) {
    zip_discard(z);
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return bytes;
}

// Flips one byte inside the first occurrence of `marker` (a stored entry's content), leaving
// headers and the central directory intact: only the CRC can tell.
inline std::vector<uint8_t> CorruptStoredContent(std::vector<uint8_t> zip, const std::string& marker) {
  auto it = std::search(zip.begin(), zip.end(), marker.begin(), marker.end());
  if (it != zip.end()) it[static_cast<long>(marker.size() / 2)] ^= 0x20;
  return zip;
}

}  // namespace tailor::ziptest
