/*
 * Turns the gallery's enum values into text, supplies the base class answers for a platform with
 * no picker, and holds the one installed gallery. A backend must implement saving and the settings
 * calls; the reading half has defaults here. Instance puts in a NoGallery when it finds none, so
 * callers get an object either way.
 */
#include "engine/platform/Gallery.h"

#include "engine/core/Log.h"
#include "engine/platform/FrameQueue.h"

namespace tailor {

const char* ToString(GalleryPermission p) {
  switch (p) {
    case GalleryPermission::Granted: return "Granted";
    case GalleryPermission::ShouldAsk: return "ShouldAsk";
    case GalleryPermission::Denied: break;
  }
  // Reached for Denied and for a value outside the enum, so an unknown answer never reads as
  // access.
  return "Denied";
}

const char* ToString(GalleryLoadError e) {
  switch (e) {
    case GalleryLoadError::None: return "None";
    case GalleryLoadError::Unreadable: return "Unreadable";
    case GalleryLoadError::NotAnImage: return "NotAnImage";
    case GalleryLoadError::TooLarge: return "TooLarge";
    case GalleryLoadError::Damaged: return "Damaged";
  }
  return "?";
}

// A gallery without a picker: reading is refused, and a pick that is asked anyway answers none
// (later, as a real picker would).
GalleryPermission Gallery::CheckReadPermission() { return GalleryPermission::Denied; }
void Gallery::RequestReadPermission() {}
void Gallery::GetImageFromGallery(PickedPath done, const std::string&, const std::string&) {
  Log::Error("Gallery: there is no picker here");
  // Static because a destroyed queue runs nothing: a local one would drop the answer on return.
  // Posting also keeps `done` from running inside this call.
  static FrameQueue answers;
  answers.Post([done = std::move(done)] {
    if (done) done(std::nullopt);
  });
}
bool Gallery::IsMediaPickerBusy() { return false; }
GalleryImage Gallery::LoadImageAtPath(const std::string& path) {
  return {nullptr, GalleryLoadError::Unreadable, "there is no gallery to read " + Log::Printable(path)};
}
bool Gallery::DropFile(const std::string&) { return false; }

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
  // The fallback stays installed, so the error is logged once; SetInstance with null empties the
  // slot and the next call logs again.
  if (!g) {
    Log::Error("Gallery: no gallery is installed; saves are refused");
    g = std::make_unique<NoGallery>();
  }
  return *g;
}

// Destroys the previous gallery, so a reference taken from Instance earlier must not be used after
// this.
void Gallery::SetInstance(std::unique_ptr<Gallery> gallery) { Installed() = std::move(gallery); }

}  // namespace tailor
