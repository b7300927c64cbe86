// Links from content: only web and store addresses open, and a refused one is logged readably.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"

namespace tailor {
namespace {

TEST(UrlOpenerLog, ARefusedLinkIsLoggedWithItsControlBytesEscaped) {
  struct Case {
    std::string url;
    const char* logged;  // the text between the quotes of the log line
  };
  const Case cases[] = {
      {"http://a\nERROR forged line", "http://a\\x0AERROR forged line"},
      {"https://x\x1b[2J\x1b]0;title\x07", "https://x\\x1B[2J\\x1B]0;title\\x07"},
      {std::string("http://nul\0byte", 15), "http://nul\\x00byte"},
      {"https://del\x7f", "https://del\\x7F"},
      {"file:///etc/passwd\r", "file:///etc/passwd\\x0D"},
      {"javascript:\"quoted\"\\", "javascript:\\x22quoted\\x22\\x5C"},
  };
  for (const Case& c : cases) {
    Log::Clear();
    UrlOpener::Reset();
    EXPECT_FALSE(UrlOpener::Open(c.url));
    EXPECT_EQ(UrlOpener::LastOpened(), "");
    const auto lines = Log::Lines();
    ASSERT_EQ(lines.size(), 1u) << c.logged;
    EXPECT_EQ(lines[0].text, std::string("Refusing to open the link \"") + c.logged + "\"");
  }
}

}  // namespace
}  // namespace tailor
