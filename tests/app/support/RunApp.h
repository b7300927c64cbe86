#pragma once
// Runs the real `tailor` binary headless in a child process and reads what it wrote.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace tailor::test {

struct AppRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

inline std::string TailorBinary() { return std::string(TAILOR_BINARY_DIR) + "/tailor"; }

inline AppRun RunTailor(const std::vector<std::string>& args) {
  std::string cmd = "'" + TailorBinary() + "'";
  for (const auto& a : args) cmd += " '" + a + "'";
  cmd += " 2>&1";
  AppRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline nlohmann::json ReadJsonFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return nlohmann::json::parse(s.str(), nullptr, false);
}

// Depth-first search of a scene dump for an object by its path from a root.
inline const nlohmann::json* FindInDump(const nlohmann::json& dump, const std::string& path) {
  const nlohmann::json* level = &dump["objects"];
  const nlohmann::json* found = nullptr;
  std::stringstream ss(path);
  std::string part;
  while (std::getline(ss, part, '/')) {
    found = nullptr;
    for (const auto& o : *level)
      if (o["name"] == part) {
        found = &o;
        break;
      }
    if (!found) return nullptr;
    level = &(*found)["children"];
  }
  return found;
}

inline const nlohmann::json* ComponentInDump(const nlohmann::json& obj, const std::string& type) {
  for (const auto& c : obj["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

// A fresh folder under the test output folder, removed first.
inline std::string FreshDir(const std::string& name) {
  const std::string d = std::string(TAILOR_TEST_OUTPUT_DIR) + "/" + name + "-" + std::to_string(::getpid());
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}

}  // namespace tailor::test
