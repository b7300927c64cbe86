#pragma once
// Pictures of an object not shown yet (a lesson window, the tutorial menu's entries, the social
// links of the Learn window), kept as downloaded (tens of kB each) and decoded the first time the
// object is shown: decoded, they would hold megabytes that most runs never look at.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/io/ImageCodec.h"
#include "engine/ui/Image.h"

namespace tailor {

class PicturesWhenShown : public Component {
  TAILOR_COMPONENT(PicturesWhenShown)
 public:
  struct Picture {
    Ref<Image> image;
    std::vector<uint8_t> bytes;
    ImageBudget budget;
    std::string failed;  // logged as an error with the reason should it not decode after all
  };
  // Decoded at once when the object is shown already.
  void Add(Image* image, std::vector<uint8_t> bytes, const ImageBudget& budget, std::string failed);
  size_t Waiting() const { return pending_.size(); }
  void OnEnable() override { Show(); }
  void Show();

 private:
  std::vector<Picture> pending_;
};

}  // namespace tailor
