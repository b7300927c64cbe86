#pragma once
// Lets a component describe the fields that tests and the scene dump need, without the dump's
// JSON library in every header.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace tailor {

struct Color;

class DumpWriter {
 public:
  virtual ~DumpWriter() = default;
  virtual void Field(std::string_view name, bool v) = 0;
  virtual void Field(std::string_view name, int v) = 0;
  virtual void Field(std::string_view name, long long v) = 0;
  virtual void Field(std::string_view name, float v) = 0;
  virtual void Field(std::string_view name, std::string_view v) = 0;
  virtual void Field(std::string_view name, Vector2 v) = 0;
  virtual void Field(std::string_view name, const Color& v) = 0;
  virtual void Field(std::string_view name, const std::vector<std::string>& v) = 0;
  void Field(std::string_view name, const char* v) { Field(name, std::string_view(v)); }
  void Field(std::string_view name, const std::string& v) { Field(name, std::string_view(v)); }
};

}  // namespace tailor
