#pragma once
// Wrapper sheets: 1536 x 768 prints for the torso. The bottom 512 rows hold, left to right, the
// left side, front, right side and back, which meet around the body, so each print runs on
// across the face borders (and from the back round to the left side); the top face sits above
// the front. The unused corners stay transparent.
#include <string>

#include "content_gen/Image.h"

namespace tailor::gen {

class WrapperArt {
 public:
  static constexpr int kWidth = 1536, kHeight = 768;
  static Image Make(const std::string& group, int index);
  // The catalogue cells' small front, shipped beside each sheet ("wrapper<n>_front.png") so that
  // a start need not decode whole sheets: the 512 x 512 front face (columns 256-767 of the
  // bottom 512 rows) area-averaged to kFrontSide a side, colours weighted by alpha, exactly as
  // the app's reduced decode averages it (ImageCodec::DecodeReduced).
  static constexpr int kFrontSide = 256;
  static Image Front(const Image& sheet);
};

}  // namespace tailor::gen
