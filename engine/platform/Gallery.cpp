#include "engine/platform/Gallery.h"

#include "engine/core/Log.h"

namespace tailor {

const char* ToString(GalleryPermission p) { return p == GalleryPermission::Granted ? "Granted" : "Denied"; }

namespace {

class NoGallery final : public Gallery {
 public:
  GalleryPermission SaveImageToGallery(std::span<const uint8_t>, const std::string& album,
                                       const std::string& fileName) override {
    Log::Error("Gallery: no gallery is installed; " + fileName + " is not saved into " + album);
    return GalleryPermission::Denied;
  }
  bool CanOpenSettings() override { return false; }
  void OpenSettings() override {}
};

std::unique_ptr<Gallery>& Installed() {
  static std::unique_ptr<Gallery> gallery;
  return gallery;
}
}  // namespace

Gallery& Gallery::Instance() {
  auto& g = Installed();
  if (!g) {
    Log::Error("Gallery: no gallery is installed; saves are refused");
    g = std::make_unique<NoGallery>();
  }
  return *g;
}

void Gallery::SetInstance(std::unique_ptr<Gallery> gallery) { Installed() = std::move(gallery); }

}  // namespace tailor
