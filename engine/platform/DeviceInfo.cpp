/*
 * Maps locale names to the short language code the app compares, and profile names to a screen
 * size. LanguageFromEnvironment returns a variable's raw text; SetLanguage does the shortening,
 * and SystemLanguageName looks up the code it stored.
 */
#include "engine/platform/DeviceInfo.h"

#include <cctype>
#include <cstdlib>
#include <map>

namespace tailor {

void DeviceInfo::SetLanguage(const std::string& code) {
  std::string c;
  for (char ch : code) {
    // Cuts at the territory, codeset or modifier: "ru_RU.UTF-8" gives "ru", and "C.UTF-8" gives
    // "c", which counts as English below, as does an empty code.
    if (ch == '_' || ch == '-' || ch == '.' || ch == '@') break;
    c += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  language_ = c.empty() || c == "c" || c == "posix" ? "en" : c;
}

bool DeviceInfo::ApplyProfile(const std::string& profile) {
  if (profile == "phone") {
    SetScreen(1080, 1920, 400);
    return true;
  }
  if (profile == "tablet") {
    SetScreen(1536, 2048, 320);
    return true;
  }
  return false;
}

std::string DeviceInfo::LanguageFromEnvironment() {
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // The first variable with text wins; one set to an empty string counts as unset.
    if (v && *v) return v;
  }
  return "en";
}

std::string DeviceInfo::SystemLanguageName() {
  static const std::map<std::string, std::string> names = {
      {"en", "English"},   {"ru", "Russian"}, {"uk", "Ukrainian"}, {"de", "German"},  {"fr", "French"},
      {"es", "Spanish"},   {"it", "Italian"}, {"pt", "Portuguese"}, {"pl", "Polish"}, {"tr", "Turkish"},
      {"be", "Belarusian"}, {"kk", "Kazakh"}, {"zh", "Chinese"},   {"ja", "Japanese"}, {"ko", "Korean"},
      {"ar", "Arabic"},    {"nl", "Dutch"},   {"cs", "Czech"},     {"sv", "Swedish"}, {"fi", "Finnish"}};
  auto it = names.find(language_);
  return it == names.end() ? "Unknown" : it->second;
}

}  // namespace tailor
