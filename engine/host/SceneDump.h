#pragma once
// The active scene's object tree as JSON: names, active flags, component types and the fields
// components choose to show. Used by --dump-scene, the script's dump step and tests.
#include <string>

namespace tailor {

class Scene;

class SceneDump {
 public:
  static std::string ToJson(const Scene& scene);
  static bool WriteFile(const Scene& scene, const std::string& path, std::string* error = nullptr);
};

}  // namespace tailor
