#pragma once
// Opens a link with the system: http(s) addresses and store ("market://") links only, started
// without a shell so that no part of the address is ever interpreted as a command. Headless
// runs (and tests) only record the link.
#include <string>

namespace tailor {

class UrlOpener {
 public:
  // False when the link is refused (another scheme, control characters) or cannot be opened.
  static bool Open(const std::string& url);
  static bool IsAllowed(const std::string& url);
  // Whether links really start the system opener (the windowed host turns this on).
  static void SetLaunchEnabled(bool enabled);
  static const std::string& LastOpened();
  static void Reset();
};

}  // namespace tailor
