#pragma once
// The gallery on a desktop: an album is a folder inside the gallery folder (the user's Pictures
// folder, or the one the command line names), a picture a file in it.
//
// A save never leaves a partial picture under its name and never replaces one: the bytes go to
// a temporary file in the album, are synced, and the file is then moved to its name only if that
// name is free (a failed save removes the temporary file; one left by a save that never ended,
// the app killed halfway, is removed by a later save into that album). When the name is taken, the trailing
// number of its stem counts up until a name is free ("Skin42.png" -> "Skin43.png", ...; a stem
// without a number gets one: "photo.png" -> "photo1.png"), so two saves that drew the same
// number both keep their picture.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/platform/Gallery.h"

namespace tailor {

class DesktopGallery final : public Gallery {
 public:
  struct Folder {
    std::string path;     // where the albums are
    bool create = false;  // the app's own folder: made when missing (the user's is never made)
  };
  using FolderSource = std::function<Folder()>;
  // Shows a folder to the user; false when it cannot.
  using FolderOpener = std::function<bool(const std::string& path)>;

  // Pictures larger than this are refused: a clothing template is well under a megabyte.
  static constexpr size_t kMaxPictureBytes = 64u << 20;
  // A temporary file of a save not written to for this long is left over from a save that
  // never ended.
  static constexpr long kStaleTempSeconds = 10 * 60;
  // Names tried after the first before a save gives up.
  static constexpr int kMaxOtherNames = 1000;

  // The folder is asked at every save, so that it follows the command line read after install.
  DesktopGallery(FolderSource folder, FolderOpener opener);

  GalleryPermission SaveImageToGallery(std::span<const uint8_t> bytes, const std::string& album,
                                       const std::string& fileName) override;
  // "Settings" here is the folder of the album last saved into (or refused), else the gallery
  // folder: where the user can see the pictures or fix the folder's permissions.
  bool CanOpenSettings() override;
  void OpenSettings() override;

  GalleryPermission CheckReadPermission() override;
  void RequestReadPermission() override;
  void GetImageFromGallery(PickedPath done, const std::string& title, const std::string& mime) override;
  bool IsMediaPickerBusy() override;
  // The picture the pick loaded (handed over once), else the file read now.
  GalleryImage LoadImageAtPath(const std::string& path) override;
  bool DropFile(const std::string& path) override;

  // How many of the newest pictures the picker lists.
  void SetMaxListed(size_t n) { maxListed_ = n; }

  // The name tried after `fileName` was taken `attempt` times (attempt 0: the name itself).
  static std::string CandidateName(const std::string& fileName, int attempt);
  // A file or folder name: not empty, at most 255 bytes, no '/', no control bytes, not "." or "..".
  static bool IsPlainName(const std::string& name);

 private:
  std::string SettingsFolder() const;

  FolderSource folder_;
  FolderOpener opener_;
  std::string lastAlbum_;
  size_t maxListed_ = 300;
  struct Pick;  // the running pick, shared with its window
  std::shared_ptr<Pick> pick_;
  std::map<std::string, GalleryImage> loaded_;  // what finished picks loaded, until taken
};

}  // namespace tailor
