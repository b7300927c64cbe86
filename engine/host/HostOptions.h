#pragma once
// Command-line options shared by the window and the headless host. The parser itself lives in
// HostOptions.cpp so that only that file pays for the argument library.
#include <map>
#include <string>
#include <vector>

namespace tailor {

struct HostOptions {
  bool headless = false;
  int frames = -1;  // headless: frames to run (-1: 1 without a script, else until the script ends)
  std::string scriptFile;
  std::string untilPath;       // headless: run until the object at this scene path is active
  double untilTimeout = 30;    // seconds of real time --until waits before it gives up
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

// An option the app understands on top of the host's: "--name VALUE", or a flag "--name" when
// `valueName` is empty. Every app option may be given more than once.
struct ExtraOption {
  std::string name;
  std::string valueName;  // shown in the help, e.g. "FILE", "KEY=VALUE"
  std::string help;
};

// What the app tells the parser about itself.
struct HostCommand {
  std::string name;   // the program's name, in the usage line and in messages
  std::string usage;  // further usage lines (the app's other commands), after the first
  std::vector<ExtraOption> extras;
};

// Parses argv; on an error returns false with a message for the user (without the program's
// name). `--help` sets `out.help`.
bool ParseHostOptions(int argc, char** argv, const HostCommand& command, HostOptions& out, std::string& error);
std::string HostUsage(const HostCommand& command);

// Longest --until wait and longest --frames run a command line may ask for.
inline constexpr double kMaxUntilTimeout = 24.0 * 60 * 60;
inline constexpr int kMaxFrames = 60 * 60 * 60 * 4;

}  // namespace tailor
