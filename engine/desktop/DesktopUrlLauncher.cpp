#include "engine/desktop/DesktopUrlLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

extern char** environ;

namespace tailor {

namespace {
struct Opener {
  pid_t pid;
  std::string url;
};
std::vector<Opener> openers;

// An opener that has exited with a failure (no browser, no handler for the link) is logged when
// it is reaped: the tap that started it could not wait for the answer.
void ReapFinished() {
  std::erase_if(openers, [](const Opener& o) {
    int status = 0;
    const pid_t r = waitpid(o.pid, &status, WNOHANG);
    if (r == 0) return false;
    if (r == o.pid && WIFEXITED(status) && WEXITSTATUS(status) != 0)
      Log::Error("xdg-open could not open " + o.url + " (exit status " + std::to_string(WEXITSTATUS(status)) + ")");
    return true;
  });
}
}  // namespace

bool DesktopUrlLauncher::Open(const std::string& url) {
  ReapFinished();
  // The address starts with its scheme (the opener lets no other through), so it can never
  // pass for an option of xdg-open.
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
  if (rc != 0) {
    Log::Error("Cannot start xdg-open to open " + url);
    return false;
  }
  openers.push_back({pid, url});
  return true;
}

}  // namespace tailor
