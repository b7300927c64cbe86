#include "engine/core/Settings.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <climits>
#include <cmath>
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

// What the file holds now: its numbers and texts (a missing or damaged file holds none).
nlohmann::json ReadFile() {
  nlohmann::json values = nlohmann::json::object();
  std::ifstream in(Settings::FilePath(), std::ios::binary);
  if (!in) return values;
  std::stringstream buf;
  buf << in.rdbuf();
  nlohmann::json j = nlohmann::json::parse(buf.str(), nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) {
    Log::Error("Settings file " + Settings::FilePath() + " is damaged; starting with no settings");
    return values;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.value().is_number() || it.value().is_string()) values[it.key()] = it.value();
  return values;
}

void Load() {
  Store& s = S();
  if (s.loaded) return;
  s.loaded = true;
  s.values = ReadFile();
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
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    Log::Error("Settings: cannot replace " + path);
    ::unlink(tmp.c_str());
  }
}
// Applies `change` to what the file holds now and writes it back, under an exclusive lock of the
// config folder: copies of the app running at once (a start counter at every start) each see
// the others' changes instead of writing back what they read earlier.
template <typename Change>
void Update(Change&& change) {
  Load();
  const int dir = AppPaths::EnsureDir(AppPaths::ConfigDir())
                      ? ::open(AppPaths::ConfigDir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                      : -1;
  bool locked = false;
  if (dir >= 0) {
    int r;
    while ((r = ::flock(dir, LOCK_EX)) != 0 && errno == EINTR) {
    }
    locked = r == 0;
  }
  if (!locked) Log::Error("Settings: cannot lock " + AppPaths::ConfigDir() + "; changes of other copies may be lost");
  if (locked) S().values = ReadFile();
  change(S().values);
  Save();
  if (dir >= 0) ::close(dir);  // and the lock with it
}

// A stored number as an int: beyond the range it stops at the nearest end, a fraction is cut.
int ToInt(const nlohmann::json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    return u > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.get<int64_t>();
    return i > INT_MAX ? INT_MAX : i < INT_MIN ? INT_MIN : static_cast<int>(i);
  }
  const double d = v.get<double>();
  if (std::isnan(d)) return 0;
  return d >= INT_MAX ? INT_MAX : d <= INT_MIN ? INT_MIN : static_cast<int>(d);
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
  if (it == S().values.end() || !it->is_number()) return defaultValue;
  return ToInt(*it);
}

void Settings::SetInt(const std::string& key, int value) {
  Update([&](nlohmann::json& values) { values[key] = value; });
}

int Settings::Increment(const std::string& key) {
  int now = 0;
  Update([&](nlohmann::json& values) {
    auto it = values.find(key);
    const int was = it != values.end() && it->is_number() ? ToInt(*it) : 0;
    now = was < INT_MAX ? was + 1 : was;
    values[key] = now;
  });
  return now;
}

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) {
  Load();
  auto it = S().values.find(key);
  if (it == S().values.end() || !it->is_string()) return defaultValue;
  return it->get<std::string>();
}

void Settings::SetString(const std::string& key, const std::string& value) {
  Update([&](nlohmann::json& values) { values[key] = value; });
}

void Settings::DeleteKey(const std::string& key) {
  Update([&](nlohmann::json& values) { values.erase(key); });
}

void Settings::DeleteAll() {
  Update([](nlohmann::json& values) { values = nlohmann::json::object(); });
}

}  // namespace tailor
