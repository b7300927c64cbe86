#pragma once
// Runs the app: parses the command line, sets up the device, paths and log, loads the first
// scene and drives frames in an SDL window or headless.
#include <functional>
#include <string>
#include <vector>

#include "engine/host/HostOptions.h"

namespace tailor {

struct HostApp {
  // The window's title and the app's folder inside the user's XDG folders.
  std::string title;
  std::string folderName;
  std::string firstScene;
  std::vector<ExtraOption> extraOptions;
  // The program's name (usage line, messages) and its other usage lines for --help.
  std::string name = "app";
  std::string usage;
  // The object that is active once the app is ready for use; the no-display hint suggests
  // waiting for it with --until.
  std::string readyPath;
  // Called after the common options are applied and before the first scene loads; returning
  // false stops with exit code 2 (the callback logs or prints why).
  std::function<bool(const HostOptions&)> configure;
};

class Host {
 public:
  // Returns the process exit code: 0 success, 1 no display, 2 bad arguments, 3 script failure.
  static int Run(int argc, char** argv, const HostApp& app);
};

}  // namespace tailor
