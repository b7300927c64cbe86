#pragma once
// Command-line options shared by the window and the headless host.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tailor {

struct HostOptions {
  bool headless = false;
  int frames = -1;  // headless: frames to run (-1: 1 without a script, else until the script ends)
  std::string scriptFile;
  std::string dumpSceneFile;
  std::string screenshotFile;
  std::string logFile;
  std::string dataDir;
  std::string galleryDir;
  std::string device;    // "phone", "tablet", "display"
  int screenWidth = 0, screenHeight = 0;
  float dpi = -1;
  std::string language;
  std::string fontPath;
  bool help = false;
  // Options the app adds (e.g. its configuration); value-less options get "".
  std::map<std::string, std::string> extra;
  // The same in command-line order, repeats kept (for options given more than once).
  std::vector<std::pair<std::string, std::string>> extraList;
};

// An option the app understands on top of the host's; `takesValue` for "--name VALUE".
struct ExtraOption {
  std::string name;
  bool takesValue;
  std::string help;
};

// Parses argv; on an error returns false with a message for the user.
bool ParseHostOptions(int argc, char** argv, const std::vector<ExtraOption>& extras, HostOptions& out,
                      std::string& error);
std::string HostUsage(const std::vector<ExtraOption>& extras);

}  // namespace tailor
