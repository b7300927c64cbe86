#include "engine/desktop/DesktopUrlLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

#include "engine/core/Log.h"

extern char** environ;

namespace tailor {

namespace {
std::vector<pid_t> openers;

void ReapFinished() {
  std::erase_if(openers, [](pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) != 0;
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
  openers.push_back(pid);
  return true;
}

}  // namespace tailor
