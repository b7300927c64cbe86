// The lookbook's pure rules: how a search key is written into the request path, and which
// downloaded designs a list can put on the avatar.
#include <gtest/gtest.h>

#include "Scripts/Viewer/Lookbook_Manager.h"
#include "engine/graphics/Texture.h"

namespace tailor {
namespace {

// Letters, digits, '*' and '-' pass through in these rows, while other characters become one
// uppercase %XX per UTF-8 byte: "к" is the bytes D0 BA, so it turns into "%D0%BA". The dots of
// ".." are escaped too, so a key cannot act as a step to the parent folder.
TEST(LookbookSearchPath, KeysAreOnePathSegment) {
  const struct {
    const char* key;
    const char* path;
  } kCases[] = {
      {"*Shirt*", "*Shirt*"},
      {"*TShirt*", "*TShirt*"},
      {"Pants2", "Pants2"},
      {"red shirt", "red%20shirt"},
      {"a/b", "a%2Fb"},
      {"100%", "100%25"},
      {"?page=9#x", "%3Fpage%3D9%23x"},
      {"\"quoted\" 'single'", "%22quoted%22%20%27single%27"},
      {"x'; DROP TABLE t;--", "x%27%3B%20DROP%20TABLE%20t%3B--"},
      {"..", "%2E%2E"},
      {"**", "**"},
      {"*a b*", "*a%20b*"},
      {"кот", "%D0%BA%D0%BE%D1%82"},
      {"tab\tnl\n", "tab%09nl%0A"},
      {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(Lookbook_Manager::EncodePathSegment(c.key), c.path) << c.key;
}

TEST(LookbookSearchPath, LongKeysStayWhole) {
  const std::string key(300, ' ');
  const std::string path = Lookbook_Manager::EncodePathSegment(key);
  EXPECT_EQ(path.size(), 900u);
  // find_first_not_of takes a set of characters, so this proves that nothing but '%', '2' and '0'
  // occurs, not their order.
  EXPECT_EQ(path.find_first_not_of("%20"), std::string::npos);
}

// Lists 0 and 1 take 585 x 559 and list 2 takes 128 x 128; swapped sides or one extra pixel are
// refused.
TEST(LookbookDesign, EachListWearsItsOwnSize) {
  const struct {
    int list, w, h;
    bool wearable;
  } kCases[] = {
      {0, 585, 559, true},  {1, 585, 559, true},  {2, 128, 128, true},  {0, 128, 128, false},
      {2, 585, 559, false}, {0, 559, 585, false}, {1, 586, 559, false}, {2, 256, 256, false},
  };
  for (const auto& c : kCases) {
    auto tex = Texture::Create(c.w, c.h);
    // An empty answer means wearable; otherwise the text is the reason, printed on failure.
    const std::string why = Lookbook_Manager::CheckDesign(*tex, c.list);
    EXPECT_EQ(why.empty(), c.wearable) << "list " << c.list << ", " << c.w << " x " << c.h << ": " << why;
  }
}

}  // namespace
}  // namespace tailor
