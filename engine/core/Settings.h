#pragma once
// Stored key/value settings (integers and texts) in one file under the config folder. Every
// change is written at once, atomically, onto what the file holds then (under a lock, so that
// copies of the app running at once keep each other's changes); a missing or damaged file reads
// as no keys. A stored number beyond an int's range reads as the nearest end of it.
#include <string>

namespace tailor {

class Settings {
 public:
  static bool HasKey(const std::string& key);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  // Adds one to the number at `key` (none counts as 0), stopping at the largest int, in one
  // locked read and write of the file; returns the new value.
  static int Increment(const std::string& key);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  static std::string FilePath();
  // Drops what is in memory; the next read loads the file again (after a data-dir change).
  static void Reload();
};

}  // namespace tailor
