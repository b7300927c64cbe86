/*
 * Builds the sample catalogue as plain data and turns it into the JSON description. A design is
 * known by its position in its list, and that number ends up in file names, in picture keys and in
 * the shading exceptions. The built-in and server variants come from the same code and differ by
 * one texture group, so a picture drawn for one fits the other.
 */
#include "content_gen/Catalog.h"

#include <nlohmann/json.hpp>

namespace tailor::gen {

namespace {

// The leading 0 or 1 in these two helpers is the design's kind. Shirts default to all 128 torso
// rows, while pants must state theirs.
Design Shirt(Garment g, unsigned main, unsigned accent, double sleeve, int rows = 128) {
  return {0, g, Hex(main), Hex(accent), sleeve, rows};
}
Design Pants(Garment g, unsigned main, unsigned accent, double leg, int rows) {
  return {1, g, Hex(main), Hex(accent), leg, rows};
}

}  // namespace

Catalog Catalog::Sample(bool server) {
  Catalog c;
  // The sample app watches the network, so the no-connection message can be seen (--offline).
  c.isInternetCheck = true;
  // Order matters: inserting a design in the middle renumbers those after it, so the ad lists
  // below and HasShading must be changed along with it.
  c.shirts = {
      Shirt(Garment::Tee, 0xF5F5F5, 0x5645EF, 0.45),
      Shirt(Garment::LongSleeve, 0x2F3E63, 0xF2C14E, 1.0),
      Shirt(Garment::Tank, 0xE5484D, 0xFFFFFF, 0.0),
      Shirt(Garment::Hoodie, 0x7A8B99, 0x1A1A1A, 1.0),
      Shirt(Garment::Polo, 0x2E8B57, 0xFFFFFF, 0.4),
      Shirt(Garment::Crop, 0xF7A8C4, 0xFFFFFF, 0.35, 84),
      Shirt(Garment::VNeck, 0x3AAFA9, 0xFEFFFF, 0.45),
      Shirt(Garment::ButtonUp, 0xDCE8F5, 0x3A5A80, 1.0),
      Shirt(Garment::Sweater, 0xB5543C, 0xF1E3C8, 1.0),
      Shirt(Garment::Jacket, 0x1F1F24, 0xC0C0C8, 1.0),
      Shirt(Garment::Raglan, 0xFFFFFF, 0x253A7A, 0.75),
      Shirt(Garment::Jersey, 0xF2C14E, 0x1A1A1A, 0.4),
      Shirt(Garment::Hoodie, 0xF7D9E3, 0x5645EF, 1.0),
      Shirt(Garment::Tank, 0x1A1A1A, 0xF2C14E, 0.0),
      Shirt(Garment::Tee, 0x2F3E63, 0xE5484D, 0.45),
      Shirt(Garment::Jacket, 0x6B4A2E, 0xE8D5B0, 1.0),
  };
  c.pants = {
      Pants(Garment::Jeans, 0x3B5B8C, 0xD9A441, 1.0, 48),
      Pants(Garment::Shorts, 0xC8B68E, 0x6B5B3E, 0.4, 44),
      Pants(Garment::Cargo, 0x5B6B45, 0x2E3A22, 1.0, 48),
      Pants(Garment::Joggers, 0x3A3A42, 0xE5484D, 1.0, 52),
      Pants(Garment::Capri, 0xF0E6D2, 0x8C6D46, 0.7, 44),
      Pants(Garment::Overalls, 0x4A78B0, 0xF2C14E, 1.0, 104),
      Pants(Garment::Sweatpants, 0x9AA5B1, 0xFFFFFF, 1.0, 52),
      Pants(Garment::Bermuda, 0x2E8B57, 0xF5F5F5, 0.55, 44),
      Pants(Garment::Leggings, 0x5645EF, 0xB9B2FF, 1.0, 56),
      Pants(Garment::Track, 0x1A1A1A, 0xFFFFFF, 1.0, 52),
      Pants(Garment::Shorts, 0x5645EF, 0xFFFFFF, 0.4, 44),
      Pants(Garment::Jeans, 0x1F2A3A, 0xC0C0C8, 1.0, 48),
  };
  c.adShirts = {3, 7, 10, 14};
  c.adPants = {2, 5, 8, 11};
  c.textures = {
      {"Denim", 8, {5, 7}},
      {"Plaid", 8, {3, 6}},
      {"Camo", 8, {4}},
      {"Knit", 8, {2, 5}},
  };
  // Added last so that the shared groups keep their positions in both variants.
  if (server) c.textures.push_back({"Stripes", 6, {5}});
  c.stickers = {
      {"Smileys", 8, {6, 7}},
      {"Shapes", 10, {8, 9}},
      {"Letters", 8, {5}},
      {"Belts", 6, {4, 5}},
  };
  c.wrappers = {
      {"Sport", 4, {3}},
      {"Galaxy", 3, {2}},
      {"Waves", 4, {1, 3}},
  };
  return c;
}

// Groups are written as parallel arrays: entry i of the counts, names and ad lists describes the
// same group, so all three must walk the groups in the same order.
std::string Catalog::LoaderJson() const {
  using Json = nlohmann::ordered_json;
  auto counts = [](const std::vector<Group>& gs) {
    Json a = Json::array();
    for (const Group& g : gs) a.push_back(g.count);
    return a;
  };
  auto names = [](const std::vector<Group>& gs) {
    Json a = Json::array();
    for (const Group& g : gs) a.push_back(g.name);
    return a;
  };
  auto ads = [](const std::vector<Group>& gs) {
    Json a = Json::array();
    // Each group's list is added as one element, so the result is nested: the built-in textures
    // give [[5,7],[3,6],[4],[2,5]].
    for (const Group& g : gs) a.push_back(g.ads);
    return a;
  };
  // The ordered JSON type keeps keys in the order they are assigned here, which fixes the text of
  // the file.
  Json j;
  j["isInternetCheck"] = isInternetCheck;
  j["countTutorialImage"] = countTutorialImage;
  j["CountMaskShirt"] = int(shirts.size());
  j["CountMaskPants"] = int(pants.size());
  j["CountTexturesInGroup"] = counts(textures);
  j["CountStickersInGroup"] = counts(stickers);
  j["CountWrapperInGroup"] = counts(wrappers);
  j["GroupTextureNames"] = names(textures);
  j["GroupStickerNames"] = names(stickers);
  j["GroupWrapperNames"] = names(wrappers);
  j["NumberAdMaskShirt"] = adShirts;
  j["NumberAdMaskPants"] = adPants;
  j["AdNumberTextures"] = ads(textures);
  j["AdNumberStickers"] = ads(stickers);
  j["AdNumberWrappers"] = ads(wrappers);
  return j.dump(2) + "\n";
}

}  // namespace tailor::gen
