/*
 * Builds each path afresh on every call from three process-wide strings and the environment, so a
 * setter takes effect on the next call. A folder set by the program outranks the environment,
 * which outranks the fallbacks under the home folder. The getters only return text and may name a
 * folder that does not exist; EnsureDir is the one function that creates anything.
 */
#include "engine/core/AppPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace tailor {

namespace {
std::string g_dataDir;
std::string g_galleryDir;
std::string g_appFolder;

// An unset variable and one set to nothing both come back empty, so callers need one test.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : std::string();
}
std::string Home() {
  std::string h = Env("HOME");
  return h.empty() ? std::string("/tmp") : h;
}

// The folder a user-dirs.dirs text names for XDG_PICTURES_DIR, or empty. Values are
// "$HOME/..." or absolute, in double quotes with backslash escapes; the last line wins, as
// xdg-user-dir reads it.
std::string PicturesFromUserDirs(const std::string& text, const std::string& home) {
  static constexpr std::string_view kKey = "XDG_PICTURES_DIR";
  std::string found;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    // Moves on before the checks below, since each "continue" relies on the position already being
    // past this line.
    pos = end + 1;
    auto skipBlanks = [&line] {
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    };
    skipBlanks();
    if (!line.starts_with(kKey)) continue;
    line.remove_prefix(kKey.size());
    skipBlanks();
    if (!line.starts_with('=')) continue;
    line.remove_prefix(1);
    skipBlanks();
    if (!line.starts_with('"')) continue;
    line.remove_prefix(1);
    std::string value;
    // $HOME must be the whole name: "$HOMES/a" fails here and is skipped below. With home "/h",
    // "$HOME/Pics" starts the value as "/h" and leaves "/Pics" for the loop to append.
    if (line.starts_with("$HOME") && (line.size() == 5 || line[5] == '/' || line[5] == '"')) {
      value = home;
      line.remove_prefix(5);
    } else if (!line.starts_with('/')) {
      continue;  // neither $HOME-relative nor absolute: not a folder xdg-user-dir would use
    }
    bool closed = false;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '"') {
        closed = true;
        break;
      }
      // The escaped character is taken as it is, so an escaped quote does not end the value.
      if (line[i] == '\\' && i + 1 < line.size()) ++i;
      value += line[i];
    }
    // A value without its closing quote is dropped, and an earlier good line still counts.
    if (closed) found = value;
  }
  return found;
}

std::string UserPicturesDir() {
  std::string x = Env("XDG_PICTURES_DIR");
  if (!x.empty()) return x;
  const std::string config = Env("XDG_CONFIG_HOME");
  const std::string file = (config.empty() ? Home() + "/.config" : config) + "/user-dirs.dirs";
  // A list of a few folder names; anything much larger is not that file.
  constexpr std::streamsize kMaxBytes = 64 * 1024;
  std::ifstream in(file, std::ios::binary);
  if (in) {
    // One byte over the limit, so that a file that is too large shows up as 65537 bytes instead of
    // passing as a cut-off list.
    std::string text(kMaxBytes + 1, '\0');
    in.read(text.data(), kMaxBytes + 1);
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() <= static_cast<size_t>(kMaxBytes)) {
      std::string dir = PicturesFromUserDirs(text, Home());
      if (!dir.empty()) return dir;
    }
  }
  return Home() + "/Pictures";
}
}  // namespace

void AppPaths::SetAppFolderName(const std::string& name) { g_appFolder = name; }

std::string AppPaths::AppFolderName() {
  if (!g_appFolder.empty()) return g_appFolder;
  std::error_code ec;
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
  return ec || exe.empty() ? std::string("app") : exe;
}

void AppPaths::SetDataDir(const std::string& dir) { g_dataDir = dir; }
std::string AppPaths::DataDir() { return g_dataDir; }

std::string AppPaths::ConfigDir() {
  // The app's folder name is left out here: data folder "/d" gives "/d/config".
  if (!g_dataDir.empty()) return g_dataDir + "/config";
  std::string x = Env("XDG_CONFIG_HOME");
  return (x.empty() ? Home() + "/.config" : x) + "/" + AppFolderName();
}

std::string AppPaths::CacheDir() {
  if (!g_dataDir.empty()) return g_dataDir + "/cache";
  std::string x = Env("XDG_CACHE_HOME");
  return (x.empty() ? Home() + "/.cache" : x) + "/" + AppFolderName();
}

std::string AppPaths::GalleryDir() {
  if (!g_galleryDir.empty()) return g_galleryDir;
  if (!g_dataDir.empty()) return g_dataDir + "/gallery";
  return UserPicturesDir();
}

void AppPaths::SetGalleryDir(const std::string& dir) { g_galleryDir = dir; }
bool AppPaths::GalleryDirIsOwn() { return g_galleryDir.empty() && !g_dataDir.empty(); }

bool AppPaths::EnsureDir(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // Asks afresh because create_directories also returns false for a folder that already exists.
  return std::filesystem::is_directory(dir, ec);
}

}  // namespace tailor
