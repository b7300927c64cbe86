#pragma once
// The phone's picture gallery as the app sees it: pictures are saved into named albums, and when
// the gallery refuses, the user can be sent to where access is granted (on a phone, the app's
// page in the system settings). Calls run on the main thread and answer at once.
//
// The app installs the gallery of its platform (the desktop build: albums as folders).
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace tailor {

enum class GalleryPermission { Denied, Granted };

// "Granted" or "Denied": the text the app compares.
const char* ToString(GalleryPermission p);

class Gallery {
 public:
  virtual ~Gallery() = default;

  // Stores `bytes` (an encoded picture) as a new picture of `album` under `fileName`. A picture
  // already stored is never replaced: when the name is taken, the backend picks the next free
  // one (see its notes). Granted only when the whole picture is stored; otherwise Denied, with
  // the reason logged and nothing left behind.
  virtual GalleryPermission SaveImageToGallery(std::span<const uint8_t> bytes, const std::string& album,
                                               const std::string& fileName) = 0;
  // Whether OpenSettings has somewhere to send the user.
  virtual bool CanOpenSettings() = 0;
  virtual void OpenSettings() = 0;

  // The gallery in use. With none installed: one that logs so once and denies every save.
  static Gallery& Instance();
  static void SetInstance(std::unique_ptr<Gallery> gallery);
};

}  // namespace tailor
