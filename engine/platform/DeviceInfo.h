#pragma once
// The device the app believes it runs on: screen size in pixels, density, system language.
// Desktop: a device profile (phone 1080 x 1920 at 400 dpi, tablet 1536 x 2048 at 320 dpi), the
// command line (--screen, --dpi, --lang), or the real display.
#include <string>

#include "engine/core/Screen.h"

namespace tailor {

class DeviceInfo {
 public:
  static int screenWidth() { return Screen::width(); }
  static int screenHeight() { return Screen::height(); }
  static float dpi() { return Screen::dpi(); }
  // ISO 639-1 code, e.g. "ru", "en", "uk".
  static const std::string& languageCode() { return language_; }
  // The language's English name, e.g. "Russian"; "Unknown" for codes we do not name.
  static std::string SystemLanguageName();
  static bool IsRussian() { return language_ == "ru"; }

  static void SetScreen(int width, int height, float dpi) { Screen::Set(width, height, dpi); }
  static void SetLanguage(const std::string& code);
  // "phone" or "tablet"; false for anything else.
  static bool ApplyProfile(const std::string& profile);
  // Language from the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
  static std::string LanguageFromEnvironment();

 private:
  static inline std::string language_ = "en";
};

}  // namespace tailor
