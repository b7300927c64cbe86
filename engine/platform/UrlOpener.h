#pragma once
// Opens a link with the system: http(s) addresses and store ("market://") links only, so that
// no other scheme ever reaches the system. How a link is opened is the launcher the app
// installs (the desktop one starts the system opener without a shell); headless runs (and
// tests) only record the link.
#include <functional>
#include <string>

namespace tailor {

class UrlOpener {
 public:
  // Opens an allowed link; false when it could not.
  using Launcher = std::function<bool(const std::string& url)>;

  // False when the link is refused (another scheme, control characters) or cannot be opened.
  static bool Open(const std::string& url);
  static bool IsAllowed(const std::string& url);
  static void SetLauncher(Launcher launcher);
  // Whether links really reach the launcher (the windowed host turns this on).
  static void SetLaunchEnabled(bool enabled);
  static const std::string& LastOpened();
  static void Reset();

  // Shows a local folder (an absolute path) in the system's file manager, through the same
  // launcher, as a file:// link with every byte outside a plain path character percent-encoded.
  // Only the app's own folders come here, which is why this is apart from Open's link policy.
  static bool OpenFolder(const std::string& absolutePath);
  static std::string FolderUrl(const std::string& absolutePath);
};

}  // namespace tailor
