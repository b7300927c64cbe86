#pragma once
// One search result (the lookbook's designs and the sticker search read the same reply), and the
// pair that starts a thumbnail download into the cell that shows it.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/Common/Result.h"
#include "engine/core/Object.h"
#include "engine/ui/RawImage.h"

namespace tailor {

struct ImageInfo {
  std::string thumbnail_url;
  std::string uuid;
  std::string file_url;
  std::vector<std::string> tags;

  // A reply is read only up to these: a page is a screenful, not a catalogue.
  static constexpr size_t kMaxReplyBytes = 4u << 20;
  static constexpr size_t kMaxResults = 200;
  static constexpr size_t kMaxUrlBytes = 2048;
  static constexpr size_t kMaxTags = 64;
  static constexpr size_t kMaxTagBytes = 256;

  // The records of "results" in the reply's order; an error when the reply is not JSON
  // (NotReadable), not an object with a "results" array (WrongShape), or past the budgets above
  // (OverBudget). A missing or mistyped key leaves its field empty.
  static Result<std::vector<ImageInfo>> LoadJson(const std::string& data);
};

class LoadObjects {
 public:
  void SetLoadObjects(const std::string& url, RawImage* img);
  const std::string& Url() const { return _subUrl; }
  RawImage* ImageComponent() const { return _subImageComponent.Get(); }

 private:
  std::string _subUrl;
  Ref<RawImage> _subImageComponent;
};

}  // namespace tailor
