#pragma once
// The app's configuration: values of the build (server addresses, ad unit ids, push id, package
// id, content source, ...) that a JSON config file and command-line flags can override.
// Keys are flat dotted names ("server.resources", "ads.fill.native"); values are texts, read
// as numbers or booleans on demand. Later sources win: built-in defaults, the file, then flags.
#include <map>
#include <string>

namespace tailor {

class Config {
 public:
  // A default that a file or a flag may override.
  static void SetDefault(const std::string& key, const std::string& value);
  static void Set(const std::string& key, const std::string& value);
  // Reads a JSON object file; nested objects flatten to dotted keys, scalars become texts.
  // False (with `error`) when the file cannot be read or is not a JSON object.
  static bool LoadFile(const std::string& path, std::string* error = nullptr);
  // "key=value" as given to --set; false when there is no '='.
  static bool SetFromAssignment(const std::string& assignment);

  static bool Has(const std::string& key);
  static std::string GetString(const std::string& key, const std::string& fallback = "");
  static double GetNumber(const std::string& key, double fallback = 0);
  // "true"/"1"/"yes"/"on" and "false"/"0"/"no"/"off"; anything else is the fallback.
  static bool GetBool(const std::string& key, bool fallback = false);

  static std::map<std::string, std::string> All();
  // Back to nothing at all (tests).
  static void Reset();
};

}  // namespace tailor
