// PNG decoding (libspng behind ImageCodec): each input as it is, and with its chunk checksums
// repaired so that mutations reach the chunk readers.
#include "DecodeImage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tailor::fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tailor::fuzz::DecodeOnce(data, size);
  const std::vector<uint8_t> repaired = tailor::fuzz::WithPngChecksumsRepaired(data, size);
  tailor::fuzz::DecodeOnce(repaired.data(), repaired.size());
  tailor::fuzz::EndRun();
  return 0;
}
