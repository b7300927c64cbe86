#pragma once
// Where the app keeps its files. By default the XDG folders of the user; with a data folder set
// (--data-dir), everything goes below it so that tests and separate profiles never mix. The
// app names its own folder inside the XDG ones; until it does, the program's file name is used.
#include <string>

namespace tailor {

class AppPaths {
 public:
  // The app's folder inside the user's config and cache folders (a plain name, no slashes).
  static void SetAppFolderName(const std::string& name);
  static std::string AppFolderName();
  static void SetDataDir(const std::string& dir);  // empty: back to the user's folders
  static std::string DataDir();
  static std::string ConfigDir();   // settings
  static std::string CacheDir();    // content bundle cache
  // The gallery albums: --gallery, else the data folder's "gallery", else the user's Pictures
  // folder ($XDG_PICTURES_DIR, the one named in user-dirs.dirs, else ~/Pictures).
  static std::string GalleryDir();
  static void SetGalleryDir(const std::string& dir);
  // True when the gallery folder is the data folder's own, which the app may create; the user's
  // Pictures folder and a --gallery folder are the user's to make.
  static bool GalleryDirIsOwn();
  // Creates a folder and its parents; false when it cannot.
  static bool EnsureDir(const std::string& dir);
};

}  // namespace tailor
