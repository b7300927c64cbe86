#pragma once
// Links to the app's pages on outside services: the list, each cell's three pictures and each
// cell's address come from the resources server, so links change without an app update. A tap
// on a cell opens its address (a catalogue cell of kind SOCIAL).
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/StepRoutine.h"
#include "engine/io/ImageCodec.h"

namespace tailor {

struct SocialCase {
  std::string url_link;
  std::string name_dir;
};

struct Social {
  // What one list may hold: this many cells (the rest are left out, logged), an address and a
  // folder name of bounded length.
  static constexpr size_t kMaxCases = 24;
  static constexpr size_t kMaxUrl = 2048;
  static constexpr size_t kMaxDirName = 64;

  std::vector<SocialCase> socialCases;
  // The whole text as one list; none (with `error`) when it is not a JSON object with a
  // "socialCases" array. Entries that are not objects with both texts are left out, and so are
  // folder names that are not one plain path segment (letters, digits, '-', '_', '.').
  static std::optional<Social> LoadJson(const std::string& data, std::string* error = nullptr);
  static bool IsPlainDirName(const std::string& name);
};

class Social_Manager : public Component {
  TAILOR_COMPONENT(Social_Manager)
 public:
  static constexpr ImageBudget kPictureBudget{"social link picture", 1080, 2048, 2048LL * 1024};

  // The cell template (hidden): an image with a SOCIAL catalogue cell; child 0 and child 1
  // are images (the icon and the name).
  Ref<GameObject> exampleCase;
  Social social;

  void Start() override;
  Coroutine GenerateCases();

  // Cells built so far, and whether the list is done (built, empty or unavailable).
  int built() const { return built_; }
  bool done() const { return done_; }

 private:
  Coroutine StartUp();
  int built_ = 0;
  bool done_ = false;
};

}  // namespace tailor
