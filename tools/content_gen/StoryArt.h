#pragma once
// The sample stories and social link pictures: story pages per layout and language, and each
// social link's card ("plank"), icon and name.
#include <string>

#include "content_gen/Image.h"

namespace tailor::gen {

class StoryArt {
 public:
  static constexpr int kPages = 3;
  // Half the layout's reference size: the window stretches it, and the folder stays small.
  static constexpr int kPhoneW = 540, kPhoneH = 960, kTabletW = 768, kTabletH = 1024;
  static Image Page(bool tablet, bool russian, int index);

  struct Link {
    const char* dir;
    const char* url;
    const char* name;
    unsigned colour;  // 0xRRGGBB of the card
  };
  static constexpr int kLinks = 3;
  static const Link& LinkAt(int i);
  static constexpr int kPlankW = 1008, kPlankH = 150, kIcon = 128, kNameW = 560, kNameH = 72;
  static Image Plank(int i);
  static Image Icon(int i);
  static Image Name(int i);
};

}  // namespace tailor::gen
