// The sample content made at build time: its description agrees with the files in both the
// built-in folder and the content bundle, and the server tree holds what the app asks for.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Catalog/WrapperCollection.h"
#include "Scripts/Common/Extensions.h"
#include "Scripts/Common/PictureBudgets.h"
#include "content_gen/Catalog.h"
#include "content_gen/WrapperArt.h"
#include "engine/graphics/Color.h"
#include "engine/io/ContentBundle.h"
#include "engine/io/ImageCodec.h"
#include "engine/io/JsonReader.h"
#include "engine/io/Resources.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kContent = TAILOR_CONTENT_DIR;
const fs::path kResources = kContent / "Resources";
const fs::path kServer = kContent / "content" / "server";
const fs::path kAndroid = kServer / "resources" / "vestra_android";

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bundle the API reply announces ("{base}/..." is a path in the server tree).
json BundleReply() { return JsonReader::Parse(ReadText(kServer / "api/current_asset_bundle.json")); }
fs::path BundlePath() {
  auto url = JsonReader::String(BundleReply(), "asset_bundle_android").value_or("");
  const std::string base = "{base}/";
  return url.rfind(base, 0) == 0 ? kServer / url.substr(base.size()) : fs::path();
}

struct GroupInfo {
  std::string name;
  int count = 0;
  std::vector<int> ads;
};

// The description read the way the app reads it: every key present with its type, the
// per-group arrays one entry per group.
struct Description {
  int shirts = 0, pants = 0;
  std::vector<int> adShirts, adPants;
  std::vector<GroupInfo> textures, stickers, wrappers;
};

bool IntArray(const json& j, std::vector<int>* out) {
  if (!j.is_array()) return false;
  for (const json& v : j) {
    if (!v.is_number_integer()) return false;
    out->push_back(v.get<int>());
  }
  return true;
}

::testing::AssertionResult ReadDescription(const std::string& text, Description* d) {
  std::string error;
  json j = JsonReader::Parse(text, &error);
  if (!j.is_object()) return ::testing::AssertionFailure() << "not a JSON object: " << error;
  for (const char* key : {"isInternetCheck"})
    if (!j.contains(key) || !j[key].is_boolean()) return ::testing::AssertionFailure() << key;
  for (const char* key : {"countTutorialImage", "CountMaskShirt", "CountMaskPants"})
    if (!j.contains(key) || !j[key].is_number_integer()) return ::testing::AssertionFailure() << key;
  d->shirts = j["CountMaskShirt"].get<int>();
  d->pants = j["CountMaskPants"].get<int>();
  if (!IntArray(j.value("NumberAdMaskShirt", json()), &d->adShirts) ||
      !IntArray(j.value("NumberAdMaskPants", json()), &d->adPants))
    return ::testing::AssertionFailure() << "template ad lists";
  struct Kind {
    const char *names, *counts, *ads;
    std::vector<GroupInfo>* out;
  };
  for (const Kind& k : {Kind{"GroupTextureNames", "CountTexturesInGroup", "AdNumberTextures", &d->textures},
                        Kind{"GroupStickerNames", "CountStickersInGroup", "AdNumberStickers", &d->stickers},
                        Kind{"GroupWrapperNames", "CountWrapperInGroup", "AdNumberWrappers", &d->wrappers}}) {
    const json names = j.value(k.names, json()), ads = j.value(k.ads, json());
    std::vector<int> counts;
    if (!names.is_array() || !IntArray(j.value(k.counts, json()), &counts) || !ads.is_array())
      return ::testing::AssertionFailure() << k.names << " / " << k.counts << " / " << k.ads;
    if (counts.size() != names.size() || ads.size() != names.size())
      return ::testing::AssertionFailure() << k.names << ": per-group arrays differ in length";
    for (size_t g = 0; g < names.size(); ++g) {
      GroupInfo info;
      if (!names[g].is_string() || !IntArray(ads[g], &info.ads))
        return ::testing::AssertionFailure() << k.names << "[" << g << "]";
      info.name = names[g].get<std::string>();
      info.count = counts[g];
      k.out->push_back(info);
    }
  }
  return ::testing::AssertionSuccess();
}

// Every ad number names an item of its list, and every catalogue and group has some.
void ExpectAdsInRange(const std::vector<int>& ads, int count, const std::string& what) {
  EXPECT_FALSE(ads.empty()) << what << " has no ad-locked item";
  EXPECT_LT(ads.size(), size_t(count)) << what << " locks everything";
  std::set<int> seen;
  for (int n : ads) {
    EXPECT_GE(n, 0) << what;
    EXPECT_LT(n, count) << what;
    EXPECT_TRUE(seen.insert(n).second) << what << " repeats " << n;
  }
}

// Mean absolute channel difference between two columns (or rows) of a texture.
double LineDifference(const Texture& t, bool columns, int a, int b) {
  double sum = 0;
  int n = columns ? t.Height() : t.Width();
  for (int i = 0; i < n; ++i) {
    Color32 p = columns ? t.GetPixel32(a, i) : t.GetPixel32(i, a);
    Color32 q = columns ? t.GetPixel32(b, i) : t.GetPixel32(i, b);
    sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
  }
  return sum / (3.0 * n);
}

struct Source {
  const char* label;
  bool bundle;
};

class SampleDescriptionTest : public ::testing::TestWithParam<Source> {
 protected:
  std::string Text() {
    if (!GetParam().bundle) return ReadText(kResources / "Loader.json");
    auto b = ContentBundle::LoadFromFile(BundlePath().string());
    if (!b) return {};
    return b->LoadText("assets/resources/Loader.json").value_or("");
  }
};

TEST_P(SampleDescriptionTest, HasEveryKeyAndConsistentGroups) {
  Description d;
  ASSERT_TRUE(ReadDescription(Text(), &d));
  EXPECT_GE(d.shirts, 10);
  EXPECT_GE(d.pants, 8);
  ExpectAdsInRange(d.adShirts, d.shirts, "shirts");
  ExpectAdsInRange(d.adPants, d.pants, "pants");
  EXPECT_GE(d.textures.size(), 3u);
  int belts = 0;
  for (const auto* groups : {&d.textures, &d.stickers, &d.wrappers})
    for (const GroupInfo& g : *groups) {
      EXPECT_GT(g.count, 0) << g.name;
      ExpectAdsInRange(g.ads, g.count, g.name);
    }
  for (const GroupInfo& g : d.stickers) belts += g.name == "Belts";
  EXPECT_EQ(belts, 1);
  // Wrapper codes are the group name followed by the number; they must not collide.
  std::set<std::string> codes;
  for (const GroupInfo& g : d.wrappers)
    for (int n = 0; n < g.count; ++n) EXPECT_TRUE(codes.insert(g.name + std::to_string(n)).second) << g.name << n;
}

INSTANTIATE_TEST_SUITE_P(Sources, SampleDescriptionTest,
                         ::testing::Values(Source{"BuiltIn", false}, Source{"Bundle", true}),
                         [](const auto& info) { return std::string(info.param.label); });

class SampleContentTest : public ::testing::Test {
 protected:
  void SetUp() override { Resources::SetRoot(kResources.string()); }
  void TearDown() override { Resources::SetRoot(""); }
  static Description Read(const std::string& text) {
    Description d;
    EXPECT_TRUE(ReadDescription(text, &d));
    return d;
  }
};

TEST_F(SampleContentTest, BuiltInFolderHoldsEveryPictureTheDescriptionNames) {
  Description d = Read(Resources::LoadText("Loader").value_or(""));
  const char* kinds[] = {"1.Shirt", "2.Pants"};
  for (int c = 0; c < 2; ++c) {
    int count = c == 0 ? d.shirts : d.pants;
    for (int n = 0; n <= count; ++n) {
      std::string path = std::string("Masks/") + kinds[c] + "/mask" + std::to_string(n) + "/preview_img";
      // One past the count must not exist: the count covers every template shipped.
      EXPECT_EQ(Resources::LoadSprite(path) != nullptr, n < count) << path;
    }
  }
  for (const GroupInfo& g : d.textures) {
    // The built-in source counts the sprites of the folder; their numbers must be 0 .. count - 1.
    auto sprites = Resources::LoadAllSprites("Textures/" + g.name);
    ASSERT_EQ(int(sprites.size()), g.count) << g.name;
    for (int n = 0; n < g.count; ++n) {
      EXPECT_EQ(sprites[size_t(n)]->name, "tex" + std::to_string(n)) << g.name;
      auto t = Resources::LoadTexture("Textures/" + g.name + "/tex" + std::to_string(n));
      ASSERT_TRUE(t);
      EXPECT_EQ(t->Width(), 256);
      EXPECT_EQ(t->Height(), 256);
      // Painted parts repeat the texture: across the wrap-around the pattern changes no more
      // than between two neighbouring lines inside it.
      EXPECT_LE(LineDifference(*t, true, 255, 0), 1.5 * LineDifference(*t, true, 127, 128) + 2) << g.name << n;
      EXPECT_LE(LineDifference(*t, false, 255, 0), 1.5 * LineDifference(*t, false, 127, 128) + 2) << g.name << n;
    }
  }
  for (const GroupInfo& g : d.stickers)
    for (int n = 0; n < g.count; ++n) {
      std::string base = "Stickers/" + g.name + "/";
      auto sticker = Resources::LoadTexture(base + "sticker" + std::to_string(n));
      ASSERT_TRUE(sticker) << base << n;
      // Stickers sit on a transparent background.
      for (auto [x, y] : {std::pair{0, 0}, {sticker->Width() - 1, 0}, {0, sticker->Height() - 1}})
        EXPECT_EQ(sticker->GetPixel32(x, y).a, 0) << base << n;
      if (g.name == "Belts") {
        EXPECT_TRUE(Resources::LoadSprite(base + "temp_" + std::to_string(n))) << n;
      }
    }
  for (const GroupInfo& g : d.wrappers)
    for (int n = 0; n < g.count; ++n) {
      auto t = Resources::LoadTexture("Wrappers/" + g.name + "/wrapper" + std::to_string(n));
      ASSERT_TRUE(t) << g.name << n;
      EXPECT_GE(t->Width(), 1536);
      EXPECT_GE(t->Height(), 768);
    }
}

// Largest and mean channel difference of two pictures of one size, and the share of channel
// samples more than 16 levels apart.
struct PictureDifference {
  int largest = 0;
  double mean = 0, over16 = 0;
};
PictureDifference Difference(const Texture& a, const Texture& b) {
  PictureDifference d;
  int64_t sum = 0, n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const Color32 p = a.GetPixel32(x, y), q = b.GetPixel32(x, y);
      for (auto [u, v] : {std::pair{p.r, q.r}, {p.g, q.g}, {p.b, q.b}, {p.a, q.a}}) {
        const int e = std::abs(int(u) - int(v));
        d.largest = std::max(d.largest, e);
        if (e > 16) d.over16 += 1;
        sum += e, ++n;
      }
    }
  d.mean = n ? double(sum) / double(n) : 0;
  d.over16 = n ? d.over16 / double(n) : 0;
  return d;
}

// Each wrapper ships its cells' small front beside its sheet, in both sources: the sheet's front
// face averaged down exactly as the app's reduced decode does it, and reduced further to the
// cells' sizes it shows what the sheet's own front shows there.
// The list of files the loader reads instead of walking the folder names exactly what is there.
TEST_F(SampleContentTest, BuiltInFolderListsExactlyItsFiles) {
  std::ifstream in(kResources / (std::string(Content_Loader::kContentIndex) + ".txt"));
  ASSERT_TRUE(in) << "no file list in the built-in folder";
  std::set<std::string> listed, present;
  for (std::string line; std::getline(in, line);) listed.insert(line);
  for (const auto& e : fs::recursive_directory_iterator(kResources))
    if (e.is_regular_file() && e.path().filename() != std::string(Content_Loader::kContentIndex) + ".txt")
      present.insert(e.path().lexically_relative(kResources).generic_string());
  EXPECT_EQ(listed, present);
}

TEST_F(SampleContentTest, WrapperFrontsAreTheSheetsFrontsReduced) {
  ASSERT_EQ(Content_Loader::kWrapperFrontSide, gen::WrapperArt::kFrontSide);
  const int side = Content_Loader::kWrapperFrontSide;
  const RectInt face = WrapperCollection::FaceRect(0);
  auto bundle = ContentBundle::LoadFromFile(BundlePath().string());
  ASSERT_TRUE(bundle);
  struct Source {
    const char* label;
    std::string text;
    std::function<std::optional<std::vector<uint8_t>>(const std::string& stem)> read;
  };
  const std::vector<Source> sources = {
      {"built-in", ReadText(kResources / "Loader.json"),
       [](const std::string& stem) -> std::optional<std::vector<uint8_t>> {
         const fs::path p = kResources / "Wrappers" / (stem + ".png");
         if (!fs::exists(p)) return std::nullopt;
         std::ifstream in(p, std::ios::binary);
         return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
       }},
      {"bundle", bundle->LoadText("assets/resources/Loader.json").value_or(""),
       [&bundle](const std::string& stem) { return bundle->LoadBytes("assets/resources/wrappers/" + stem + ".png"); }},
  };
  int checked = 0;
  for (const Source& src : sources) {
    const Description d = Read(src.text);
    for (const GroupInfo& g : d.wrappers)
      for (int n = 0; n < g.count; ++n) {
        const std::string stem = g.name + "/wrapper" + std::to_string(n);
        SCOPED_TRACE(std::string(src.label) + " " + stem);
        const auto sheet = src.read(stem), front = src.read(stem + "_front");
        ASSERT_TRUE(sheet && front);
        const DecodeResult shipped = ImageCodec::Decode(*front, PictureBudgets::WrapperFront);
        ASSERT_TRUE(shipped) << shipped.error;
        ASSERT_EQ(shipped.texture->Width(), side);
        ASSERT_EQ(shipped.texture->Height(), side);
        const DecodeResult reduced = ImageCodec::DecodeReduced(*sheet, {face, side, side}, PictureBudgets::WrapperSheet);
        ASSERT_TRUE(reduced) << reduced.error;
        EXPECT_EQ(Difference(*shipped.texture, *reduced.texture).largest, 0);
        // The phone's and the tablet's cells, and a small one.
        for (int cell : {166, 152, 80}) {
          const ImageReduction want{face, cell, cell};
          const ImageReduction small = Content_Loader::FrontOfSmallFront(want);
          ASSERT_EQ(small.width, cell);
          const DecodeResult fromFront = ImageCodec::DecodeReduced(*front, small, PictureBudgets::WrapperFront);
          const DecodeResult fromSheet = ImageCodec::DecodeReduced(*sheet, want, PictureBudgets::WrapperSheet);
          ASSERT_TRUE(fromFront && fromSheet);
          const PictureDifference diff = Difference(*fromFront.texture, *fromSheet.texture);
          // Averaged twice, a hard edge may land a pixel over: below one level on average, and
          // only such edge samples differ by more than 16 levels.
          EXPECT_LE(diff.mean, 1.0) << cell;
          EXPECT_LE(diff.over16, 0.03) << cell;
        }
        ++checked;
      }
  }
  EXPECT_GT(checked, 0);
}

TEST_F(SampleContentTest, BundleHoldsEveryAssetUnderItsServerName) {
  auto bundle = ContentBundle::LoadFromFile(BundlePath().string());
  ASSERT_TRUE(bundle);
  Description d = Read(bundle->LoadText("assets/resources/Loader.json").value_or(""));
  std::vector<std::string> names;
  for (int n = 0; n < d.shirts; ++n) names.push_back("assets/resources/masks/1.Shirt/mask" + std::to_string(n) + "/preview_img.png");
  for (int n = 0; n < d.pants; ++n) names.push_back("assets/resources/masks/2.Pants/mask" + std::to_string(n) + "/preview_img.png");
  for (const GroupInfo& g : d.textures)
    for (int n = 0; n < g.count; ++n) names.push_back("assets/resources/textures/" + g.name + "/tex" + std::to_string(n) + ".png");
  for (const GroupInfo& g : d.stickers)
    for (int n = 0; n < g.count; ++n) {
      names.push_back("assets/resources/stickers/" + g.name + "/sticker" + std::to_string(n) + ".png");
      if (g.name == "Belts") names.push_back("assets/resources/stickers/Belts/temp_" + std::to_string(n) + ".png");
    }
  for (const GroupInfo& g : d.wrappers)
    for (int n = 0; n < g.count; ++n) {
      std::string name = "assets/resources/wrappers/" + g.name + "/wrapper" + std::to_string(n) + ".png";
      names.push_back(name);
      names.push_back("assets/resources/wrappers/" + g.name + "/wrapper" + std::to_string(n) + "_front.png");
      auto t = bundle->LoadTexture(name);
      ASSERT_TRUE(t) << name;
      EXPECT_GE(t->Width(), 1536);
      EXPECT_GE(t->Height(), 768);
    }
  for (const std::string& name : names) {
    // Exact names: the bundle's lookup also matches ignoring case, which would hide a misspelling.
    auto all = bundle->AssetNames();
    EXPECT_NE(std::find(all.begin(), all.end(), name), all.end()) << name;
    EXPECT_TRUE(bundle->LoadTexture(name)) << name;
  }
  // Nothing in the bundle that the description does not name.
  EXPECT_EQ(bundle->AssetNames().size(), names.size() + 1);

  // The bundle's catalogue has one texture group more than the built-in one, so a test can
  // tell which source the app shows.
  Description local = Read(ReadText(kResources / "Loader.json"));
  ASSERT_EQ(d.textures.size(), local.textures.size() + 1);
  EXPECT_EQ(d.textures.back().name, "Stripes");
  for (size_t g = 0; g < local.textures.size(); ++g) EXPECT_EQ(d.textures[g].name, local.textures[g].name);
}

TEST_F(SampleContentTest, ServerTreeAnnouncesTheBundleTheVersionAndTheHouseAd) {
  json api = BundleReply();
  ASSERT_TRUE(api.is_object());
  auto version = JsonReader::Int(api, "version_android");
  auto url = JsonReader::String(api, "asset_bundle_android");
  ASSERT_TRUE(version && url);
  const std::string base = "{base}/";
  ASSERT_EQ(url->rfind(base, 0), 0u) << *url;
  EXPECT_EQ(*url, "{base}/resources/vestra_android/bundles/catalog_v" + std::to_string(*version) + ".zip");
  EXPECT_TRUE(fs::is_regular_file(kServer / url->substr(base.size())));

  // The latest app version the server names is this app's own, written with a comma, so the
  // app counts as current and a downloaded catalogue loads.
  std::string own = TAILOR_VERSION;
  std::replace(own.begin(), own.end(), '.', ',');
  EXPECT_EQ(ReadText(kAndroid / "versionApp.txt"), own);

  for (const char* ad : {"ads/adsimage_new.png", "ads/adsimage_newipad.png"}) {
    auto d = ImageCodec::DecodeFile((kAndroid / ad).string());
    ASSERT_TRUE(d) << ad << ": " << d.error;
    EXPECT_GT(d.texture->Width(), 2 * d.texture->Height()) << ad << " is a banner";
  }
  std::string link = ReadText(kAndroid / "ads/url.txt");
  EXPECT_EQ(link.rfind("https://", 0), 0u) << link;
  EXPECT_EQ(link.find_first_of(" \r\n"), std::string::npos) << link;
}

bool Matches(const Color32& c, Color32 want) { return c == want; }

TEST_F(SampleContentTest, EveryTemplateHasItsDesignFilesAndAReadableMask) {
  Description d = Read(ReadText(kResources / "Loader.json"));
  const Color32 green{0, 255, 0, 255}, blue{0, 0, 255, 255}, red{255, 0, 0, 255};
  // Opaque red faces over a clear background: composed with a design's mask, the torso front
  // shows the paint where the garment is.
  std::vector<TexturePtr> slots;
  for (int i = 0; i < 10; ++i) {
    slots.push_back(Texture::Create(i == 6 ? 256 : 128, 128));
    std::vector<Color32> px(size_t(slots.back()->Width()) * 128, red);
    slots.back()->SetPixels32(px);
  }
  TexturePtr background = Texture::Create(585, 559);
  for (int kind = 0; kind < 2; ++kind) {
    const std::string word = kind == 0 ? "Shirt" : "Pants";
    for (int n = 0; n < (kind == 0 ? d.shirts : d.pants); ++n) {
      SCOPED_TRACE(word + " " + std::to_string(n));
      fs::path dir = kAndroid / "Assets" / word / ("mask" + std::to_string(n));
      for (const char* overlay : {"first.png", "back.png", "second.png"}) {
        auto o = ImageCodec::DecodeFile((dir / overlay).string());
        EXPECT_TRUE(o) << overlay << ": " << o.error;
      }
      auto m = ImageCodec::DecodeFile((dir / "mask.png").string());
      ASSERT_TRUE(m) << m.error;
      TexturePtr mask = m.texture;
      ASSERT_EQ(mask->Width(), 585);
      ASSERT_EQ(mask->Height(), 559);
      ASSERT_EQ(Extensions::CheckTemplateInputs(slots, mask, background, false), "");
      TexturePtr composed = Extensions::CreateTexture(slots, mask, background, false, true);
      ASSERT_TRUE(composed);
      // Shirts cover the torso from the top, pants from the waist down.
      EXPECT_EQ(composed->GetPixel32(295, kind == 0 ? 480 : 360), red);
      // Only the colours the composition reads; red only as markers in column 0.
      int covered = 0, reds = 0;
      for (int y = 0; y < 559; ++y)
        for (int x = 0; x < 585; ++x) {
          Color32 c = mask->GetPixel32(x, y);
          bool known = Matches(c, green) || Matches(c, blue) || Matches(c, {255, 255, 255, 255}) ||
                       (x == 0 && Matches(c, red));
          ASSERT_TRUE(known) << "pixel " << x << "," << y;
          covered += Matches(c, {255, 255, 255, 255});
          reds += Matches(c, red);
        }
      EXPECT_EQ(reds, 2);
      EXPECT_GT(covered, 128 * 64) << "the garment covers at least part of the torso";
      auto [torso, limb] = Extensions::SetSizeVerticalBody(mask);
      EXPECT_GT(torso, 0.f);
      EXPECT_LE(torso, 256.f);
      // The limb's tap areas hang down from the limb offset: the whole limb, shoulder or hip down.
      EXPECT_EQ(limb, 256.f);

      const fs::path shFile = kAndroid / "Assets/Shadows" / word / ("sh" + std::to_string(n) + ".png");
      if (!gen::Catalog::HasShading(kind, n)) {
        EXPECT_FALSE(fs::exists(shFile)) << shFile;
        continue;
      }
      auto sh = ImageCodec::DecodeFile(shFile.string());
      ASSERT_TRUE(sh) << sh.error;
      EXPECT_EQ(sh.texture->Width(), 585);
      EXPECT_EQ(sh.texture->Height(), 559);
    }
    // No design files past the catalogue's count.
    EXPECT_FALSE(fs::exists(kAndroid / "Assets" / word / ("mask" + std::to_string(kind == 0 ? d.shirts : d.pants))));
  }
}

// The generator program itself: the same bytes on every run, and it never deletes a folder that
// it did not make.
class ContentGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out = fs::temp_directory_path() /
          ("tailor-gen-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(out);
  }
  void TearDown() override { fs::remove_all(out); }

  // The options the build passes, spelled "--key=value" (the build spells them "--key value").
  std::vector<std::string> BuildOptions() const {
    std::string version = TAILOR_VERSION;
    std::replace(version.begin(), version.end(), '.', ',');
    return {"--out=" + out.string(),
            "--bundle-version=" + std::to_string(JsonReader::Int(BundleReply(), "version_android").value_or(0)),
            "--app-version=" + version, "--public-url=" TAILOR_STATIC_PUBLIC_URL};
  }

  // Exit status of tailor-content-gen with `options`; -1 when it could not be run.
  int RunGenerator(std::vector<std::string> options) {
    std::string program = std::string(TAILOR_BINARY_DIR) + "/tools/tailor-content-gen";
    std::vector<std::string> args{program};
    // A cross build's tests run under an emulator that cannot start another binary of the
    // target by itself, so the generator is started under the same emulator.
    if (std::string emulator = TAILOR_TEST_EMULATOR; !emulator.empty()) {
      args.insert(args.begin(), emulator);
      program = emulator;
    }
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Sanitizer builds: cairo's and fontconfig's caches live to the end on purpose.
    std::vector<std::string> env{"ASAN_OPTIONS=detect_leaks=0"};
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("ASAN_OPTIONS=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  static std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = ReadText(e.path());
    return files;
  }

  fs::path out;
};

TEST_F(ContentGeneratorTest, MakesTheSameBytesAsTheBuild) {
  ASSERT_EQ(RunGenerator(BuildOptions()), 0);
  for (const char* tree : {"Resources", "content/server", "content/static"}) {
    auto built = Tree(kContent / tree), again = Tree(out / tree);
    ASSERT_FALSE(built.empty()) << tree;
    ASSERT_EQ(built.size(), again.size()) << tree;
    for (const auto& [name, bytes] : built) {
      auto it = again.find(name);
      ASSERT_NE(it, again.end()) << name;
      EXPECT_TRUE(it->second == bytes) << name << " differs between runs";
    }
  }
}

TEST_F(ContentGeneratorTest, WritesTheStaticDeploymentWhereItIsTold) {
  const fs::path site = out / "site";
  std::vector<std::string> options = BuildOptions();
  options.back() = "--public-url=https://cdn.example.com";
  options.push_back("--static-out=" + site.string());
  ASSERT_EQ(RunGenerator(options), 0);
  EXPECT_FALSE(fs::exists(out / "content" / "static"));
  const json reply = JsonReader::Parse(ReadText(site / "public/api/current_asset_bundle/index.json"));
  EXPECT_EQ(JsonReader::String(reply, "asset_bundle_android").value_or(""),
            "https://cdn.example.com/resources/vestra_android/bundles/" + BundlePath().filename().string());
  const std::string conf = ReadText(site / "nginx.conf");
  EXPECT_NE(conf.find("server_name cdn.example.com;"), std::string::npos) << conf;
  EXPECT_NE(conf.find("listen 443 ssl;"), std::string::npos) << conf;
  // A folder it did not make is never taken over.
  std::ofstream(site / "public" / "mine.txt") << "not generated";
  fs::remove(site / ".tailor-content-gen");
  EXPECT_NE(RunGenerator(options), 0);
  EXPECT_EQ(ReadText(site / "public" / "mine.txt"), "not generated");
}

TEST_F(ContentGeneratorTest, LeavesAForeignFolderAlone) {
  fs::create_directories(out / "Resources");
  std::ofstream(out / "Resources" / "mine.txt") << "not generated";
  EXPECT_NE(RunGenerator(BuildOptions()), 0);
  EXPECT_EQ(ReadText(out / "Resources" / "mine.txt"), "not generated");
  EXPECT_FALSE(fs::exists(out / "content" / "server"));
}

TEST_F(ContentGeneratorTest, RefusesBadArgumentsWithCodeTwoAndWritesNothing) {
  const std::string dir = out.string();
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--bundle-version", "3"},
      {"--out"},
      {"--out", dir, "--bundle-version", "-1"},
      {"--out", dir, "--bundle-version=4294967296"},
      {"--out", dir, "--bundle-version", "x"},
      {"--out=" + dir, "--colour", "red"},
      {"--out", dir, "stray"},
      {"--out", dir, "--static-out", dir + "/site"},
      {"--out", dir, "--public-url", "http://cdn.example.com/"},
      {"--out", dir, "--public-url", "http://cdn.example.com/tailor"},
      {"--out", dir, "--public-url", "ftp://cdn.example.com"},
      {"--out", dir, "--public-url", "https://"},
      {"--out", dir, "--public-url", "https://cdn.example.com\"x"},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(RunGenerator(args), 2) << shown;
    EXPECT_TRUE(fs::is_empty(out)) << shown;
  }
  EXPECT_EQ(RunGenerator({"--help"}), 0);
  EXPECT_TRUE(fs::is_empty(out));
}

// The static deployment the build writes: the API replies as files with the site's address
// written in, the rest of the server tree as it is, and an nginx file whose locations lead to them.
const fs::path kStatic = kContent / "content" / "static";

TEST(StaticDeploymentTree, HoldsTheServerFilesAndTheRepliesWithAbsoluteAddresses) {
  const std::string base = TAILOR_STATIC_PUBLIC_URL;
  const fs::path pub = kStatic / "public";
  // Every file of the server tree outside api/ is there, the same bytes.
  size_t copied = 0;
  for (const auto& e : fs::recursive_directory_iterator(kServer)) {
    const fs::path rel = fs::relative(e.path(), kServer);
    if (!e.is_regular_file() || *rel.begin() == "api" || rel.filename().string()[0] == '.') continue;
    ASSERT_TRUE(fs::exists(pub / rel)) << rel;
    EXPECT_TRUE(ReadText(pub / rel) == ReadText(e.path())) << rel;
    ++copied;
  }
  EXPECT_GT(copied, 100u);
  // Nothing for the dynamic services or the generator's own marker is published.
  for (const auto& e : fs::recursive_directory_iterator(pub)) {
    const std::string rel = fs::relative(e.path(), pub).string();
    EXPECT_EQ(rel.find("/."), std::string::npos) << rel;
    EXPECT_NE(rel[0], '.') << rel;
    EXPECT_EQ(rel.find(".sqlite"), std::string::npos) << rel;
  }
  // The replies: the server's JSON with "{base}" written out, and nothing else changed.
  struct Case {
    const char* source;
    const char* file;
  };
  for (const Case& c : {Case{"api/current_asset_bundle.json", "api/current_asset_bundle/index.json"},
                        Case{"api/tutorial_android.json", "api/tutorial/android/index.json"}}) {
    const std::string served = ReadText(pub / c.file);
    EXPECT_EQ(served.find("{base}"), std::string::npos) << c.file;
    std::string expected = json::parse(ReadText(kServer / c.source)).dump();
    for (size_t at = expected.find("{base}"); at != std::string::npos; at = expected.find("{base}", at))
      expected.replace(at, 6, base);
    EXPECT_EQ(json::parse(served).dump(), expected) << c.file;
  }
}

TEST(StaticDeploymentTree, TheNginxFileHasTheTrailingSlashLocationsAndPassesOnTheDynamicOnes) {
  const std::string conf = ReadText(kStatic / "nginx.conf");
  ASSERT_FALSE(conf.empty());
  // Each location and what its block does.
  struct Case {
    const char* location;
    std::string body;
  };
  const Case cases[] = {
      {"location = /api/current_asset_bundle/ {", "try_files /api/current_asset_bundle/index.json =404;"},
      {"location = /api/tutorial/android/ {", "try_files /api/tutorial/android/index.json =404;"},
      {"location = /api/get_current_date/ {", "proxy_pass http://tailor_dynamic;"},
      {"location /api/search/ {", "proxy_pass http://tailor_dynamic;"},
      {"location /resources/ {", "try_files $uri =404;"},
  };
  for (const Case& c : cases) {
    const size_t at = conf.find(c.location);
    ASSERT_NE(at, std::string::npos) << c.location;
    const std::string block = conf.substr(at, conf.find("\n    }", at) - at);
    EXPECT_NE(block.find(c.body), std::string::npos) << block;
    // A file the block names is in the public folder.
    const size_t file = block.find("try_files /");
    if (file != std::string::npos) {
      const std::string rel = block.substr(file + 11, block.find(' ', file + 11) - file - 11);
      EXPECT_TRUE(fs::is_regular_file(kStatic / "public" / rel)) << rel;
    }
  }
  EXPECT_NE(conf.find("upstream tailor_dynamic {"), std::string::npos);
  const std::string host = std::string(TAILOR_STATIC_PUBLIC_URL).substr(7);
  EXPECT_NE(conf.find("server_name " + host.substr(0, host.find(':')) + ";"), std::string::npos);

  // Where nginx is installed, it reads the file as valid (nothing is started).
  if (std::system("command -v nginx >/dev/null 2>&1") != 0) return;
  const fs::path dir = fs::temp_directory_path() / ("tailor-nginx-" + std::to_string(::getpid()));
  fs::create_directories(dir / "logs");
  std::ofstream(dir / "test.conf") << "pid " << (dir / "nginx.pid").string() << ";\nerror_log "
                                   << (dir / "logs/error.log").string() << ";\nevents {}\nhttp {\n  include "
                                   << (kStatic / "nginx.conf").string() << ";\n}\n";
  const std::string command = "nginx -q -t -p " + dir.string() + " -c " + (dir / "test.conf").string();
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tailor
