/*
 * Walks a scene's object tree depth first and turns it into JSON text, which can also be written
 * to a file. Each component describes itself through a writer that puts its fields straight into
 * that component's JSON object, next to the type name. The text is built in full before the output
 * file is opened.
 */
#include "engine/host/SceneDump.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/graphics/Color.h"

namespace tailor {

namespace {
class JsonWriter : public DumpWriter {
 public:
  // Keeps a reference, so the JSON object must outlive the writer. A field that repeats a name,
  // "type" included, replaces the earlier value.
  explicit JsonWriter(nlohmann::json& j) : j_(j) {}
  void Field(std::string_view n, bool v) override { j_[std::string(n)] = v; }
  void Field(std::string_view n, int v) override { j_[std::string(n)] = v; }
  void Field(std::string_view n, long long v) override { j_[std::string(n)] = v; }
  // JSON has no NaN or infinity, so such a float is written as null.
  void Field(std::string_view n, float v) override { j_[std::string(n)] = std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(); }
  void Field(std::string_view n, std::string_view v) override {
    // Invalid UTF-8 must not break the dump.
    j_[std::string(n)] = std::string(v);
  }
  // A brace list of plain numbers becomes a JSON array, so a vector reads [x, y].
  void Field(std::string_view n, Vector2 v) override { j_[std::string(n)] = {v.x, v.y}; }
  void Field(std::string_view n, const Color& c) override { j_[std::string(n)] = {c.r, c.g, c.b, c.a}; }
  void Field(std::string_view n, const std::vector<std::string>& v) override { j_[std::string(n)] = v; }

 private:
  nlohmann::json& j_;
};

nlohmann::json DumpObject(const GameObject& go) {
  nlohmann::json j;
  j["name"] = go.name;
  j["active"] = go.activeSelf();
  j["activeInHierarchy"] = go.activeInHierarchy();
  nlohmann::json comps = nlohmann::json::array();
  for (const auto& c : go.components()) {
    nlohmann::json cj;
    cj["type"] = c->TypeName();
    // Written only when false: a component without this key is enabled.
    if (!c->enabled()) cj["enabled"] = false;
    JsonWriter w(cj);
    c->DumpFields(w);
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  nlohmann::json kids = nlohmann::json::array();
  for (int i = 0; i < go.childCount(); ++i) kids.push_back(DumpObject(*go.GetChild(i)));
  j["children"] = std::move(kids);
  return j;
}
}  // namespace

std::string SceneDump::ToJson(const Scene& scene) {
  nlohmann::json j;
  j["scene"] = scene.name();
  j["frame"] = Time::frameCount;
  j["time"] = Time::timeAsDouble;
  nlohmann::json roots = nlohmann::json::array();
  for (int i = 0; i < scene.rootCount(); ++i) roots.push_back(DumpObject(*scene.GetRoot(i)));
  j["objects"] = std::move(roots);
  // The replace handler swaps invalid UTF-8 for the replacement character; the default handler
  // would throw here, not where the field was set.
  return j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool SceneDump::WriteFile(const Scene& scene, const std::string& path, std::string* error) {
  const std::string text = ToJson(scene);
  // Writing to a sibling file and renaming it means a failed open or a short write leaves an
  // earlier dump at `path` untouched.
  const std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  std::fclose(f);
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace tailor
