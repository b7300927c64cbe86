#include <gtest/gtest.h>

#include "engine/io/JsonReader.h"

namespace tailor {
namespace {

TEST(JsonReader, RefusesBadAndTooDeepDocumentsWithoutThrowing) {
  struct Case {
    std::string text;
    bool ok;
  };
  const Case cases[] = {
      {R"({"a": [1, {"b": "[[[["}]})", true},  // brackets inside strings do not count
      {std::string(64, '[') + std::string(64, ']'), true},
      {std::string(65, '[') + std::string(65, ']'), false},
      {std::string(100000, '['), false},  // would recurse once per level
      {"{\"a\": \"\\\"[[[[[[\"}", true},   // an escaped quote does not end the string
      {"", false},
      {"{", false},
      {"nul", false},
      {"{\"a\": 1} trailing", false},
  };
  for (const Case& c : cases) {
    std::string error;
    nlohmann::json doc = JsonReader::Parse(c.text, &error);
    EXPECT_EQ(!doc.is_discarded(), c.ok) << c.text.substr(0, 40);
    EXPECT_EQ(error.empty(), c.ok) << c.text.substr(0, 40);
  }
  EXPECT_EQ(JsonReader::Depth(R"({"a": [1, [2]], "b": {}})"), 3);
}

TEST(JsonReader, TypedReadsCheckTheTypeFirst) {
  nlohmann::json doc = JsonReader::Parse(R"({"s": "text", "n": 7, "f": 1.5, "b": true, "arr": [1]})");
  ASSERT_TRUE(doc.is_object());
  EXPECT_EQ(JsonReader::String(doc, "s").value_or(""), "text");
  EXPECT_EQ(JsonReader::Int(doc, "n").value_or(0), 7);
  EXPECT_EQ(JsonReader::Bool(doc, "b").value_or(false), true);
  // Wrong types and missing keys give nothing instead of throwing.
  EXPECT_FALSE(JsonReader::String(doc, "n"));
  EXPECT_FALSE(JsonReader::Int(doc, "s"));
  EXPECT_FALSE(JsonReader::Int(doc, "f"));
  EXPECT_FALSE(JsonReader::Bool(doc, "arr"));
  EXPECT_FALSE(JsonReader::String(doc, "missing"));
  EXPECT_FALSE(JsonReader::String(nlohmann::json::array({1}), "s"));
}

}  // namespace
}  // namespace tailor
