#pragma once
// The wrapper pictures by name: a wrapper's code names its whole sheet, the code followed by a
// face name ("Front", "Back", "L Side", "R Side", "Up Side") the face cut from it. The catalogue
// cells show only a small front (made apart), so a sheet is read when its wrapper is used, the
// faces are cut from it then, and the pictures stay in memory only while someone holds them.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/Texture.h"

namespace tailor {

class WrapperCollection {
 public:
  // The smallest sheet the faces fit on, and the faces on it (pixels from the bottom-left).
  static constexpr int kSheetWidth = 1536, kSheetHeight = 768;
  static constexpr std::array<const char*, 5> kFaceNames = {"Front", "Back", "L Side", "R Side", "Up Side"};
  static RectInt FaceRect(int face);

  // Reads a wrapper's whole sheet; null when it cannot.
  using SheetReader = std::function<TexturePtr()>;
  // False, and nothing added, when the code is taken.
  bool Add(const std::string& code, SheetReader read);
  bool Contains(const std::string& name) const { return names_.count(name) != 0; }
  // Six names per wrapper.
  size_t size() const { return names_.size(); }
  // The picture a name stands for, read or cut when nobody holds it; null for an unknown name
  // or a sheet that cannot be read (logged).
  TexturePtr Get(const std::string& name);

 private:
  struct Wrapper {
    std::string code;
    SheetReader read;
    std::weak_ptr<Texture> sheet;
    std::array<std::weak_ptr<Texture>, 5> faces;
  };
  TexturePtr Sheet(Wrapper& w);
  std::vector<Wrapper> wrappers_;
  std::map<std::string, std::pair<size_t, int>> names_;  // name -> (wrapper, face or -1 for the sheet)
};

}  // namespace tailor
