#pragma once
// Catalogue textures: 256 x 256 opaque swatches that tile seamlessly (every pattern repeats
// with a period dividing 256, noise included), so the editor can repeat them over a part.
#include <string>

#include "content_gen/Image.h"

namespace tailor::gen {

class TextureArt {
 public:
  static constexpr int kSize = 256;
  // Texture `index` of the group; an unknown group gets plain heathered colours.
  static Image Make(const std::string& group, int index);
};

}  // namespace tailor::gen
