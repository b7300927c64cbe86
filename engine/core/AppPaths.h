#pragma once
// Where the app keeps its files. By default the XDG folders of the user; with a data folder set
// (--data-dir), everything goes below it so that tests and separate profiles never mix.
#include <string>

namespace tailor {

class AppPaths {
 public:
  static void SetDataDir(const std::string& dir);  // empty: back to the user's folders
  static std::string DataDir();
  static std::string ConfigDir();   // settings
  static std::string CacheDir();    // content bundle cache
  static std::string GalleryDir();  // the gallery albums (Pictures)
  static void SetGalleryDir(const std::string& dir);
  // Creates a folder and its parents; false when it cannot.
  static bool EnsureDir(const std::string& dir);
};

}  // namespace tailor
