/*
 * Keeps the settings as one JSON object in memory, read from the file at first access and written
 * back whole after each change. Readers and writers call Load first, so a change adds to the
 * stored keys instead of replacing them. Save fills a temporary file and renames it over the old
 * one, which stays complete until then.
 */
#include "engine/core/Settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

#include "engine/core/AppPaths.h"
#include "engine/core/Log.h"

namespace tailor {

namespace {
struct Store {
  bool loaded = false;
  nlohmann::json values = nlohmann::json::object();
};
Store& S() {
  static Store s;
  return s;
}

void Load() {
  Store& s = S();
  if (s.loaded) return;
  // Set before reading, so a missing or damaged file is not tried again until Reload.
  s.loaded = true;
  s.values = nlohmann::json::object();
  std::ifstream in(Settings::FilePath(), std::ios::binary);
  if (!in) return;
  std::stringstream buf;
  buf << in.rdbuf();
  // With exceptions off, a parse error gives a discarded value, which fails the object test below.
  nlohmann::json j = nlohmann::json::parse(buf.str(), nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) {
    Log::Error("Settings file " + Settings::FilePath() + " is damaged; starting with no settings");
    return;
  }
  // Other kinds, such as fractions, booleans and nested objects, are left out, and the next Save
  // drops them from the file.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.value().is_number_integer() || it.value().is_string()) s.values[it.key()] = it.value();
}

void Save() {
  const std::string path = Settings::FilePath();
  if (!AppPaths::EnsureDir(AppPaths::ConfigDir())) {
    Log::Error("Settings: cannot create " + AppPaths::ConfigDir());
    return;
  }
  // A fresh name made exclusively: nothing planted beside the file (a link, a FIFO) is written
  // through or renamed into place.
  std::string tmp = path + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    Log::Error("Settings: cannot write beside " + path);
    return;
  }
  const std::string text = S().values.dump(2);
  bool ok = true;
  // One write may take only part of the text: if 60 of 100 bytes went out, the next call sends the
  // remaining 40.
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename puts it under the real name.
  ok = ok && ::fsync(fd) == 0;
  // close stands first so that it runs even after a failed write.
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    Log::Error("Settings: cannot replace " + path);
    ::unlink(tmp.c_str());
  }
}
}  // namespace

std::string Settings::FilePath() { return AppPaths::ConfigDir() + "/settings.json"; }

void Settings::Reload() {
  S().loaded = false;
  S().values = nlohmann::json::object();
}

bool Settings::HasKey(const std::string& key) {
  Load();
  return S().values.contains(key);
}

int Settings::GetInt(const std::string& key, int defaultValue) {
  Load();
  auto it = S().values.find(key);
  // A key that holds a text counts as absent here.
  if (it == S().values.end() || !it->is_number_integer()) return defaultValue;
  return it->get<int>();
}

void Settings::SetInt(const std::string& key, int value) {
  Load();
  S().values[key] = value;
  Save();
}

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) {
  Load();
  auto it = S().values.find(key);
  if (it == S().values.end() || !it->is_string()) return defaultValue;
  return it->get<std::string>();
}

void Settings::SetString(const std::string& key, const std::string& value) {
  Load();
  S().values[key] = value;
  Save();
}

void Settings::DeleteKey(const std::string& key) {
  Load();
  S().values.erase(key);
  Save();
}

void Settings::DeleteAll() {
  Load();
  S().values = nlohmann::json::object();
  Save();
}

}  // namespace tailor
