/*
 * Builds a fixed catalogue of shirts, pants, T-shirts and stickers in memory, along with a list of
 * search keys. Constant tables of colours and garment cuts feed small builder functions, which
 * turn a few arguments into a full record with its name, tags and colours. The sample function
 * calls the builders in a set order and appends the results, so the position of a record follows
 * from the source. Nothing random or external goes in, so repeated calls give the same content.
 */
#include "content_gen/SearchContent.h"

namespace tailor::gen {

namespace {

// The name is more than a label: the builders put it into record names, tags and slugs, so
// renaming a colour changes all of those.
struct Colour {
  const char* name;
  unsigned hex;
};
const Colour kRed{"red", 0xE5484D}, kBlue{"blue", 0x3B6FD1}, kNavy{"navy", 0x2F3E63}, kGreen{"green", 0x2E8B57},
    kBlack{"black", 0x1F1F24}, kWhite{"white", 0xF5F5F5}, kPink{"pink", 0xF7A8C4}, kYellow{"yellow", 0xF2C14E},
    kPurple{"purple", 0x7B5BD6}, kOrange{"orange", 0xF08A3C}, kGrey{"grey", 0x8A949E}, kBrown{"brown", 0x8B5E3C},
    kTeal{"teal", 0x3AAFA9}, kBeige{"beige", 0xD8C8A8}, kGold{"gold", 0xE8B53A};

// The garment's word goes into names and tags, while limbCover and torsoRows pass unchanged into
// the design. limbCover runs from 0 for the tank top to 1 for full-length sleeves or legs.
struct Cut {
  Garment garment;
  const char* word;
  double limbCover;
  int torsoRows;
};
// The sample picks cuts by position, s[0] being the tee, so new rows belong at the end; inserting
// one would silently turn later shirts into other garments.
const Cut kShirtCuts[] = {
    {Garment::Tee, "tee", 0.45, 128},          {Garment::LongSleeve, "long sleeve", 1.0, 128},
    {Garment::Tank, "tank top", 0.0, 128},     {Garment::Hoodie, "hoodie", 1.0, 128},
    {Garment::Polo, "polo", 0.4, 128},         {Garment::Crop, "crop top", 0.35, 84},
    {Garment::VNeck, "v-neck", 0.45, 128},     {Garment::ButtonUp, "button-up", 1.0, 128},
    {Garment::Sweater, "sweater", 1.0, 128},   {Garment::Jacket, "jacket", 1.0, 128},
    {Garment::Raglan, "raglan", 0.75, 128},    {Garment::Jersey, "jersey", 0.4, 128},
};
// Also picked by position, as p[0] to p[9], so the order has to stay. The overalls have 104 torso
// rows because they reach up the chest, against 44 to 56 for the rest.
const Cut kPantsCuts[] = {
    {Garment::Jeans, "jeans", 1.0, 48},         {Garment::Shorts, "shorts", 0.4, 44},
    {Garment::Cargo, "cargo", 1.0, 48},         {Garment::Joggers, "joggers", 1.0, 52},
    {Garment::Capri, "capri", 0.7, 44},         {Garment::Overalls, "overalls", 1.0, 104},
    {Garment::Sweatpants, "sweatpants", 1.0, 52}, {Garment::Bermuda, "bermuda", 0.55, 44},
    {Garment::Leggings, "leggings", 1.0, 56},   {Garment::Track, "track pants", 1.0, 52},
};

// The word used in names, tags and slugs. None gives an empty string, so a caller that may have no
// symbol has to check first, as Shirt does.
const char* SymbolWord(Symbol s) {
  switch (s) {
    case Symbol::Heart: return "heart";
    case Symbol::Star: return "star";
    case Symbol::Fire: return "fire";
    case Symbol::Bolt: return "lightning";
    case Symbol::Moon: return "moon";
    case Symbol::Sun: return "sun";
    case Symbol::Cloud: return "cloud";
    case Symbol::Flower: return "flower";
    case Symbol::Crown: return "crown";
    case Symbol::Diamond: return "diamond";
    case Symbol::Music: return "music";
    case Symbol::Rainbow: return "rainbow";
    case Symbol::None: break;
  }
  return "";
}

// Words people type for a symbol besides its name.
std::vector<std::string> SymbolTags(Symbol s) {
  switch (s) {
    case Symbol::Heart: return {"love", "valentine"};
    case Symbol::Star: return {"night", "shine"};
    case Symbol::Fire: return {"flame", "hot"};
    case Symbol::Bolt: return {"bolt", "flash", "power"};
    case Symbol::Moon: return {"night", "sleep"};
    case Symbol::Sun: return {"summer", "sunny"};
    case Symbol::Cloud: return {"sky", "weather"};
    case Symbol::Flower: return {"spring", "nature"};
    case Symbol::Crown: return {"king", "queen", "royal"};
    case Symbol::Diamond: return {"gem", "jewel"};
    case Symbol::Music: return {"note", "song"};
    case Symbol::Rainbow: return {"colors", "pride"};
    case Symbol::None: break;
  }
  return {};
}

// An empty pattern means plain fabric. The pointer itself must not be null, since it is copied
// into a string.
LookDesign Shirt(const Cut& cut, Colour main, Colour accent, const char* pattern = "", int patternIndex = 0,
                 Symbol print = Symbol::None, Colour printColour = kWhite) {
  LookDesign d;
  d.kind = "Shirt";
  // Filled by position, so the order must follow the design's fields. The leading 0 is the kind
  // for shirts, which Pants later sets to 1.
  d.design = {0, cut.garment, Hex(main.hex), Hex(accent.hex), cut.limbCover, cut.torsoRows};
  // The pattern keeps its spelling here because the texture is looked up by it; the lower-case
  // copy below serves the name and tags.
  d.pattern = pattern;
  d.patternIndex = patternIndex;
  d.print = print;
  d.printColor = Hex(printColour.hex);
  std::string p = pattern;
  // The cast matters because tolower is undefined for negative values, which a plain char can
  // hold.
  for (char& c : p) c = char(std::tolower(static_cast<unsigned char>(c)));
  // Grey, "Knit" and the hoodie cut give "grey knit hoodie"; without a pattern, navy gives "navy
  // long sleeve". The accent, pattern index and print are left out, so two designs that differ
  // just in those share a name.
  d.name = std::string(main.name) + (p.empty() ? "" : " " + p) + " " + cut.word;
  d.tags = {"Shirt", cut.word, main.name, accent.name};
  if (!p.empty()) d.tags.push_back(p);
  if (print != Symbol::None) d.tags.push_back(SymbolWord(print));
  return d;
}

LookDesign Pants(const Cut& cut, Colour main, Colour accent, const char* pattern = "", int patternIndex = 0) {
  // Reuses the shirt builder for everything the two have in common, then changes the kind in the
  // three places that hold it: the record, the design and the first tag.
  LookDesign d = Shirt(cut, main, accent, pattern, patternIndex);
  d.kind = "Pants";
  d.design.kind = 1;
  // Relies on Shirt putting the kind first in the list. If that order changes, this line
  // overwrites another tag.
  d.tags[0] = "Pants";
  return d;
}

// The picture must be a real symbol, because its word goes into the name and tags without a check
// for None.
LookDesign TShirt(Symbol picture, Colour colour, Colour shirt, const char* word = "") {
  LookDesign d;
  d.kind = "TShirt";
  // The shirt's colour is also the accent, so the star of the tee's flat drawing blends into the
  // fabric and leaves the chest to the picture.
  d.design = {0, Garment::Tee, Hex(shirt.hex), Hex(shirt.hex), 0.45, 128};
  d.print = picture;
  d.printColor = Hex(colour.hex);
  d.word = word;
  // The colour in the name is the picture's, not the fabric's: a gold star on navy is "gold star
  // t-shirt".
  d.name = std::string(colour.name) + " " + SymbolWord(picture) + " t-shirt";
  d.tags = {"TShirt", SymbolWord(picture), colour.name};
  // An empty word adds no tag, which keeps blank entries out of the list.
  if (*word) d.tags.push_back(word);
  return d;
}

SearchSticker AnimalSticker(Animal a, const char* name, std::vector<std::string> tags, Colour fur, Colour badge,
                            bool sleepy) {
  SearchSticker s;
  s.name = std::string(sleepy ? "Sleepy " : "Happy ") + name;
  // The mood comes first in the slug, so the two versions of one animal stay apart: "happy_cat"
  // and "sleepy_cat".
  s.slug = std::string(sleepy ? "sleepy_" : "happy_") + name;
  for (char& c : s.slug) c = char(std::tolower(static_cast<unsigned char>(c)));
  std::string lower = name;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  // The animal's own name leads, then the shared tags, the mood and the fur colour; the extra
  // words for this animal follow.
  s.tags = {lower, "animal", "cute", sleepy ? "sleepy" : "happy", fur.name};
  s.tags.insert(s.tags.end(), tags.begin(), tags.end());
  s.isAnimal = true;
  s.animal = a;
  s.sleepy = sleepy;
  s.color = Hex(fur.hex);
  s.color2 = Hex(badge.hex);
  return s;
}

SearchSticker SymbolSticker(Symbol sym, Colour c, Colour c2) {
  SearchSticker s;
  s.name = std::string(c.name) + " " + SymbolWord(sym);
  // Colour and symbol together form the slug, as in "red_heart". A symbol that appears twice in
  // the sample therefore needs a different colour each time.
  s.slug = std::string(c.name) + "_" + SymbolWord(sym);
  s.tags = {SymbolWord(sym), c.name, "symbol"};
  for (const std::string& t : SymbolTags(sym)) s.tags.push_back(t);
  s.symbol = sym;
  s.color = Hex(c.hex);
  s.color2 = Hex(c2.hex);
  return s;
}

SearchSticker WordSticker(const char* word, std::vector<std::string> tags, Colour c, Colour c2) {
  SearchSticker s;
  // The picture shows the word exactly as passed, while the slug and first tag are lower case:
  // "LOVE" gives "text_love" and "love".
  s.word = word;
  s.name = std::string(word) + " text";
  s.slug = "text_" + std::string(word);
  for (char& ch : s.slug) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  std::string lower = word;
  for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  s.tags = {lower, "text", "word"};
  s.tags.insert(s.tags.end(), tags.begin(), tags.end());
  s.color = Hex(c.hex);
  s.color2 = Hex(c2.hex);
  return s;
}

}  // namespace

SearchContent SearchContent::Sample() {
  SearchContent c;
  // Short names for the tables keep the long lists below readable.
  const Cut* s = kShirtCuts;
  // Shirts: every cut twice, plain, patterned or printed. A tee's print is the star its flat
  // drawing shows, in the accent colour.
  c.designs = {
      Shirt(s[0], kWhite, kNavy, "", 0, Symbol::Star, kNavy),   Shirt(s[1], kNavy, kGold),
      Shirt(s[2], kRed, kWhite),                                  Shirt(s[3], kGrey, kBlack, "Knit", 1),
      Shirt(s[4], kGreen, kWhite),                                Shirt(s[5], kPink, kWhite, "", 0, Symbol::Heart, kRed),
      Shirt(s[6], kTeal, kWhite),                                 Shirt(s[7], kWhite, kBlue, "Plaid", 2),
      Shirt(s[8], kBrown, kBeige, "Knit", 3),                     Shirt(s[9], kBlack, kGrey),
      Shirt(s[10], kWhite, kNavy),                                Shirt(s[11], kYellow, kBlack),
      Shirt(s[0], kBlack, kRed, "", 0, Symbol::Star, kRed),       Shirt(s[1], kGreen, kWhite, "Stripes", 1),
      Shirt(s[2], kBlack, kYellow, "", 0, Symbol::Bolt, kYellow), Shirt(s[3], kPink, kPurple),
      Shirt(s[4], kNavy, kWhite, "Stripes", 0),                   Shirt(s[5], kYellow, kWhite, "", 0, Symbol::Sun, kOrange),
      Shirt(s[6], kPurple, kWhite, "", 0, Symbol::Fire, kOrange), Shirt(s[7], kRed, kBlack, "Plaid", 0),
      Shirt(s[8], kBlue, kWhite, "Knit", 0),                      Shirt(s[9], kGreen, kBeige, "Camo", 0),
      Shirt(s[10], kGrey, kRed),                                  Shirt(s[11], kBlue, kWhite),
  };
  const Cut* p = kPantsCuts;
  // Pants: every cut at least twice.
  const LookDesign pants[] = {
      Pants(p[0], kBlue, kGold, "Denim", 1),   Pants(p[1], kBeige, kBrown),
      Pants(p[2], kGreen, kBlack, "Camo", 1),  Pants(p[3], kGrey, kRed),
      Pants(p[4], kWhite, kBrown),             Pants(p[5], kBlue, kYellow, "Denim", 2),
      Pants(p[6], kGrey, kWhite, "Knit", 4),   Pants(p[7], kGreen, kWhite),
      Pants(p[8], kPurple, kPink),             Pants(p[9], kBlack, kWhite),
      Pants(p[0], kBlack, kGrey, "Denim", 3),  Pants(p[1], kRed, kWhite),
      Pants(p[2], kBeige, kBrown, "Camo", 2),  Pants(p[3], kNavy, kWhite),
      Pants(p[4], kPink, kWhite),              Pants(p[5], kRed, kWhite, "Plaid", 1),
      Pants(p[6], kBlack, kGrey),              Pants(p[7], kBlue, kWhite, "Plaid", 4),
      Pants(p[8], kBlack, kGrey),              Pants(p[9], kRed, kWhite),
      Pants(p[0], kBlue, kWhite, "Denim", 5),  Pants(p[2], kGrey, kBlack, "Camo", 3),
      Pants(p[3], kGreen, kBlack),             Pants(p[6], kPink, kWhite),
  };
  // Pants follow the shirts and T-shirts follow the pants, so each kind forms one block in the
  // list.
  c.designs.insert(c.designs.end(), std::begin(pants), std::end(pants));
  const LookDesign tshirts[] = {
      TShirt(Symbol::Heart, kRed, kWhite, "LOVE"),     TShirt(Symbol::Star, kGold, kNavy),
      TShirt(Symbol::Fire, kOrange, kBlack, "HOT"),    TShirt(Symbol::Bolt, kYellow, kBlue),
      TShirt(Symbol::Moon, kGold, kNavy, "DREAM"),     TShirt(Symbol::Sun, kOrange, kWhite, "SUMMER"),
      TShirt(Symbol::Cloud, kWhite, kTeal),            TShirt(Symbol::Flower, kPink, kGreen),
      TShirt(Symbol::Crown, kGold, kPurple, "KING"),   TShirt(Symbol::Diamond, kTeal, kBlack),
      TShirt(Symbol::Music, kPurple, kWhite, "PLAY"),  TShirt(Symbol::Rainbow, kRed, kWhite),
  };
  c.designs.insert(c.designs.end(), std::begin(tshirts), std::end(tshirts));

  // Ties one animal to its extra tags, fur and two badge colours. Both rounds of stickers read
  // this table, so an added row yields a happy and a sleepy sticker.
  struct AnimalDef {
    Animal a;
    const char* name;
    std::vector<std::string> tags;
    Colour fur, badge, badge2;
  };
  const AnimalDef animals[] = {
      {Animal::Cat, "Cat", {"kitty", "kitten", "pet"}, kOrange, kTeal, kPink},
      {Animal::Dog, "Dog", {"puppy", "pet"}, kBrown, kYellow, kBlue},
      {Animal::Fox, "Fox", {"forest", "wild"}, kOrange, kGreen, kPurple},
      {Animal::Bear, "Bear", {"teddy", "forest"}, kBrown, kBlue, kPink},
      {Animal::Panda, "Panda", {"bear", "bamboo"}, kWhite, kGreen, kPink},
      {Animal::Rabbit, "Rabbit", {"bunny", "easter"}, kWhite, kPink, kTeal},
      {Animal::Frog, "Frog", {"pond", "toad"}, kGreen, kYellow, kBlue},
      {Animal::Pig, "Pig", {"piggy", "farm"}, kPink, kTeal, kYellow},
      {Animal::Owl, "Owl", {"bird", "night"}, kBrown, kPurple, kNavy},
      {Animal::Penguin, "Penguin", {"bird", "winter", "ice"}, kBlack, kBlue, kTeal},
      {Animal::Mouse, "Mouse", {"pet", "cheese"}, kGrey, kYellow, kPink},
      {Animal::Lion, "Lion", {"king", "wild", "cat"}, kYellow, kRed, kGreen},
      {Animal::Koala, "Koala", {"bear", "australia"}, kGrey, kGreen, kYellow},
      {Animal::Tiger, "Tiger", {"wild", "stripes", "cat"}, kOrange, kGreen, kBlue},
      {Animal::Monkey, "Monkey", {"jungle", "banana"}, kBrown, kYellow, kGreen},
      {Animal::Chick, "Chick", {"bird", "easter", "farm"}, kYellow, kBlue, kPink},
  };
  // The first round has open eyes and uses the first badge colour.
  for (const AnimalDef& a : animals) c.stickers.push_back(AnimalSticker(a.a, a.name, a.tags, a.fur, a.badge, false));
  const std::pair<Symbol, Colour> symbols[] = {
      {Symbol::Heart, kRed}, {Symbol::Star, kGold},       {Symbol::Fire, kOrange},  {Symbol::Bolt, kYellow},
      {Symbol::Moon, kGold}, {Symbol::Sun, kOrange},      {Symbol::Cloud, kBlue},   {Symbol::Flower, kPink},
      {Symbol::Crown, kGold}, {Symbol::Diamond, kTeal},   {Symbol::Music, kPurple}, {Symbol::Rainbow, kRed},
  };
  // The second colour just repeats the first, since a symbol's picture is drawn from one colour.
  for (const auto& [sym, colour] : symbols) c.stickers.push_back(SymbolSticker(sym, colour, colour));
  const std::pair<const char*, std::vector<std::string>> words[] = {
      {"LOVE", {"heart"}}, {"COOL", {"nice"}}, {"WOW", {"amazing"}}, {"OMG", {"surprise"}},
      {"GG", {"game", "win"}}, {"YES", {"ok"}}, {"HI", {"hello"}}, {"LOL", {"funny", "laugh"}},
  };
  // One colour for each word, in the same order. A longer word list needs more entries here and a
  // new divisor in the loop below, as both are indexed by the word's position.
  const Colour wordColours[] = {kRed, kBlue, kPurple, kOrange, kGreen, kTeal, kPink, kYellow};
  // The second colour is three places further on, wrapping at the end: the first word pairs red
  // with orange, and the seventh pairs pink with entry 9 % 8 = 1, blue. The two are never the
  // same.
  for (size_t i = 0; i < std::size(words); ++i)
    c.stickers.push_back(WordSticker(words[i].first, words[i].second, wordColours[i], wordColours[(i + 3) % 8]));
  // Second colours and the sleepy animals come after the first of each, so a page of a common
  // word shows many kinds.
  for (const AnimalDef& a : animals) {
    // The second badge colour sets the sleepy version apart from the happy one by its background
    // as well as its eyes.
    SearchSticker s = AnimalSticker(a.a, a.name, a.tags, a.fur, a.badge2, true);
    c.stickers.push_back(s);
  }
  const std::pair<Symbol, Colour> symbols2[] = {
      {Symbol::Heart, kPink},  {Symbol::Star, kBlue},     {Symbol::Fire, kBlue},    {Symbol::Bolt, kPurple},
      {Symbol::Moon, kWhite},  {Symbol::Sun, kYellow},    {Symbol::Cloud, kGrey},   {Symbol::Flower, kPurple},
      {Symbol::Crown, kPink},  {Symbol::Diamond, kPink},  {Symbol::Music, kBlue},   {Symbol::Rainbow, kPurple},
  };
  for (const auto& [sym, colour] : symbols2) c.stickers.push_back(SymbolSticker(sym, colour, colour));
  // Each key equals a tag of at least one sticker above, for instance "cool" from the word sticker
  // and "animal" from the shared animal tags. Renaming or dropping such a tag means checking this
  // list.
  c.keys = {"cat", "dog", "heart", "star", "fire", "animal", "love", "panda", "moon", "rainbow", "crown", "cool"};
  return c;
}

}  // namespace tailor::gen
