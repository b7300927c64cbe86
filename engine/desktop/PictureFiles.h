#pragma once
// The user's picture files on a desktop, as the picker sees them: the pictures of the gallery
// folder and of its albums (its subfolders), newest first, and reading one whole or as a small
// thumbnail. Everything here runs on any thread; nothing touches the scene.
//
// Budgets: a folder is read up to kMaxEntries entries and kMaxAlbums albums, and at most
// kMaxEntries files are opened to tell their kind; a file over
// kMaxFileBytes is refused unread; only PNG and JPEG count, told by their first bytes, not by
// their names; decoding keeps to the engine's decoder limits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/Gallery.h"

namespace tailor {

struct PictureEntry {
  std::string path;
  std::string name;   // the file's name
  std::string album;  // the subfolder it is in; empty for the gallery folder itself
  int64_t modified = 0;  // nanoseconds since the epoch
  uintmax_t bytes = 0;
};

class PictureFiles {
 public:
  static constexpr uintmax_t kMaxFileBytes = 64u << 20;
  static constexpr size_t kMaxEntries = 10000;
  static constexpr size_t kMaxAlbums = 100;

  // At most `limit` pictures of `folder` and its albums, newest first (then by name). Hidden
  // files and folders are left out, and so is every file whose first bytes are not PNG or JPEG.
  static std::vector<PictureEntry> List(const std::string& folder, size_t limit);
  // The whole picture, within the engine's decoder limits.
  static GalleryImage Read(const std::string& path);
  // The picture's centred square, shrunk to `side` x `side` (never enlarged): what a cell shows.
  static GalleryImage Thumbnail(const std::string& path, int side);
};

}  // namespace tailor
