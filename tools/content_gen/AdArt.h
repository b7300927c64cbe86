#pragma once
// The house ad banner served by the content server: the phone one (1000 x 300) and the tablet
// one (1400 x 300).
#include "content_gen/Image.h"

namespace tailor::gen {

class AdArt {
 public:
  static constexpr int kPhoneWidth = 1000, kTabletWidth = 1400, kHeight = 300;
  static Image Banner(bool tablet);
};

}  // namespace tailor::gen
