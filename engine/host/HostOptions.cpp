/*
 * Turns the command line into a HostOptions and also produces the help text. Both paths build the
 * same CLI11 option table through Describe, so help and parsing can't drift apart. Most options
 * are bound by reference to fields of HostOptions, so the parser fills them directly. The screen
 * size and the app's own options land in temporaries first and are converted only after a
 * successful parse. Because of those references, the options, the screen string and the
 * ExtraValues must stay in place until parsing is over.
 */
#include "engine/host/HostOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/CommandLine.h"

namespace tailor {

namespace {

// The whole string must be one number: "12x" fails because parsing stops before the end, and so do
// "", "+5" and " 5". A value too large for int fails as out of range. On failure `v` may already
// have changed ("12x" leaves 12), so check the result first.
bool ToInt(const std::string& s, int& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// strtod also accepts "inf" and "nan" and turns an overflow such as "1e999" into infinity; the
// isfinite test rejects all three.
bool ToDouble(const std::string& s, double& v) {
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(v);
}

// Splits at the first 'x': "1080x1920" gives 1080 and 1920, while "1080x1920x2" fails because
// "1920x2" is not a whole integer.
bool ToScreen(const std::string& s, int& w, int& h) {
  const size_t x = s.find('x');
  return x != std::string::npos && ToInt(s.substr(0, x), w) && ToInt(s.substr(x + 1), h) && w > 0 && h > 0 &&
         w <= 16384 && h <= 16384;
}

// Values of the app's options before they are put in command-line order.
struct ExtraValues {
  // Entry i belongs to app option i and holds its values in the order given; it stays empty for a
  // flag.
  std::vector<std::vector<std::string>> values;
  // Same indexes as `values`. The pointers belong to the CLI::App and are valid only while it
  // lives.
  std::vector<CLI::Option*> options;
};

void Describe(CLI::App& app, const HostCommand& command, HostOptions& o, std::string& screen, ExtraValues& extras) {
  cli::Configure(app, command.usage);

  // The pointer is kept because later options name this one in needs(), so it has to be declared
  // before them.
  CLI::Option* headless =
      app.add_flag("--headless", o.headless, "run without a window (no display needed); 1/60 s per frame, no sleeping");
  CLI::Option* until =
      app.add_option("--until", o.untilPath,
                     "headless: run until the object at PATH (e.g. Canvas/MainWindow) is active, then write "
                     "--screenshot and --dump-scene and exit")
          ->type_name("PATH")
          ->needs(headless);
  app.add_option("--timeout", o.untilTimeout, "with --until: seconds of real time to wait (default 30)")
      ->type_name("S")
      ->check(cli::Check(
          [](const std::string& s) {
            // A scratch value for the range test only; the parser converts the text into the bound
            // field itself.
            double v = 0;
            return ToDouble(s, v) && v > 0 && v <= kMaxUntilTimeout;
          },
          "a number of seconds above 0 and at most " + std::to_string(static_cast<int>(kMaxUntilTimeout))))
      ->needs(until);
  // Negative counts are refused, so the default of -1 keeps meaning "not given". The upper limit
  // is 60 * 60 * 60 * 4 = 864000 frames, four hours at 60 per second.
  CLI::Option* frames =
      app.add_option("--frames", o.frames,
                     "headless: run N frames (a fixed count races the network; --until waits for the app)")
          ->type_name("N")
          ->check(cli::Check(
              [](const std::string& s) {
                int v = 0;
                return ToInt(s, v) && v >= 0 && v <= kMaxFrames;
              },
              "a whole number of frames from 0 to " + std::to_string(kMaxFrames)))
          ->needs(headless);
  CLI::Option* script =
      app.add_option("--script", o.scriptFile, "headless: run the steps of a JSON script")->type_name("FILE")->needs(headless);
  // --until brings its own end condition, so it can't be combined with a frame count or a script
  // that would also decide when the run stops.
  until->excludes(frames)->excludes(script);
  app.add_option("--dump-scene", o.dumpSceneFile, "write the active scene's object tree as JSON at the end")
      ->type_name("FILE");
  app.add_option("--screenshot", o.screenshotFile, "write the last frame as PNG at the end")->type_name("FILE");
  app.add_option("--log", o.logFile, "write the log to FILE too")->type_name("FILE");
  app.add_option("--data-dir", o.dataDir, "keep settings, cache and gallery under DIR")->type_name("DIR");
  app.add_option("--gallery", o.galleryDir, "gallery albums under DIR (default: the Pictures folder)")
      ->type_name("DIR");
  app.add_option("--device", o.device, "device profile (default phone)")
      ->type_name("phone|tablet|display")
      ->check(cli::Check([](const std::string& s) { return s == "phone" || s == "tablet" || s == "display"; },
                    "phone, tablet or display"));
  // One option fills two integers, so the text is kept in `screen` and split after parsing.
  app.add_option("--screen", screen, "screen size in pixels")
      ->type_name("WxH")
      ->check(cli::Check(
          [](const std::string& s) {
            int w = 0, h = 0;
            return ToScreen(s, w, h);
          },
          "WIDTHxHEIGHT in pixels up to 16384 (e.g. 1080x1920)"));
  app.add_option("--dpi", o.dpi, "screen density in dots per inch (0: an infinite diagonal)")
      ->type_name("N")
      ->check(cli::Check(
          [](const std::string& s) {
            double v = 0;
            return ToDouble(s, v) && v >= 0 && v <= 100000;
          },
          "a density from 0 to 100000"));
  app.add_option("--lang", o.language, "system language (e.g. en, ru; default from LANG)")->type_name("CODE");
  app.add_option("--font-path", o.fontPath, "the UI font (default DejaVu Sans)")->type_name("FILE");

  // Sized once before the loop: add_option keeps a reference to values[i], and growing the outer
  // vector later would leave it dangling.
  extras.values.resize(command.extras.size());
  for (size_t i = 0; i < command.extras.size(); ++i) {
    const ExtraOption& e = command.extras[i];
    CLI::Option* opt = nullptr;
    if (e.valueName.empty()) {
      opt = app.add_flag("--" + e.name, e.help)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    } else {
      // One value per occurrence: "--set a=1 b=2" is a mistake, "--set a=1 --set b=2" is two.
      opt = app.add_option("--" + e.name, extras.values[i], e.help)
                ->type_name(e.valueName)
                ->allow_extra_args(false)
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }
    // Pushed for flags and valued options alike, which keeps index i in step with command.extras.
    extras.options.push_back(opt);
  }
}

}  // namespace

std::string HostUsage(const HostCommand& command) {
  CLI::App app("", command.name);
  HostOptions o;
  std::string screen;
  ExtraValues extras;
  Describe(app, command, o, screen, extras);
  return app.help();
}

bool ParseHostOptions(int argc, char** argv, const HostCommand& command, HostOptions& o, std::string& error) {
  CLI::App app("", command.name);
  std::string screen;
  ExtraValues extras;
  Describe(app, command, o, screen, extras);
  switch (cli::Parse(app, argc - 1, argv + 1, error)) {
    case cli::Parsed::Help:
      // Returns before the screen size and app options are converted, so callers must look at
      // `help` before using the rest.
      o.help = true;
      return true;
    case cli::Parsed::Error:
      return false;
    case cli::Parsed::Run:
      break;
  }
  // The option's check has already accepted this text, so the result is not tested. Without
  // --screen both sizes stay 0, which the host takes as "use the device's own".
  if (!screen.empty()) ToScreen(screen, o.screenWidth, o.screenHeight);
  // The app's options in command-line order: each occurrence takes the next of its values.
  std::vector<size_t> used(extras.options.size(), 0);
  // For "--set a=1 --fast --set b=2" the order is set, fast, set, and the list becomes (set, a=1),
  // (fast, ""), (set, b=2). This works because each occurrence of a valued option takes exactly
  // one value.
  for (const CLI::Option* opt : app.parse_order()) {
    for (size_t i = 0; i < extras.options.size(); ++i) {
      // The host's own options appear in this order too; they match no entry and are skipped.
      if (extras.options[i] != opt) continue;
      const ExtraOption& e = command.extras[i];
      std::string value;
      if (!e.valueName.empty() && used[i] < extras.values[i].size()) value = extras.values[i][used[i]];
      ++used[i];
      // A repeat overwrites the earlier value, so the map keeps the last one, b=2 above.
      o.extra[e.name] = value;
      o.extraList.emplace_back(e.name, value);
    }
  }
  return true;
}

}  // namespace tailor
