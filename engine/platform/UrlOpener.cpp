/*
 * Checks a link, records it and hands it to the installed launcher. Open and OpenFolder share the
 * launcher, the launch switch and the last link, but only Open applies IsAllowed, which would
 * refuse a file link. With launching off, both stop after recording and report success.
 */
#include "engine/platform/UrlOpener.h"

#include <cctype>
#include <string>

#include "engine/core/Log.h"

namespace tailor {

namespace {
bool launchEnabled = false;
std::string lastOpened;
UrlOpener::Launcher launcher;

bool StartsWith(const std::string& s, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i)
    if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}
}  // namespace

bool UrlOpener::IsAllowed(const std::string& url) {
  if (!StartsWith(url, "http://") && !StartsWith(url, "https://") && !StartsWith(url, "market://")) return false;
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7F || c == ' ') return false;
  return true;
}

bool UrlOpener::Open(const std::string& url) {
  if (!IsAllowed(url)) {
    Log::Error("Refusing to open the link \"" + Log::Printable(url) + "\"");
    return false;
  }
  // Recorded before the launch checks, so LastOpened also holds a link that then fails to open. A
  // refused link leaves the earlier one in place.
  lastOpened = url;
  Log::Info("Open URL " + url);
  if (!launchEnabled) return true;
  if (!launcher) {
    Log::Error("No link opener is installed; cannot open " + url);
    return false;
  }
  return launcher(url);
}

std::string UrlOpener::FolderUrl(const std::string& absolutePath) {
  static const char* kHex = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : absolutePath) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

bool UrlOpener::OpenFolder(const std::string& absolutePath) {
  if (absolutePath.empty() || absolutePath.front() != '/') {
    Log::Error("Refusing to open the folder \"" + Log::Printable(absolutePath) + "\": not an absolute path");
    return false;
  }
  const std::string url = FolderUrl(absolutePath);
  lastOpened = url;
  Log::Info("Open folder " + url);
  if (!launchEnabled) return true;
  if (!launcher) {
    Log::Error("No link opener is installed; cannot open " + url);
    return false;
  }
  return launcher(url);
}

void UrlOpener::SetLauncher(Launcher l) { launcher = std::move(l); }
void UrlOpener::SetLaunchEnabled(bool enabled) { launchEnabled = enabled; }
const std::string& UrlOpener::LastOpened() { return lastOpened; }
// Clears the record only; the launcher and the launch switch stay as set.
void UrlOpener::Reset() { lastOpened.clear(); }

}  // namespace tailor
