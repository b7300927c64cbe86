// JPEG decoding (libjpeg-turbo behind ImageCodec, with its scan count).
#include "DecodeImage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tailor::fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tailor::fuzz::DecodeOnce(data, size);
  tailor::fuzz::EndRun();
  return 0;
}
