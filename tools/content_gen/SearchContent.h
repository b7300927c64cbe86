#pragma once
// The records of the search service: ready-made lookbook designs (shirts and pants as complete
// clothing templates, T-shirts as front pictures) and search stickers, each with the words a
// user would type for it, and the suggested sticker keys. The pictures are drawn from these by
// SearchArt, so the index and the files cannot disagree.
#include <string>
#include <vector>

#include "content_gen/Catalog.h"

namespace tailor::gen {

// A symbol drawn on stickers, T-shirt pictures and shirt prints.
enum class Symbol { None, Heart, Star, Fire, Bolt, Moon, Sun, Cloud, Flower, Crown, Diamond, Music, Rainbow };

struct LookDesign {
  std::string kind;  // "Shirt", "Pants", "TShirt"
  std::string name;
  std::vector<std::string> tags;
  Design design;            // the garment and its colours (T-shirts: the shirt the picture is shown on)
  std::string pattern;      // a texture group of TextureArt woven into the fabric; empty: plain
  int patternIndex = 0;
  Symbol print = Symbol::None;  // shirts: a print on the chest; T-shirts: the picture
  Rgb printColor;
  std::string word;         // T-shirts: a word under the picture
};

enum class Animal { Cat, Dog, Fox, Bear, Panda, Rabbit, Frog, Pig, Owl, Penguin, Mouse, Lion, Koala, Tiger, Monkey, Chick };

struct SearchSticker {
  std::string slug;  // file name
  std::string name;
  std::vector<std::string> tags;
  bool isAnimal = false;
  Animal animal = Animal::Cat;
  bool sleepy = false;  // animals: closed eyes
  Symbol symbol = Symbol::None;
  std::string word;  // a word sticker when set
  Rgb color, color2;
};

struct SearchContent {
  std::vector<LookDesign> designs;  // shirts, then pants, then T-shirts
  std::vector<SearchSticker> stickers;
  std::vector<std::string> keys;  // suggested sticker keys, each finding stickers

  static SearchContent Sample();
};

}  // namespace tailor::gen
