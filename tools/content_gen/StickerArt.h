#pragma once
// Catalogue stickers (256 x 256 on a transparent background, a white sticker rim and a soft
// shadow) and belts (horizontal straps, 512 x 128: the front with its buckle is the catalogue
// picture, the back is the belt picture worn on the other side of the body).
#include <string>

#include "content_gen/Image.h"

namespace tailor::gen {

class StickerArt {
 public:
  static constexpr int kSize = 256;
  static constexpr int kBeltWidth = 512, kBeltHeight = 128;

  static Image Make(const std::string& group, int index);
  static Image Belt(int index, bool back);
};

}  // namespace tailor::gen
