#include "engine/host/HostOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tailor {

namespace {
bool ToInt(const std::string& s, int& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
bool ToFloat(const std::string& s, float& v) {
  char* end = nullptr;
  v = std::strtof(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(v);
}
}  // namespace

std::string HostUsage(const std::vector<ExtraOption>& extras) {
  std::string u =
      "Usage: tailor [options]\n"
      "       tailor compose --slots S0,...,S9 [--mask M] --background B [--tshirt] [--export] --out OUT\n"
      "\n"
      "  --headless            run without a window (no display needed)\n"
      "  --frames N            headless: run N frames (1/60 s each)\n"
      "  --script FILE         headless: run the steps of a JSON script\n"
      "  --dump-scene FILE     write the active scene's object tree as JSON at the end\n"
      "  --screenshot FILE     write the last frame as PNG at the end\n"
      "  --log FILE            write the log to FILE too\n"
      "  --data-dir DIR        keep settings, cache and gallery under DIR\n"
      "  --gallery DIR         gallery albums under DIR (default: the Pictures folder)\n"
      "  --device phone|tablet|display   device profile (default phone)\n"
      "  --screen WxH          screen size in pixels\n"
      "  --dpi N               screen density in dots per inch\n"
      "  --lang CODE           system language (e.g. en, ru)\n"
      "  --font-path FILE      the UI font (default DejaVu Sans)\n";
  for (const auto& e : extras) u += "  --" + e.name + (e.takesValue ? " VALUE" : "") + "   " + e.help + "\n";
  return u;
}

bool ParseHostOptions(int argc, char** argv, const std::vector<ExtraOption>& extras, HostOptions& o,
                      std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& dst) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      dst = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      if (!value(v)) return false;
      if (!ToInt(v, o.frames) || o.frames < 0) {
        error = "--frames needs a whole number of frames, got '" + v + "'";
        return false;
      }
    } else if (a == "--script") {
      if (!value(o.scriptFile)) return false;
    } else if (a == "--dump-scene") {
      if (!value(o.dumpSceneFile)) return false;
    } else if (a == "--screenshot") {
      if (!value(o.screenshotFile)) return false;
    } else if (a == "--log") {
      if (!value(o.logFile)) return false;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (a == "--gallery") {
      if (!value(o.galleryDir)) return false;
    } else if (a == "--device") {
      if (!value(o.device)) return false;
      if (o.device != "phone" && o.device != "tablet" && o.device != "display") {
        error = "unknown device '" + o.device + "': use phone, tablet or display";
        return false;
      }
    } else if (a == "--screen") {
      if (!value(v)) return false;
      const size_t x = v.find('x');
      if (x == std::string::npos || !ToInt(v.substr(0, x), o.screenWidth) ||
          !ToInt(v.substr(x + 1), o.screenHeight) || o.screenWidth <= 0 || o.screenHeight <= 0 ||
          o.screenWidth > 16384 || o.screenHeight > 16384) {
        error = "--screen needs WIDTHxHEIGHT in pixels (e.g. 1080x1920), got '" + v + "'";
        return false;
      }
    } else if (a == "--dpi") {
      if (!value(v)) return false;
      if (!ToFloat(v, o.dpi) || o.dpi < 0) {
        error = "--dpi needs a density of 0 or more, got '" + v + "'";
        return false;
      }
    } else if (a == "--font-path") {
      if (!value(o.fontPath)) return false;
    } else if (a == "--lang") {
      if (!value(o.language)) return false;
    } else {
      bool known = false;
      for (const auto& e : extras)
        if (a == "--" + e.name) {
          known = true;
          std::string val;
          if (e.takesValue && !value(val)) return false;
          o.extra[e.name] = val;
          o.extraList.emplace_back(e.name, val);
        }
      if (!known) {
        error = "unknown option '" + a + "' (see --help)";
        return false;
      }
    }
  }
  return true;
}

}  // namespace tailor
