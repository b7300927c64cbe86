#include "engine/core/Settings.h"

#include <cstdio>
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
  s.loaded = true;
  s.values = nlohmann::json::object();
  std::ifstream in(Settings::FilePath(), std::ios::binary);
  if (!in) return;
  std::stringstream buf;
  buf << in.rdbuf();
  nlohmann::json j = nlohmann::json::parse(buf.str(), nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) {
    Log::Error("Settings file " + Settings::FilePath() + " is damaged; starting with no settings");
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.value().is_number_integer() || it.value().is_string()) s.values[it.key()] = it.value();
}

void Save() {
  const std::string path = Settings::FilePath();
  if (!AppPaths::EnsureDir(AppPaths::ConfigDir())) {
    Log::Error("Settings: cannot create " + AppPaths::ConfigDir());
    return;
  }
  const std::string tmp = path + ".tmp";
  const std::string text = S().values.dump(2);
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    Log::Error("Settings: cannot write " + tmp);
    return;
  }
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 &&
                  ::fsync(fileno(f)) == 0;
  std::fclose(f);
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    Log::Error("Settings: cannot replace " + path);
    std::remove(tmp.c_str());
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
