#pragma once
// The desktop's way to open a link: the system opener (xdg-open), started without a shell and
// never waited for.
#include <string>

namespace tailor {

class DesktopUrlLauncher {
 public:
  // False when the opener cannot be started. Openers that have finished are reaped at the next
  // call, so a tap never waits for a browser to start; one that failed is logged then.
  static bool Open(const std::string& url);
};

}  // namespace tailor
