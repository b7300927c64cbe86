#include "engine/core/AppPaths.h"

#include <cstdlib>
#include <filesystem>

namespace tailor {

namespace {
std::string g_dataDir;
std::string g_galleryDir;
std::string g_appFolder;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : std::string();
}
std::string Home() {
  std::string h = Env("HOME");
  return h.empty() ? std::string("/tmp") : h;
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
  std::string x = Env("XDG_PICTURES_DIR");
  return x.empty() ? Home() + "/Pictures" : x;
}

void AppPaths::SetGalleryDir(const std::string& dir) { g_galleryDir = dir; }

bool AppPaths::EnsureDir(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return std::filesystem::is_directory(dir, ec);
}

}  // namespace tailor
