#pragma once
// The sample catalogue: which designs, texture, sticker and wrapper groups exist, which items
// are ad-locked, and its description ("Loader.json"). The pictures are drawn from this by the
// art classes, so the description and the files cannot disagree.
#include <string>
#include <vector>

#include "content_gen/Painter.h"

namespace tailor::gen {

enum class Garment {
  // shirts
  Tee, LongSleeve, Tank, Hoodie, Polo, Crop, VNeck, ButtonUp, Sweater, Jacket, Raglan, Jersey,
  // pants
  Jeans, Shorts, Cargo, Joggers, Capri, Overalls, Sweatpants, Bermuda, Leggings, Track,
};

struct Design {
  int kind = 0;  // 0 shirt, 1 pants
  Garment garment = Garment::Tee;
  Rgb main, accent;
  // Part of the limb the garment covers, from the top (shirts: sleeve; pants: leg), 0..1.
  double limbCover = 1;
  // Rows of the torso faces the garment covers (of 128): shirts from the top, pants from the
  // bottom (the waist).
  int torsoRows = 128;
};

struct Group {
  std::string name;
  int count = 0;
  std::vector<int> ads;
};

struct Catalog {
  std::vector<Design> shirts, pants;
  std::vector<int> adShirts, adPants;
  std::vector<Group> textures, stickers, wrappers;
  bool isInternetCheck = false;
  int countTutorialImage = 4;

  // The built-in catalogue, or the one the server's bundle carries (the same plus one more
  // texture group, "Stripes", so the two sources can be told apart).
  static Catalog Sample(bool server);

  std::string LoaderJson() const;

  // Most designs have a shading sheet; a few do not, so the app's path without one is used too.
  static bool HasShading(int kind, int n) { return !(kind == 0 && (n == 5 || n == 13)) && !(kind == 1 && n == 7); }
};

}  // namespace tailor::gen
