#pragma once
// PNG encoding of generated pictures. Opaque pictures are stored as RGB to keep the shipped
// folder small; the output depends only on the pixels, so runs are byte-identical.
#include <cstdint>
#include <vector>

#include "content_gen/Image.h"

namespace tailor::gen {

class Png {
 public:
  // Empty on failure.
  static std::vector<uint8_t> Encode(const Image& image, int level = 6);
};

}  // namespace tailor::gen
