#pragma once
// The phone's picture gallery as the app sees it: pictures are saved into named albums, and when
// the gallery refuses, the user can be sent to where access is granted (on a phone, the app's
// page in the system settings). The user's own pictures come in through the system picker, after
// the read permission was granted. Calls run on the main thread; those that ask the user answer
// later, on the main thread too, never inside the call.
//
// The app installs the gallery of its platform (the desktop build: albums as folders).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace tailor {

class Texture;

enum class GalleryPermission { Denied, Granted, ShouldAsk };

// "Granted", "Denied" or "ShouldAsk": the text the app compares.
const char* ToString(GalleryPermission p);

// Why a picture file gave no picture.
enum class GalleryLoadError { None, Unreadable, NotAnImage, TooLarge, Damaged };
const char* ToString(GalleryLoadError e);

struct GalleryImage {
  std::shared_ptr<Texture> texture;  // none on failure
  GalleryLoadError error = GalleryLoadError::None;
  std::string reason;  // what went wrong, for the log
  explicit operator bool() const { return texture != nullptr; }
};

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

  // ---- The user's pictures ----
  // May the app read the user's images? ShouldAsk: not decided yet.
  virtual GalleryPermission CheckReadPermission();
  // Asks the user; the answer shows in a later CheckReadPermission. Returns at once.
  virtual void RequestReadPermission();
  // The chosen file's path, or none when the user cancelled or nothing could be picked.
  using PickedPath = std::function<void(std::optional<std::string> path)>;
  // Opens the picker for one file of the `mime` type ("image/*") under `title`; `done` runs
  // once, later. While one pick runs another is answered with none.
  virtual void GetImageFromGallery(PickedPath done, const std::string& title, const std::string& mime);
  // From the pick until its answer has been given (the picture chosen is loaded meanwhile).
  virtual bool IsMediaPickerBusy();
  // The picture of a file a pick answered with, readable, in the app's colours. PNG and JPEG.
  virtual GalleryImage LoadImageAtPath(const std::string& path);
  // A file the user dropped on the window: the running pick's answer. False when no pick runs.
  virtual bool DropFile(const std::string& path);

  // The gallery in use. With none installed: one that logs so once, denies every save and
  // every read.
  static Gallery& Instance();
  static void SetInstance(std::unique_ptr<Gallery> gallery);
};

}  // namespace tailor
